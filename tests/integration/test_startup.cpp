// The programs as a user starts them: separate processes with their own HOME.

#include "app/Identity.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QThread>
#include <csignal>

using namespace brivo;
using namespace brivo::test;

namespace {

QString Gui() { return BuildProgramFolder() + QStringLiteral("brivo-vp-gui"); }
QString Cli() { return BuildProgramFolder() + QStringLiteral("brivo-vp"); }

struct Result {
  int code;
  QString out, err;
};

// The timeout result is not checked. Stdout and stderr are decoded separately because help text is
// checked on stdout and usage errors on stderr.
Result RunCli(const QStringList& args) {
  QProcess p;
  p.start(Cli(), args);
  p.waitForFinished(60000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(Startup, SecondWindowProgramEndsSilentlyAndExitEmptiesTheScratchFolder) {
  TempDir home;
  // The scratch folder under the temporary HOME, which must exist while the first copy runs and be
  // empty after it exits.
  const QString scratch = home.Path() + QStringLiteral(".local/share/BrivoVideoPlayer/");
  QProcess first;
  first.setProcessEnvironment(EnvWithHome(home.Path()));
  first.start(Gui(), {});
  ASSERT_TRUE(first.waitForStarted());
  // Wait until the first copy holds the lock and has its scratch folder.
  const QString lock = home.Path() + QStringLiteral(".local/share/") + InstanceMutexName + QStringLiteral(".lock");
  // Polls up to 300 times at 50 ms, about 15 seconds, for the first copy to create its lock file.
  for (int i = 0; i < 300 && !QFileInfo::exists(lock); ++i) QThread::msleep(50);
  ASSERT_TRUE(QFileInfo::exists(lock));
  ASSERT_TRUE(QFileInfo(scratch).isDir());
  // Something an open project would leave behind, read-only included.
  home.Write(QStringLiteral(".local/share/BrivoVideoPlayer/PreviewPlayer/zembra/Video/a.flv"), "x");
  // The planted file is left readable only by its owner, so emptying the scratch folder on exit
  // must also remove a file without write permission.
  QFile::setPermissions(scratch + QStringLiteral("PreviewPlayer/zembra/Video/a.flv"), QFile::ReadOwner);

  // Same HOME, so the second copy finds the lock. It must end by itself with code 0 and print
  // nothing on stdout.
  QProcess second;
  second.setProcessEnvironment(EnvWithHome(home.Path()));
  second.start(Gui(), {});
  ASSERT_TRUE(second.waitForFinished(30000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
  EXPECT_EQ(first.state(), QProcess::Running);
  // The second copy must not have touched the first one's files.
  EXPECT_TRUE(QFileInfo::exists(scratch + QStringLiteral("PreviewPlayer/zembra/Video/a.flv")));

  ::kill(pid_t(first.processId()), SIGTERM);  // a normal end: the event loop quits
  ASSERT_TRUE(first.waitForFinished(30000));
  EXPECT_EQ(first.exitCode(), 0);
  // Exit empties the scratch folder but keeps the folder itself.
  EXPECT_TRUE(QFileInfo(scratch).isDir());
  EXPECT_TRUE(QDir(scratch).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

TEST(Startup, CommandLineVersionHelpAndUsageErrors) {
  Result version = RunCli({QStringLiteral("--version")});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.trimmed(), u"Brivo Flash Video Player 4.00");

  Result help = RunCli({QStringLiteral("--help")});
  EXPECT_EQ(help.code, 0);
  EXPECT_TRUE(help.out.contains(u"self-check"));

  // No arguments, an unknown flag, an unknown command, and a bad flag after a known command must
  // each exit with 2 and print usage on stderr.
  for (const QStringList& bad : {QStringList{}, QStringList{"--bogus"}, QStringList{"no-such-command"},
                                 QStringList{"self-check", "--bogus"}}) {
    Result r = RunCli(bad);
    EXPECT_EQ(r.code, 2) << bad.join(u' ').toStdString();
    EXPECT_TRUE(r.err.contains(u"usage")) << r.err.toStdString();
  }
}

TEST(Startup, SelfCheckPassesOnTheBuildTree) {
  Result r = RunCli({QStringLiteral("self-check")});
  EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(u"self-check passed"));
}

// Every command the program lists describes itself and refuses an unknown flag with its usage.
TEST(Startup, EveryCommandHasHelpAndRefusesBadFlags) {
  const Result help = RunCli({QStringLiteral("--help")});
  ASSERT_EQ(help.code, 0);
  const QStringList commands = ListedCommands(help.out);
  ASSERT_GE(commands.size(), 8) << help.out.toStdString();
  for (const QString& command : commands) {
    // Each command's own help must begin with "usage: brivo-vp" followed by the command's name.
    const QString usage = QStringLiteral("usage: brivo-vp ") + command;
    const Result own = RunCli({command, QStringLiteral("--help")});
    EXPECT_EQ(own.code, 0) << command.toStdString();
    EXPECT_TRUE(own.out.startsWith(usage)) << command.toStdString() << ": " << own.out.toStdString();
    EXPECT_TRUE(own.out.contains(u"--help")) << command.toStdString();
    const Result bad = RunCli({command, QStringLiteral("--no-such-flag")});
    EXPECT_EQ(bad.code, 2) << command.toStdString();
    // The usage line must follow a newline, so it stands on its own line after the error message,
    // and it must appear exactly once.
    EXPECT_TRUE(bad.err.contains(u'\n' + usage)) << command.toStdString() << ": " << bad.err.toStdString();
    EXPECT_EQ(bad.err.count(QStringLiteral("usage:")), 1) << command.toStdString() << ": " << bad.err.toStdString();
  }
}

// A project given as argument opens in place of the start wizard; a later start with another
// project hands it to the running copy, which opens it as Open does, and ends at once.
TEST(Startup, FileArgumentOpensAndALaterStartHandsItsFileOver) {
  TempDir home, work;
  const QString alpha = work.Path() + QStringLiteral("alpha.vpz");
  // The subfolder name holds a space, so the handed-over path has to survive as one argument.
  const QString beta = work.Path() + QStringLiteral("sub folder/beta.vpz");
  QDir().mkpath(work.Path() + QStringLiteral("sub folder"));
  for (const auto& [file, title] : {std::pair{alpha, "Alpha Trip"}, std::pair{beta, "Beta Trip"}}) {
    const Result made = RunCli({QStringLiteral("new"), file, QStringLiteral("--template"), QStringLiteral("0"),
                                QStringLiteral("--title"), QString::fromUtf8(title)});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
  }

  QProcess first;
  first.setProcessEnvironment(EnvWithHome(home.Path()));
  first.start(Gui(), {alpha});
  ASSERT_TRUE(first.waitForStarted());
  ASSERT_TRUE(WaitForOpenProject(home.Path(), "Alpha Trip")) << first.readAllStandardError().toStdString();

  QProcess second;
  second.setProcessEnvironment(EnvWithHome(home.Path()));
  second.setWorkingDirectory(work.Path());
  // The second start resolves this relative path against its own working folder, which differs
  // from the first copy's.
  second.start(Gui(), {QStringLiteral("sub folder/beta.vpz")});  // relative to the later start's folder
  ASSERT_TRUE(second.waitForFinished(30000));
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  // The hand-over succeeds only if the running copy then shows Beta Trip as its open project.
  EXPECT_TRUE(WaitForOpenProject(home.Path(), "Beta Trip"));
  EXPECT_EQ(first.state(), QProcess::Running);

  ::kill(pid_t(first.processId()), SIGTERM);
  ASSERT_TRUE(first.waitForFinished(30000));
  EXPECT_EQ(first.exitCode(), 0);
  // The recent list is written under the temporary HOME. Item0 is the newest entry, so beta,
  // opened last, comes before alpha.
  QSettings registry(home.Path() + QStringLiteral(".config/brivo-vp/registry.ini"), QSettings::IniFormat);
  registry.beginGroup(QStringLiteral("Software/Brivo Flash Video Player/Recent"));
  EXPECT_EQ(registry.value(QStringLiteral("Item0")).toString(), beta);
  EXPECT_EQ(registry.value(QStringLiteral("Item1")).toString(), alpha);
}

TEST(Startup, LaterStartWhoseFileIsNotTakenSaysSo) {
  // Another process holds the lock but never answers: the later start must not claim success.
  TempDir home;
  // The test itself takes the lock file the window program uses, under HOME/.local/share, so no
  // running copy exists to answer.
  QLockFile holder(home.Path() + QStringLiteral(".local/share/") + InstanceMutexName + QStringLiteral(".lock"));
  QDir().mkpath(home.Path() + QStringLiteral(".local/share"));
  // tryLock(0) does not wait: the lock must be free in the fresh home.
  ASSERT_TRUE(holder.tryLock(0));
  QProcess later;
  later.setProcessEnvironment(EnvWithHome(home.Path()));
  later.start(Gui(), {QStringLiteral("/tmp/some.vpz")});
  ASSERT_TRUE(later.waitForFinished(60000));
  // With no copy taking the file, the later start must exit with code 1 and name the file on
  // stderr.
  EXPECT_EQ(later.exitCode(), 1);
  EXPECT_TRUE(later.readAllStandardError().contains("/tmp/some.vpz"));
}
