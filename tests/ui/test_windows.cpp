// The windows of publishing, the embed wizard and FTP, offscreen, each driven through the real
// operation behind it: a real publish into a temporary folder, the wizard on a real page, the
// upload against the real local FTP server.

#include "FtpTestServer.h"
#include "UiFixture.h"
#include "WindowDriver.h"
#include "core/Helpers.h"
#include "core/Preferences.h"
#include "ftp/FtpAccount.h"
#include "model/Project.h"
#include "ui/EmbedWizardWindow.h"
#include "ui/FtpWindows.h"
#include "ui/LibraryWindows.h"
#include "ui/MainWindow.h"
#include "ui/ProgressWindow.h"
#include "ui/PublishWindows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>

using namespace brivo;
using namespace brivo::test;
using brivo::ui::TfrmEmbedWizard;
using brivo::ui::TfrmFtpCreateDirectory;
using brivo::ui::TfrmFtpModule;
using brivo::ui::TfrmFtpSetting;
using brivo::ui::TfrmPublishing;
using brivo::ui::TfrmPublishOptions;
using brivo::ui::TfrmPublishOverwrite;
using brivo::ui::TfrmPublishUrl;

namespace {

// The page templates of the build's installation, which the test installation lacks.
void InstallPageTemplates() {
  CopyFolder(BuildProgramFolder() + QStringLiteral("Files/Publish/"), Folders().PublishFilesFolder);
  ASSERT_TRUE(QFileInfo::exists(Folders().PublishFilesFolder + QStringLiteral("Publish.htm")));
}

template <class T>
T* Child(QWidget* window, const char* name) {
  T* child = window->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

bool WaitFor(const std::function<bool()>& condition, int ms = 30000) {
  return QTest::qWaitFor(condition, ms);
}

QString ReadText(const QString& path) { return QString::fromUtf8(ReadAll(path)); }

struct PublishFixture {
  WindowHarness h{true, {{QStringLiteral("welcome.flv"), QStringLiteral("Welcome"), 2, 1000}}};
  TempDir web;
  ui::TAttachedWindows windows;

  PublishFixture() {
    InstallPageTemplates();
    h.Start({}, false);
    windows = ui::AttachWindows(*h.window);
    h.NewProject(QStringLiteral("My Video Player"));
    h.window->Preferences().DefaultPublishPath = web.Path();
  }
  QString PublishFolder() const { return web.Path() + QStringLiteral("My_Video_Player/"); }
};

}  // namespace

// Two publishes into the same folder: the first asks nothing; the second lists the files it
// would replace, a Cancel there keeps the options open, and "auto overwrite" on OK turns the
// preference's prompt off. The result window shows the folder and the embed code.
TEST(PublishWindows, PublishTwiceWithTheOverwriteQuestion) {
  PublishFixture f;
  ui::TfrmMain& w = *f.h.window;

  bool optionsChecked = false, resultChecked = false;
  WhenShown<TfrmPublishOptions>([&](TfrmPublishOptions* options) {
    EXPECT_EQ(Child<QLineEdit>(options, "edLocation")->text(), f.web.Path());
    EXPECT_TRUE(Child<QLineEdit>(options, "edLocation")->isReadOnly());
    EXPECT_EQ(Child<QLineEdit>(options, "edFolder")->text(), u"My_Video_Player");
    EXPECT_FALSE(Child<QCheckBox>(options, "chkOverwrite")->isChecked());
    optionsChecked = true;
    Click(options, "btnPublish");
  });
  WhenShown<TfrmPublishing>([&](TfrmPublishing* result) {
    EXPECT_TRUE(Child<QLabel>(result, "lbPublishFolder")->text().contains(QDir::toNativeSeparators(f.PublishFolder()).toHtmlEscaped()));
    const QString code = result->EmbedCodeText();
    EXPECT_TRUE(code.contains(QStringLiteral("data=\"zembra/videoplayer.swf\""))) << qPrintable(code);
    EXPECT_TRUE(code.contains(QStringLiteral("data-width=\"100%\" data-height=\"280\""))) << qPrintable(code);
    // The full-path option: the address trimmed, a slash added, the folder after it.
    Child<QCheckBox>(result, "cbFullPathEmbed")->setChecked(true);
    Child<QLineEdit>(result, "edFullPathEmbed")->setText(QStringLiteral("  http://example.com/site"));
    EXPECT_TRUE(result->EmbedCodeText().contains(QStringLiteral("data=\"http://example.com/site/zembra/videoplayer.swf\"")));
    Click(result, "btnCopyClipboard");
    const QString clip = QApplication::clipboard()->text();
    EXPECT_TRUE(clip.contains(QStringLiteral("http://example.com/site/zembra/videoplayer.swf")));
    EXPECT_TRUE(clip.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(clip.count(QStringLiteral("\r\n")), result->EmbedCodeText().count(u'\n') + 1);
    // "Ftp Setting" opens the account dialog over the result window.
    bool ftpShown = false;
    WhenShown<TfrmFtpSetting>([&](TfrmFtpSetting* settings) {
      ftpShown = true;
      Click(settings, "btnCancel");
    });
    Click(result, "bbFtpSetting");
    EXPECT_TRUE(ftpShown);
    resultChecked = true;
    Click(result, "btnClose");
  });
  w.Action(QStringLiteral("acFilePublish"))->trigger();
  EXPECT_TRUE(optionsChecked);
  ASSERT_TRUE(resultChecked);
  EXPECT_TRUE(QFileInfo::exists(f.PublishFolder() + QStringLiteral("videoplayer.htm")));
  EXPECT_TRUE(QFileInfo::exists(f.PublishFolder() + QStringLiteral("zembra/videoplayer.xml")));
  EXPECT_TRUE(QFileInfo::exists(f.PublishFolder() + QStringLiteral("zembra/Video/welcome.flv")));
  EXPECT_FALSE(QFileInfo::exists(f.PublishFolder() + QStringLiteral("zembra.htm")));
  EXPECT_FALSE(QFileInfo::exists(f.PublishFolder() + QStringLiteral("zembra/videoplayer.jpg")));
  EXPECT_TRUE(w.Preferences().PromptOverwriteOnPublish);

  // The second publish.
  int overwriteShown = 0;
  bool reopenedAfterCancel = false;
  std::function<void(TfrmPublishOverwrite*)> answer = [&](TfrmPublishOverwrite* overwrite) {
    ++overwriteShown;
    const QStringList files = overwrite->FilesText().split(u'\n');
    EXPECT_TRUE(files.contains(QDir::toNativeSeparators(QStringLiteral("zembra/videoplayer.xml")))) << qPrintable(overwrite->FilesText());
    EXPECT_TRUE(files.contains(QStringLiteral("videoplayer.htm")));
    EXPECT_FALSE(files.contains(QStringLiteral("zembra")));
    EXPECT_TRUE(Child<QLabel>(overwrite, "lblPath")->text().contains(f.PublishFolder()));
    if (overwriteShown == 1) {
      Click(overwrite, "btnCancel");
      return;
    }
    Child<QCheckBox>(overwrite, "chkOverwrite")->setChecked(true);
    Click(overwrite, "btnOK");
  };
  WhenShown<TfrmPublishOptions>([&](TfrmPublishOptions* options) {
    WhenShown<TfrmPublishOverwrite>(answer);
    Click(options, "btnPublish");
    // Refused: the options stay open for another folder name or another try.
    reopenedAfterCancel = options->isVisible() && options->PublishButton()->isEnabled();
    EXPECT_EQ(options->Result().Outcome, PublishOutcome::OverwriteRefused);
    WhenShown<TfrmPublishOverwrite>(answer);
    Click(options, "btnPublish");
    EXPECT_TRUE(Child<QCheckBox>(options, "chkOverwrite")->isChecked());
  });
  WhenShown<TfrmPublishing>([&](TfrmPublishing* result) {
    // Each showing starts without the prefix typed last time.
    EXPECT_TRUE(result->FullPathEdit()->text().isEmpty());
    Click(result, "btnClose");
  });
  w.Action(QStringLiteral("acFilePublish"))->trigger();
  EXPECT_EQ(overwriteShown, 2);
  EXPECT_TRUE(reopenedAfterCancel);
  EXPECT_FALSE(w.Preferences().PromptOverwriteOnPublish);
  EXPECT_EQ(f.h.ErrorCount(), 0);
}

// A folder that cannot be made: the error box, and the options stay open.
TEST(PublishWindows, UnwritableLocationKeepsTheOptionsOpen) {
  PublishFixture f;
  const QString blocker = f.web.Write(QStringLiteral("file-not-folder"), "x");
  f.h.window->Preferences().DefaultPublishPath = blocker + u'/';
  f.h.interaction.SetFallback(std::nullopt);
  bool stayedOpen = false;
  WhenShown<TfrmPublishOptions>([&](TfrmPublishOptions* options) {
    Click(options, "btnPublish");
    stayedOpen = options->isVisible();
    Click(options, "btnCancel");
  });
  f.h.window->Action(QStringLiteral("acFilePublish"))->trigger();
  EXPECT_TRUE(stayedOpen);
  const auto errors = f.h.interaction.EventsOf(QStringLiteral("Error"));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].text.startsWith(QStringLiteral("Cannot create directory \""))) << qPrintable(errors[0].text);
}

