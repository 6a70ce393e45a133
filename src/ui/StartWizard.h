#pragma once

#include "ui/MainWindow.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QPushButton;
class QToolButton;

namespace brivo {
class Interaction;
}

namespace brivo::ui {

// "Getting Started": create a new project, open a recent or browsed one, skip to the main
// window or exit. It creates and opens nothing itself: the main window acts on Result().
class TfrmStartWizard : public QDialog {
  Q_OBJECT
 public:
  // interaction: asks for the project file; nullptr uses the platform's dialogs.
  explicit TfrmStartWizard(Interaction* interaction = nullptr, QWidget* parent = nullptr);
  ~TfrmStartWizard() override;

  void SetTemplates(const TvpTemplateList* templates) { m_templates = templates; }
  void SetCreateEnabled(bool enabled);
  // The recent paths in order, the first one chosen; the change handler runs once.
  void FillRecent(const TRecentItems& recent);
  void SetProjectFolder(const QString& folder) { m_projectFolder = folder; }
  const TStartWizardResult& Result() const { return m_result; }

  // Prepares the wizard from the main window's request, shows it modally and answers.
  static TStartWizardResult Run(const TStartWizardRequest& request, Interaction* interaction, QWidget* parent);

 public slots:
  void reject() override;

 private:
  void RecentChanged();
  void Browse();
  void Create();
  void Open();
  void Exit();

  std::unique_ptr<Interaction> m_ownInteraction;
  Interaction* m_interaction = nullptr;
  const TvpTemplateList* m_templates = nullptr;
  QString m_projectFolder;
  TStartWizardResult m_result;
  QPushButton* m_btnCreate = nullptr;
  QComboBox* m_cbRecent = nullptr;
  QToolButton* m_btnBrowse = nullptr;
  QPushButton* m_btnOpen = nullptr;
  QPushButton* m_btnExit = nullptr;
  QPushButton* m_btnSkip = nullptr;
};

}  // namespace brivo::ui
