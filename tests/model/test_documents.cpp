// The document operations driven by scripted answers: new, open, open recent, save, save as
// and close, with the questions, the progress protocol and what the observers hear.

#include "ModelTestSupport.h"
#include "core/Error.h"
#include "core/Interaction.h"
#include "core/Preferences.h"
#include "core/RecentItems.h"
#include "core/Zip.h"
#include "model/Documents.h"

#include <zip.h>

using namespace brivo;
using namespace brivo::test;

namespace {

// Also records where the save dialog starts and what it offers.
class Answers : public ScriptedInteraction {
 public:
  // The folder and file name that the latest save dialog was opened with. Tests read them to check
  // what SaveProjectAs offered before the user answered.
  QString saveFolder, saveName;
  std::optional<QString> ChooseSaveFile(const QString& title, const QString& folder, const QString& fileName,
                                        const QString& filter) override {
    saveFolder = folder;
    saveName = fileName;
    // Recording does not change the outcome: the scripted base still supplies the answer, so a
    // path queued with Then, or std::nullopt for a cancel, decides what happens next.
    return ScriptedInteraction::ChooseSaveFile(title, folder, fileName, filter);
  }
};

// Turns each observer callback into an entry in log, so tests can check the order of
// notifications. After a close, for example, the order is "playlist 0", "release", "none",
// "caption".
class Watcher : public TvpDocumentsObserver {
 public:
  QStringList log;
  QString caption;
  // Tracks how deeply busy the model is: each SetBusy(true) adds one and each SetBusy(false) takes
  // one away. Tests expect 0 after every operation, including cancelled and failed ones.
  int busy = 0;
  void CaptionChanged(const QString& c) override { caption = c; log << QStringLiteral("caption"); }
  void ProjectShown(TvpProject* p) override { log << (p ? QStringLiteral("shown") : QStringLiteral("none")); }
  void PlaylistRefilled(TvpProject& p) override { log << QStringLiteral("playlist %1").arg(p.Videos.Count()); }
  void RecentChanged(const TRecentItems&) override { log << QStringLiteral("recent"); }
  void ReleaseMedia() override { log << QStringLiteral("release"); }
  void SetBusy(bool b) override {
    busy += b ? 1 : -1;
    // A SetBusy(false) without a matching SetBusy(true) takes the count below zero and fails here,
    // at the call itself.
    EXPECT_GE(busy, 0);
  }
};

// Builds a TvpDocuments from the installed templates, the preferences, the recent list, scripted
// answers and recorded progress. docs holds references to those members, so they are declared
// before it and outlive it.
struct Fixture {
  ModelFolders folders{true};
  TvpTemplateList installed;
  TvpPreferences preferences;
  TRecentItems recent;
  Answers ui;
  RecordingProgress progress;
  Watcher watcher;
  std::unique_ptr<TvpDocuments> docs;
  TempDir out;

  Fixture() {
    // The template list must be loaded before docs is built, because docs is given the list
    // itself. NewProject picks templates from it by index.
    installed.LoadFromFolder(folders.Get().TemplatesFolder);
    // The save dialog starts in this folder. SaveAsOffersTheCleanTitleAndRecordsTheProject checks
    // that saveFolder equals out.Path().
    preferences.DefaultProjectPath = out.Path();
    docs = std::make_unique<TvpDocuments>(installed, preferences, recent, ui, progress);
    // The watcher is registered before any operation, so it hears everything that follows.
    docs->AddObserver(&watcher);
  }
  const AppFolders& F() const { return folders.Get(); }

  TvpNewProjectOptions Options(int index = 0) const {
    TvpNewProjectOptions o;
    o.TemplateIndex = index;
    // The colon, quotes, angle brackets and question mark cannot go into a file name. Save As
    // removes them and offers "My Best Videos", while the caption and the overwrite question quote
    // the title unchanged.
    o.Title = QStringLiteral("My: \"Best\" <Videos>?");
    o.Author = QStringLiteral("Me");
    // Each option differs from a default value, so a test can tell that it was carried into the
    // project and not left at its default.
    o.AutoPlay = false;
    o.PlayMode = PlayModeShuffle;
    o.PrimaryColor = QColor(0x12, 0x34, 0x56);
    return o;
  }

