// The import and archive commands, run as the real program on a project made from the
// fixture templates.

#include "LibraryTestSupport.h"
#include "core/Helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace brivo;
using namespace brivo::test;

namespace {

// Runs the program's info command with JSON output and returns the project's "videos" array. A
// nonzero exit is recorded as a failure but parsing still goes ahead, so unreadable output gives
// an empty array instead of stopping the test.
QJsonArray Videos(const TestInstallation& inst, const QString& project) {
  const auto r = inst.Run({QStringLiteral("info"), project, QStringLiteral("--json")});
  EXPECT_EQ(r.code, 0) << r.err.constData();
  return QJsonDocument::fromJson(r.out).object()[QStringLiteral("videos")].toArray();
}

// Runs "archive list --json" on the given archive folder. Unlike info, the output's top level is
// the array itself, with one object per archived item in index order.
QJsonArray Archived(const TestInstallation& inst, const QString& archive) {
  const auto r = inst.Run({QStringLiteral("archive"), QStringLiteral("list"), QStringLiteral("--json"),
                           QStringLiteral("--archive-folder"), archive});
  EXPECT_EQ(r.code, 0) << r.err.constData();
  return QJsonDocument::fromJson(r.out).array();
}

}  // namespace

TEST(CliLibrary, ImportIntoProjectAndArchiveThenUseTheArchive) {
  TestInstallation inst;
  const QString project = inst.Path() + QStringLiteral("p.vpz");
  const QString archive = inst.Path() + QStringLiteral("archive");
  const QString clip = inst.Path() + QStringLiteral("My Clip.avi");
  // A one-second 320x240 source whose name holds a space. The project copy and the archive copy
  // treat that space differently below.
  CopySource(clip, 320, 240, 1);
  ASSERT_EQ(inst.Run({QStringLiteral("new"), project, QStringLiteral("--title"), QStringLiteral("P")}).code, 0);
  // A new project may already list videos from the templates. Every later count is taken relative
  // to this baseline instead of assuming an empty playlist.
  const int common = Videos(inst, project).size();

  // The Standard preset with --size 50 halves 320x240 to 160x120. --archive also stores a copy in
  // the given archive folder.
  auto r = inst.Run({QStringLiteral("import"), project, clip, QStringLiteral("--preset"), QStringLiteral("standard"),
                     QStringLiteral("--size"), QStringLiteral("50"), QStringLiteral("--archive"),
                     QStringLiteral("--archive-folder"), archive});
  ASSERT_EQ(r.code, 0) << r.err.constData();
  // The first output line starts with the project-relative name, where the space has become an
  // underscore, followed by the converted size.
  EXPECT_TRUE(r.out.startsWith("Video/My_Clip.flv  160x120")) << r.out.constData();
  QJsonArray videos = Videos(inst, project);
  ASSERT_EQ(videos.size(), common + 1);
  // New items are appended, so the imported one is the last entry.
  QJsonObject added = videos.last().toObject();
  EXPECT_EQ(added[QStringLiteral("url")].toString(), QStringLiteral("Video/My_Clip.flv"));
  EXPECT_EQ(added[QStringLiteral("thumbs")].toString(), QStringLiteral("Video/My_Clip.jpg"));
  EXPECT_EQ(added[QStringLiteral("width")].toInt(), 160);
  QJsonArray archived = Archived(inst, archive);
  ASSERT_EQ(archived.size(), 1);
  // In the archive the source's name is kept, space included. 768 is the video bit rate expected
  // for the Standard preset, as in the import tests.
  EXPECT_EQ(archived[0].toObject()[QStringLiteral("url")].toString(), QStringLiteral("My Clip.flv"));
  EXPECT_EQ(archived[0].toObject()[QStringLiteral("videoBitRate")].toInt(), 768);

  // A second import meets the same name: without a choice it stops and says how to choose.
  r = inst.Run({QStringLiteral("import"), project, clip, QStringLiteral("--preset"), QStringLiteral("compact")});
  // Exit code 3 marks a name collision that needs a choice on the command line.
  EXPECT_EQ(r.code, 3);
  EXPECT_TRUE(r.err.contains("already exists in project") && r.err.contains("--on-collision")) << r.err.constData();
  // With "add" the clash is resolved by a numbered name, giving My_Clip(2).flv.
  r = inst.Run({QStringLiteral("import"), project, clip, QStringLiteral("--preset"), QStringLiteral("compact"),
                QStringLiteral("--on-collision"), QStringLiteral("add")});
  ASSERT_EQ(r.code, 0) << r.err.constData();
  videos = Videos(inst, project);
  EXPECT_EQ(videos.last().toObject()[QStringLiteral("url")].toString(), QStringLiteral("Video/My_Clip(2).flv"));

  // archive add, then to-project, then remove.
  const QString other = inst.Path() + QStringLiteral("other.mp4");
  CopySource(other, 320, 240, 1);
  // The 480 preset records 480 as the archived item's video bit rate. The new entry is appended
  // after the first one.
  r = inst.Run({QStringLiteral("archive"), QStringLiteral("add"), other, QStringLiteral("--preset"), QStringLiteral("480"),
                QStringLiteral("--archive-folder"), archive});
  ASSERT_EQ(r.code, 0) << r.err.constData();
  archived = Archived(inst, archive);
  ASSERT_EQ(archived.size(), 2);
  EXPECT_EQ(archived[1].toObject()[QStringLiteral("videoBitRate")].toInt(), 480);

  // A number given twice names one item, and is no reason to report a failure.
  r = inst.Run({QStringLiteral("archive"), QStringLiteral("to-project"), project, QStringLiteral("1"), QStringLiteral("2"),
                QStringLiteral("2"), QStringLiteral("--archive-folder"), archive, QStringLiteral("--on-collision"),
                QStringLiteral("add")});
  // Items 1 and 2 are copied once each. With "add", the archived My Clip.flv keeps its space in
  // the project and so does not clash with the underscored imports.
  ASSERT_EQ(r.code, 0) << r.err.constData();
  videos = Videos(inst, project);
  EXPECT_EQ(videos[videos.size() - 2].toObject()[QStringLiteral("url")].toString(), QStringLiteral("Video/My Clip.flv"));
  EXPECT_EQ(videos.last().toObject()[QStringLiteral("url")].toString(), QStringLiteral("Video/other.flv"));
  // Again without a choice: nothing is copied, and the message says how to choose.
  r = inst.Run({QStringLiteral("archive"), QStringLiteral("to-project"), project, QStringLiteral("2"),
                QStringLiteral("--archive-folder"), archive});
  EXPECT_EQ(r.code, 3);
  EXPECT_TRUE(r.err.contains("already exists in project") && r.err.contains("--on-collision")) << r.err.constData();
  // The project's video count is unchanged, so the refused copy added nothing.
  EXPECT_EQ(Videos(inst, project).size(), videos.size());

  // Item 1 given twice is removed once. The remaining item is renumbered to 1, and the removed
  // item's video and thumbnail are deleted from the archive folder.
  r = inst.Run({QStringLiteral("archive"), QStringLiteral("remove"), QStringLiteral("1"), QStringLiteral("1"),
                QStringLiteral("--archive-folder"), archive});
  ASSERT_EQ(r.code, 0) << r.err.constData();
  archived = Archived(inst, archive);
  ASSERT_EQ(archived.size(), 1);
  EXPECT_EQ(archived[0].toObject()[QStringLiteral("id")].toInt(), 1);
  EXPECT_FALSE(QFileInfo::exists(archive + QStringLiteral("/My Clip.flv")));
  EXPECT_FALSE(QFileInfo::exists(archive + QStringLiteral("/My Clip.jpg")));
}

