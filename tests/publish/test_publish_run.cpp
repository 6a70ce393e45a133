#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Interaction.h"
#include "core/Preferences.h"
#include "core/RecentItems.h"
#include "model/Documents.h"
#include "model/Project.h"
#include "model/Templates.h"
#include "publish/PlayerPage.h"
#include "publish/PublishRun.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace brivo;
using namespace brivo::test;

namespace {

// Answers the overwrite question from a queue and remembers what it was shown.
class ScriptedOverwrite : public PublishOverwritePrompt {
 public:
  // One scripted answer: proceed is what ConfirmOverwrite returns, and autoOverwrite is written
  // back as the state of the dialog's "do not show again" box.
  struct Reply {
    bool proceed;
    bool autoOverwrite;
  };
  // Consumed from the front, one per question, so a test that expects two questions queues two
  // replies.
  QList<Reply> replies;
  // Each file list the run presented, in the order it asked; tests count these to prove a run
  // asked nothing.
  QList<QStringList> shown;
  QStringList folders;

  // Records the folder and files before it checks the queue, so a question with no reply left is
  // still recorded before the logic_error fails the test.
  bool ConfirmOverwrite(const QString& publishFolder, const QStringList& files, bool& autoOverwrite) override {
    folders << publishFolder;
    shown << files;
    if (replies.isEmpty()) throw std::logic_error("unexpected overwrite question");
    const Reply reply = replies.takeFirst();
    autoOverwrite = reply.autoOverwrite;
    return reply.proceed;
  }
};

// An open project's working tree as a template leaves it, with the preview pictures and the
// script file that must not survive a publish.
struct Fixture {
  // Gives the per-test application folders (working, preview, publish-files, common-files) that
  // the tests read through Get().
  TestFolders folders{true};
  TempDir web;
  TvpProject project;
  ScriptedInteraction ui;
  RecordingProgress progress;
  ScriptedOverwrite overwrite;

  // The title "A/B: Test?" gives the default folder name "AB_Test" (the slash, colon and question
  // mark are dropped, the space becomes an underscore), which PublishFolder() hard-codes.
  Fixture() {
    const QString work = folders.Get().WorkingFolder;
    Write(work + QStringLiteral("videoplayer.swf"), "FWS fake movie");
    Write(work + QStringLiteral("videoplayer.jpg"), "jpeg");
    Write(work + QStringLiteral("videoplayer_s.bmp"), "bmp");
    Write(work + QStringLiteral("AC_RunActiveContent.js"), "//");
    Write(work + QStringLiteral("Video/clip.flv"), "FLV clip");
    QDir().mkpath(work + QStringLiteral("Video_Thumb"));
    // Width "400" and height "100%" are parsed here and come out in the page as data-width="400"
    // data-height="100%".
    project.Player.Settings.Text.Title = QStringLiteral("A/B: Test?");
    project.Player.Settings.Size.Width.ParseSizeText(QStringLiteral("400"));
    project.Player.Settings.Size.Height.ParseSizeText(QStringLiteral("100%"));
  }
  // Creates missing parent folders first; if the open fails, ASSERT_TRUE returns from this helper
  // and records a fatal failure in the calling test.
  static void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // AutoOverwrite defaults to false, so any run over an earlier publication goes through the
  // scripted overwrite question.
  TPublishRequest Request(bool autoOverwrite = false) const {
    TPublishRequest request;
    request.Location = web.Path();
    request.FolderName = DefaultPublishFolderName(project.Title());
    request.AutoOverwrite = autoOverwrite;
    return request;
  }
  // The request is taken by reference because the run may change it; for example, an accepted
  // overwrite question sets AutoOverwrite from the check box.
  TPublishResult Publish(TPublishRequest& request) {
    return PublishProject(project, request, ui, progress, overwrite);
  }
  QString PublishFolder() const { return web.Path() + QStringLiteral("AB_Test/"); }
  bool Exists(const QString& relative) const { return QFileInfo::exists(PublishFolder() + relative); }
};

}  // namespace