// The disk fills up during the copy: the error box names the file and the reason, the options
// stay open for another location, and the result window ("has been published") never shows.
TEST(PublishWindows, AFullDiskShowsTheFileAndNeverTheResultWindow) {
  SmallDisk disk(192 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  PublishFixture f;
  f.h.window->Preferences().DefaultPublishPath = disk.Path();
  QFile big(Folders().WorkingVideoFolder + QStringLiteral("big.flv"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  big.write(QByteArray(1024 * 1024, 'v'));
  big.close();
  f.h.interaction.SetFallback(std::nullopt);
  bool stayedOpen = false, resultShown = false;
  WhenShown<TfrmPublishOptions>([&](TfrmPublishOptions* options) {
    Child<QCheckBox>(options, "chkOverwrite")->setChecked(true);
    Click(options, "btnPublish");
    stayedOpen = options->isVisible() && options->PublishButton()->isEnabled();
    Click(options, "btnCancel");
  });
  WhenShown<TfrmPublishing>([&](TfrmPublishing* result) {
    resultShown = true;
    Click(result, "btnClose");
  });
  f.h.window->Action(QStringLiteral("acFilePublish"))->trigger();
  EXPECT_TRUE(stayedOpen);
  EXPECT_FALSE(resultShown);
  const auto errors = f.h.interaction.EventsOf(QStringLiteral("Error"));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].text.startsWith(QStringLiteral("Cannot write file \"%1My_Video_Player/").arg(disk.Path())))
      << errors[0].text.toStdString();
  EXPECT_TRUE(errors[0].text.endsWith(QStringLiteral(": No space left on device"))) << errors[0].text.toStdString();
  EXPECT_FALSE(QFileInfo::exists(disk.Path() + QStringLiteral("My_Video_Player/videoplayer.htm")));
  EXPECT_FALSE(f.h.window->ProgressWindow().isVisible());
}

// The wizard on a real page: page 1 to Process, the page written beside the player folder with
// the player code in place of the symbol; a page without the symbol is refused on the way.
TEST(EmbedWizardWindow, FromTheSymbolToTheWrittenPage) {
  WindowHarness h(false);
  InstallPageTemplates();
  TempDir site, published;
  const QString page = site.Write(QStringLiteral("index.html"),
                                  "<html>\n<body>\n<h1>Holiday</h1>\n<p>Before {BRIVO_FLASH_VIDEO_PLAYER} after</p>\n</body>\n</html>\n");
  const QString plain = site.Write(QStringLiteral("plain.htm"), "<html><body>no symbol</body></html>\n");
  const TEmbedValues values = TEmbedValues::ForPublish(published.Path(), QStringLiteral("400"), QStringLiteral("300"));

  ui::TfrmEmbedWizard wizard(h.interaction);
  wizard.Load(values);
  wizard.show();
  EXPECT_EQ(wizard.PageIndex(), 0);
  EXPECT_EQ(Child<QLineEdit>(&wizard, "edSymbol")->text(), u"{brivo_flash_video_player}");
  EXPECT_TRUE(Child<QLabel>(&wizard, "lblCopied")->isHidden());
  Click(&wizard, "btnCopy");
  EXPECT_EQ(QApplication::clipboard()->text(), u"{brivo_flash_video_player}");
  EXPECT_FALSE(Child<QLabel>(&wizard, "lblCopied")->isHidden());
  Click(&wizard, "btnNext");
  ASSERT_EQ(wizard.PageIndex(), 1);
  EXPECT_FALSE(wizard.Button(QStringLiteral("btnNext"))->isEnabled());
  EXPECT_TRUE(Child<QCheckBox>(&wizard, "chkFullSize")->isHidden());

  h.interaction.Then(plain).Then(page);
  Click(&wizard, "btnBrowse");
  ASSERT_EQ(h.interaction.EventsOf(QStringLiteral("Warning")).size(), 1);
  EXPECT_EQ(h.interaction.EventsOf(QStringLiteral("Warning"))[0].text, u"No embed symbol in source file");
  EXPECT_TRUE(Child<QLineEdit>(&wizard, "edPagePath")->text().isEmpty());
  EXPECT_FALSE(wizard.Button(QStringLiteral("btnNext"))->isEnabled());
  Click(&wizard, "btnBrowse");
  EXPECT_EQ(Child<QLineEdit>(&wizard, "edPagePath")->text(), QDir::toNativeSeparators(page));
  Click(&wizard, "btnNext");
  ASSERT_EQ(wizard.PageIndex(), 2);

  // Upper part, the player code in blue, lower part.
  const QTextDocument* document = wizard.PreviewText()->document();
  QStringList blue, black;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    if (block.text().isEmpty()) continue;
    const bool isBlue = block.begin() != block.end() && block.begin().fragment().charFormat().foreground().color() == Qt::blue;
    (isBlue ? blue : black) << block.text();
  }
  EXPECT_EQ(black.first(), u"<html>");
  EXPECT_TRUE(black.contains(QStringLiteral("<p>Before ")));
  EXPECT_TRUE(black.contains(QStringLiteral(" after</p>")));
  EXPECT_TRUE(blue.join(u'\n').contains(QStringLiteral("data=\"zembra/videoplayer.swf\"")));
  EXPECT_TRUE(blue.join(u'\n').contains(QStringLiteral("data-width=\"400\" data-height=\"300\"")));

  Click(&wizard, "btnPrevious");
  EXPECT_EQ(wizard.PageIndex(), 1);
  Click(&wizard, "btnNext");
  Click(&wizard, "btnProcess");
  ASSERT_EQ(wizard.PageIndex(), 3);
  const QString written = published.Path() + QStringLiteral("index.html");
  EXPECT_EQ(Child<QLabel>(&wizard, "lblWritten")->text(), QDir::toNativeSeparators(written));
  const QString output = ReadText(written);
  EXPECT_FALSE(output.contains(QStringLiteral("brivo_flash_video_player"), Qt::CaseInsensitive));
  EXPECT_TRUE(output.startsWith(QStringLiteral("<html>\r\n<body>\r\n<h1>Holiday</h1>\r\n<p>Before \r\n")));
  EXPECT_TRUE(output.contains(QStringLiteral("\r\n after</p>\r\n</body>\r\n</html>\r\n")));
  EXPECT_TRUE(output.contains(QStringLiteral("zembra/ruffle/ruffle.js")));
  EXPECT_EQ(ReadText(page).count(QStringLiteral("{BRIVO_FLASH_VIDEO_PLAYER}")), 1);  // the user's page is left alone

  // Both sample trees, expanded, with the page and the player folder.
  for (int sample : {1, 2}) {
    QTreeWidget* tree = wizard.SampleTree(sample);
    QStringList names;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
      names << (*it)->text(0);
      EXPECT_TRUE((*it)->childCount() == 0 || (*it)->isExpanded());
    }
    EXPECT_TRUE(names.contains(QStringLiteral("index.html")));
    EXPECT_TRUE(names.contains(QStringLiteral("zembra")));
    EXPECT_EQ(names.contains(QStringLiteral("subfolder")), sample == 2);
  }

  OpenedUrls opened;
  Click(&wizard, "btnPreview");
  ASSERT_EQ(opened.urls.size(), 1);
  EXPECT_EQ(opened.urls[0].toLocalFile(), written);

  // The wizard opens on page 1 again and keeps the chosen page.
  wizard.Load(values);
  EXPECT_EQ(wizard.PageIndex(), 0);
  Click(&wizard, "btnNext");
  EXPECT_TRUE(wizard.Button(QStringLiteral("btnNext"))->isEnabled());
  EXPECT_EQ(h.ErrorCount(), 0);

  // A page that cannot be read is reported and drops the earlier choice: going back and forth
  // must not offer Next for a page the emptied field no longer shows.
  h.interaction.Then(site.Path() + QStringLiteral("gone.html"));
  Click(&wizard, "btnBrowse");
  EXPECT_EQ(h.ErrorCount(), 1);
  EXPECT_TRUE(Child<QLineEdit>(&wizard, "edPagePath")->text().isEmpty());
  Click(&wizard, "btnPrevious");
  Click(&wizard, "btnNext");
  ASSERT_EQ(wizard.PageIndex(), 1);
  EXPECT_FALSE(wizard.Button(QStringLiteral("btnNext"))->isEnabled());
}