// Each case holds the arguments, the expected exit code (2 for bad arguments, 1 for a failure
// while working) and a phrase the error output must contain.
TEST(CliLibrary, BadArgumentsAndFailures) {
  TestInstallation inst;
  const QString project = inst.Path() + QStringLiteral("p.vpz");
  ASSERT_EQ(inst.Run({QStringLiteral("new"), project}).code, 0);
  const QString archive = inst.Path() + QStringLiteral("archive");
  struct Case {
    QStringList args;
    int code;
    const char* says;
  } cases[] = {
      {{QStringLiteral("import"), project}, 2, "at least one FILE"},
      {{QStringLiteral("import"), project, QStringLiteral("x.avi"), QStringLiteral("--size"), QStringLiteral("33")}, 2, "--size"},
      {{QStringLiteral("import"), project, QStringLiteral("x.avi"), QStringLiteral("--preset"), QStringLiteral("fast")}, 2, "--preset"},
      {{QStringLiteral("import"), project, QStringLiteral("x.avi"), QStringLiteral("--on-collision"), QStringLiteral("maybe")}, 2, "--on-collision"},
      {{QStringLiteral("import"), project, QStringLiteral("missing.avi")}, 1, "Unknown Video Format"},
      {{QStringLiteral("archive"), QStringLiteral("remove"), QStringLiteral("7"), QStringLiteral("--archive-folder"), archive}, 2, "no archive item 7"},
      {{QStringLiteral("archive"), QStringLiteral("shuffle"), QStringLiteral("--archive-folder"), archive}, 2, "unknown archive action"},
      {{QStringLiteral("archive")}, 2, "needs an action"},
  };
  for (const Case& c : cases) {
    const auto r = inst.Run(c.args);
    // The failure message repeats the command line, so a failing row can be told apart from the
    // others sharing this project and archive folder.
    EXPECT_EQ(r.code, c.code) << c.args.join(u' ').toStdString() << "\n" << r.err.constData();
    EXPECT_TRUE(r.err.contains(c.says)) << r.err.constData();
  }
  // A broken index is reported and moved aside, never overwritten by a later change.
  WriteFile(archive + QStringLiteral("/VideoArchive.xml"), "<VideoArchive><Videos><Video>");
  // The list command meets the truncated index written just above. It must exit with 1 and name
  // the file the index was moved to.
  const auto r = inst.Run({QStringLiteral("archive"), QStringLiteral("list"), QStringLiteral("--archive-folder"), archive});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains("VideoArchive.unreadable.xml")) << r.err.constData();
  // The moved-aside file holds the broken bytes unchanged.
  EXPECT_EQ(ReadAll(archive + QStringLiteral("/VideoArchive.unreadable.xml")), QByteArray("<VideoArchive><Videos><Video>"));
}

