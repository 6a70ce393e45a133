// The templates, new and info commands, run as the real program against an installation
// tree holding the fixture templates.

#include "ModelTestSupport.h"
#include "core/Zip.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <zip.h>

using namespace brivo;
using namespace brivo::test;

TEST(CliModel, TemplatesNewAndInfo) {
  // The installation holds the two fixture templates, so the JSON list must have exactly two
  // entries.
  TestInstallation inst;
  auto r = inst.Run({QStringLiteral("templates"), QStringLiteral("--json")});
  ASSERT_EQ(r.code, 0) << r.err.constData();
  const QJsonArray templates = QJsonDocument::fromJson(r.out).array();
  ASSERT_EQ(templates.size(), 2);
  EXPECT_EQ(templates[1].toObject()[QStringLiteral("playerId")].toString(), u"TESTSKIN2");
  r = inst.Run({QStringLiteral("templates")});
  // The plain list prints each template under its zero-based index, so JSON entry 1 appears as "
  // 1  TESTSKIN2".
  EXPECT_TRUE(r.out.contains("  1  TESTSKIN2")) << r.out.constData();

  // The title mixes non-ASCII letters with "]]>", which would end an XML CDATA section, to check
  // that info returns it unchanged.
  r = inst.Run({QStringLiteral("new"), QStringLiteral("made"), QStringLiteral("--template"), QStringLiteral("TESTSKIN2"),
                QStringLiteral("--title"), QStringLiteral("Grüße ]]> x"), QStringLiteral("--author"), QStringLiteral("Me"),
                QStringLiteral("--auto-play"), QStringLiteral("no"), QStringLiteral("--play-mode"), QStringLiteral("shuffle"),
                QStringLiteral("--color"), QStringLiteral("a0b1c2")});
  ASSERT_EQ(r.code, 0) << r.err.constData();
  ASSERT_TRUE(QFileInfo::exists(inst.Path() + QStringLiteral("made.vpz")));

  r = inst.Run({QStringLiteral("info"), QStringLiteral("made.vpz"), QStringLiteral("--json")});
  ASSERT_EQ(r.code, 0) << r.err.constData();
  const QJsonObject info = QJsonDocument::fromJson(r.out).object();
  EXPECT_EQ(info[QStringLiteral("title")].toString(), u"Grüße ]]> x");
  EXPECT_EQ(info[QStringLiteral("author")].toString(), u"Me");
  EXPECT_EQ(info[QStringLiteral("playerId")].toString(), u"TESTSKIN2");
  EXPECT_TRUE(info[QStringLiteral("skinInstalled")].toBool());
  // Lowercase "shuffle" is reported as "Shuffle", "no" as false, and the colour a0b1c2 as
  // "0xA0B1C2".
  EXPECT_EQ(info[QStringLiteral("playMode")].toString(), u"Shuffle");
  EXPECT_FALSE(info[QStringLiteral("autoPlay")].toBool());
  EXPECT_EQ(info[QStringLiteral("colors")].toArray()[0].toObject()[QStringLiteral("value")].toString(), u"0xA0B1C2");
  // Two videos are listed even though the command added none.
  const QJsonArray videos = info[QStringLiteral("videos")].toArray();
  ASSERT_EQ(videos.size(), 2);
  EXPECT_EQ(videos[1].toObject()[QStringLiteral("url")].toString(), u"Video/outro.flv");

  r = inst.Run({QStringLiteral("info"), QStringLiteral("made.vpz")});
  // The text form totals the videos: 40 s in all, the second lasting 30 s, and 0.0 MB in size.
  EXPECT_TRUE(r.out.contains("Total 2 Videos, 0.0 MB, 0 min 40 sec")) << r.out.constData();
  EXPECT_TRUE(r.out.contains("   2  00:00:30  Outro  (Video/outro.flv)")) << r.out.constData();
}