  // A new project saved as name; returns its path.
  QString NewSaved(const QString& name) {
    EXPECT_TRUE(docs->NewProject(Options()));
    const QString path = out.Path() + name;
    ui.Then(path);
    EXPECT_TRUE(docs->SaveProjectAs());
    return path;
  }
};

// Lists the entry names of the archive, or an empty list if it cannot be opened. The names are
// sorted so that comparisons do not depend on the order in the archive.
QStringList ZipNames(const QString& path) {
  int error = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!za) return {};
  QStringList names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
  zip_discard(za);
  names.sort();
  return names;
}

// Deterministic pseudo-random bytes from a 32-bit xorshift with shifts 13, 17 and 5 and a fixed
// seed. Such bytes compress poorly, so an archive that holds them stays about as large as the
// data.
QByteArray Noise(int size) {
  QByteArray bytes(size, '\0');
  quint32 x = 12345;
  for (char& c : bytes) {
    x ^= x << 13; x ^= x >> 17; x ^= x << 5;
    c = char(x);
  }
  return bytes;
}

}  // namespace

TEST(Documents, NewProjectFromTemplateWithCommonVideos) {
  Fixture t;
  // The fixture installation provides exactly two templates, TESTSKIN1 and TESTSKIN2. Later
  // indexes 0 and 1 refer to them.
  ASSERT_EQ(t.installed.Count(), 2);
  ASSERT_TRUE(t.docs->NewProject(t.Options()));
  TvpProject* p = t.docs->Project();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->Modified);
  EXPECT_EQ(p->Title(), u"My: \"Best\" <Videos>?");
  EXPECT_EQ(p->Player.Settings.Text.Author, u"Me");
  EXPECT_FALSE(p->Player.Settings.Play.IsAutoPlay);
  EXPECT_EQ(p->Player.Settings.Play.PlayMode, PlayModeShuffle);
  EXPECT_EQ(p->Player.Style.Color(1).Value, QColor(0x12, 0x34, 0x56));
  // Only colour 1 came from the options. Colour 2 keeps the template's name.
  EXPECT_EQ(p->Player.Style.Color(2).Name, u"Bar");  // the rest is the template's
  EXPECT_EQ(p->Player.Information.PlayerId, u"TESTSKIN1");
  EXPECT_EQ(p->TemplateIndex, 0);
  // The template's extra file came along; the missing common video left no gap.
  EXPECT_TRUE(QFileInfo::exists(t.F().WorkingFolder + QStringLiteral("skin-extra.txt")));
  // The template names a common video that the installation lacks. The list is still 1 and 2 with
  // no empty entry, and Outro keeps Id 2.
  ASSERT_EQ(p->Videos.Count(), 2);
  EXPECT_EQ(p->Videos.Items(0)->Title, u"Intro");
  EXPECT_EQ(p->Videos.Items(1)->Title, u"Outro");
  EXPECT_EQ(p->Videos.Items(1)->Id, 2);
  EXPECT_EQ(p->Videos.Items(1)->Url, u"Video/outro.flv");
  EXPECT_EQ(p->Videos.Items(1)->Time, 30);
  EXPECT_EQ(p->Videos.Items(1)->AddDate.date(), QDate::currentDate());
  EXPECT_EQ(ReadAll(t.F().WorkingFolder + QStringLiteral("Video/outro.flv")), QByteArray("FLV\x01 outro"));
  // Thumbnails come along beside their videos, named as the project names them; a picture the
  // installation lacks is named nowhere.
  EXPECT_EQ(p->Videos.Items(1)->Thumbs, u"Video/outro.jpg");
  EXPECT_EQ(ReadAll(t.F().WorkingFolder + QStringLiteral("Video/outro.jpg")), ReadAll(ModelFixtures() + QStringLiteral("Common/outro.jpg")));
  EXPECT_EQ(p->Videos.Items(0)->Thumbs, u"");

  // The progress protocol: one caption, positions that never go back and end at 100, every begin
  // matched by an end, and the busy count back to 0.
  EXPECT_EQ(t.progress.captions, QStringList({"Creating Project"}));
  EXPECT_EQ(t.progress.texts.value(0), u"Creating project from template \"TESTSKIN1\" ...");
  EXPECT_EQ(t.progress.positions.back(), 100);
  EXPECT_TRUE(std::is_sorted(t.progress.positions.begin(), t.progress.positions.end()));
  EXPECT_EQ(t.progress.begins, t.progress.ends);
  EXPECT_EQ(t.watcher.busy, 0);
  // The caption is the program name, two spaces, then the title in brackets while the project has
  // no file. Once it is saved, the brackets hold the file name instead.
  EXPECT_EQ(t.watcher.caption, u"Brivo Flash Video Player  [My: \"Best\" <Videos>?]");
  EXPECT_TRUE(t.watcher.log.contains(u"playlist 2"));
  // A new project from a valid template index asks the user nothing.
  EXPECT_TRUE(t.ui.Events().isEmpty());
}