// --- FTP --------------------------------------------------------------------------------------

namespace {
struct FtpFixture {
  WindowHarness h{false};
  TempDir serverHome;
  TempDir published;
  std::unique_ptr<FtpTestServer> server;

  FtpFixture() {
    published.Write(QStringLiteral("videoplayer.htm"), "<html></html>");
    published.Write(QStringLiteral("zembra/videoplayer.xml"), "<xml/>");
    published.Write(QStringLiteral("zembra/videoplayer.swf"), "FWS");
    published.Write(QStringLiteral("zembra/Video/clip.flv"), QByteArray(200000, 'v'));
    QDir().mkpath(serverHome.Path() + QStringLiteral("public_html/old"));
    server = std::make_unique<FtpTestServer>(serverHome.Path());
  }
};
}  // namespace

// Connect, browse into a folder and back, create a folder there, upload into it, and the
// Complete page proposes the address without "/public_html".
TEST(FtpWindows, UploadIntoACreatedFolder) {
  FtpFixture f;
  TFtpAccount account = f.server->Account(true);
  ui::TfrmFtpModule window(account, f.published.Path(), f.h.interaction);
  window.Session().SetTimeouts(10000, 20000);
  window.show();
  EXPECT_EQ(window.PageName(), u"Connecting");
  ASSERT_TRUE(WaitFor([&] { return window.PageName() == u"Initial"; })) << qPrintable(window.ReasonText());
  EXPECT_EQ(Child<QListWidget>(&window, "lvLocal")->count(), 4);
  EXPECT_FALSE(Child<QListWidget>(&window, "lvLocal")->isEnabled());
  EXPECT_EQ(Child<QLabel>(&window, "lblPassword")->text(), QString(account.Password.size(), u'*'));

  QListWidget* remote = window.RemoteList();
  ASSERT_EQ(remote->count(), 1);
  EXPECT_EQ(remote->item(0)->text(), u"public_html");
  emit remote->itemDoubleClicked(remote->item(0));
  ASSERT_EQ(remote->count(), 1);
  EXPECT_EQ(remote->item(0)->text(), u"old");
  EXPECT_EQ(window.Session().RemoteFolder(), u"/public_html/");

  // An existing name is refused; a new one is made and listed.
  f.h.interaction.SetFallback(std::nullopt);
  WhenShown<TfrmFtpCreateDirectory>([](TfrmFtpCreateDirectory* dialog) {
    dialog->NameEdit()->setText(QStringLiteral("old"));
    Click(dialog, "btnOk");
  });
  window.CreateDirectory();
  ASSERT_EQ(f.h.interaction.EventsOf(QStringLiteral("Information")).size(), 1);
  EXPECT_EQ(f.h.interaction.EventsOf(QStringLiteral("Information"))[0].text,
            u"Directory already exist, please select another directory name!");
  WhenShown<TfrmFtpCreateDirectory>([](TfrmFtpCreateDirectory* dialog) {
    dialog->NameEdit()->setText(QStringLiteral("videos"));
    Click(dialog, "btnOk");
  });
  window.CreateDirectory();
  ASSERT_EQ(remote->count(), 2);
  EXPECT_TRUE(QFileInfo(f.serverHome.Path() + QStringLiteral("public_html/videos")).isDir());
  EXPECT_TRUE(Child<QLabel>(&window, "lblEmpty")->isHidden());
  QListWidgetItem* videos = remote->findItems(QStringLiteral("videos"), Qt::MatchExactly).value(0);
  ASSERT_NE(videos, nullptr);
  emit remote->itemDoubleClicked(videos);
  EXPECT_EQ(remote->count(), 0);
  EXPECT_FALSE(Child<QLabel>(&window, "lblEmpty")->isHidden());

  QStringList counters;
  QObject::connect(&window.Session(), &TFtpUploadSession::FileStarted, &window,
                   [&](const TFtpFileNotice&) { counters << window.CounterText(); });
  Click(&window, "btnStart");
  EXPECT_FALSE(window.UploadButton()->isEnabled());
  ASSERT_TRUE(WaitFor([&] { return window.PageName() == u"Complete" || window.PageName() == u"Failed"; }));
  ASSERT_EQ(window.PageName(), u"Complete") << qPrintable(window.ReasonText());
  EXPECT_EQ(counters, (QStringList{"(1 of 4)", "(2 of 4)", "(3 of 4)", "(4 of 4)"}));
  EXPECT_EQ(ReadAll(f.serverHome.Path() + QStringLiteral("public_html/videos/zembra/Video/clip.flv")), QByteArray(200000, 'v'));
  EXPECT_EQ(window.CloseButton()->text(), u"Close");
  EXPECT_FALSE(Child<QWidget>(&window, "sbUp")->isEnabled());
  const QString host = account.Host;
  EXPECT_EQ(window.FullAddress(), QStringLiteral("http://") + host + QStringLiteral("/public_html/videos/videoplayer.htm"));
  EXPECT_EQ(window.SuggestedAddress(), QStringLiteral("http://") + host + QStringLiteral("/videos/videoplayer.htm"));
  EXPECT_TRUE(Child<QLabel>(&window, "lblSuggestedUrl")->text().contains(window.SuggestedAddress()));

  // "Click Here": an address without a page name gets its final slash.
  WhenShown<TfrmPublishUrl>([](TfrmPublishUrl* dialog) {
    dialog->AddressEdit()->setText(QStringLiteral("http://www.example.com/public_html/videos"));
    Click(dialog, "btnOk");
  });
  window.ChangeAddress();
  EXPECT_EQ(window.FullAddress(), u"http://www.example.com/public_html/videos/");
  EXPECT_EQ(window.SuggestedAddress(), u"http://www.example.com/videos/");

  // After the upload a double click goes nowhere.
  const QString folder = window.Session().RemoteFolder();
  if (remote->count() > 0) emit remote->itemDoubleClicked(remote->item(0));
  EXPECT_EQ(window.Session().RemoteFolder(), folder);
  window.close();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(f.h.ErrorCount(), 0);
}

