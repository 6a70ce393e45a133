// Templates: scanning the installed folder, the project's copy of the list with the skin
// backup, skin changes, player updates and package installation.

#include "ModelTestSupport.h"
#include "core/Error.h"
#include "core/Interaction.h"
#include "core/Zip.h"
#include "model/Templates.h"

#include <zip.h>

using namespace brivo;
using namespace brivo::test;

namespace {

QStringList Names(const TvpTemplateList& list) {
  QStringList names;
  for (int i = 0; i < list.Count(); ++i) names << list.Items(i)->Name;
  return names;
}

void WriteTemplate(const QString& folder, const QString& playerId, bool withPreviews = true) {
  QDir().mkpath(folder);
  QFile xml(folder + QStringLiteral("/videoplayer.xml"));
  ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
  xml.write("<VideoPlayer><Player><Information><PlayerId>" + playerId.toUtf8() +
            "</PlayerId></Information></Player></VideoPlayer>");
  xml.close();
  QFile swf(folder + QStringLiteral("/videoplayer.swf"));
  ASSERT_TRUE(swf.open(QIODevice::WriteOnly));
  swf.write("FWS " + playerId.toUtf8());
  swf.close();
  if (!withPreviews) return;
  for (const char* name : {"/videoplayer.jpg", "/videoplayer_s.bmp"}) {
    QFile f(folder + QString::fromLatin1(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("picture");
  }
}

// A project opened in the working folder with the given skin files.
void FillWorkingFolder(const QString& playerId, bool withSwf) {
  const AppFolders& f = Folders();
  QDir().mkpath(f.WorkingFolder);
  TvpProject project;
  project.Player.Information.PlayerId = playerId;
  project.Player.Style.Color(1).Name = QStringLiteral("Own colour");
  project.SaveToFile(f.WorkingFolder + PlayerXmlName);
  if (withSwf) {
    QFile swf(f.WorkingFolder + PlayerSwfName);
    ASSERT_TRUE(swf.open(QIODevice::WriteOnly));
    swf.write("FWS own player");
  }
}

}  // namespace

TEST(Templates, ScanListsCompleteFoldersByNameAndSkipsBrokenOnes) {
  ModelFolders folders;
  const QString root = folders.Get().TemplatesFolder;
  WriteTemplate(root + QStringLiteral("AAA_SAME_ID"), QStringLiteral("TESTSKIN2"));
  WriteTemplate(root + QStringLiteral("ZZZ_NOPREVIEWS"), QStringLiteral("NOPREV"), false);
  QDir().mkpath(root + QStringLiteral("NOSWF"));
  QFile(root + QStringLiteral("NOSWF/videoplayer.xml")).open(QIODevice::WriteOnly);
  WriteTemplate(root + QStringLiteral("BROKEN"), QStringLiteral("BROKEN"));
  {
    QFile broken(root + QStringLiteral("BROKEN/videoplayer.xml"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("<VideoPlayer><Player>");
  }
  WriteTemplate(root + QStringLiteral(".hidden"), QStringLiteral("HIDDEN"));
  QFile(root + QStringLiteral("loose.txt")).open(QIODevice::WriteOnly);

  TvpTemplateList list;
  list.FindOrAdd(QStringLiteral("stale"));
  list.LoadFromFolder(root);
  EXPECT_EQ(Names(list), QStringList({"AAA_SAME_ID", "TESTSKIN1", "TESTSKIN2", "ZZZ_NOPREVIEWS"}));
  const TvpTemplateItem* one = list.Find(QStringLiteral("TESTSKIN1"));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->PlayerId(), u"TESTSKIN1");
  EXPECT_EQ(one->Project->Title(), u"Skin One");
  EXPECT_EQ(one->Project->Player.Style.Color(2).Name, u"Bar");
  EXPECT_EQ(one->SwfFile, root + QStringLiteral("TESTSKIN1/videoplayer.swf"));
  EXPECT_EQ(one->ThumbFile, root + QStringLiteral("TESTSKIN1/videoplayer_s.bmp"));
  // Two templates with the same PlayerId: the first in list order answers.
  EXPECT_EQ(list.IndexOfPlayerId(QStringLiteral("TESTSKIN2")), 0);
  EXPECT_EQ(list.IndexOfPlayerId(QStringLiteral("testskin2")), -1);
  EXPECT_EQ(list.IndexOf(QStringLiteral("testskin1")), -1);

  TvpTemplateList copy;
  copy.Assign(&list);
  EXPECT_EQ(Names(copy), Names(list));
  EXPECT_EQ(copy.Items(1)->Project->Player, list.Items(1)->Project->Player);
  EXPECT_NE(copy.Items(1)->Project.get(), list.Items(1)->Project.get());
}

TEST(Templates, ApplyTemplatesPointsAtTheInstalledSkin) {
  ModelFolders folders;
  TvpTemplateList installed;
  installed.LoadFromFolder(folders.Get().TemplatesFolder);
  FillWorkingFolder(QStringLiteral("TESTSKIN2"), true);
  TvpProject project;
  project.LoadFromFile(folders.Get().WorkingFolder + PlayerXmlName);
  project.ApplyTemplates(installed);
  EXPECT_EQ(Names(project.Templates), Names(installed));
  EXPECT_EQ(project.TemplateIndex, 1);
  EXPECT_FALSE(project.BackupSkin);
  EXPECT_FALSE(QFileInfo::exists(folders.Get().SkinBackupFolder));
}

TEST(Templates, AProjectWithAnUnknownSkinGetsABackupEntryRemovedWithTheProject) {
  ModelFolders folders;
  const AppFolders& f = folders.Get();
  TvpTemplateList installed;
  installed.LoadFromFolder(f.TemplatesFolder);
  FillWorkingFolder(QStringLiteral("GONE001"), true);
  {
    TvpProject project;
    project.LoadFromFile(f.WorkingFolder + PlayerXmlName);
    project.ApplyTemplates(installed);
    EXPECT_EQ(Names(project.Templates), QStringList({"", "TESTSKIN1", "TESTSKIN2"}));
    EXPECT_EQ(project.TemplateIndex, 0);
    EXPECT_TRUE(project.BackupSkin);
    const TvpTemplateItem* backup = project.Templates.Items(0);
    EXPECT_EQ(backup->SwfFile, f.SkinBackupFolder + PlayerSwfName);
    EXPECT_EQ(ReadAll(backup->SwfFile), QByteArray("FWS own player"));
    EXPECT_EQ(backup->PlayerId(), u"GONE001");
    EXPECT_EQ(backup->Project->Player.Style.Color(1).Name, u"Own colour");
  }
  EXPECT_FALSE(QFileInfo::exists(f.SkinBackupFolder));

  // Without its own player there is nothing to back up: no entry, no skin.
  QFile::remove(f.WorkingFolder + PlayerSwfName);
  TvpProject bare;
  bare.LoadFromFile(f.WorkingFolder + PlayerXmlName);
  bare.ApplyTemplates(installed);
  EXPECT_EQ(bare.TemplateIndex, -1);
  EXPECT_FALSE(bare.BackupSkin);
  EXPECT_EQ(Names(bare.Templates), QStringList({"TESTSKIN1", "TESTSKIN2"}));
}

TEST(Templates, ApplySkinTakesPlayerFilesAndInformationOnly) {
  ModelFolders folders;
  const AppFolders& f = folders.Get();
  TvpTemplateList installed;
  installed.LoadFromFolder(f.TemplatesFolder);
  FillWorkingFolder(QStringLiteral("TESTSKIN1"), true);
  TvpProject project;
  project.LoadFromFile(f.WorkingFolder + PlayerXmlName);
  project.ApplyTemplates(installed);
  const TvpStyle style = project.Player.Style;
  const TvpCaptions captions = project.Player.Captions;
  const TvpSettings settings = project.Player.Settings;

  ApplySkin(project, 1);
  EXPECT_EQ(ReadAll(f.WorkingFolder + PlayerSwfName), ReadAll(f.TemplatesFolder + QStringLiteral("TESTSKIN2/videoplayer.swf")));
  EXPECT_EQ(ReadAll(f.WorkingFolder + PlayerThumbName), ReadAll(f.TemplatesFolder + QStringLiteral("TESTSKIN2/videoplayer_s.bmp")));
  EXPECT_EQ(project.Player.Information, installed.Items(1)->Project->Player.Information);
  EXPECT_EQ(project.Player.Style, style);
  EXPECT_EQ(project.Player.Captions, captions);
  EXPECT_EQ(project.Player.Settings, settings);

  // A skin whose player is gone: old files stay, the Information is still taken.
  QFile::remove(project.Templates.Items(0)->SwfFile);
  ApplySkin(project, 0);
  EXPECT_EQ(ReadAll(f.WorkingFolder + PlayerSwfName), QByteArray("FWS\nTESTSKIN2 player"));
  EXPECT_EQ(project.Player.Information.PlayerId, u"TESTSKIN1");
  ApplySkin(project, 9);  // nothing there: nothing happens
  EXPECT_EQ(project.Player.Information.PlayerId, u"TESTSKIN1");
}

TEST(Templates, UpdatePlayerReportsTheOutcome) {
  ModelFolders folders;
  const AppFolders& f = folders.Get();
  FillWorkingFolder(QStringLiteral("TESTSKIN1"), true);
  TvpProject project;
  project.LoadFromFile(f.WorkingFolder + PlayerXmlName);
  ScriptedInteraction ui;
  EXPECT_TRUE(UpdatePlayer(project, ui));
  EXPECT_EQ(ReadAll(f.WorkingFolder + PlayerSwfName), QByteArray("FWS\nTESTSKIN1 player"));
  project.Player.Information.PlayerId = QStringLiteral("GONE001");
  EXPECT_FALSE(UpdatePlayer(project, ui));
  EXPECT_EQ(ReadAll(f.WorkingFolder + PlayerSwfName), QByteArray("FWS\nTESTSKIN1 player"));
  const auto notes = ui.EventsOf(QStringLiteral("Information"));
  ASSERT_EQ(notes.size(), 2);
  EXPECT_EQ(notes[0].text, u"Update Success!");
  EXPECT_TRUE(notes[1].text.startsWith(u"Update Fail!"));
  EXPECT_FALSE(project.Modified);
}

namespace {

struct Package {
  const char* what;
  std::function<void(const QString& root)> fill;
  bool valid;
};

void RawZip(const QString& path, const QByteArray& name) {
  int error = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr);
  static const char data[] = "x";
  zip_source_t* src = zip_source_buffer(za, data, 1, 0);
  ASSERT_GE(zip_file_add(za, name.constData(), src, ZIP_FL_ENC_RAW), 0);
  ASSERT_EQ(zip_close(za), 0);
}

}  // namespace

TEST(Templates, InstallAcceptsOnlyCompleteTemplateFolders) {
  const Package packages[] = {
      {"two complete templates", [](const QString& r) {
         WriteTemplate(r + QStringLiteral("NEW001"), QStringLiteral("NEW001"));
         WriteTemplate(r + QStringLiteral("NEW002"), QStringLiteral("NEW002"));
       }, true},
      {"empty package", [](const QString&) {}, true},
      {"a folder without the small preview", [](const QString& r) {
         WriteTemplate(r + QStringLiteral("NEW001"), QStringLiteral("NEW001"));
         QFile::remove(r + QStringLiteral("NEW001/videoplayer_s.bmp"));
       }, false},
      {"a loose file at the top", [](const QString& r) {
         WriteTemplate(r + QStringLiteral("NEW001"), QStringLiteral("NEW001"));
         QFile(r + QStringLiteral("readme.txt")).open(QIODevice::WriteOnly);
       }, false},
  };
  for (const Package& p : packages) {
    ModelFolders folders;
    const AppFolders& f = folders.Get();
    TempDir dir;
    p.fill(dir.Path() + QStringLiteral("pkg/"));
    QDir().mkpath(dir.Path() + QStringLiteral("pkg"));
    ZipFolder(dir.Path() + QStringLiteral("pkg"), dir.Path() + QStringLiteral("pkg.zip"));
    const auto before = Snapshot(f.TemplatesFolder);
    ScriptedInteraction ui;
    EXPECT_EQ(InstallTemplate(dir.Path() + QStringLiteral("pkg.zip"), ui), p.valid) << p.what;
    const auto after = Snapshot(f.TemplatesFolder);
    if (p.valid) {
      EXPECT_EQ(after.size(), before.size() + Snapshot(dir.Path() + QStringLiteral("pkg")).size()) << p.what;
      EXPECT_TRUE(ui.Events().value(0).text.startsWith(u"Template installed successfully!")) << p.what;
    } else {
      EXPECT_EQ(after, before) << p.what;
      EXPECT_TRUE(ui.Events().value(0).text.startsWith(u"The template package is not valid!")) << p.what;
    }
    EXPECT_TRUE(Snapshot(f.InstallTemplateFolder).isEmpty()) << p.what;
  }
}

TEST(Templates, InstallRefusesHostileOrMissingPackagesWithoutTouchingTemplates) {
  ModelFolders folders;
  const AppFolders& f = folders.Get();
  const auto before = Snapshot(f.TemplatesFolder);
  TempDir dir;
  RawZip(dir.Path() + QStringLiteral("evil.zip"), "../Templates/TESTSKIN1/videoplayer.swf");
  ScriptedInteraction ui;
  EXPECT_THROW(InstallTemplate(dir.Path() + QStringLiteral("evil.zip"), ui), Error);
  dir.Write(QStringLiteral("notzip.zip"), "this is not a zip archive");
  EXPECT_THROW(InstallTemplate(dir.Path() + QStringLiteral("notzip.zip"), ui), Error);
  EXPECT_EQ(Snapshot(f.TemplatesFolder), before);
  EXPECT_TRUE(Snapshot(f.InstallTemplateFolder).isEmpty());

  EXPECT_FALSE(InstallTemplate(dir.Path() + QStringLiteral("absent.zip"), ui));
  ASSERT_EQ(ui.EventsOf(QStringLiteral("Error")).size(), 1);
  EXPECT_EQ(ui.EventsOf(QStringLiteral("Error"))[0].text,
            QStringLiteral("File \"%1\" does not exist.").arg(dir.Path() + QStringLiteral("absent.zip")));
  // No path: the file is asked for; cancelling stops quietly.
  ui.Then(std::nullopt);
  EXPECT_FALSE(InstallTemplate(QString(), ui));
  EXPECT_EQ(ui.EventsOf(QStringLiteral("OpenFile")).size(), 1);
  EXPECT_EQ(Snapshot(f.TemplatesFolder), before);
}