TEST(Documents, NewProjectNeedsATemplateOrTheWizard) {
  Fixture t;
  // -1 asks the wizard; without one, or when it is cancelled, nothing happens.
  EXPECT_FALSE(t.docs->NewProject(t.Options(-1)));
  t.docs->SetNewProjectWizard([](const TvpTemplateList&, int) { return std::nullopt; });
  EXPECT_FALSE(t.docs->NewProject(t.Options(-1)));
  EXPECT_EQ(t.docs->Project(), nullptr);
  // The wizard is given the installed list itself and skin 0. It answers with options for template
  // 1, so the project gets TESTSKIN2.
  t.docs->SetNewProjectWizard([&](const TvpTemplateList& list, int skin) {
    EXPECT_EQ(&list, &t.installed);
    EXPECT_EQ(skin, 0);
    return std::optional<TvpNewProjectOptions>(t.Options(1));
  });
  ASSERT_TRUE(t.docs->NewProject(t.Options(-1)));
  EXPECT_EQ(t.docs->Project()->Player.Information.PlayerId, u"TESTSKIN2");

  // With no templates installed, even index 0 fails.
  TvpTemplateList none;
  TvpDocuments empty(none, t.preferences, t.recent, t.ui, t.progress);
  EXPECT_FALSE(empty.NewProject(t.Options()));
}