// A wrong password ends on "Failed" with the server's refusal; nothing can be uploaded.
TEST(FtpWindows, WrongPasswordShowsFailed) {
  FtpFixture f;
  TFtpAccount account = f.server->Account(true);
  account.Password = QStringLiteral("wrong");
  ui::TfrmFtpModule window(account, f.published.Path(), f.h.interaction);
  window.Session().SetTimeouts(10000, 10000);
  window.show();
  ASSERT_TRUE(WaitFor([&] { return window.PageName() == u"Failed"; }));
  EXPECT_FALSE(window.ReasonText().isEmpty());
  EXPECT_TRUE(window.ReasonText().contains(QStringLiteral("530")) || window.ReasonText().contains(QStringLiteral("denied"), Qt::CaseInsensitive))
      << qPrintable(window.ReasonText());
  EXPECT_FALSE(window.UploadButton()->isEnabled());
  EXPECT_FALSE(window.RemoteList()->isEnabled());
  EXPECT_EQ(window.CloseButton()->text(), u"Close");
  EXPECT_TRUE(f.h.interaction.Events().isEmpty());
}

// The window replaces what the server holds; asked for only changed files, it sends none of an
// unchanged folder, shows them as not sent, and says how many it left alone.
TEST(FtpWindows, ReplacesFilesAndCountsTheUnchanged) {
  FtpFixture f;
  // The server holds files of the same names and sizes, newer but different.
  for (const QString& file : {QStringLiteral("videoplayer.htm"), QStringLiteral("zembra/videoplayer.xml")}) {
    const QByteArray local = ReadAll(f.published.Path() + file);
    f.serverHome.Write(file, QByteArray(local.size(), 'X'));
  }
  const auto upload = [&](bool onlyChanged, QStringList* captions) {
    ui::TfrmFtpModule window(f.server->Account(true), f.published.Path(), f.h.interaction);
    window.Session().SetTimeouts(10000, 20000);
    window.show();
    EXPECT_TRUE(WaitFor([&] { return window.PageName() == u"Initial"; })) << qPrintable(window.ReasonText());
    auto* only = Child<QCheckBox>(&window, "chkOnlyChanged");
    EXPECT_FALSE(only->isChecked());  // off unless asked for
    if (onlyChanged) QTest::mouseClick(only, Qt::LeftButton, {}, QPoint(5, only->height() / 2));
    QObject::connect(&window.Session(), &TFtpUploadSession::FileStarted, &window, [&] {
      *captions << Child<QLabel>(&window, "lblUploadingCaption")->text();
    });
    Click(&window, "btnStart");
    EXPECT_FALSE(only->isEnabled());
    EXPECT_TRUE(WaitFor([&] { return window.PageName() == u"Complete" || window.PageName() == u"Failed"; }));
    EXPECT_EQ(window.PageName(), u"Complete") << qPrintable(window.ReasonText());
    return window.SentCountText();
  };
  QStringList captions;
  EXPECT_EQ(upload(false, &captions), QString());
  EXPECT_EQ(captions, QStringList(4, QStringLiteral("Uploading File")));
  EXPECT_EQ(f.server->JournalOf(QStringLiteral("STOR")).size(), 4);
  EXPECT_EQ(Snapshot(f.serverHome.Path()), Snapshot(f.published.Path()));  // replaced, byte for byte

  captions.clear();
  EXPECT_EQ(upload(true, &captions), u"0 sent, 4 unchanged");
  EXPECT_EQ(captions, QStringList(4, QStringLiteral("Unchanged, not sent")));
  EXPECT_EQ(f.server->JournalOf(QStringLiteral("STOR")).size(), 4);
  EXPECT_EQ(f.h.ErrorCount(), 0);
}

