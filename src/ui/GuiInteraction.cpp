/*
 * Implements the window program's Interaction answers with QMessageBox and QFileDialog, and the
 * busy guard for running commands. Every question and chooser first creates a NormalCursor, so the
 * arrow shows over any wait cursor until the call returns. The plain prompts go through Box, which
 * sets the product title, plain-text format and default button. The collision question builds its
 * own box with custom buttons. TBusyGuard disables the main window's parts in its constructor and
 * enables them again in its destructor, giving focus back to the control that held it.
 */
#include "ui/GuiInteraction.h"

#include "app/Identity.h"
#include "app/Localization.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>

namespace brivo::ui {

namespace {
// Shows the arrow while the user is asked, whatever cursor the running command set.
class NormalCursor {
 public:
  // setOverrideCursor pushes onto Qt's cursor stack, so the destructor's restore pops only this
  // arrow and the command's wait cursor comes back.
  NormalCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
  ~NormalCursor() { QApplication::restoreOverrideCursor(); }
};

// Runs a modal box and returns the clicked standard button; fallback becomes the default button,
// the one Enter presses.
QMessageBox::StandardButton Box(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton fallback) {
  NormalCursor cursor;
  QMessageBox box(icon, ProductTitle, text, buttons, parent);
  // Messages carry file names and server replies: a name holding markup is shown as it stands.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(fallback);
  return QMessageBox::StandardButton(box.exec());
}
}  // namespace

bool TGuiInteraction::AskYesNo(const QString& text) {
  return Box(m_parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
         QMessageBox::Yes;
}

// Only Yes and No are mapped by name; any other result, such as the Cancel button or Escape,
// becomes Cancel.
Answer TGuiInteraction::AskYesNoCancel(const QString& text) {
  switch (Box(m_parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
              QMessageBox::Yes)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
  }
}

bool TGuiInteraction::AskOkCancel(const QString& text) {
  return Box(m_parent, QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) ==
         QMessageBox::Ok;
}

void TGuiInteraction::ShowInformation(const QString& text) {
  Box(m_parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

void TGuiInteraction::ShowWarning(const QString& text) {
  Box(m_parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

void TGuiInteraction::ShowError(const QString& text) {
  Box(m_parent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

// The four choices are custom buttons, so exec's return value cannot name them; the answer is
// found by comparing the clicked button's pointer, and the Cancel button or a closed box matches
// none of them and yields Cancel.
CollisionChoice TGuiInteraction::AskItemCollision(const QString& text) {
  NormalCursor cursor;
  QMessageBox box(QMessageBox::Question, ProductTitle, text, QMessageBox::NoButton, m_parent);
  QPushButton* replace = box.addButton(Str(QStringLiteral("strCollisionReplace"), QStringLiteral("Replace")),
                                       QMessageBox::AcceptRole);
  QPushButton* replaceAll = box.addButton(
      Str(QStringLiteral("strCollisionReplaceAll"), QStringLiteral("Replace All")), QMessageBox::AcceptRole);
  QPushButton* addNew = box.addButton(Str(QStringLiteral("strCollisionAddNew"), QStringLiteral("Add New")),
                                      QMessageBox::AcceptRole);
  QPushButton* addAllNew = box.addButton(
      Str(QStringLiteral("strCollisionAddAllNew"), QStringLiteral("Add All New")), QMessageBox::AcceptRole);
  box.addButton(QMessageBox::Cancel);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  if (clicked == replace) return CollisionChoice::Replace;
  if (clicked == replaceAll) return CollisionChoice::ReplaceAll;
  if (clicked == addNew) return CollisionChoice::AddNew;
  if (clicked == addAllNew) return CollisionChoice::AddAllNew;
  return CollisionChoice::Cancel;
}

std::optional<QString> TGuiInteraction::ChooseOpenFile(const QString& title, const QString& folder,
                                                       const QString& filter) {
  NormalCursor cursor;
  const QString path = QFileDialog::getOpenFileName(m_parent, title, folder, filter);
  // The chooser returns an empty path when the user cancels, which becomes nullopt.
  if (path.isEmpty()) return std::nullopt;
  return path;
}

QStringList TGuiInteraction::ChooseOpenFiles(const QString& title, const QString& folder, const QString& filter) {
  NormalCursor cursor;
  // Returns an empty list when the user cancels.
  return QFileDialog::getOpenFileNames(m_parent, title, folder, filter);
}

std::optional<QString> TGuiInteraction::ChooseSaveFile(const QString& title, const QString& folder,
                                                       const QString& fileName, const QString& filter) {
  NormalCursor cursor;
  QFileDialog dialog(m_parent, title, folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The core asks about overwriting in its own words.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // Only the filter's first pattern gives the default suffix, e.g. "Projects (*.bvp *.xml)": the
  // text between "(*." and ")" is "bvp *.xml", cut at the first space to "bvp" (or at a
  // semicolon), so a name typed without an extension gets ".bvp".
  if (const qsizetype open = filter.indexOf(QStringLiteral("(*.")); open >= 0) {
    const qsizetype close = filter.indexOf(u')', open);
    dialog.setDefaultSuffix(filter.mid(open + 3, close - open - 3).section(u' ', 0, 0).section(u';', 0, 0));
  }
  if (!fileName.isEmpty()) dialog.selectFile(fileName);
  // Cancelling, or accepting with nothing selected, gives nullopt; otherwise the first selected
  // path is returned.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

std::optional<QString> TGuiInteraction::ChooseFolder(const QString& title, const QString& folder) {
  NormalCursor cursor;
  const QString path = QFileDialog::getExistingDirectory(m_parent, title, folder);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

// For a QMainWindow, its central widget, menu bar and tool bars are disabled; for any other
// widget, the widget itself. Only parts that are enabled now are disabled and remembered, so the
// destructor never enables a part that was already disabled before the guard.
TBusyGuard::TBusyGuard(QWidget* window) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QList<QWidget*> parts;
  if (auto* main = qobject_cast<QMainWindow*>(window)) {
    parts << main->centralWidget() << main->menuBar();
    // Only tool bars that are direct children of the main window are taken.
    for (QToolBar* bar : main->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) parts << bar;
  } else if (window) {
    parts << window;
  }
  QWidget* focus = QApplication::focusWidget();
  for (QWidget* part : parts)
    if (part && part->isEnabled()) {
      if (focus && (part == focus || part->isAncestorOf(focus))) m_focus = focus;
      part->setEnabled(false);
      m_disabled << part;
    }
}

TBusyGuard::~TBusyGuard() {
  // The pointers are QPointers, so a part destroyed while busy has become null and is skipped.
  for (const QPointer<QWidget>& part : m_disabled)
    if (part) part->setEnabled(true);
  // Disabling pushed the keyboard focus out of the window; the control that had it gets it
  // back, so that keys bound to it (a list's Insert and Delete) keep working.
  if (m_focus && m_focus->isEnabled() && m_focus->isVisible() && QApplication::focusWidget() != m_focus)
    m_focus->setFocus();
  // Pops the wait cursor pushed by the constructor; any NormalCursor shown meanwhile has already
  // popped its own arrow.
  QApplication::restoreOverrideCursor();
}

}  // namespace brivo::ui
