#include "ui/ProgressWindow.h"

#include "app/Localization.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace brivo::ui {

TfrmProgress::TfrmProgress(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmProgress"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  m_text = new QLabel(Str(QStringLiteral("strProgressOverall"), QStringLiteral("Overall:")), this);
  m_text->setObjectName(QStringLiteral("lblText"));
  m_bar = new QProgressBar(this);
  m_bar->setObjectName(QStringLiteral("pbProgress"));
  m_bar->setRange(0, 100);
  m_cancel = new QPushButton(Str(QStringLiteral("strProgressCancel"), QStringLiteral("&Cancel")), this);
  m_cancel->setObjectName(QStringLiteral("btnCancel"));
  m_cancel->setAutoDefault(false);
  connect(m_cancel, &QPushButton::clicked, this, &TfrmProgress::reject);
  layout->addWidget(m_text);
  layout->addWidget(m_bar);
  layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
  setFixedSize(380, 120);
}

void TfrmProgress::Begin(const QString& caption, const QString& text) {
  // A Cancel pressed during the last operation must never reach this one.
  m_cancelRequested = false;
  m_mayClose = false;
  setWindowTitle(caption);
  m_text->setText(text);
  m_bar->setValue(0);
  if (m_owner && m_owner->isVisible()) {
    move(m_owner->frameGeometry().center() - rect().center());
    if (windowHandle() == nullptr) create();
    if (m_owner->windowHandle()) windowHandle()->setTransientParent(m_owner->windowHandle());
  }
  show();
  raise();
  QCoreApplication::processEvents();
}

void TfrmProgress::SetText(const QString& text) { m_text->setText(text); }

void TfrmProgress::SetPosition(int percent) { m_bar->setValue(std::clamp(percent, 0, 100)); }

void TfrmProgress::ProcessEvents() { QCoreApplication::processEvents(); }

void TfrmProgress::End() {
  m_mayClose = true;
  const bool hadFocus = isActiveWindow();
  hide();
  // Keyboard focus goes back to the window the operation started from.
  if (hadFocus && m_owner && m_owner->isVisible()) m_owner->activateWindow();
  QCoreApplication::processEvents();
}

QString TfrmProgress::Text() const { return m_text->text(); }
int TfrmProgress::Position() const { return m_bar->value(); }

void TfrmProgress::reject() { m_cancelRequested = true; }

void TfrmProgress::closeEvent(QCloseEvent* event) {
  // Title bar and Alt+F4 are refused while an operation runs; QDialog's own handler would turn
  // the close into a cancel request, which only the Cancel button and Escape may make.
  if (m_mayClose)
    event->accept();
  else
    event->ignore();
}

}  // namespace brivo::ui
