// brivo-vp publish and embed, run as a user runs them.

#include "core/Zip.h"
#include "model/Project.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace brivo;
using namespace brivo::test;

namespace {

struct Result {
  // Process exit code, and stdout and stderr decoded as UTF-8.
  int code;
  QString out, err;
};

Result RunCli(const QStringList& args) {
  QProcess p;
  // --quiet always comes before the given arguments. The wait is up to 120 s, and the exit code
  // and output are read whatever happens.
  p.start(BuildProgramFolder() + QStringLiteral("brivo-vp"), QStringList{QStringLiteral("--quiet")} + args);
  p.waitForFinished(120000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// A project file as the window saves it: the zipped working folder.
QString MakeProjectFile(const TempDir& dir, const QString& title = QStringLiteral("Cli Player"),
                        const QByteArray& clip = "FLV") {
  // The folders are set up only while this function runs, which covers saving the project and
  // zipping it. The working folder gets a movie, one clip and the project XML at 320 x 240, and is
  // zipped to player.vpz. The clip parameter lets a case make the clip large.
  TestFolders folders;
  const QString work = dir.Path() + QStringLiteral("work/");
  dir.Write(QStringLiteral("work/videoplayer.swf"), "FWS movie");
  dir.Write(QStringLiteral("work/Video/clip.flv"), clip);
  TvpProject project;
  project.Player.Settings.Text.Title = title;
  project.Player.Settings.Size.Width.ParseSizeText(QStringLiteral("320"));
  project.Player.Settings.Size.Height.ParseSizeText(QStringLiteral("240"));
  project.SaveToFile(work + QStringLiteral("videoplayer.xml"));
  const QString file = dir.Path() + QStringLiteral("player.vpz");
  ZipFolder(work, file);
  return file;
}

}  // namespace

TEST(PublishCli, PublishAsksThroughItsFlagsAndEmbedReadsThePublishedSize) {
  TempDir dir;
  const QString vpz = MakeProjectFile(dir);
  const QString web = dir.Path() + QStringLiteral("web");
  // The folder name comes from the title, with the space replaced by an underscore: "Cli Player"
  // becomes "Cli_Player". On success the only output is the page path.
  Result r = RunCli({QStringLiteral("publish"), vpz, QStringLiteral("--location"), web});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QString published = web + QStringLiteral("/Cli_Player/");
  EXPECT_EQ(r.out.trimmed(), published + QStringLiteral("videoplayer.htm"));
  EXPECT_EQ(ReadAll(published + QStringLiteral("zembra/Video/clip.flv")), "FLV");

  // Publishing again to the same place without --overwrite exits 3 and lists each existing file,
  // indented by two spaces.
  r = RunCli({QStringLiteral("publish"), vpz, QStringLiteral("--location"), web});
  EXPECT_EQ(r.code, 3);
  EXPECT_TRUE(r.err.contains(QStringLiteral("  zembra/videoplayer.swf\n"))) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("  videoplayer.htm\n")));