TEST(Documents, SaveAsOffersTheCleanTitleAndRecordsTheProject) {
  Fixture t;
  // With this preference, a successful save moves DefaultProjectPath to the saved file's folder,
  // "sub/", as checked below.
  t.preferences.UseLastSavedProjectPath = true;
  ASSERT_TRUE(t.docs->NewProject(t.Options()));
  QDir().mkpath(t.out.Path() + QStringLiteral("sub"));
  t.ui.Then(t.out.Path() + QStringLiteral("sub/first"));  // the extension is added
  ASSERT_TRUE(t.docs->SaveProjectAs());
  const QString path = t.out.Path() + QStringLiteral("sub/first.vpz");
  // Worked example: "My: \"Best\" <Videos>?" without its : " < > ? characters becomes "My Best
  // Videos".
  EXPECT_EQ(t.ui.saveName, u"My Best Videos");
  EXPECT_EQ(t.ui.saveFolder, t.out.Path());
  TvpProject* p = t.docs->Project();
  EXPECT_EQ(p->FileName, path);
  EXPECT_FALSE(p->Modified);
  EXPECT_EQ(t.recent.Path(0), path);
  EXPECT_EQ(t.recent.Title(0), p->Title());
  EXPECT_EQ(t.preferences.DefaultProjectPath, t.out.Path() + QStringLiteral("sub/"));
  EXPECT_EQ(t.watcher.caption, u"Brivo Flash Video Player  [first.vpz]");
  EXPECT_EQ(t.progress.captions.back(), u"Saving Project");
  EXPECT_TRUE(t.progress.texts.contains(u"Saving project \"first.vpz\" ..."));
  // The archive holds the skin files, the template's extra file, both videos and the copied
  // thumbnail, listed here in sorted order.
  EXPECT_EQ(ZipNames(path), QStringList({"Video/intro.flv", "Video/outro.flv", "Video/outro.jpg", "skin-extra.txt", "videoplayer.jpg",
                                         "videoplayer.swf", "videoplayer.xml", "videoplayer_s.bmp"}));
  // The saved settings are the model's, written before packing.
  TempDir check;
  UnzipToFolder(path, check.Path());
  TvpProject back;
  back.LoadFromFile(check.Path() + PlayerXmlName);
  EXPECT_EQ(back.Player, p->Player);
  EXPECT_EQ(back.SaveToBytes(), p->SaveToBytes());

  // The next save offers the file's own name and does not touch the recent list again.
  p->Modified = true;
  t.recent.Clear();
  ASSERT_TRUE(t.docs->SaveProject());
  EXPECT_FALSE(p->Modified);
  EXPECT_EQ(t.recent.Count(), 0);
}

TEST(Documents, SaveAsOverAnExistingFileAnsweredNoChangesNothing) {
  Fixture t;
  ASSERT_TRUE(t.docs->NewProject(t.Options()));
  const QString path = t.out.Write(QStringLiteral("taken.vpz"), "precious");
  // The first answer goes to the save dialog; the second, No, goes to the overwrite question.
  t.ui.Then(path).Then(false);
  EXPECT_FALSE(t.docs->SaveProjectAs());
  EXPECT_EQ(ReadAll(path), QByteArray("precious"));
  EXPECT_TRUE(t.docs->Project()->FileName.isEmpty());
  EXPECT_TRUE(t.docs->Project()->Modified);
  ASSERT_EQ(t.ui.EventsOf(QStringLiteral("YesNo")).size(), 1);
  EXPECT_EQ(t.ui.EventsOf(QStringLiteral("YesNo"))[0].text, QStringLiteral("File \"%1\" already exists. Overwrite ?").arg(path));
  // The refused overwrite began no progress, so the only begin recorded is the one from
  // NewProject.
  EXPECT_EQ(t.progress.begins, 1);  // only the creation showed progress
  // Cancelling the dialog fails quietly too.
  t.ui.Then(std::nullopt);
  EXPECT_FALSE(t.docs->SaveProjectAs());
}

TEST(Documents, CancelOrFailureDuringSaveKeepsThePreviousFile) {
  Fixture t;
  const QString path = t.NewSaved(QStringLiteral("keep.vpz"));
  const QByteArray before = ReadAll(path);
  ASSERT_FALSE(before.isEmpty());
  TvpProject* p = t.docs->Project();
  // 8 << 20 is 8 MiB of noise, enough data that the save is still packing when it is cancelled
  // partway through.
  QFile big(t.F().WorkingVideoFolder + QStringLiteral("big.flv"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  big.write(Noise(8 << 20));
  big.close();
  p->Modified = true;

  // Cancel half way through a plain Save.
  t.progress.cancelAt = 40;
  EXPECT_FALSE(t.docs->SaveProject());
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_TRUE(p->Modified);
  // Cancel half way through Save As over the same file, after saying Yes to overwriting it.
  t.ui.Then(path).Then(true);
  EXPECT_FALSE(t.docs->SaveProjectAs());
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(t.progress.begins, t.progress.ends);
  EXPECT_EQ(t.watcher.busy, 0);
  // A file that cannot be read makes packing fail (a link to /proc/self/mem reads with an
  // error even for root): an error, the old file whole, no stray temporary files.
  t.progress.cancelAt = -1;
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), t.F().WorkingFolder + QStringLiteral("unreadable")));
  EXPECT_THROW(t.docs->SaveProject(), Error);
  EXPECT_EQ(ReadAll(path), before);
  // Only keep.vpz is left in the folder, so no temporary file is left beside it.
  EXPECT_EQ(QDir(t.out.Path()).entryList(QDir::Files), QStringList({"keep.vpz"}));
  EXPECT_TRUE(p->Modified);
  EXPECT_EQ(t.progress.begins, t.progress.ends);
  EXPECT_EQ(t.watcher.busy, 0);
}

