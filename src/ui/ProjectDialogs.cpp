/*
 * Connects the main window's dialog hooks to the concrete dialogs. Each hook opens its dialog over
 * whichever window is active at the moment it is called, and hands back that dialog's own result.
 */
#include "ui/ProjectDialogs.h"

#include "ui/AboutDialog.h"
#include "ui/MainWindow.h"
#include "ui/PreferencesDialog.h"
#include "ui/ProjectOptions.h"
#include "ui/ProjectWizard.h"
#include "ui/SkinSelect.h"
#include "ui/StartWizard.h"

#include <QApplication>

namespace brivo::ui {

namespace {
// The dialogs sit over the window that is active when they open: the main window.
QWidget* Owner() { return QApplication::activeWindow(); }
}  // namespace

// Each hook captures the interaction pointer by value, so the pointer must stay valid as long as
// the hooks can be called. Owner() is evaluated on every call, not once here.
void AttachProjectDialogs(TWindowDialogs& dialogs, Interaction* interaction) {
  dialogs.StartWizard = [interaction](const TStartWizardRequest& request) {
    return TfrmStartWizard::Run(request, interaction, Owner());
  };
  dialogs.ProjectWizard = [](const TvpTemplateList& installed, int skinIndex) {
    return TfrmProjectWizard::Ask(Owner(), installed, skinIndex);
  };
  dialogs.SkinGallery = [](const TvpTemplateList& templates, int index) {
    return TfrmSkinSelect::Choose(Owner(), templates, index);
  };
  dialogs.ProjectSettings = [interaction](TvpProject& project, bool fromColorButton, bool fromSize) {
    return TfrmProjectOptions::Edit(project, fromColorButton, fromSize, interaction, Owner());
  };
  dialogs.Preferences = [interaction](TvpPreferences& preferences) {
    return TfrmPreference::Edit(preferences, interaction, Owner());
  };
  dialogs.About = [] {
    TfrmAbout about(Owner());
    about.exec();
  };
}

}  // namespace brivo::ui
