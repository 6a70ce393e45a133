// Renders the dialogs of the project editor for docs/screenshots/: the settings dialog's four
// pages, the project wizard, the skin gallery over the installed player skins, the start
// wizard, the preferences and the about box.

#include "TestSupport.h"
#include "core/Helpers.h"
#include "model/Project.h"
#include "model/Templates.h"
#include "ui/AboutDialog.h"
#include "ui/MainWindow.h"
#include "ui/PreferencesDialog.h"
#include "ui/ProjectOptions.h"
#include "ui/ProjectWizard.h"
#include "ui/SkinSelect.h"
#include "ui/StartWizard.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <cstdio>

namespace {

// Shows the widget, waits for it to be exposed and runs the pending events so layout and painting
// settle before the grab. The wait's result is ignored, so a window that was not exposed is still
// grabbed. Prints "wrote" or "FAILED" with the path and returns whether the PNG was saved.
bool Shoot(QWidget& widget, const QString& path) {
  widget.show();
  (void)QTest::qWaitForWindowExposed(&widget);
  QApplication::processEvents();
  const bool ok = widget.grab().save(path, "PNG");
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
  return ok;
}

}  // namespace

// Returns false at once when the window has no project, and otherwise true only when every picture
// was saved. File names are appended to out directly, so out must end with a separator.
bool SaveDialogScreenshots(const QString& out, brivo::ui::TfrmMain& window) {
  using namespace brivo;
  using namespace brivo::ui;
  bool ok = true;
  TvpProject* project = window.Project();
  if (!project) return false;

  {
    TfrmProjectOptions settings(nullptr, &window);
    settings.SetTemplates(&project->Templates, project->TemplateIndex);
    settings.LoadFromProject(*project);
    auto* pages = settings.findChild<QTabWidget*>(QStringLiteral("pcPages"));
    // The names follow the tab order of pcPages: tab i is saved as names[i].
    const char* names[] = {"settings-main.png", "settings-appearance.png", "settings-copyright.png",
                           "settings-text-labels.png"};
    settings.show();
    for (int i = 0; i < 4; ++i) {
      pages->setCurrentIndex(i);
      // Shoot is evaluated before "&& ok", so one failed picture does not skip the later ones.
      ok = Shoot(settings, out + QString::fromLatin1(names[i])) && ok;
    }
  }

  // The gallery over the player skins the program installs.
  TvpTemplateList installed;
  installed.LoadFromFolder(test::BuildProgramFolder() + QStringLiteral("Templates/"));
  {
    TfrmProjectWizard wizard(&window);
    wizard.SetTemplates(&installed, 0);
    ok = Shoot(wizard, out + QStringLiteral("project-wizard.png")) && ok;
  }
  {
    TfrmSkinSelect gallery(&window);
    gallery.SetTemplates(&installed);
    // Picks the sixth skin when more than five are installed and the first otherwise: nine skins
    // select index 5, three select 0.
    gallery.SetSelected(installed.Count() > 5 ? 5 : 0);
    ok = Shoot(gallery, out + QStringLiteral("skin-gallery.png")) && ok;
  }
  {
    TfrmStartWizard start(nullptr, &window);
    start.SetTemplates(&installed);
    start.SetCreateEnabled(true);
    start.FillRecent(window.Recent());
    ok = Shoot(start, out + QStringLiteral("start-wizard.png")) && ok;
  }
  {
    TfrmPreference preferences(nullptr, &window);
    preferences.LoadPreferences(window.Preferences());
    ok = Shoot(preferences, out + QStringLiteral("preferences.png")) && ok;
  }
  {
    TfrmAbout about(&window);
    ok = Shoot(about, out + QStringLiteral("about.png")) && ok;
  }
  return ok;
}
