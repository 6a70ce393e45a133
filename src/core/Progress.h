#pragma once

#include <QString>

namespace brivo {

// The progress protocol of every long operation: caption and text line, a bar from 0 to 100,
// a cancel request the operation polls, and a chance for the face to process its events.
// The GUI's progress window implements it; tests record the calls; the CLI draws a bar.
class Progress {
 public:
  virtual ~Progress() = default;
  // Shows the progress with its caption and first text line and the bar at 0; clears any
  // earlier cancel request.
  virtual void Begin(const QString& caption, const QString& text) = 0;
  virtual void SetText(const QString& text) = 0;
  virtual void SetPosition(int percent) = 0;
  virtual bool CancelRequested() = 0;
  virtual void ProcessEvents() = 0;
  // Closes the progress; called on every path, failures included.
  virtual void End() = 0;
};

// Stands in where nobody watches: never cancels.
class NullProgress final : public Progress {
 public:
  void Begin(const QString&, const QString&) override {}
  void SetText(const QString&) override {}
  void SetPosition(int) override {}
  bool CancelRequested() override { return false; }
  void ProcessEvents() override {}
  void End() override {}
};

// Begin on construction, End on every exit path.
class ProgressSession {
 public:
  ProgressSession(Progress& progress, const QString& caption, const QString& text);
  ~ProgressSession();
  ProgressSession(const ProgressSession&) = delete;
  ProgressSession& operator=(const ProgressSession&) = delete;
  Progress& operator*() const { return m_progress; }
  Progress* operator->() const { return &m_progress; }

 private:
  Progress& m_progress;
};

// Maps a fraction of one step onto a part [start, end] of the bar.
int ScaledPosition(double fraction, int start, int end);

}  // namespace brivo
