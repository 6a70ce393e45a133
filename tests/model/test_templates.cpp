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

// Template names in list order.
QStringList Names(const TvpTemplateList& list) {
  QStringList names;
  for (int i = 0; i < list.Count(); ++i) names << list.Items(i)->Name;
  return names;
}

// Writes a minimal template folder: an XML that states only the PlayerId, a player starting "FWS "
// followed by the id, and the two preview pictures unless withPreviews is false. Failed ASSERTs
// return early.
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
  // The project XML sets colour 1's name to "Own colour". Tests find that name to tell whether
  // settings came from this project or from a template.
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
  // A second template with TESTSKIN2's PlayerId, named so that it sorts first.
  WriteTemplate(root + QStringLiteral("AAA_SAME_ID"), QStringLiteral("TESTSKIN2"));
  // A folder without previews is still listed, as the expected names show.
  WriteTemplate(root + QStringLiteral("ZZZ_NOPREVIEWS"), QStringLiteral("NOPREV"), false);
  // A folder with only an empty XML and no player is skipped.
  QDir().mkpath(root + QStringLiteral("NOSWF"));
  QFile(root + QStringLiteral("NOSWF/videoplayer.xml")).open(QIODevice::WriteOnly);
  WriteTemplate(root + QStringLiteral("BROKEN"), QStringLiteral("BROKEN"));
  {
    QFile broken(root + QStringLiteral("BROKEN/videoplayer.xml"));
    // BROKEN's XML is overwritten with cut-off XML, so that folder is skipped too.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("<VideoPlayer><Player>");
  }
  // Hidden folders and loose files are skipped, as the expected names show.
  WriteTemplate(root + QStringLiteral(".hidden"), QStringLiteral("HIDDEN"));
  QFile(root + QStringLiteral("loose.txt")).open(QIODevice::WriteOnly);

  TvpTemplateList list;
  // The stale entry is gone after loading, so LoadFromFolder replaces the list's contents and does
  // not add to them.
  list.FindOrAdd(QStringLiteral("stale"));
  list.LoadFromFolder(root);
  EXPECT_EQ(Names(list), QStringList({"AAA_SAME_ID", "TESTSKIN1", "TESTSKIN2", "ZZZ_NOPREVIEWS"}));
  const TvpTemplateItem* one = list.Find(QStringLiteral("TESTSKIN1"));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->PlayerId(), u"TESTSKIN1");
  EXPECT_EQ(one->Project->Title(), u"Skin One");
  EXPECT_EQ(one->Project->Player.Style.Color(2).Name, u"Bar");
  EXPECT_EQ(one->SwfFile, root + QStringLiteral("TESTSKIN1/videoplayer.swf"));
  // ThumbFile is the small bitmap preview, not the jpg.
  EXPECT_EQ(one->ThumbFile, root + QStringLiteral("TESTSKIN1/videoplayer_s.bmp"));
  // Two templates with the same PlayerId: the first in list order answers.
  EXPECT_EQ(list.IndexOfPlayerId(QStringLiteral("TESTSKIN2")), 0);
  EXPECT_EQ(list.IndexOfPlayerId(QStringLiteral("testskin2")), -1);
  EXPECT_EQ(list.IndexOf(QStringLiteral("testskin1")), -1);

  TvpTemplateList copy;
  // Assign copies deeply: equal Player settings in a separate Project object.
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
  // TESTSKIN2 is at index 1 of the installed list, so the project points there and needs no
  // backup.
  EXPECT_EQ(project.TemplateIndex, 1);
  EXPECT_FALSE(project.BackupSkin);
  EXPECT_FALSE(QFileInfo::exists(folders.Get().SkinBackupFolder));
}