// Each title's default folder name: characters that are illegal in a path are dropped and every
// space becomes an underscore, so "  x " gives "__x_" and a title made only of illegal characters
// gives an empty name.
TEST(PublishRun, FolderNames) {
  const std::pair<const char*, const char*> names[] = {
      {"A/B: Test?", "AB_Test"}, {"My Video Player", "My_Video_Player"}, {"<*|\"\\>", ""}, {"  x ", "__x_"}};
  for (const auto& [title, name] : names)
    EXPECT_EQ(DefaultPublishFolderName(QString::fromLatin1(title)), QString::fromLatin1(name)) << title;
  // PublishFolderOf adds the separator the location lacks and always ends in '/'; with an empty
  // name the location itself is the publish folder.
  EXPECT_EQ(PublishFolderOf(QStringLiteral("/srv/www/"), QStringLiteral("player")), u"/srv/www/player/");
  EXPECT_EQ(PublishFolderOf(QStringLiteral("/srv/www/"), QString()), u"/srv/www/");
  EXPECT_EQ(PublishFolderOf(QStringLiteral("/srv/www"), QStringLiteral("player")), u"/srv/www/player/");
  // Refused are ".", "..", empty or blank names, names with no usable character, and any path with
  // a "." or ".." segment. Dots inside a name ("...", "_._") are allowed, and a backslash is not
  // taken as a separator here.
  const std::pair<const char*, bool> usable[] = {
      {"player", true},  {"...", true},  {"a.b", true},   {"site/player", true}, {"_._", true},
      {".", false},      {"..", false},  {"", false},     {"  ", false},         {"<*|>", false},
      {"a/../..", false}, {"./x", false}, {"x/.", false}, {"..\\x", true}};
  for (const auto& [name, ok] : usable)
    EXPECT_EQ(IsUsablePublishFolderName(QString::fromLatin1(name)), ok) << name;
}

// A title of ".." or "." gave a default folder name that published into the location's parent
// or the location itself, over an unrelated page there. Refused with the error box now.
TEST(PublishRun, DotTitlesAreRefusedAndTouchNothingAroundTheLocation) {
  // The location is a subfolder of the web folder, so a name that escaped upward would land on the
  // page one level up.
  Fixture fx;
  const QString site = fx.web.Path() + QStringLiteral("site/");
  Fixture::Write(fx.web.Path() + QStringLiteral("videoplayer.htm"), "unrelated page");
  Fixture::Write(site + QStringLiteral("videoplayer.htm"), "the site's own page");
  // Snapshot of the whole web folder, taken before all three runs, so a file written one level
  // above the location also shows up in the comparison.
  const auto before = Snapshot(fx.web.Path());
  // ".." and "." would resolve to the parent or to the location itself; "?*" drops every character
  // and leaves an empty name.
  for (const char* title : {"..", ".", "?*"}) {
    fx.project.Player.Settings.Text.Title = QString::fromLatin1(title);
    // Auto-overwrite is on, so no overwrite question can be what stops these runs.
    TPublishRequest request = fx.Request(true);
    request.Location = site;
    EXPECT_EQ(fx.Publish(request).Outcome, PublishOutcome::FolderNameRefused) << title;
    // The message quotes the name the run actually checked, read back from the request after the
    // call.
    EXPECT_EQ(fx.ui.Events().last().text,
              QStringLiteral("The player folder name \"%1\" cannot be used. Please enter another name.")
                  .arg(request.FolderName))
        << title;
  }
  EXPECT_EQ(Snapshot(fx.web.Path()), before);
  // Refusal comes before the progress window is opened.
  EXPECT_EQ(fx.progress.begins, 0);
}

