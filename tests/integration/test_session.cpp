// A whole session as a user scripts it: separate runs of the command-line program from a new
// project to an upload on a real FTP server, checking the files each step leaves.

#include "FtpTestServer.h"
#include "MediaGenerator.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace brivo;
using namespace brivo::test;

namespace {

// One command-line run, with stdout and stderr kept apart so stdout can be parsed as JSON or
// compared as a path.
struct CliRun {
  int code;
  QByteArray out, err;
};

// Runs the build's brivo-vp in cwd and puts --quiet before every argument list. The five-minute
// wait is an EXPECT, not an ASSERT, so a hung run records a failure but still returns whatever
// code and output exist.
CliRun Cli(const QString& cwd, const QStringList& args) {
  QProcess p;
  p.setWorkingDirectory(cwd);
  p.start(BuildProgramFolder() + QStringLiteral("brivo-vp"), QStringList{QStringLiteral("--quiet")} + args);
  EXPECT_TRUE(p.waitForFinished(300000)) << args.join(u' ').toStdString();
  return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// Output that is not a JSON object gives an empty object, so the lookups yield empty values and
// the checks fail rather than crash.
QJsonObject Json(const CliRun& r) { return QJsonDocument::fromJson(r.out).object(); }

// Every file below a folder, by relative path.
QStringList FilesBelow(const QString& folder) {
  QStringList files;
  // Hidden files are included so dot files are compared too. The list is sorted so two trees with
  // the same files compare equal.
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

}  // namespace

TEST(Session, NewImportSaveReopenPublishEmbedUpload) {
  TempDir work;
  const QString w = work.Path();
  TestMediaSpec wide;
  wide.width = 640;
  wide.height = 360;
  WriteTestMedia(w + QStringLiteral("Clip One.mp4"), wide);
  TestMediaSpec mono;
  mono.container = QStringLiteral("matroska");
  mono.channels = 1;
  mono.sampleRate = 48000;
  WriteTestMedia(w + QStringLiteral("second.mkv"), mono);

  CliRun r = Cli(w, {"new", "session.vpz", "--template", "0", "--title", "Session Test", "--overwrite"});
  ASSERT_EQ(r.code, 0) << r.err.constData();
  // The number of videos the template already holds. Imported clips are appended after them, at
  // indexes common and common + 1.
  const int common = Json(Cli(w, {"info", "session.vpz", "--json"}))[QStringLiteral("videos")].toArray().size();

  // --size 50 is expected to halve the 640x360 clip to the 320x180 checked below.
  r = Cli(w, {"import", "session.vpz", "Clip One.mp4", "second.mkv", "--preset", "standard", "--size", "50"});
  ASSERT_EQ(r.code, 0) << r.err.constData();

  // Reopened from the saved file: both clips converted, named and measured.
  const QJsonArray videos = Json(Cli(w, {"info", "session.vpz", "--json"}))[QStringLiteral("videos")].toArray();
  ASSERT_EQ(videos.size(), common + 2);
  const QJsonObject one = videos[common].toObject(), two = videos[common + 1].toObject();
  // The title comes from the file name, with the space replaced: "Clip One.mp4" becomes Clip_One.
  EXPECT_EQ(one[QStringLiteral("title")].toString(), u"Clip_One");
  EXPECT_EQ(one[QStringLiteral("url")].toString(), u"Video/Clip_One.flv");
  EXPECT_EQ(one[QStringLiteral("width")].toInt(), 320);
  EXPECT_EQ(one[QStringLiteral("height")].toInt(), 180);
  EXPECT_EQ(two[QStringLiteral("url")].toString(), u"Video/second.flv");

  r = Cli(w, {"publish", "session.vpz", "--location", "site", "--folder", "player"});
  ASSERT_EQ(r.code, 0) << r.err.constData();
  const QString published = w + QStringLiteral("site/player/");
  // Stdout carries only the published page's path, in native separators.
  EXPECT_EQ(QString::fromUtf8(r.out).trimmed(), QDir::toNativeSeparators(published + QStringLiteral("videoplayer.htm")));
  for (const char* file : {"videoplayer.htm", "zembra/videoplayer.swf", "zembra/videoplayer.xml",
                           "zembra/Video/Clip_One.flv", "zembra/Video/second.flv", "zembra/ruffle/ruffle.js"})
    EXPECT_TRUE(QFileInfo(published + QString::fromUtf8(file)).isFile()) << file;
  EXPECT_TRUE(ReadAll(published + QStringLiteral("zembra/videoplayer.xml")).contains("Video/Clip_One.flv"));
  // The published video is what the player movie plays: FLV with Sorenson video and MP3 sound.
  const QJsonObject probed = Json(Cli(w, {"probe", published + QStringLiteral("zembra/Video/second.flv"), "--json"}));
  EXPECT_EQ(probed[QStringLiteral("video")].toObject()[QStringLiteral("codec")].toString(), u"flv1");
  EXPECT_EQ(probed[QStringLiteral("audio")].toObject()[QStringLiteral("codec")].toString(), u"mp3");
  EXPECT_EQ(probed[QStringLiteral("audio")].toObject()[QStringLiteral("channels")].toInt(), 1);

  r = Cli(w, {"embed", "site/player"});
  ASSERT_EQ(r.code, 0) << r.err.constData();
  EXPECT_TRUE(r.out.contains("zembra/videoplayer.swf")) << r.out.constData();
  // mine.htm holds the placeholder on a line of its own. The embed run must replace it and keep
  // the rest of the page.
  work.Write(QStringLiteral("mine.htm"), "<html><body>\n<h1>Mine</h1>\n{brivo_flash_video_player}\n</body></html>\n");
  r = Cli(w, {"embed", "site/player", "--page", "mine.htm"});
  ASSERT_EQ(r.code, 0) << r.err.constData();
  const QByteArray page = ReadAll(published + QStringLiteral("mine.htm"));
  EXPECT_TRUE(page.contains("<h1>Mine</h1>"));
  EXPECT_FALSE(page.contains("{brivo_flash_video_player}"));
  EXPECT_TRUE(page.contains("zembra/videoplayer.swf"));

  TempDir remote;
  FtpTestServer server(remote.Path());
  // The password holds a space and is passed through a file, not on the command line.
  work.Write(QStringLiteral("password"), "s3cret pass");
  r = Cli(w, {"upload", "site/player", "--host", "127.0.0.1", "--port", QString::number(server.Port()), "--user",
              "brivo", "--password-file", "password", "--dir", "/www", "--mkdir", "--passive"});
  ASSERT_EQ(r.code, 0) << r.err.constData();
  const QStringList local = FilesBelow(published);
  // The remote www folder must list exactly the published relative paths. The loop below then
  // compares each file byte for byte.
  ASSERT_EQ(FilesBelow(remote.Path() + QStringLiteral("www/")), local);
  for (const QString& file : local)
    EXPECT_EQ(ReadAll(remote.Path() + QStringLiteral("www/") + file), ReadAll(published + file)) << file.toStdString();
}
