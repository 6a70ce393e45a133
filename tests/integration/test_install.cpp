// The installation as a user gets it: `cmake --install` into a temporary prefix, then the
// installed programs run from there, and the desktop files pass their validators.

#include "app/Identity.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>

using namespace brivo;
using namespace brivo::test;

namespace {

// Result of one child process: the exit code, or -1 for a timeout or an abnormal end, and its
// stdout and stderr merged into one text.
struct Outcome {
  int code;
  QString out;
};

// Runs a program to its end with both channels merged, so a failing check shows everything the
// program printed, in order. If it does not finish within the timeout (two minutes by default) or
// never starts, the code is -1 and the text only names the program. A crash or a signal also gives
// -1, so any check against code 0 fails in all these cases.
Outcome Start(const QString& program, const QStringList& args, int timeoutMs = 120000) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForFinished(timeoutMs)) return {-1, QStringLiteral("%1 did not finish").arg(program)};
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Installs once for the whole suite and every test reads that one prefix. A failed install does
// not abort the suite: it is recorded, and each test then fails in SetUp.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_prefix = new TempDir;
    const Outcome r = Start(QStringLiteral(BRIVO_CMAKE_COMMAND),
                        {QStringLiteral("--install"), QStringLiteral(BRIVO_BINARY_DIR), QStringLiteral("--prefix"),
                         s_prefix->Path()});
    // Only exit code 0 counts. On failure, cmake's merged output goes to stderr so the test log
    // shows why.
    s_installed = r.code == 0;
    if (!s_installed) std::cerr << r.out.toStdString();
  }
  static void TearDownTestSuite() { delete s_prefix; }
  // An ASSERT in SetUp ends the test before its body, so no test inspects a missing or partial
  // install.
  void SetUp() override { ASSERT_TRUE(s_installed) << "cmake --install failed"; }
  // Paths below are appended directly, as in Prefix() + "bin/brivo-vp", so this path is expected
  // to end in a separator.
  static QString Prefix() { return s_prefix->Path(); }

  static inline TempDir* s_prefix = nullptr;
  static inline bool s_installed = false;
};

}  // namespace

TEST_F(Installed, LayoutAndTheProgramsRunFromIt) {
  for (const char* file :
       {"bin/brivo-vp", "bin/brivo-vp-gui", "share/brivo-vp/Files/Publish/Publish.htm",
        "share/brivo-vp/Templates/ZEMBRA001/videoplayer.swf", "share/brivo-vp/Files/Help/guide/index.html",
        "share/brivo-vp/Files/Help/guide/troubleshooting.html", "share/brivo-vp/Files/Help/screenshots/main-editor.png",
        "share/brivo-vp/Files/Languages/de.lng", "share/applications/brivo-vp-gui.desktop",
        "share/mime/packages/brivo-vp.xml", "share/icons/hicolor/scalable/apps/brivo-vp-gui.svg",
        "share/icons/hicolor/48x48/apps/brivo-vp-gui.png", "share/man/man1/brivo-vp.1.gz",
        "share/man/man1/brivo-vp-gui.1.gz", "share/doc/brivo-vp/copyright"})
    EXPECT_TRUE(QFileInfo(Prefix() + QString::fromLatin1(file)).isFile()) << file;

  // self-check runs from the prefix, so it must pass without the build folder.
  const Outcome check = Start(Prefix() + QStringLiteral("bin/brivo-vp"), {QStringLiteral("self-check")});
  EXPECT_EQ(check.code, 0) << check.out.toStdString();
  EXPECT_TRUE(check.out.contains(u"self-check passed"));
  // It found the installed tree, not the build's.
  EXPECT_TRUE(check.out.contains(QDir::cleanPath(Prefix() + QStringLiteral("share/brivo-vp")))) << check.out.toStdString();

  // The installed window program opens a project given as argument, offscreen.
  TempDir home, work;
  // The name holds a space, so the path reaches both programs as a single argument containing a
  // space.
  const QString project = work.Path() + QStringLiteral("Installed Trip.vpz");
  // The command-line program makes the project from template 2. Only if that succeeds does the
  // window program get a file to open.
  const Outcome made = Start(Prefix() + QStringLiteral("bin/brivo-vp"),
                         {QStringLiteral("new"), project, QStringLiteral("--template"), QStringLiteral("2"),
                          QStringLiteral("--title"), QStringLiteral("Installed Trip")});
  ASSERT_EQ(made.code, 0) << made.out.toStdString();
  QProcess gui;
  // Each window program gets its own HOME, so WaitForOpenProject looks under the temporary home
  // and not the user's.
  gui.setProcessEnvironment(EnvWithHome(home.Path()));
  gui.start(Prefix() + QStringLiteral("bin/brivo-vp-gui"), {project});
  ASSERT_TRUE(gui.waitForStarted());
  EXPECT_TRUE(WaitForOpenProject(home.Path(), "Installed Trip")) << gui.readAllStandardError().toStdString();
  ::kill(pid_t(gui.processId()), SIGTERM);
  // The window program is stopped with SIGTERM. It must end within 30 seconds with code 0, which
  // means it treats the signal as a normal quit.
  ASSERT_TRUE(gui.waitForFinished(30000));
  EXPECT_EQ(gui.exitCode(), 0);
}