TEST(Templates, AProjectWithAnUnknownSkinGetsABackupEntryRemovedWithTheProject) {
  ModelFolders folders;
  const AppFolders& f = folders.Get();
  TvpTemplateList installed;
  installed.LoadFromFolder(f.TemplatesFolder);
  // An id that no template has, with the project's own player present: the case that calls for a
  // backup entry.
  FillWorkingFolder(QStringLiteral("GONE001"), true);
  {
    TvpProject project;
    project.LoadFromFile(f.WorkingFolder + PlayerXmlName);
    project.ApplyTemplates(installed);
    // The backup entry, with an empty name, comes before the installed templates, and the project
    // selects it.
    EXPECT_EQ(Names(project.Templates), QStringList({"", "TESTSKIN1", "TESTSKIN2"}));
    EXPECT_EQ(project.TemplateIndex, 0);
    EXPECT_TRUE(project.BackupSkin);
    const TvpTemplateItem* backup = project.Templates.Items(0);
    // The project's own player is copied into SkinBackupFolder, and the entry keeps the project's
    // settings.
    EXPECT_EQ(backup->SwfFile, f.SkinBackupFolder + PlayerSwfName);
    EXPECT_EQ(ReadAll(backup->SwfFile), QByteArray("FWS own player"));
    EXPECT_EQ(backup->PlayerId(), u"GONE001");
    EXPECT_EQ(backup->Project->Player.Style.Color(1).Name, u"Own colour");
    {
      TvpProject copy;  // as a settings dialog would hold one
      // A copy made with Assign keeps the backup entry; destroying the copy leaves the backup
      // files in place.
      copy.Assign(&project);
      EXPECT_TRUE(copy.BackupSkin);
      EXPECT_EQ(copy.Templates.Count(), 3);
    }
    EXPECT_TRUE(QFileInfo::exists(backup->SwfFile));
  }
  // Destroying the project that made the backup removes the folder.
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
  // Copies of the style, captions and settings, taken to prove that ApplySkin changes none of
  // them.
  const TvpStyle style = project.Player.Style;
  const TvpCaptions captions = project.Player.Captions;
  const TvpSettings settings = project.Player.Settings;

  // ApplySkin copies the player and small preview of template 1 and takes only its Information.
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
  // Index 9 is past the end, so nothing changes.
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
  // UpdatePlayer copies the installed player whose PlayerId matches the project's, and reports the
  // outcome.
  EXPECT_TRUE(UpdatePlayer(project, ui));
  EXPECT_EQ(ReadAll(f.WorkingFolder + PlayerSwfName), QByteArray("FWS\nTESTSKIN1 player"));
  project.Player.Information.PlayerId = QStringLiteral("GONE001");
  // An unknown id fails and leaves the player unchanged.
  EXPECT_FALSE(UpdatePlayer(project, ui));
  EXPECT_EQ(ReadAll(f.WorkingFolder + PlayerSwfName), QByteArray("FWS\nTESTSKIN1 player"));
  // An id from a hostile project file cannot reach outside Templates/.
  QDir().mkpath(f.ProgramFolder + QStringLiteral("outside"));
  QFile::copy(f.WorkingFolder + PlayerSwfName, f.ProgramFolder + QStringLiteral("outside/videoplayer.swf"));
  // The target folder exists and holds a player, yet the "../" id still fails.
  project.Player.Information.PlayerId = QStringLiteral("../outside");
  EXPECT_FALSE(UpdatePlayer(project, ui));
  const auto notes = ui.EventsOf(QStringLiteral("Information"));
  // Three notes in all: one success and two failures, one for each call above.
  ASSERT_EQ(notes.size(), 3);
  EXPECT_EQ(notes[0].text, u"Update Success!");
  EXPECT_TRUE(notes[1].text.startsWith(u"Update Fail!"));
  // Updating the player does not mark the project modified.
  EXPECT_FALSE(project.Modified);
}