TEST(Documents, OpenWhileModifiedAsksOnceBeforeTheDialog) {
  Fixture t;
  const QString path = t.NewSaved(QStringLiteral("a.vpz"));
  t.docs->Project()->Modified = true;
  t.docs->Project()->Player.Settings.Sound.Volume = 99;  // an unsaved change, given up below
  t.recent.Clear();
  // The number of events so far, so the check below looks only at what OpenProject asked.
  const qsizetype asked = t.ui.Events().size();
  // No answers the save-changes question and so discards the change to Volume; then the path
  // answers the open dialog.
  t.ui.Then(Answer::No).Then(path);
  ASSERT_TRUE(t.docs->OpenProject());
  const auto events = t.ui.Events().mid(asked);
  ASSERT_EQ(events.size(), 2);
  EXPECT_EQ(events[0].kind, u"YesNoCancel");
  EXPECT_EQ(events[0].text, u"Save changes to project \"My: \"Best\" <Videos>?\" ?");
  EXPECT_EQ(events[1].kind, u"OpenFile");
  TvpProject* p = t.docs->Project();
  EXPECT_EQ(p->FileName, path);
  EXPECT_FALSE(p->Modified);
  // 50 is the volume stored in a.vpz. The unsaved 99 was given up.
  EXPECT_EQ(p->Player.Settings.Sound.Volume, 50);
  EXPECT_EQ(p->Videos.Count(), 2);
  EXPECT_EQ(p->TemplateIndex, 0);
  EXPECT_EQ(t.recent.Path(0), path);
  EXPECT_EQ(t.watcher.caption, u"Brivo Flash Video Player  [a.vpz]");
  EXPECT_EQ(t.progress.captions.back(), u"Opening Project");

  // Cancel at the question stops before anything else.
  p->Modified = true;
  // Cancel at the save-changes question leaves the same project object open.
  t.ui.Then(Answer::Cancel);
  EXPECT_FALSE(t.docs->OpenProject(path));
  EXPECT_EQ(t.docs->Project(), p);
  // Yes saves first, then opens.
  t.ui.Then(Answer::Yes);
  ASSERT_TRUE(t.docs->OpenProject(path));
  EXPECT_FALSE(t.docs->Project()->Modified);
}