TEST_F(Installed, DesktopFilesPassTheirValidators) {
  const Outcome desktop = Start(QStringLiteral("desktop-file-validate"),
                            {Prefix() + QStringLiteral("share/applications/brivo-vp-gui.desktop")});
  EXPECT_EQ(desktop.code, 0) << desktop.out.toStdString();
  EXPECT_TRUE(desktop.out.trimmed().isEmpty()) << desktop.out.toStdString();  // hints too

  // Exactly one metainfo file must be installed, whatever its name. The name is taken from the
  // listing.
  const QStringList metainfo = QDir(Prefix() + QStringLiteral("share/metainfo")).entryList({"*.metainfo.xml"});
  ASSERT_EQ(metainfo.size(), 1);
  // --pedantic also reports pedantic-level issues, and --no-net skips checks that need the
  // network. A missing tool makes Start return -1, which fails the check.
  const Outcome appstream = Start(QStringLiteral("appstreamcli"),
                              {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
                               Prefix() + QStringLiteral("share/metainfo/") + metainfo.first()});
  EXPECT_EQ(appstream.code, 0) << appstream.out.toStdString();

  // The project file type: the database tool accepts it, and a .vpz is known by it.
  const Outcome mime = Start(QStringLiteral("update-mime-database"), {Prefix() + QStringLiteral("share/mime")});
  ASSERT_EQ(mime.code, 0) << mime.out.toStdString();
  // Points the data folders at the prefix's share folder so the lookup below uses the freshly
  // built database. The variable stays set for the rest of this test process.
  qputenv("XDG_DATA_DIRS", QFile::encodeName(Prefix() + QStringLiteral("share")));
  // Matching by extension only, so the file does not need to exist.
  EXPECT_EQ(QMimeDatabase().mimeTypeForFile(QStringLiteral("Summer Trip.vpz"), QMimeDatabase::MatchExtension).name(),
            u"application/x-brivo-vp-project");
}

// The manual page is made from the Markdown manual: every command the program lists is there.
TEST_F(Installed, ManualPageDescribesEveryCommand) {
  // Run through sh -c so that gzip's decompressed output comes back as Start's text.
  const Outcome page = Start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("gzip -dc '%1'").arg(
                                                                          Prefix() + QStringLiteral("share/man/man1/brivo-vp.1.gz"))});
  ASSERT_EQ(page.code, 0);
  const Outcome help = Start(Prefix() + QStringLiteral("bin/brivo-vp"), {QStringLiteral("--help")});
  const QStringList commands = ListedCommands(help.out);
  // Requiring at least eight parsed commands keeps the loop below from passing vacuously when the
  // help text parses to nothing.
  ASSERT_GE(commands.size(), 8) << help.out.toStdString();
  for (const QString& command : commands)
    EXPECT_TRUE(page.out.contains(QStringLiteral(".SS \"%1\"").arg(command))) << command.toStdString();
  // The page must begin with the roff title line naming BRIVO-VP in section 1.
  EXPECT_TRUE(page.out.startsWith(u".TH \"BRIVO-VP\" \"1\""));
}

// Every link and picture of the installed guide names a file that is there; it links to no
// web address (none exists for it).
TEST_F(Installed, GuideLinksAndPicturesResolve) {
  const QString guide = Prefix() + QStringLiteral("share/brivo-vp/Files/Help/guide/");
  const QStringList pages = QDir(guide).entryList({QStringLiteral("*.html")});
  ASSERT_GE(pages.size(), 7);
  // Captures the value of every href and src attribute, whatever element it is on.
  const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
  int pictures = 0;
  for (const QString& page : pages) {
    const QString html = QString::fromUtf8(ReadAll(guide + page));
    for (auto it = reference.globalMatch(html); it.hasNext();) {
      // The fragment is cut off: "page.html#top" checks page.html, and "#top" alone becomes empty
      // and is skipped.
      const QString target = it.next().captured(1).section(u'#', 0, 0);
      if (target.isEmpty()) continue;
      // A colon marks a scheme such as http: or mailto:, so any target containing one counts as
      // leaving the guide.
      EXPECT_FALSE(target.contains(u':')) << page.toStdString() << " links away: " << target.toStdString();
      // Targets resolve against the guide folder, so "../screenshots/x.png" must exist under
      // Help/screenshots.
      EXPECT_TRUE(QFileInfo(guide + target).isFile()) << page.toStdString() << ": " << target.toStdString();
      if (target.endsWith(u".png")) ++pictures;
    }
  }
  // Every .png reference on every page counts, repeats included, so the pages must actually show
  // the installed screenshots.
  EXPECT_GE(pictures, 20);
}
