#pragma once

#include "core/Progress.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace brivo::ui {

// The one progress window of the program, reused by every long operation. It never runs work
// itself: the operation drives it through the Progress protocol and polls the cancel request.
// It has no parent widget on purpose: the operation disables its starting window, and a
// disabled parent would disable the Cancel button with it.
class TfrmProgress : public QDialog, public Progress {
  Q_OBJECT
 public:
  explicit TfrmProgress(QWidget* parent = nullptr);

  // The window the progress is centred on and kept above.
  void SetOwnerWindow(QWidget* owner) { m_owner = owner; }

  void Begin(const QString& caption, const QString& text) override;
  void SetText(const QString& text) override;
  void SetPosition(int percent) override;
  bool CancelRequested() override { return m_cancelRequested; }
  void ProcessEvents() override;
  void End() override;

  bool MayClose() const { return m_mayClose; }
  QString Text() const;
  int Position() const;
  QPushButton* CancelButton() const { return m_cancel; }

 public slots:
  // Escape and the Cancel button only ask the operation to stop; it closes the window itself.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* m_text = nullptr;
  QProgressBar* m_bar = nullptr;
  QPushButton* m_cancel = nullptr;
  QWidget* m_owner = nullptr;
  bool m_cancelRequested = false;
  bool m_mayClose = true;
};

}  // namespace brivo::ui
