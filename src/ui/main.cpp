// The window program: start-up, single instance (a later start hands its file over), event
// loop, scratch clean-up at exit.

#include "app/AppFolders.h"
#include "app/Identity.h"
#include "app/InstanceChannel.h"
#include "app/InstanceLock.h"
#include "app/Languages.h"
#include "core/Helpers.h"
#include "core/Preferences.h"
#include "ui/LibraryWindows.h"
#include "ui/MainWindow.h"
#include "ui/PreviewWindow.h"
#include "ui/ProjectDialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <csignal>
#include <cstdio>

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
  QGuiApplication::setDesktopFileName(QStringLiteral("brivo-vp-gui"));
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addFile(QStringLiteral(":/icons/brivo-vp-gui-%1.png").arg(size));
  QApplication::setWindowIcon(icon);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Builds web video players for a site."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A project (.vpz) to open."),
                               QStringLiteral("[FILE.vpz]"));
  parser.process(app);
  QStringList files;
  for (const QString& file : parser.positionalArguments()) files << QFileInfo(file).absoluteFilePath();

  const QString appData = AppFolders::DefaultApplicationData();
  InstallFolders(AppFolders::Compute(AppFolders::LocateProgramFolder(), appData));
  // A second start hands its files to the running copy (or only brings it forward) and ends;
  // unlike the first, it leaves the scratch folder alone: it holds the running copy's project.
  InstanceLock lock(appData);
  const QString socketPath = InstanceSocketPath(lock.LockFilePath());
  switch (ClaimOrHandOver(lock, socketPath, files, 10000)) {
    case TStartRole::HandedOver: return 0;
    case TStartRole::NoAnswer:
      if (files.isEmpty()) return 0;
      std::fprintf(stderr, "brivo-vp-gui: the running copy of the program did not answer; not opened: %s\n",
                   qPrintable(files.join(QStringLiteral(", "))));
      return 1;
    case TStartRole::First: break;
  }
  ScratchCleanup cleanup;
  // The chosen language before any window or model object fixes its texts; Qt's own dialog
  // buttons follow it where Qt's translations are installed.
  Localization().UseLanguage(LanguagesFolder(), LoadLanguageChoice(*OpenUserRegistry()));
  QTranslator qtTexts;
  if (const QString code = Localization().CurrentLanguage().Code; !code.isEmpty() &&
      qtTexts.load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  TInstanceServer server(socketPath);
  if (!server.Listen())
    std::fprintf(stderr, "brivo-vp-gui: later starts cannot hand files to this one (%s: %s)\n",
                 qPrintable(socketPath), qPrintable(server.ErrorText()));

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
  QObject::connect(&server, &TInstanceServer::FilesReceived, &window, [&window](const QStringList& handed) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    window.activateWindow();
    for (const QString& file : handed) window.OpenFromOutside(file);
  });
  for (const QString& file : files) window.OpenFromOutside(file);
  window.show();
  return app.exec();
}