  r = RunCli({QStringLiteral("publish"), vpz, QStringLiteral("--location"), web, QStringLiteral("--folder"),
              QStringLiteral("other"), QStringLiteral("--cdrom")});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(web + QStringLiteral("/other/autorun.inf")));

  r = RunCli({QStringLiteral("embed"), published, QStringLiteral("--full-path"), QStringLiteral(" http://site.example")});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("data=\"http://site.example/zembra/videoplayer.swf\"")));
  EXPECT_TRUE(r.out.contains(QStringLiteral("data-width=\"320\" data-height=\"240\"")));
  EXPECT_TRUE(r.out.contains(QStringLiteral("\r\n")));

  // The placeholder line is replaced by a commented block with a blank line on each side. The
  // written page goes into the published folder, with every line ending in CRLF.
  const QString page = dir.Write(QStringLiteral("site/page.htm"), "<p>a</p>\n{brivo_flash_video_player}\n<p>b</p>\n");
  r = RunCli({QStringLiteral("embed"), published, QStringLiteral("--page"), page});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out.trimmed(), published + QStringLiteral("page.htm"));
  const QByteArray written = ReadAll(published + QStringLiteral("page.htm"));
  EXPECT_TRUE(written.startsWith("<p>a</p>\r\n\r\n<!--"));
  EXPECT_TRUE(written.endsWith("\r\n\r\n<p>b</p>\r\n"));

  // That written page no longer holds the placeholder, so embedding it again exits 1.
  r = RunCli({QStringLiteral("embed"), published, QStringLiteral("--page"), published + QStringLiteral("page.htm")});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("No embed symbol in source file")));

  // Publish without --location exits 2, and embed on a missing folder exits 1.
  EXPECT_EQ(RunCli({QStringLiteral("publish"), vpz}).code, 2);
  EXPECT_EQ(RunCli({QStringLiteral("embed"), dir.Path() + QStringLiteral("nothing")}).code, 1);
}

// Nothing prints the page's path unless the page is there: a refused folder name, a full disk
// and a read-only earlier publication each exit 1 with the file and the reason.
TEST(PublishCli, RefusedFolderNamesExitOne) {
  // A ".." folder name is refused whether it comes from --folder or from the project title. Each
  // refusal exits 1 with nothing on stdout and creates nothing under web, not even the parent
  // folders.
  TempDir dir;
  const QString vpz = MakeProjectFile(dir);
  TempDir other;
  const QString dots = MakeProjectFile(other, QStringLiteral(".."));
  const QString web = dir.Path() + QStringLiteral("web/site/");
  Result r = RunCli({QStringLiteral("publish"), vpz, QStringLiteral("--location"), web, QStringLiteral("--folder"), QStringLiteral("..")});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("The player folder name \"..\" cannot be used"))) << r.err.toStdString();
  r = RunCli({QStringLiteral("publish"), dots, QStringLiteral("--location"), web, QStringLiteral("--overwrite")});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("give one with --folder NAME"))) << r.err.toStdString();
  EXPECT_TRUE(r.out.isEmpty());
  EXPECT_TRUE(Snapshot(dir.Path() + QStringLiteral("web")).isEmpty());
}

// A 1 MiB clip cannot fit on a 256 KiB disk, so the publish exits 1. The error names the clip's
// full path and the system reason, and the page itself is never written. The case is skipped when
// no small disk can be mounted.
TEST(PublishCli, AFullDiskOrAReadOnlyFolderExitsOneNamingTheFile) {
  TempDir dir;
  const QString vpz = MakeProjectFile(dir, QStringLiteral("Cli Player"), QByteArray(1024 * 1024, 'v'));
  SmallDisk disk(256 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  Result r = RunCli({QStringLiteral("publish"), vpz, QStringLiteral("--location"), disk.Path()});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("Cannot write file \"%1Cli_Player/zembra/Video/clip.flv\": No space left on device")
                                 .arg(disk.Path())))
      << r.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(disk.Path() + QStringLiteral("Cli_Player/videoplayer.htm")));

  const QString web = dir.Path() + QStringLiteral("web/");
  ASSERT_EQ(RunCli({QStringLiteral("publish"), vpz, QStringLiteral("--location"), web}).code, 0);
  // A successful earlier publication is made read-only. Republishing with --overwrite must then
  // exit 1, naming a file inside that folder.
  ReadOnlyFolder readOnly(web + QStringLiteral("Cli_Player"));
  ASSERT_TRUE(readOnly.Active()) << readOnly.Why();
  r = RunCli({QStringLiteral("publish"), vpz, QStringLiteral("--location"), web, QStringLiteral("--overwrite")});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.out.isEmpty());
  EXPECT_TRUE(r.err.contains(QStringLiteral("Cannot write file \"%1Cli_Player/").arg(web))) << r.err.toStdString();
}