TEST(Documents, CloseLeavesUserDataFolderEmpty) {
  Fixture t;
  t.NewSaved(QStringLiteral("c.vpz"));
  // The preview folder is created so that closing has to remove it too.
  QDir().mkpath(t.F().PreviewVideoFolder);
  // The log is cleared so that it holds only what CloseProject reports.
  t.watcher.log.clear();
  ASSERT_TRUE(t.docs->CloseProject());  // saved: no question
  EXPECT_TRUE(t.ui.EventsOf(QStringLiteral("YesNoCancel")).isEmpty());
  EXPECT_EQ(t.docs->Project(), nullptr);
  // The user data folder must be empty, hidden entries included.
  EXPECT_TRUE(QDir(t.F().UserDataFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
  EXPECT_EQ(t.watcher.caption, u"Brivo Flash Video Player");
  EXPECT_EQ(t.watcher.log, QStringList({"playlist 0", "release", "none", "caption"}));
  EXPECT_EQ(t.watcher.busy, 0);

  // Modified: Cancel keeps it open, No closes without saving.
  ASSERT_TRUE(t.docs->NewProject(t.Options()));
  t.ui.Then(Answer::Cancel);
  EXPECT_FALSE(t.docs->CloseProject());
  EXPECT_NE(t.docs->Project(), nullptr);
  t.ui.Then(Answer::No);
  EXPECT_TRUE(t.docs->CloseProject());
  EXPECT_EQ(t.docs->Project(), nullptr);
}

TEST(Documents, OpenRefusesHostileAndBrokenArchivesLeavingNothingOpen) {
  Fixture t;
  int error = 0;
  const QString evil = t.out.Path() + QStringLiteral("evil.vpz");
  // Builds an archive with a valid XML and an entry that climbs two folders up. ZIP_FL_ENC_RAW
  // keeps the "../../" name exactly as given.
  zip_t* za = zip_open(QFile::encodeName(evil).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr);
  static const char data[] = "<VideoPlayer/>";
  zip_file_add(za, "videoplayer.xml", zip_source_buffer(za, data, sizeof data - 1, 0), 0);
  zip_file_add(za, "../../escaped.txt", zip_source_buffer(za, data, sizeof data - 1, 0), ZIP_FL_ENC_RAW);
  ASSERT_EQ(zip_close(za), 0);

  // The remaining cases: an archive with no videoplayer.xml, one whose XML is cut off, and a file
  // that is not an archive at all.
  TempDir noXml;
  noXml.Write(QStringLiteral("src/Video/a.flv"), "x");
  ZipFolder(noXml.Path() + QStringLiteral("src"), t.out.Path() + QStringLiteral("noxml.vpz"));
  TempDir badXml;
  badXml.Write(QStringLiteral("src/videoplayer.xml"), "<VideoPlayer><Player>");
  ZipFolder(badXml.Path() + QStringLiteral("src"), t.out.Path() + QStringLiteral("badxml.vpz"));
  t.out.Write(QStringLiteral("garbage.vpz"), "not a zip at all");

  for (const char* name : {"evil.vpz", "noxml.vpz", "badxml.vpz", "garbage.vpz"}) {
    // Each case starts with an open but unmodified project, so OpenProject closes it without
    // asking and uses up no scripted answer.
    ASSERT_TRUE(t.docs->NewProject(t.Options()));
    t.docs->Project()->Modified = false;
    try {
      // OpenProject must throw an Error whose text names the file. Returning at all counts as a
      // failure.
      t.docs->OpenProject(t.out.Path() + QString::fromLatin1(name));
      ADD_FAILURE() << name << " opened";
    } catch (const Error& e) {
      EXPECT_TRUE(e.Text().contains(QString::fromLatin1(name))) << e.Text().toStdString();
    }
    // A failed open leaves no project, not even the one open before, and an empty working folder.
    EXPECT_EQ(t.docs->Project(), nullptr) << name;
    EXPECT_TRUE(Snapshot(t.F().WorkingFolder).isEmpty()) << name;
    EXPECT_EQ(t.watcher.busy, 0) << name;
    EXPECT_EQ(t.progress.begins, t.progress.ends) << name;
  }
  // The climbing entry must not have been written above the preview or user data folders.
  EXPECT_FALSE(QFileInfo::exists(t.F().PreviewPlayerFolder + QStringLiteral("escaped.txt")));
  EXPECT_FALSE(QFileInfo::exists(t.F().UserDataFolder + QStringLiteral("escaped.txt")));
  EXPECT_EQ(t.recent.Count(), 0);
}

TEST(Documents, CancelDuringOpenLeavesNoProject) {
  Fixture t;
  // The saved project then gets an 8 MiB video, so the reopen below reads a large archive and can
  // be cancelled partway through.
  const QString path = t.NewSaved(QStringLiteral("big.vpz"));
  QFile big(t.F().WorkingVideoFolder + QStringLiteral("big.flv"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  big.write(Noise(8 << 20));
  big.close();
  ASSERT_TRUE(t.docs->SaveProject());
  ASSERT_TRUE(t.docs->CloseProject());
  // Cancelling at position 40 makes OpenProject return false, with no project open and nothing
  // left in the working folder.
  t.progress.cancelAt = 40;
  EXPECT_FALSE(t.docs->OpenProject(path));
  EXPECT_EQ(t.docs->Project(), nullptr);
  EXPECT_TRUE(Snapshot(t.F().WorkingFolder).isEmpty());
}

TEST(Documents, OpenRecentOfAMissingFileOffersAnother) {
  Fixture t;
  const QString path = t.NewSaved(QStringLiteral("r.vpz"));
  ASSERT_TRUE(t.docs->CloseProject());
  const QString gone = t.out.Path() + QStringLiteral("gone.vpz");
  // false answers "Open another file?", so nothing else is asked.
  t.ui.Then(false);
  EXPECT_FALSE(t.docs->OpenRecentProject(gone));
  EXPECT_EQ(t.ui.Events().back().text, QStringLiteral("File \"%1\" does not exist. Open another file?").arg(gone));
  EXPECT_EQ(t.docs->Project(), nullptr);
  // true then the path: the open dialog supplies another file in place of the missing one.
  t.ui.Then(true).Then(path);
  ASSERT_TRUE(t.docs->OpenRecentProject(gone));
  EXPECT_EQ(t.docs->Project()->FileName, path);
  // The open dialog cancelled with no project open: still none.
  ASSERT_TRUE(t.docs->CloseProject());
  t.ui.Then(std::nullopt);
  EXPECT_FALSE(t.docs->OpenProject());
  EXPECT_EQ(t.docs->Project(), nullptr);
  // A path that does not exist given to Open directly: an error notice, nothing else.
  EXPECT_FALSE(t.docs->OpenProject(gone));
  EXPECT_EQ(t.ui.Events().back().kind, u"Error");
  // Open Recent of an existing file while a modified project is open asks through Close.
  ASSERT_TRUE(t.docs->OpenRecentProject(path));
  t.docs->Project()->Modified = true;
  // The Cancel goes to the save-changes question that the close asks before reopening, and the
  // project stays modified.
  t.ui.Then(Answer::Cancel);
  EXPECT_FALSE(t.docs->OpenRecentProject(path));
  EXPECT_TRUE(t.docs->Project()->Modified);
}

TEST(Documents, OpeningAProjectWhoseSkinIsNotInstalledShowsTheBackupFirst) {
  Fixture t;
  ASSERT_TRUE(t.docs->NewProject(t.Options()));
  // "RETIRED9" matches no installed template, so reopening the saved file puts a backup entry,
  // with an empty name, first in the list.
  t.docs->Project()->Player.Information.PlayerId = QStringLiteral("RETIRED9");
  const QString path = t.out.Path() + QStringLiteral("old.vpz");
  t.ui.Then(path);
  ASSERT_TRUE(t.docs->SaveProjectAs());
  ASSERT_TRUE(t.docs->OpenProject(path));
  TvpProject* p = t.docs->Project();
  ASSERT_EQ(p->Templates.Count(), 3);
  EXPECT_EQ(p->Templates.Items(0)->Name, u"");
  EXPECT_EQ(p->Templates.Items(0)->PlayerId(), u"RETIRED9");
  EXPECT_EQ(p->TemplateIndex, 0);
  EXPECT_TRUE(p->BackupSkin);
  ASSERT_TRUE(t.docs->CloseProject());
  // Closing the project removes the skin backup folder.
  EXPECT_FALSE(QFileInfo::exists(t.F().SkinBackupFolder));
}