// The disk fills up during the copy: the run stops with the file and the reason and leaves no
// page that would pass for a publication.
TEST(PublishRun, ADiskThatFillsUpStopsThePublishNamingTheFile) {
  // A 256 KiB disk against a 1 MiB clip, so the copy of that clip must fail; the test is skipped
  // where such a disk cannot be mounted.
  SmallDisk disk(256 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  Fixture fx;
  Fixture::Write(fx.folders.Get().WorkingFolder + QStringLiteral("Video/clip.flv"), QByteArray(1024 * 1024, 'v'));
  TPublishRequest request = fx.Request(true);
  request.Location = disk.Path();
  const QString publish = disk.Path() + QStringLiteral("AB_Test/");
  try {
    fx.Publish(request);
    FAIL() << "a publish onto a full disk reported success";
  } catch (const Error& e) {
    // The message names the clip's full target path under the zembra folder, followed by the
    // system's reason.
    EXPECT_EQ(e.Text(), QStringLiteral("Cannot write file \"%1zembra/Video/clip.flv\": No space left on device").arg(publish));
  }
  // Neither the renamed page nor its scratch name may be left, so nothing in the folder looks like
  // a finished publication.
  EXPECT_FALSE(QFileInfo::exists(publish + QStringLiteral("videoplayer.htm")));
  EXPECT_FALSE(QFileInfo::exists(publish + QStringLiteral("zembra.htm")));
  // The progress window is closed even though the run ended by throwing.
  EXPECT_EQ(fx.progress.ends, 1);
}

// An earlier publication in a folder that became read-only: the first file names the refusal
// and every earlier file stays as it was.
TEST(PublishRun, AReadOnlyPublishFolderFailsAndKeepsTheEarlierPublication) {
  Fixture fx;
  TPublishRequest request = fx.Request(true);
  // A first successful run creates the earlier publication that must survive.
  ASSERT_EQ(fx.Publish(request).Outcome, PublishOutcome::Published);
  const auto before = Snapshot(fx.PublishFolder());
  // A newer movie gives the second run a changed file to write.
  Fixture::Write(fx.folders.Get().WorkingFolder + QStringLiteral("videoplayer.swf"), "FWS newer movie");
  ReadOnlyFolder readOnly(fx.PublishFolder());
  // Skipped where the folder cannot be made read-only.
  if (!readOnly.Active()) GTEST_SKIP() << readOnly.Why();
  try {
    fx.Publish(request);
    FAIL() << "a publish into a read-only folder reported success";
  } catch (const Error& e) {
    // Only the start of the message is fixed; the file named and the reason depend on which write
    // fails first.
    EXPECT_TRUE(e.Text().startsWith(QStringLiteral("Cannot write file \"%1").arg(fx.PublishFolder()))) << e.Text().toStdString();
  }
  EXPECT_EQ(Snapshot(fx.PublishFolder()), before);
}

// The runtime files under the publish-files folder are replaced by two small files, so the
// expected tree is the same on every build.
TEST(PublishRun, FirstPublishWritesTheServableFolderWithoutAsking) {
  Fixture fx;
  // A small stand-in for the runtime, whether or not the build installed the real one.
  ClearFolder(fx.folders.Get().PublishFilesFolder + QStringLiteral("ruffle/"));
  Fixture::Write(fx.folders.Get().PublishFilesFolder + QStringLiteral("ruffle/ruffle.js"), "runtime");
  Fixture::Write(fx.folders.Get().PublishFilesFolder + QStringLiteral("ruffle/LICENSE_MIT"), "licence");
  // A file already in the publish folder that the run neither produces nor removes: it must not be
  // listed in the question or removed.
  Fixture::Write(fx.PublishFolder() + QStringLiteral("other.htm"), "keep me");
  TPublishRequest request = fx.Request();
  const TPublishResult result = fx.Publish(request);

  EXPECT_EQ(result.Outcome, PublishOutcome::Published);
  EXPECT_EQ(result.PublishFolder, fx.PublishFolder());
  EXPECT_TRUE(fx.overwrite.shown.isEmpty());  // an empty folder asks nothing
  const QMap<QString, QByteArray> tree = Snapshot(fx.PublishFolder());
  // The page sits at the top as videoplayer.htm and everything else under zembra/; the preview
  // pictures (videoplayer.jpg, videoplayer_s.bmp) are not published, while the runtime files are.
  EXPECT_EQ(tree.keys(), (QStringList{"other.htm", "videoplayer.htm", "zembra/AC_RunActiveContent.js",
                                      "zembra/Video/clip.flv", "zembra/ruffle/LICENSE_MIT",
                                      "zembra/ruffle/ruffle.js", "zembra/videoplayer.swf",
                                      "zembra/videoplayer.xml"}));
  // The empty thumbnail folder is still created in the publication.
  EXPECT_TRUE(QFileInfo(fx.PublishFolder() + QStringLiteral("zembra/Video_Thumb")).isDir());
  EXPECT_EQ(tree["other.htm"], "keep me");
  EXPECT_EQ(tree["zembra/Video/clip.flv"], "FLV clip");
  // The page is written as UTF-8 with a byte order mark.
  EXPECT_TRUE(tree["videoplayer.htm"].startsWith("\xEF\xBB\xBF"));
  // The title goes into the page as it stands, slash and question mark included.
  EXPECT_TRUE(tree["videoplayer.htm"].contains("<title>A/B: Test?</title>"));
  EXPECT_TRUE(tree["videoplayer.htm"].contains("data-width=\"400\" data-height=\"100%\""));
  EXPECT_TRUE(tree["zembra/videoplayer.xml"].contains("A/B: Test?"));

  // Scratch and working folder: the page and the script file are gone, the runtime never
  // entered the project.
  const AppFolders& f = fx.folders.Get();
  // The scratch page built in the preview folder is removed after the copy.
  EXPECT_FALSE(QFile::exists(f.PreviewPlayerFolder + QStringLiteral("zembra.htm")));
  // The script file is removed from the working tree, while the previews stay there.
  EXPECT_FALSE(QFile::exists(f.WorkingFolder + QStringLiteral("AC_RunActiveContent.js")));
  EXPECT_FALSE(QFile::exists(f.WorkingFolder + QStringLiteral("ruffle")));
  EXPECT_TRUE(QFile::exists(f.WorkingFolder + QStringLiteral("videoplayer.jpg")));
  // The project's videoplayer.xml is saved into the working folder as part of the run.
  EXPECT_TRUE(QFile::exists(f.WorkingFolder + QStringLiteral("videoplayer.xml")));

  EXPECT_EQ(fx.progress.captions, QStringList{"Publishing Project"});
  EXPECT_EQ(fx.progress.texts.value(0), u"Publishing project \"A/B: Test?\" ...");
  EXPECT_EQ(fx.progress.begins, 1);
  EXPECT_EQ(fx.progress.ends, 1);
  ASSERT_FALSE(fx.progress.positions.isEmpty());
  // Positions never go down and finish at 100.
  EXPECT_EQ(fx.progress.positions.last(), 100);
  EXPECT_TRUE(std::is_sorted(fx.progress.positions.begin(), fx.progress.positions.end()));
  // autorun.inf is only written for a CD-ROM request.
  EXPECT_FALSE(fx.Exists(QStringLiteral("autorun.inf")));
}

TEST(PublishRun, SecondPublishListsTheFilesItWouldReplace) {
  Fixture fx;
  const QString work = fx.folders.Get().WorkingFolder;
  // A lower-case and an upper-case name, to fix the order of the listed files.
  Fixture::Write(work + QStringLiteral("Video/B.flv"), "b");
  Fixture::Write(work + QStringLiteral("Video/a.flv"), "a");
  TPublishRequest first = fx.Request();
  ASSERT_EQ(fx.Publish(first).Outcome, PublishOutcome::Published);
  // A file the run does not produce but counts as its own, so it is listed in the question and
  // removed on overwrite.
  Fixture::Write(fx.PublishFolder() + QStringLiteral("zembra.txt"), "old block");

  // Refused: nothing is copied, the scratch page is cleaned up, the options stay as they were.
  Fixture::Write(work + QStringLiteral("videoplayer.swf"), "FWS new movie");
  // The check box is ticked but the answer is no; the request must not take on the check box.
  fx.overwrite.replies = {{false, true}};
  TPublishRequest second = fx.Request();
  EXPECT_EQ(fx.Publish(second).Outcome, PublishOutcome::OverwriteRefused);
  // The files that the publication would replace or remove, in case-insensitive order: a.flv
  // before B.flv, zembra.txt before zembra/, the Video folder before videoplayer.
  const QStringList expected{"videoplayer.htm",       "zembra.txt",           "zembra/Video/a.flv",
                             "zembra/Video/B.flv",    "zembra/Video/clip.flv", "zembra/videoplayer.swf",
                             "zembra/videoplayer.xml"};
  ASSERT_EQ(fx.overwrite.shown.size(), 1);
  EXPECT_EQ(fx.overwrite.shown[0], expected);
  EXPECT_EQ(fx.overwrite.folders[0], fx.PublishFolder());
  // A refused question leaves AutoOverwrite as the request had it.
  EXPECT_FALSE(second.AutoOverwrite);
  EXPECT_EQ(ReadAll(fx.PublishFolder() + QStringLiteral("zembra/videoplayer.swf")), "FWS fake movie");
  EXPECT_FALSE(QFile::exists(fx.folders.Get().PreviewPlayerFolder + QStringLiteral("zembra.htm")));
  // Still the count from the first run: a refused run never opens the progress window.
  EXPECT_EQ(fx.progress.begins, 1);

  // Accepted with "do not show this message next time": copied, stale block removed, and the
  // preference follows the check box.
  fx.overwrite.replies = {{true, true}};
  // The same request object, so the check box state written back here carries into the third run.
  EXPECT_EQ(fx.Publish(second).Outcome, PublishOutcome::Published);
  EXPECT_TRUE(second.AutoOverwrite);
  EXPECT_EQ(ReadAll(fx.PublishFolder() + QStringLiteral("zembra/videoplayer.swf")), "FWS new movie");
  // The stale file is gone and the page's scratch name is never left in the folder.
  EXPECT_FALSE(fx.Exists(QStringLiteral("zembra.txt")));
  EXPECT_FALSE(fx.Exists(QStringLiteral("zembra.htm")));
  TvpPreferences preferences;
  preferences.UseLastPublishedProjectPath = true;
  // With UseLastPublishedProjectPath on, the location is stored as the default publish path; the
  // prompt preference becomes the opposite of AutoOverwrite.
  ApplyPublishPreferences(preferences, second);
  EXPECT_FALSE(preferences.PromptOverwriteOnPublish);
  EXPECT_EQ(preferences.DefaultPublishPath, fx.web.Path());

  // With auto-overwrite set nothing is asked.
  EXPECT_EQ(fx.Publish(second).Outcome, PublishOutcome::Published);
  // Still two questions: the third run, with AutoOverwrite set, did not ask.
  EXPECT_EQ(fx.overwrite.shown.size(), 2);
}

TEST(PublishRun, CancelKeepsWhatWasCopiedAndLeavesTheOptionsOpen) {
  Fixture fx;
  // Forty more small clips, so the copy is long enough to be cancelled partway through.
  for (int i = 0; i < 40; ++i)
    Fixture::Write(fx.folders.Get().WorkingFolder + QStringLiteral("Video/clip%1.flv").arg(i), "x");
  // cancelAt is set to 50 on the recording progress, and the run reports Cancelled.
  fx.progress.cancelAt = 50;
  TPublishRequest request = fx.Request();
  EXPECT_EQ(fx.Publish(request).Outcome, PublishOutcome::Cancelled);
  // Files copied before the cancel stay: more than 5, fewer than the 40 clips.
  const qsizetype copied = Snapshot(fx.PublishFolder()).size();
  EXPECT_GT(copied, 5);
  EXPECT_LT(copied, 40);
  EXPECT_EQ(fx.progress.ends, 1);
  // The preview pictures are never copied, even in a cancelled run.
  EXPECT_FALSE(fx.Exists(QStringLiteral("zembra/videoplayer.jpg")));
  EXPECT_FALSE(QFile::exists(fx.folders.Get().PreviewPlayerFolder + QStringLiteral("zembra.htm")));
  // Whether the page was among the copied files decides the rename; never a zembra.htm left.
  EXPECT_FALSE(fx.Exists(QStringLiteral("zembra.htm")));
}

TEST(PublishRun, CdRomAddsAutorunFiles) {
  // The fixed byte sequence that AutorunInfBytes must return and that the published autorun.inf
  // must contain.
  const QByteArray expected =
      QByteArray::fromHex("FFFE") +
      QByteArray("[\0a\0u\0t\0o\0r\0u\0n\0]\0\r\0\n\0", 22) +
      QByteArray("O\0P\0E\0N\0=\0a\0u\0t\0o\0r\0u\0n\0.\0e\0x\0e\0 \0\"\0v\0i\0d\0e\0o\0p\0l\0a\0y\0e\0r\0.\0h\0t\0m\0\"\0\r\0\n\0", 72);
  EXPECT_EQ(AutorunInfBytes(), expected);

  Fixture fx;
  TPublishRequest request = fx.Request();
  request.CDRom = true;
  ASSERT_EQ(fx.Publish(request).Outcome, PublishOutcome::Published);
  EXPECT_EQ(ReadAll(fx.PublishFolder() + QStringLiteral("autorun.inf")), expected);
  // Without an autorun.exe among the publish files only the .inf is written.
  EXPECT_FALSE(fx.Exists(QStringLiteral("autorun.exe")));  // none installed: the .inf alone

  // Once autorun.exe is present in the publish-files folder, it is copied as it is.
  Fixture::Write(fx.folders.Get().PublishFilesFolder + QStringLiteral("autorun.exe"), "MZ");
  // The first run's files are already in the folder; auto-overwrite keeps the second run from
  // asking.
  request.AutoOverwrite = true;
  ASSERT_EQ(fx.Publish(request).Outcome, PublishOutcome::Published);
  EXPECT_EQ(ReadAll(fx.PublishFolder() + QStringLiteral("autorun.exe")), "MZ");
}

TEST(PublishRun, FailuresBeforeTheCopy) {
  Fixture fx;
  // The publish folder cannot be created: error box, nothing saved or copied.
  const QString blocker = fx.web.Write(QStringLiteral("blocker"), "x");
  TPublishRequest request = fx.Request();
  // The location is placed under a plain file, so the publish folder cannot be created there.
  request.Location = blocker + u'/';
  EXPECT_EQ(fx.Publish(request).Outcome, PublishOutcome::FolderNotCreated);
  ASSERT_EQ(fx.ui.EventsOf(QStringLiteral("Error")).size(), 1);
  // The message names the full folder path the run tried to create.
  EXPECT_EQ(fx.ui.EventsOf(QStringLiteral("Error"))[0].text,
            QStringLiteral("Cannot create directory \"%1AB_Test/\"").arg(request.Location));
  // The project is not saved when the folder cannot be created.
  EXPECT_FALSE(QFile::exists(fx.folders.Get().WorkingFolder + QStringLiteral("videoplayer.xml")));

  // No location at all (an empty preference): refused, not made beside the running program.
  request.Location.clear();
  // An empty location is refused with a second error box, not resolved against the current
  // directory.
  EXPECT_EQ(fx.Publish(request).Outcome, PublishOutcome::FolderNotCreated);
  EXPECT_EQ(fx.ui.EventsOf(QStringLiteral("Error")).size(), 2);
  EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("AB_Test"))));

  // A template missing: silently nothing, and no clean-up either.
  QFile::remove(fx.folders.Get().PublishFilesFolder + QStringLiteral("FlashObject.htm"));
  TPublishRequest good = fx.Request();
  // A fresh request over the fixture's usual location, so only the missing template can stop the
  // run.
  EXPECT_EQ(fx.Publish(good).Outcome, PublishOutcome::PageNotBuilt);
  EXPECT_TRUE(Snapshot(fx.PublishFolder()).isEmpty());
  // The script file is still in the working folder: this early stop skips the clean-up.
  EXPECT_TRUE(QFile::exists(fx.folders.Get().WorkingFolder + QStringLiteral("AC_RunActiveContent.js")));
  // The progress window was never opened.
  EXPECT_EQ(fx.progress.begins, 0);
}

