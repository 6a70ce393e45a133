// Renders the main window with a demo project and writes the pictures of docs/screenshots/.
// Run through scripts/screenshots.sh (under Xvfb); everything it touches lives in a temporary
// HOME and a temporary installation tree.

#include "UiFixture.h"
#include "screenshots_windows.h"
#include "app/Localization.h"
#include "core/Helpers.h"
#include "model/Project.h"
#include "ui/MainWindow.h"
#include "ui/MiniPlayer.h"
#include "ui/ProgressWindow.h"

#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace brivo;
using namespace brivo::test;

// The dialogs' pictures (screenshots_dialogs.cpp).
bool SaveDialogScreenshots(const QString& out, ui::TfrmMain& window);

namespace {
// Unlike the dialogs' helper, it neither shows nor waits for the widget, because the callers pass
// a window that is already on screen. One pass of pending events before the grab is enough.
bool Save(QWidget& widget, const QString& path) {
  QApplication::processEvents();
  const bool ok = widget.grab().save(path, "PNG");
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
  return ok;
}
}  // namespace

int main(int argc, char** argv) {
  // The environment is set before the QApplication is built, so the settings and data paths Qt
  // resolves point into the temporary folder. QTemporaryDir deletes that folder when main returns.
  QTemporaryDir home(QDir::tempPath() + QStringLiteral("/brivo-shots-XXXXXX"));
  const QByteArray root = QFile::encodeName(home.path());
  qputenv("HOME", root);
  qputenv("XDG_CONFIG_HOME", root + "/.config");
  qputenv("XDG_DATA_HOME", root + "/.local/share");
  qputenv("XDG_RUNTIME_DIR", root);
  QApplication app(argc, argv);
  // The argument count is checked only after QApplication is built, because QApplication removes
  // the Qt options it recognises from argc and argv.
  if (argc < 2) {
    std::fprintf(stderr, "usage: brivo-ui-screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  const QString out = WithSlash(QString::fromLocal8Bit(argv[1]));
  QDir().mkpath(out);

  WindowHarness h(true, {{QStringLiteral("welcome.flv"), QStringLiteral("Welcome to the bay"), 74, 2411724},
                         {QStringLiteral("harbour.flv"), QStringLiteral("Harbour at dawn"), 185, 6134102},
                         {QStringLiteral("market.flv"), QStringLiteral("Fish market"), 262, 8808038},
                         {QStringLiteral("sunset.flv"), QStringLiteral("Sunset sail"), 341, 11219763}});
  WriteVideoIndex(h.archiveFolder, QStringLiteral("VideoArchive.xml"),
                  {{QStringLiteral("interview.flv"), QStringLiteral("Interview with the skipper"), 612, 20132659},
                   {QStringLiteral("lighthouse.flv"), QStringLiteral("Lighthouse"), 95, 3040870},
                   {QStringLiteral("regatta.flv"), QStringLiteral("Regatta 2026"), 1430, 47710208}});
  // Any prompt without a scripted answer gets the project path, so SaveProjectAs below stores
  // "Summer Trip.vpz" in the test root without a dialog.
  h.interaction.SetFallback(ScriptedInteraction::Reply(h.folders.Root().Path() + QStringLiteral("Summer Trip.vpz")));
  h.Start({}, false);
  ui::TfrmMain& w = *h.window;
  w.resize(1000, 700);
  h.NewProject(QStringLiteral("Summer Trip"));
  w.Documents().SaveProjectAs();
  w.UpdateActionStates();
  // Row 1 is selected so the editor picture shows the second item highlighted.
  h.Select(w.PlaylistView(), {1});

  bool ok = Save(w, out + QStringLiteral("main-editor.png"));
  w.ShowPage(ui::TfrmMain::Page::Archive);
  h.Select(w.ArchiveView(), {2});
  ok = Save(w, out + QStringLiteral("main-archive.png")) && ok;

  // The progress window as a save shows it.
  ui::TfrmProgress& progress = w.ProgressWindow();
  progress.Begin(QStringLiteral("Saving Project"), QStringLiteral("Saving project \"Summer Trip.vpz\" ..."));
  progress.SetPosition(62);
  ok = Save(progress, out + QStringLiteral("progress.png")) && ok;
  // The progress window is closed again before the dialogs are rendered over the main window.
  progress.End();
  ok = SaveDialogScreenshots(out, w) && ok;
  ok = RenderWindowScreenshots(out, h) && ok;

  // The shipped German translation, as the next start after choosing it shows the window.
  const QString project = w.Project()->FileName;
  // The project path is read before this reset. Resetting destroys w together with its project, so
  // everything below goes through h.window.
  h.window.reset();
  // The language is switched before Start, so the new window is built with the German strings.
  Localization().UseLanguage(BuildProgramFolder() + QStringLiteral("Files/Languages/"), QStringLiteral("de"));
  h.Start({}, false);
  h.window->resize(1000, 700);
  h.window->RunCommand([&] { h.window->Documents().OpenProject(project); });
  h.Select(h.window->PlaylistView(), {1});
  ok = Save(*h.window, out + QStringLiteral("main-editor-de.png")) && ok;
  // The exit code is 0 when every picture was written and 1 otherwise; 2 is the usage error above.
  return ok ? 0 : 1;
}