namespace {

// One install case: a description, a callback that fills the package root, and whether the install
// should succeed.
struct Package {
  const char* what;
  std::function<void(const QString& root)> fill;
  bool valid;
};

// Writes an archive with one entry stored under a raw name, so names containing "../" are kept as
// written.
void RawZip(const QString& path, const QByteArray& name) {
  int error = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr);
  // data is static because the archive reads the buffer when zip_close runs, not when the entry is
  // added.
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
    // Fresh folders for each case, so earlier installs do not count.
    ModelFolders folders;
    const AppFolders& f = folders.Get();
    TempDir dir;
    p.fill(dir.Path() + QStringLiteral("pkg/"));
    // Made even when fill wrote nothing, so the empty package still has a folder to zip.
    QDir().mkpath(dir.Path() + QStringLiteral("pkg"));
    ZipFolder(dir.Path() + QStringLiteral("pkg"), dir.Path() + QStringLiteral("pkg.zip"));
    const auto before = Snapshot(f.TemplatesFolder);
    ScriptedInteraction ui;
    EXPECT_EQ(InstallTemplate(dir.Path() + QStringLiteral("pkg.zip"), ui),
              p.valid ? TemplateInstall::Installed : TemplateInstall::Failed)
        << p.what;
    const auto after = Snapshot(f.TemplatesFolder);
    if (p.valid) {
      // A valid package adds exactly its own entries to the templates folder.
      EXPECT_EQ(after.size(), before.size() + Snapshot(dir.Path() + QStringLiteral("pkg")).size()) << p.what;
      EXPECT_TRUE(ui.Events().value(0).text.startsWith(u"Template installed successfully!")) << p.what;
    } else {
      EXPECT_EQ(after, before) << p.what;
      EXPECT_TRUE(ui.Events().value(0).text.startsWith(u"The template package is not valid!")) << p.what;
    }
    // The staging folder is empty after every outcome.
    EXPECT_TRUE(Snapshot(f.InstallTemplateFolder).isEmpty()) << p.what;
  }
}

TEST(Templates, InstallRefusesHostileOrMissingPackagesWithoutTouchingTemplates) {
  ModelFolders folders;
  const AppFolders& f = folders.Get();
  const auto before = Snapshot(f.TemplatesFolder);
  TempDir dir;
  // The entry name climbs into Templates/ to overwrite an installed player; the install must
  // throw.
  RawZip(dir.Path() + QStringLiteral("evil.zip"), "../Templates/TESTSKIN1/videoplayer.swf");
  ScriptedInteraction ui;
  EXPECT_THROW(InstallTemplate(dir.Path() + QStringLiteral("evil.zip"), ui), Error);
  dir.Write(QStringLiteral("notzip.zip"), "this is not a zip archive");
  EXPECT_THROW(InstallTemplate(dir.Path() + QStringLiteral("notzip.zip"), ui), Error);
  EXPECT_EQ(Snapshot(f.TemplatesFolder), before);
  EXPECT_TRUE(Snapshot(f.InstallTemplateFolder).isEmpty());

  // A missing file is not an exception: an Error notice naming it, and Failed.
  EXPECT_EQ(InstallTemplate(dir.Path() + QStringLiteral("absent.zip"), ui), TemplateInstall::Failed);
  ASSERT_EQ(ui.EventsOf(QStringLiteral("Error")).size(), 1);
  EXPECT_EQ(ui.EventsOf(QStringLiteral("Error"))[0].text,
            QStringLiteral("File \"%1\" does not exist.").arg(dir.Path() + QStringLiteral("absent.zip")));
  // No path: the file is asked for; cancelling stops quietly.
  ui.Then(std::nullopt);
  EXPECT_EQ(InstallTemplate(QString(), ui), TemplateInstall::NotChosen);
  EXPECT_EQ(ui.EventsOf(QStringLiteral("OpenFile")).size(), 1);
  EXPECT_EQ(Snapshot(f.TemplatesFolder), before);
}

