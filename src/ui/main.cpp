// The window program: start-up, single instance, event loop, scratch clean-up at exit.

#include "app/AppFolders.h"
#include "app/Identity.h"
#include "app/InstanceLock.h"
#include "app/Localization.h"
#include "core/Helpers.h"
#include "ui/LibraryWindows.h"
#include "ui/MainWindow.h"
#include "ui/PreviewWindow.h"
#include "ui/ProjectDialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <csignal>

using namespace brivo;

namespace {
volatile std::sig_atomic_t g_quitRequested = 0;
extern "C" void OnQuitSignal(int) { g_quitRequested = 1; }

// Empties the scratch folder however the event loop ends.
struct ScratchCleanup {
  ~ScratchCleanup() {
    try {
      const QString folder = Folders().UserDataFolder;
      if (QFileInfo(folder).isDir()) ClearFolder(folder);
    } catch (...) {
    }
  }
};
}  // namespace

int main(int argc, char** argv) {
  Localization();
  ui::PrepareWebPreview();
  QApplication app(argc, argv);
  QApplication::setApplicationName(ProductTitle);
  QApplication::setApplicationVersion(ProductVersion);
  // No display name: the platform would append it to every window caption, and the main
  // window's caption is exactly "title  [project]".

  const QString appData = AppFolders::DefaultApplicationData();
  InstallFolders(AppFolders::Compute(AppFolders::LocateProgramFolder(), appData));
  // A second start ends silently and, unlike the first, leaves the scratch folder alone: it
  // holds the running copy's open project.
  InstanceLock lock(appData);
  if (!lock.TryAcquire()) return 0;
  ScratchCleanup cleanup;

  // A logout or kill request ends the program through its normal exit, clean-up included.
  std::signal(SIGTERM, OnQuitSignal);
  std::signal(SIGINT, OnQuitSignal);
  QTimer quitPoll;
  QObject::connect(&quitPoll, &QTimer::timeout, [] {
    if (g_quitRequested) QApplication::quit();
  });
  quitPoll.start(200);

  // The window goes before the clean-up: its destructor writes the preferences and the
  // recent list, and the mini player lets go of its file before the scratch folder is emptied.
  ui::TWindowDialogs dialogs;
  ui::AttachProjectDialogs(dialogs);
  ui::TfrmMain window(nullptr, std::move(dialogs));
  ui::AttachWindows(window);
  window.show();
  return app.exec();
}