TEST(CliModel, RefusalsAndErrors) {
  TestInstallation inst;
  // taken.vpz holds plain bytes rather than a project. It serves both as an existing target for
  // new and as an unopenable file for info.
  const QString taken = inst.Path() + QStringLiteral("taken.vpz");
  QFile f(taken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("precious");
  f.close();
  struct Case {
    QStringList args;
    int code;
    const char* message;
  } cases[] = {
      {{"new", "taken.vpz"}, 3, "already exists"},
      {{"new", "no/such/folder/x.vpz"}, 1, "Cannot"},
      {{"new", "x.vpz", "--template", "NOPE"}, 2, "no template 'NOPE'"},
      {{"new", "x.vpz", "--play-mode", "loop"}, 2, "--play-mode"},
      {{"new", "x.vpz", "--color", "12345G"}, 2, "--color"},
      {{"new"}, 2, "exactly one"},
      {{"info", "absent.vpz"}, 1, "does not exist"},
      {{"info", "taken.vpz"}, 1, "Cannot open project"},
  };
  // The exit code is 3 for an existing target without --overwrite, 2 for bad or missing arguments,
  // and 1 for a path that cannot be written, found or opened. Each expected message must appear on
  // stderr.
  for (const Case& c : cases) {
    const auto r = inst.Run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.join(u' ').toStdString() << ": " << r.err.constData();
    EXPECT_TRUE(r.err.contains(c.message)) << c.args.join(u' ').toStdString() << ": " << r.err.constData();
  }
  // No refused command touched the existing file or created x.vpz.
  EXPECT_EQ(ReadAll(taken), QByteArray("precious"));
  EXPECT_FALSE(QFileInfo::exists(inst.Path() + QStringLiteral("x.vpz")));
  const auto r = inst.Run({QStringLiteral("new"), QStringLiteral("taken.vpz"), QStringLiteral("--overwrite")});
  EXPECT_EQ(r.code, 0) << r.err.constData();
  // With --overwrite the file is replaced by a ZIP archive, whose bytes begin with "PK".
  EXPECT_TRUE(ReadAll(taken).startsWith("PK"));
}

TEST(CliModel, TemplatesInstallTakesCompletePackagesOnly) {
  TestInstallation inst;
  TempDir work;
  // A package of one complete template folder, named differently from the installed ones.
  CopyFolder(ModelFixtures() + QStringLiteral("Templates/TESTSKIN1/"), work.Path() + QStringLiteral("pkg/NEWSKIN/"));
  const QString package = work.Path() + QStringLiteral("NewSkin.zip");
  ZipFolder(work.Path() + QStringLiteral("pkg/"), package);

  // A hostile package: an entry climbing out of the target.
  const QString evil = work.Path() + QStringLiteral("evil.zip");
  int error = 0;
  zip_t* za = zip_open(QFile::encodeName(evil).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr);
  static const char data[] = "x";
  // The entry name climbs two levels up. The checks after the refusals confirm that no escaped.txt
  // appeared in the installation or in the work folder.
  zip_file_add(za, "../../escaped.txt", zip_source_buffer(za, data, sizeof data - 1, 0), 0);
  ASSERT_EQ(zip_close(za), 0);

  struct Case {
    QStringList args;
    int code;
    const char* message;
  } refusals[] = {
      {{"templates", "install"}, 2, "one package"},
      {{"templates", "install", "a.zip", "b.zip"}, 2, "one package"},
      {{"templates", "remove"}, 2, "unknown argument 'remove'"},
      {{"templates", "install", "absent.zip"}, 1, "absent.zip: no such file"},
      {{"templates", "install", evil}, 1, "evil.zip"},
  };
  // Usage errors exit with 2, and an absent or refused package exits with 1 and names the file.
  for (const Case& c : refusals) {
    const auto r = inst.Run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.join(u' ').toStdString() << ": " << r.err.constData();
    EXPECT_TRUE(r.err.contains(c.message)) << c.args.join(u' ').toStdString() << ": " << r.err.constData();
  }
  EXPECT_FALSE(QFileInfo::exists(inst.Path() + QStringLiteral("escaped.txt")));
  EXPECT_FALSE(QFileInfo::exists(work.Path() + QStringLiteral("escaped.txt")));

  auto r = inst.Run({QStringLiteral("templates"), QStringLiteral("--json")});
  // The list still has two entries, so the refusals left Templates/ as it was.
  ASSERT_EQ(QJsonDocument::fromJson(r.out).array().size(), 2) << "a refused package changed Templates/";

  r = inst.Run({QStringLiteral("templates"), QStringLiteral("install"), package});
  ASSERT_EQ(r.code, 0) << r.err.constData();
  // The installed template's videoplayer.xml must match, byte for byte, the one it was copied
  // from.
  EXPECT_EQ(ReadAll(inst.Path() + QStringLiteral("Templates/NEWSKIN/videoplayer.xml")),
            ReadAll(ModelFixtures() + QStringLiteral("Templates/TESTSKIN1/videoplayer.xml")));
  r = inst.Run({QStringLiteral("templates"), QStringLiteral("--json")});
  EXPECT_EQ(QJsonDocument::fromJson(r.out).array().size(), 3) << r.out.constData();

  // Again: it would replace NEWSKIN, which takes --overwrite.
  r = inst.Run({QStringLiteral("templates"), QStringLiteral("install"), package});
  // A second install of the same package would replace NEWSKIN, so it is refused with exit code 3
  // until --overwrite is given.
  EXPECT_EQ(r.code, 3);
  EXPECT_TRUE(r.err.contains("The package replaces the installed template(s) NEWSKIN.")) << r.err.constData();
  EXPECT_TRUE(r.err.contains("use --overwrite")) << r.err.constData();
  r = inst.Run({QStringLiteral("templates"), QStringLiteral("install"), package, QStringLiteral("--overwrite")});
  EXPECT_EQ(r.code, 0) << r.err.constData();

  // An installation the user cannot write: the package goes to the per-user folder, the output
  // says where, and the list shows it from there.
  CopyFolder(ModelFixtures() + QStringLiteral("Templates/TESTSKIN2/"), work.Path() + QStringLiteral("pkg2/MYSKIN/"));
  ZipFolder(work.Path() + QStringLiteral("pkg2/"), work.Path() + QStringLiteral("MySkin.zip"));
  // The Templates folder stays read-only for the rest of the test. When that cannot be arranged
  // here, the test is skipped with the reason.
  ReadOnlyFolder readOnly(inst.Path() + QStringLiteral("Templates"));
  if (!readOnly.Active()) GTEST_SKIP() << readOnly.Why();
  r = inst.Run({QStringLiteral("templates"), QStringLiteral("install"), work.Path() + QStringLiteral("MySkin.zip")});
  ASSERT_EQ(r.code, 0) << r.err.constData();
  const QString user = inst.UserData() + QStringLiteral("brivo-vp/Templates/");
  EXPECT_TRUE(r.out.contains(QStringLiteral("Installed in \"%1\".").arg(user).toUtf8())) << r.out.constData();
  r = inst.Run({QStringLiteral("templates"), QStringLiteral("--json")});
  const QJsonArray listed = QJsonDocument::fromJson(r.out).array();
  // The per-user template is listed after the three installed ones, with its folder under the user
  // data path.
  ASSERT_EQ(listed.size(), 4) << r.out.constData();
  EXPECT_EQ(listed[3].toObject()[QStringLiteral("name")].toString(), u"MYSKIN");
  EXPECT_EQ(listed[3].toObject()[QStringLiteral("folder")].toString(), user + QStringLiteral("MYSKIN"));
}

TEST(CliModel, SelfCheckNamesWhatIsMissing) {
  TestInstallation inst;
  // With the Templates folder gone, self-check must exit with 1, print a FAILED line for that
  // folder and end with the overall failure line.
  ASSERT_TRUE(QDir(inst.Path() + QStringLiteral("Templates")).removeRecursively());
  const auto r = inst.Run({QStringLiteral("self-check")});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.out.contains("FAILED  templates folder")) << r.out.constData();
  EXPECT_TRUE(r.out.contains("self-check failed")) << r.out.constData();
}