namespace {

// A package of complete template folders named as given, each stating its name with a mark.
QString MakePackage(const TempDir& dir, const QString& file, const QStringList& names, const QString& mark) {
  // The package's templates are written into a folder named after the file with ".d/" added, which
  // is then zipped into the file. The mark is each template's PlayerId, which shows which copy was
  // loaded.
  const QString root = dir.Path() + file + QStringLiteral(".d/");
  for (const QString& name : names) WriteTemplate(root + name, mark);
  ZipFolder(root, dir.Path() + file);
  return dir.Path() + file;
}

QString TemplateFolderOf(const TvpTemplateList& list, const QString& name) {
  const TvpTemplateItem* item = list.Find(name);
  // The folder holding the template's XML, with a trailing slash, or an empty string if there is
  // no template of that name.
  return item ? QFileInfo(item->XmlFile).absolutePath() + u'/' : QString();
}

}  // namespace

// An installed program's Templates/ cannot be written: the package goes to the user's own
// folder, the message says so, and the list reads both, a user copy in place of the installed
// template of its name. A package that would replace a template asks first.
TEST(Templates, InstallsIntoTheUsersFolderWhenTheInstallationIsReadOnlyAndAsksBeforeReplacing) {
  ModelFolders folders;
  const AppFolders& f = folders.Get();
  TempDir dir;
  const QString fresh = MakePackage(dir, QStringLiteral("fresh.zip"), {QStringLiteral("NEW001")}, QStringLiteral("NEW001"));
  const QString clash = MakePackage(dir, QStringLiteral("clash.zip"), {QStringLiteral("TESTSKIN1")}, QStringLiteral("MINE001"));
  const auto installation = Snapshot(f.TemplatesFolder);
  {
    // Skipped when the folder cannot be made read-only; the Why text says why.
    ReadOnlyFolder readOnly(f.TemplatesFolder);
    if (!readOnly.Active()) GTEST_SKIP() << readOnly.Why();
    ScriptedInteraction ui;
    ASSERT_EQ(InstallTemplate(fresh, ui), TemplateInstall::Installed);
    EXPECT_TRUE(ui.Events().value(0).text.startsWith(u"Template installed successfully!"));
    EXPECT_TRUE(ui.Events().value(0).text.endsWith(QStringLiteral("Installed in \"%1\".").arg(f.UserTemplatesFolder)))
        << ui.Events().value(0).text.toStdString();

    // false refuses the replacement: Refused, and no user copy of TESTSKIN1.
    ui.Then(false);
    EXPECT_EQ(InstallTemplate(clash, ui), TemplateInstall::Refused);
    EXPECT_EQ(ui.EventsOf(QStringLiteral("YesNo")).value(0).text,
              u"The package replaces the installed template(s) TESTSKIN1. Replace?");
    EXPECT_FALSE(QFileInfo::exists(f.UserTemplatesFolder + QStringLiteral("TESTSKIN1")));
    ui.Then(true);
    ASSERT_EQ(InstallTemplate(clash, ui), TemplateInstall::Installed);
  }
  EXPECT_EQ(Snapshot(f.TemplatesFolder), installation);
  TvpTemplateList list;
  list.LoadInstalled();
  // The user copy takes the installed TESTSKIN1's place in the list; NEW001, found only in the
  // user folder, comes last.
  EXPECT_EQ(Names(list), QStringList({"TESTSKIN1", "TESTSKIN2", "NEW001"}));
  EXPECT_EQ(list.Find(QStringLiteral("TESTSKIN1"))->PlayerId(), u"MINE001");
  EXPECT_EQ(TemplateFolderOf(list, QStringLiteral("TESTSKIN1")), f.UserTemplatesFolder + QStringLiteral("TESTSKIN1/"));
  EXPECT_EQ(TemplateFolderOf(list, QStringLiteral("TESTSKIN2")), f.TemplatesFolder + QStringLiteral("TESTSKIN2/"));
  EXPECT_EQ(InstalledTemplateFolder(QStringLiteral("TESTSKIN1")), f.UserTemplatesFolder + QStringLiteral("TESTSKIN1/"));

  // Writable again: a name only the installation holds is replaced there, a name the user holds
  // stays the user's (an installation copy would be hidden by it).
  const QString both = MakePackage(dir, QStringLiteral("both.zip"), {QStringLiteral("TESTSKIN1"), QStringLiteral("TESTSKIN2")},
                                   QStringLiteral("BOTH"));
  ScriptedInteraction ui;
  // TESTSKIN1 goes to the user's folder because the user holds it there; TESTSKIN2 is replaced in
  // the installation. The message names both folders.
  ui.Then(true);
  ASSERT_EQ(InstallTemplate(both, ui), TemplateInstall::Installed);
  EXPECT_EQ(ui.EventsOf(QStringLiteral("YesNo")).value(0).text,
            u"The package replaces the installed template(s) TESTSKIN1, TESTSKIN2. Replace?");
  list.LoadInstalled();
  EXPECT_EQ(TemplateFolderOf(list, QStringLiteral("TESTSKIN1")), f.UserTemplatesFolder + QStringLiteral("TESTSKIN1/"));
  EXPECT_EQ(TemplateFolderOf(list, QStringLiteral("TESTSKIN2")), f.TemplatesFolder + QStringLiteral("TESTSKIN2/"));
  EXPECT_EQ(list.Find(QStringLiteral("TESTSKIN2"))->PlayerId(), u"BOTH");
  EXPECT_TRUE(ui.Events().last().text.contains(QStringLiteral("Installed in \"%1\".").arg(f.UserTemplatesFolder)));
  EXPECT_TRUE(ui.Events().last().text.contains(QStringLiteral("Installed in \"%1\".").arg(f.TemplatesFolder)));
  EXPECT_EQ(QDir(f.TemplatesFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({"TESTSKIN1", "TESTSKIN2"}));  // no staging folder left
}

// The disk fills up while a template is copied: the error names the file and the reason, and
// the template the package would have replaced is still whole.
TEST(Templates, AnInstallThatRunsOutOfDiskKeepsTheTemplateItWouldReplace) {
  // 96 KiB, 98,304 bytes, cannot hold the package's 512 KiB (524,288-byte) player.
  SmallDisk disk(96 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  ModelFolders folders;
  // A copy of the folders whose user template folder is the small disk; InstallFolders makes it
  // the one in use.
  AppFolders f = folders.Get();
  f.UserTemplatesFolder = disk.Path();
  InstallFolders(f);
  // The user already holds TESTSKIN1, so the install writes to the small disk, and the true answer
  // allows the replacement.
  WriteTemplate(disk.Path() + QStringLiteral("TESTSKIN1"), QStringLiteral("OLD001"));
  const auto before = Snapshot(disk.Path());
  TempDir dir;
  const QString root = dir.Path() + QStringLiteral("pkg/");
  WriteTemplate(root + QStringLiteral("TESTSKIN1"), QStringLiteral("BIG001"));
  QFile swf(root + QStringLiteral("TESTSKIN1/videoplayer.swf"));
  ASSERT_TRUE(swf.open(QIODevice::WriteOnly));
  swf.write(QByteArray(512 * 1024, 's'));
  swf.close();
  ZipFolder(root, dir.Path() + QStringLiteral("big.zip"));

  ScriptedInteraction ui;
  ui.Then(true);
  try {
    InstallTemplate(dir.Path() + QStringLiteral("big.zip"), ui);
    FAIL() << "an install onto a full disk reported success";
  } catch (const Error& e) {
    // The copy fails inside a hidden staging folder named after the template, not in TESTSKIN1
    // itself.
    EXPECT_EQ(e.Text(), QStringLiteral("Cannot write file \"%1.TESTSKIN1.installing/videoplayer.swf\": No space left on device")
                            .arg(disk.Path()));
  }
  // The old TESTSKIN1 is unchanged and no staging folder remains.
  EXPECT_EQ(Snapshot(disk.Path()), before);
  EXPECT_EQ(QDir(disk.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"TESTSKIN1"});
  EXPECT_TRUE(ui.EventsOf(QStringLiteral("Information")).isEmpty());
  EXPECT_TRUE(Snapshot(f.InstallTemplateFolder).isEmpty());
}