// clip.flv and Clip.flv are two files here: each import lists its own, in the archive and in
// the playlist, and asks nothing (there is no collision).
TEST(CliLibrary, NamesDifferingOnlyInCaseAreTwoItems) {
  TestInstallation inst;
  const QString project = inst.Path() + QStringLiteral("p.vpz");
  const QString archive = inst.Path() + QStringLiteral("archive");
  // Two sources whose names differ only in letter case. On this file system they are two separate
  // files.
  const QString lower = inst.Path() + QStringLiteral("clip.flv"), upper = inst.Path() + QStringLiteral("Clip.flv");
  CopySource(lower, 160, 120, 1);
  CopySource(upper, 160, 120, 1);
  ASSERT_EQ(inst.Run({QStringLiteral("new"), project}).code, 0);
  const int common = Videos(inst, project).size();
  // --skip-flv stores each .flv source unconverted. Each add must succeed without asking a
  // collision question.
  for (const QString& clip : {lower, upper}) {
    auto r = inst.Run({QStringLiteral("archive"), QStringLiteral("add"), clip, QStringLiteral("--skip-flv"),
                       QStringLiteral("--archive-folder"), archive});
    ASSERT_EQ(r.code, 0) << r.err.constData();
  }
  const QJsonArray archived = Archived(inst, archive);
  ASSERT_EQ(archived.size(), 2);
  // Entries keep the order of the adds and the exact case of each name.
  EXPECT_EQ(archived[0].toObject()[QStringLiteral("url")].toString(), u"clip.flv");
  EXPECT_EQ(archived[1].toObject()[QStringLiteral("url")].toString(), u"Clip.flv");

  // Both files are imported in one run. Since neither name collides, no --on-collision choice is
  // needed, and both are appended in the order given.
  const auto r = inst.Run({QStringLiteral("import"), project, lower, upper, QStringLiteral("--skip-flv")});
  ASSERT_EQ(r.code, 0) << r.err.constData();
  const QJsonArray videos = Videos(inst, project);
  ASSERT_EQ(videos.size(), common + 2);
  EXPECT_EQ(videos[common].toObject()[QStringLiteral("url")].toString(), u"Video/clip.flv");
  EXPECT_EQ(videos[common + 1].toObject()[QStringLiteral("url")].toString(), u"Video/Clip.flv");
}