// Closing during an upload asks first; Cancel keeps it going, OK stops it and closes.
TEST(FtpWindows, CloseDuringUploadAsks) {
  WindowHarness h(false);
  TempDir serverHome, published;
  for (int i = 0; i < 6; ++i) published.Write(QStringLiteral("zembra/Video/clip%1.flv").arg(i), QByteArray(3000000, 'c'));
  FtpTestServer::Options options;
  // About three seconds a file, well beyond what the socket buffers take in: the first file is
  // still on its way when the window is closed.
  options.ReadLimit = 1000000;
  FtpTestServer server(serverHome.Path(), options);
  ui::TfrmFtpModule window(server.Account(true), published.Path(), h.interaction);
  window.show();
  ASSERT_TRUE(WaitFor([&] { return window.PageName() == u"Initial"; })) << qPrintable(window.ReasonText());
  Click(&window, "btnStart");
  ASSERT_TRUE(WaitFor([&] { return window.PageName() == u"Uploading"; }));
  h.interaction.Then(false).Then(true);
  window.close();
  EXPECT_TRUE(window.isVisible());
  window.close();
  EXPECT_FALSE(window.isVisible());
  const auto asked = h.interaction.EventsOf(QStringLiteral("OkCancel"));
  ASSERT_EQ(asked.size(), 2);
  EXPECT_EQ(asked[0].text, u"Upload is still in progress.\r\nAre you sure you want to exit?");
  // The walk stops before its next file.
  ASSERT_TRUE(WaitFor([&] { return window.Session().State() != TFtpUploadState::Uploading; }));
  EXPECT_EQ(window.Session().State(), TFtpUploadState::Cancelled);
  QDir sent(serverHome.Path() + QStringLiteral("zembra/Video"));
  EXPECT_LT(sent.entryList(QDir::Files).size(), 6);
}

