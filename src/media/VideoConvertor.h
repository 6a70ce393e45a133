#pragma once

#include "media/VideoOptions.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace brivo {

class Progress;
class TTranscoder;

enum class TThreadPriority { Idle, Lowest, Lower, Normal, Higher, Highest };

// What a progress notice carries: the task, its current output time and its total duration,
// both in microseconds.
struct TProgressInfo {
  int TaskIndex = -1;
  int64_t CurrentDuration = 0;
  int64_t TotalDuration = 0;
};

class TCustomVideoConvertor;
// index -1 is the notice that all tasks have ended; it comes last.
using TTerminateEvent = std::function<void(TCustomVideoConvertor* sender, int index, bool finished,
                                           bool failed, const QString& message)>;
using TErrorEvent = std::function<void(TCustomVideoConvertor* sender, const QString& message)>;
using TProgressEvent = std::function<void(TCustomVideoConvertor* sender, const TProgressInfo& info)>;

// Queues conversions on the transcoder, runs them on worker threads and reports progress,
// errors and termination to its owner. Create it on the user-interface thread (the thread of
// the QCoreApplication): every event handler, the progress bar and the self-release run there,
// in the order of the notices. Callers without an event loop of their own poll `Working()` and
// process events in between, as the import does every 100 ms.
class TCustomVideoConvertor : public QObject {
  Q_OBJECT

 public:
  explicit TCustomVideoConvertor(QObject* owner = nullptr);
  ~TCustomVideoConvertor() override;

  // Queues one task (input record, and with setOutput its output record); the task index, or
  // -1 after logging "File load error: ...", "File open error: ..." or
  // "Cannot do convert, error: ..." (then nothing stays queued).
  int AddConversion(const TInputOptions& input, const TOutputOptions& output, bool setOutput = true);
  // Starts the queued tasks, at most `threads` at once on worker threads (negative: Threads;
  // 0: one after another on the calling thread). With nothing queued the final notice still
  // comes, so a converter with FreeWhenDone always ends its life.
  void Start(int threads = -1);
  // Ends running tasks promptly and drops queued ones; each still sends its notice.
  void Stop();

  bool Working() const { return m_working.load(); }
  int PendingCount() const { return m_pending.load(); }
  QStringList OutputFiles() const;
  // "Time Stamp : \t<date time>\r\nMessage : \t\t<message>\r\n": the latest entry only.
  QString LastError() const;

  // When set, the converter deletes itself after the final notice (index -1), through the
  // application's event loop. Its owner must not touch it once Working() has turned false.
  bool FreeWhenDone = false;
  // Optional, not owned: its position follows the progress (0..100) and returns to 0 when a
  // task ends.
  Progress* ProgressBar = nullptr;
  int Threads = 1;
  bool Preview() const { return m_preview; }
  void SetPreview(bool preview) { m_preview = preview; }
  TThreadPriority ThreadPriority() const { return m_priority; }
  void SetThreadPriority(TThreadPriority priority);
  // Milliseconds between progress notices: 500 by default, never below 100.
  int ProgressInterval() const;
  void SetProgressInterval(int milliseconds);

  TTerminateEvent OnTerminate;
  TErrorEvent OnError;
  TProgressEvent OnProgress;

 protected:
  void LogError(const QString& message);

 private:
  void HandleProgress(int index, int64_t current, int64_t total);
  void HandleTermination(int index, bool finished, bool failed, const QString& message);

  std::unique_ptr<TTranscoder> m_transcoder;
  std::atomic<bool> m_working{false};
  std::atomic<int> m_pending{0};
  mutable std::mutex m_mutex;  // OutputFiles and LastError
  QStringList m_outputFiles;
  QString m_lastError;
  bool m_preview = false;
  TThreadPriority m_priority = TThreadPriority::Normal;
};

class TVideoConvertor : public TCustomVideoConvertor {
  Q_OBJECT

 public:
  using TCustomVideoConvertor::TCustomVideoConvertor;
};

}  // namespace brivo
