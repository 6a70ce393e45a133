#pragma once

#include "core/Interaction.h"

#include <QPointer>
#include <QWidget>

namespace brivo::ui {

// The window program's answers: message boxes and the platform's file and folder choosers.
// The wait cursor of a running command is lifted while the user is asked.
class TGuiInteraction : public Interaction {
 public:
  explicit TGuiInteraction(QWidget* parent) : m_parent(parent) {}

  bool AskYesNo(const QString& text) override;
  Answer AskYesNoCancel(const QString& text) override;
  bool AskOkCancel(const QString& text) override;
  void ShowInformation(const QString& text) override;
  void ShowWarning(const QString& text) override;
  void ShowError(const QString& text) override;
  CollisionChoice AskItemCollision(const QString& text) override;
  std::optional<QString> ChooseOpenFile(const QString& title, const QString& folder,
                                        const QString& filter) override;
  QStringList ChooseOpenFiles(const QString& title, const QString& folder, const QString& filter) override;
  std::optional<QString> ChooseSaveFile(const QString& title, const QString& folder, const QString& fileName,
                                        const QString& filter) override;
  std::optional<QString> ChooseFolder(const QString& title, const QString& folder) override;

 private:
  QPointer<QWidget> m_parent;
};

// Disables the window's controls and shows the wait cursor for its life, so that no second
// command starts while one runs; both come back on every exit path. Menus, tool bars and the
// central widget are disabled rather than the window itself, so dialogs the command opens on
// top of it stay usable.
class TBusyGuard {
 public:
  explicit TBusyGuard(QWidget* window);
  ~TBusyGuard();
  TBusyGuard(const TBusyGuard&) = delete;
  TBusyGuard& operator=(const TBusyGuard&) = delete;

 private:
  QList<QPointer<QWidget>> m_disabled;
  QPointer<QWidget> m_focus;
};

}  // namespace brivo::ui