// The settings dialog: the checks of OK, Test Connection filling the empty folder, a refusal
// shown as the status, and OK through the Tools command writing the account file.
TEST(FtpWindows, SettingsChecksTestAndWriteBack) {
  WindowHarness h(false);
  TempDir serverHome;
  FtpTestServer server(serverHome.Path());
  h.Start({}, false);
  ui::TAttachedWindows windows = ui::AttachWindows(*h.window);
  TfrmFtpSetting& dialog = *windows.FtpSetting;
  h.interaction.SetFallback(std::nullopt);

  struct Case {
    const char* host;
    const char* port;
    const char* message;  // nullptr: accepted
  };
  const Case cases[] = {
      {"FTP://example.com", "21", "Please do not fill in any http:// or ftp:// in Ftp Host"},
      {"http://example.com", "21", "Please do not fill in any http:// or ftp:// in Ftp Host"},
      {"example.com", "abc", "This is not a valid ftp port number"},
      {"example.com", "0", "The ftp port should be a number in between 1 - 65535"},
      {"example.com", "65536", "The ftp port should be a number in between 1 - 65535"},
      {"example.com", "21", nullptr},
  };
  for (const Case& c : cases) {
    TFtpAccount account;
    account.Host = QString::fromLatin1(c.host);
    account.Port = QString::fromLatin1(c.port);
    dialog.Load(account);
    dialog.show();
    const qsizetype before = h.interaction.EventsOf(QStringLiteral("Information")).size();
    Click(&dialog, "btnOk");
    const auto shown = h.interaction.EventsOf(QStringLiteral("Information"));
    if (c.message) {
      ASSERT_EQ(shown.size(), before + 1) << c.host << " " << c.port;
      EXPECT_EQ(shown.last().text, QString::fromLatin1(c.message));
      EXPECT_TRUE(dialog.isVisible());
    } else {
      EXPECT_EQ(shown.size(), before);
      EXPECT_FALSE(dialog.isVisible());
    }
  }

  // A stored mode other than "active" shows "Passive".
  TFtpAccount stored = server.Account(false);
  stored.TransferMode = QString();
  dialog.Load(stored);
  EXPECT_TRUE(Child<QRadioButton>(&dialog, "rbTransferModePassive")->isChecked());

  // Test Connection: the empty folder is filled from the server; a wrong password is a status.
  dialog.Load(server.Account(true));
  dialog.show();
  Click(&dialog, "bbTestConnection");
  EXPECT_EQ(dialog.StatusText(), u"Connected to your server successfully!");
  EXPECT_EQ(Child<QLineEdit>(&dialog, "edDefHostDir")->text(), u"/");
  EXPECT_TRUE(dialog.AutoDetectedShown());
  Child<QLineEdit>(&dialog, "medPasswd")->setText(QStringLiteral("wrong"));
  Click(&dialog, "bbTestConnection");
  EXPECT_NE(dialog.StatusText(), u"Connected to your server successfully!");
  EXPECT_FALSE(dialog.StatusText().isEmpty());
  EXPECT_FALSE(dialog.AutoDetectedShown());
  dialog.hide();

  // The port follows the protocol until the user types one; the key file is for SFTP alone.
  dialog.Load(TFtpAccount{});
  auto* protocol = Child<QComboBox>(&dialog, "cbProtocol");
  auto* port = Child<QLineEdit>(&dialog, "edFtpPort");
  EXPECT_FALSE(Child<QLineEdit>(&dialog, "edKeyFile")->isEnabled());
  protocol->setCurrentIndex(protocol->findData(int(TFtpProtocol::Sftp)));
  EXPECT_EQ(port->text(), u"22");
  EXPECT_TRUE(Child<QLineEdit>(&dialog, "edKeyFile")->isEnabled());
  EXPECT_FALSE(Child<QRadioButton>(&dialog, "rbTransferModeActive")->isEnabled());
  protocol->setCurrentIndex(protocol->findData(int(TFtpProtocol::Ftps)));
  EXPECT_EQ(port->text(), u"21");
  port->setText(QStringLiteral("2121"));
  protocol->setCurrentIndex(protocol->findData(int(TFtpProtocol::Sftp)));
  EXPECT_EQ(port->text(), u"2121");
  EXPECT_EQ(dialog.Account().Protocol, TFtpProtocol::Sftp);

  // Tools > Ftp Setting: OK writes the values to the account file.
  WhenShown<TfrmFtpSetting>([&](TfrmFtpSetting* shown) {
    EXPECT_TRUE(shown->StatusText().isEmpty());
    Child<QLineEdit>(shown, "edFtpHost")->setText(QStringLiteral("ftp.example.com"));
    Child<QLineEdit>(shown, "edLogin")->setText(QStringLiteral("ann"));
    Child<QLineEdit>(shown, "medPasswd")->setText(QStringLiteral("a;b\\c \"d\""));
    Child<QLineEdit>(shown, "edDefHostDir")->setText(QStringLiteral("/public_html"));
    Child<QLineEdit>(shown, "edFtpPort")->setText(QStringLiteral("2121"));
    Child<QRadioButton>(shown, "rbTransferModePassive")->setChecked(true);
    auto* ftps = Child<QComboBox>(shown, "cbProtocol");
    ftps->setCurrentIndex(ftps->findData(int(TFtpProtocol::Ftps)));
    Child<QCheckBox>(shown, "chkOnlyChanged")->setChecked(true);
    Click(shown, "btnOk");
  });
  h.window->Action(QStringLiteral("acToolsFtpSetting"))->trigger();
  const TFtpAccount written = LoadFtpAccount(FtpAccountFilePath(), false);
  TFtpAccount expected;
  expected.Host = QStringLiteral("ftp.example.com");
  expected.User = QStringLiteral("ann");
  expected.Password = QStringLiteral("a;b\\c \"d\"");
  expected.Dir = QStringLiteral("/public_html");
  expected.Port = QStringLiteral("2121");
  expected.TransferMode = QStringLiteral("passive");
  expected.Protocol = TFtpProtocol::Ftps;
  expected.OnlyChanged = true;
  EXPECT_EQ(written, expected);
  EXPECT_EQ(h.window->FtpDefaults().Password, written.Password);
  EXPECT_EQ(h.ErrorCount(), 0);
}