TEST(PublishRun, AnErrorDuringTheCopyClosesTheProgressAndStillCleansUp) {
  Fixture fx;
  // A folder with the autorun.inf name makes the write of that file fail after the copy has begun.
  QDir().mkpath(fx.PublishFolder() + QStringLiteral("autorun.inf"));  // a folder in the way
  TPublishRequest request = fx.Request();
  request.CDRom = true;
  EXPECT_THROW(fx.Publish(request), Error);
  EXPECT_EQ(fx.progress.begins, 1);
  // The progress window is closed even on the throw.
  EXPECT_EQ(fx.progress.ends, 1);
  EXPECT_FALSE(QFile::exists(fx.folders.Get().PreviewPlayerFolder + QStringLiteral("zembra.htm")));
  // The preview pictures are never published, even when the run fails.
  EXPECT_FALSE(fx.Exists(QStringLiteral("zembra/videoplayer_s.bmp")));
  // The page was renamed into place before the autorun write failed.
  EXPECT_TRUE(fx.Exists(QStringLiteral("videoplayer.htm")));
}

// A new project from the installation publishes its sample videos with their thumbnails: every
// path the published videoplayer.xml names resolves beside the movie, as the player resolves it.
TEST(PublishRun, ThePublishedSamplesAndTheirThumbnailsResolve) {
  TestFolders folders(true);
  TvpTemplateList installed;
  // Loads the templates installed with the build; with none the test is skipped.
  installed.LoadInstalled();
  if (installed.Count() == 0) GTEST_SKIP() << "no template in the build's installation";
  TvpPreferences preferences;
  TRecentItems recent;
  ScriptedInteraction ui;
  RecordingProgress progress;
  TvpDocuments documents(installed, preferences, recent, ui, progress);
  TvpNewProjectOptions options;
  // The first installed template, whose videos are expected to match the common video archive.
  options.TemplateIndex = 0;
  options.Title = QStringLiteral("Samples");
  ASSERT_TRUE(documents.NewProject(options));
  const TvpProject& project = *documents.Project();
  TvpVideoArchive common;
  common.LoadFromFile(folders.Get().CommonFilesFolder + QStringLiteral("CommonVideos.xml"));
  // The new project carries every video of the common archive.
  ASSERT_EQ(project.Videos.Count(), common.Videos.Count());

  TempDir web;
  TPublishRequest request;
  request.Location = web.Path();
  request.FolderName = QStringLiteral("samples");
  ScriptedOverwrite overwrite;
  ASSERT_EQ(PublishProject(project, request, ui, progress, overwrite).Outcome, PublishOutcome::Published);
  // Published videos and thumbnails are resolved against the zembra folder, where the movie and
  // its videoplayer.xml sit.
  const QString player = web.Path() + QStringLiteral("samples/zembra/");
  TvpProject published;
  // Reading back the published videoplayer.xml gives the paths as the published page will look
  // them up.
  published.LoadFromFile(player + QStringLiteral("videoplayer.xml"));
  ASSERT_EQ(published.Videos.Count(), common.Videos.Count());
  for (int i = 0; i < published.Videos.Count(); ++i) {
    const TvpVideoItem* item = published.Videos.Items(i);
    // Each video's Url names a file that exists in the publication.
    EXPECT_TRUE(QFileInfo(player + item->Url).isFile()) << item->Url.toStdString();
    ASSERT_FALSE(common.Videos.Items(i)->Thumbs.isEmpty());
    ASSERT_FALSE(item->Thumbs.isEmpty()) << item->Url.toStdString();
    // Each thumbnail is published with the same bytes as its source in the common files folder.
    EXPECT_EQ(ReadAll(player + item->Thumbs),
              ReadAll(folders.Get().CommonFilesFolder + common.Videos.Items(i)->Thumbs))
        << item->Thumbs.toStdString();
  }
}

TEST(PublishRun, RequestFromPreferences) {
  TvpPreferences preferences;
  preferences.DefaultPublishPath = QStringLiteral("/srv/www/");
  preferences.PromptOverwriteOnPublish = false;
  // The request takes the location from DefaultPublishPath, derives the folder name from the
  // title, sets AutoOverwrite to the opposite of PromptOverwriteOnPublish and leaves CDRom off.
  const TPublishRequest request = TPublishRequest::FromPreferences(preferences, QStringLiteral("My Video Player"));
  EXPECT_EQ(request.Location, u"/srv/www/");
  EXPECT_EQ(request.FolderName, u"My_Video_Player");
  EXPECT_TRUE(request.AutoOverwrite);
  EXPECT_FALSE(request.CDRom);
  TvpPreferences kept;
  kept.DefaultPublishPath = QStringLiteral("/kept/");
  // UseLastPublishedProjectPath is off, so only the prompt preference is changed; it is set to
  // false because the request has AutoOverwrite on.
  ApplyPublishPreferences(kept, request);
  EXPECT_EQ(kept.DefaultPublishPath, u"/kept/");  // only with UseLastPublishedProjectPath
  EXPECT_FALSE(kept.PromptOverwriteOnPublish);
}
