// The pictures of the import, publishing, embed wizard, preview and FTP windows for
// docs/screenshots/, each window shown over the real operation behind it.

#include "screenshots_windows.h"

#include "FtpTestServer.h"
#include "MediaGenerator.h"
#include "WindowDriver.h"
#include "core/Helpers.h"
#include "model/Project.h"
#include "publish/EmbedCode.h"
#include "publish/Preview.h"
#include "ui/EmbedWizardWindow.h"
#include "ui/FtpWindows.h"
#include "ui/LibraryWindows.h"
#include "ui/MainWindow.h"
#include "ui/PreviewWindow.h"
#include "ui/PublishWindows.h"
#include "ui/VideoAddWindow.h"
#include "ui/VideoDetails.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cstdio>

using namespace brivo;
using namespace brivo::test;

// The embedded browser needs its settings before the application object exists.
static const bool g_webPrepared = (ui::PrepareWebPreview(), true);

namespace {

// Does not show the widget, since the window is already on screen and often inside its own event
// loop. It activates the window and runs five rounds of pending events so layout and painting
// catch up before the grab.
bool Shot(QWidget& widget, const QString& path) {
  widget.activateWindow();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const bool ok = widget.grab().save(path, "PNG");
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
  return ok;
}

// Runs act on the next window of type T from inside its event loop; act's picture result is
// collected into ok.
template <class T>
void ShootWhenShown(bool& ok, std::function<void(T*)> act) {
  // act is copied into the handler, but ok is captured by reference, so the caller's ok must
  // outlive the window. The extra event rounds let the new window paint before act takes its
  // picture.
  WhenShown<T>([&ok, act](T* window) {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    act(window);
  });
}

void Press(QWidget* window, const char* name) {
  // Does nothing when no button of that name exists, so a renamed button skips the step instead of
  // failing it.
  if (auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name))) button->click();
}

}  // namespace

// The sections run in a fixed order. The import adds a video, and the first publish writes the
// folder that the second publish, the embed wizard and both FTP uploads reuse. Each handler is
// registered before the action that opens its window, because the handler runs inside that
// window's event loop.
bool RenderWindowScreenshots(const QString& out, WindowHarness& h) {
  (void)g_webPrepared;
  bool ok = true;
  ui::TfrmMain& w = *h.window;
  // The embed wizard and the FTP settings window used further down come from these attached
  // windows.
  const ui::TAttachedWindows windows = ui::AttachWindows(w);
  // The real player files of the build, so the previews and the published page show a player.
  const QString build = BuildProgramFolder();
  CopyFolder(build + QStringLiteral("Files/Publish/"), Folders().PublishFilesFolder);
  QFile::copy(build + QStringLiteral("Files/MiniPlayer.swf"), Folders().FilesFolder + QStringLiteral("MiniPlayer.swf"));
  const QString skin = build + QStringLiteral("Templates/ZEMBRA001/videoplayer.swf");
  // When the build has no ZEMBRA001 template, the working player and the project's player sizes
  // stay as they were.
  if (QFile::exists(skin)) {
    // QFile::copy does not replace an existing file, so the working folder's player is removed
    // first.
    QFile::remove(Folders().WorkingFolder + QStringLiteral("videoplayer.swf"));
    QFile::copy(skin, Folders().WorkingFolder + QStringLiteral("videoplayer.swf"));
    // The skin's natural size, which the preview window takes for a size in percent.
    TvpProject skinSettings;
    // A throwaway project reads the skin's XML only to take its width and height.
    skinSettings.LoadFromFile(build + QStringLiteral("Templates/ZEMBRA001/videoplayer.xml"));
    w.Project()->Player.Information.PlayerWidth = skinSettings.Player.Information.PlayerWidth;
    w.Project()->Player.Information.PlayerHeight = skinSettings.Player.Information.PlayerHeight;
  }
  TempDir scratch;
  w.ShowPage(ui::TfrmMain::Page::Editor);

  // --- import ---
  const QString clip = scratch.Path() + QStringLiteral("Harbour at dawn.mp4");
  TestMediaSpec spec;
  spec.width = 640;
  spec.height = 360;
  spec.seconds = 8;
  WriteTestMedia(clip, spec);
  // Copies harbour.flv under the name that importing "Harbour at dawn.mp4" is expected to produce.
  // The import then collides with it, which brings up the overwrite confirmation saved as
  // import-collision.
  const QString again = Folders().WorkingVideoFolder + QStringLiteral("Harbour_at_dawn.flv");
  QFile::copy(Folders().WorkingVideoFolder + QStringLiteral("harbour.flv"), again);
  // The clip is queued as the answer to the import dialog's next file prompt.
  h.interaction.Then(QStringList{clip});
  ShootWhenShown<ui::TfrmVideoAdd>(ok, [&](ui::TfrmVideoAdd* dialog) {
    ok = Shot(*dialog, out + QStringLiteral("import-choose.png")) && ok;
    // Registered before the import starts, so the handler is already waiting when the confirmation
    // opens; it answers with Replace.
    ShootWhenShown<ui::TfrmItemOverwriteConfirm>(ok, [&](ui::TfrmItemOverwriteConfirm* confirm) {
      ok = Shot(*confirm, out + QStringLiteral("import-collision.png")) && ok;
      Press(confirm, "btnReplace");
    });
    // The timer belongs to the dialog and checks every 20 ms for the progress page with a filled
    // length label. It takes a single picture and then stops itself.
    auto* watch = new QTimer(dialog);
    bool shotProgress = false;
    QObject::connect(watch, &QTimer::timeout, dialog, [&, dialog, watch] {
      auto* bar = dialog->findChild<QWidget*>(QStringLiteral("pbProgress"));
      if (shotProgress || dialog->PageName() != u"Progress" || !bar) return;
      // An empty length label means the page has not shown real values yet, so a picture taken now
      // would show blank fields.
      if (dialog->findChild<QLabel*>(QStringLiteral("lblProgressLength"))->text().isEmpty()) return;
      shotProgress = true;
      watch->stop();
      ok = Shot(*dialog, out + QStringLiteral("import-progress.png")) && ok;
    });
    watch->start(20);
    Press(dialog, "bbChooseImport");
    ok = Shot(*dialog, out + QStringLiteral("import-complete.png")) && ok;
    Press(dialog, "btnCompleteClose");
  });
  w.Action(QStringLiteral("acProjectAddItem"))->trigger();

  ShootWhenShown<ui::TfrmVideoAddRemote>(ok, [&](ui::TfrmVideoAddRemote* dialog) {
    dialog->Field("edTitle")->setText(QStringLiteral("Regatta live"));
    dialog->Field("edComment")->setText(QStringLiteral("The race from the committee boat"));
    dialog->Field("edVideoUrl")->setText(QStringLiteral("http://www.example.com/videos/regatta.flv"));
    ok = Shot(*dialog, out + QStringLiteral("video-remote.png")) && ok;
    Press(dialog, "btnCancel");
  });
  w.Action(QStringLiteral("acProjectAddRemoteItem"))->trigger();

  h.Select(w.PlaylistView(), {1});
  ShootWhenShown<ui::TfrmVideoDetails>(ok, [&](ui::TfrmVideoDetails* details) {
    ok = Shot(*details, out + QStringLiteral("video-details.png")) && ok;
    Press(details, "btnOk");
  });
  Press(&w, "btnItemDetails");

  // --- publish ---
  TempDir web;
  w.Preferences().DefaultPublishPath = web.Path();
  // Both handlers are set before the single trigger. The options window is shot and Publish is
  // pressed, then the result window that follows is shot and closed.
  ShootWhenShown<ui::TfrmPublishOptions>(ok, [&](ui::TfrmPublishOptions* options) {
    ok = Shot(*options, out + QStringLiteral("publish-options.png")) && ok;
    Press(options, "btnPublish");
  });
  ShootWhenShown<ui::TfrmPublishing>(ok, [&](ui::TfrmPublishing* result) {
    ok = Shot(*result, out + QStringLiteral("publish-result.png")) && ok;
    Press(result, "btnClose");
  });
  w.Action(QStringLiteral("acFilePublish"))->trigger();
  // The second publish meets the folder the first one wrote, so Publish raises the overwrite
  // prompt. The prompt is cancelled, and then the options window is cancelled too.
  ShootWhenShown<ui::TfrmPublishOptions>(ok, [&](ui::TfrmPublishOptions* options) {
    ShootWhenShown<ui::TfrmPublishOverwrite>(ok, [&](ui::TfrmPublishOverwrite* overwrite) {
      ok = Shot(*overwrite, out + QStringLiteral("publish-overwrite.png")) && ok;
      Press(overwrite, "btnCancel");
    });
    Press(options, "btnPublish");
    Press(options, "btnCancel");
  });
  w.Action(QStringLiteral("acFilePublish"))->trigger();

  // --- embed wizard on a page of the user's site ---
  const QString publishFolder = web.Path() + QStringLiteral("Summer_Trip/");
  // The page holds the {brivo_flash_video_player} line and is the page given to the wizard's
  // second step. publishFolder is the folder the publish above is expected to have written for the
  // "Summer Trip" project.
  const QString page = scratch.Write(QStringLiteral("site/holiday.html"),
                                     "<html>\n<head><title>Our holiday</title></head>\n<body>\n<h1>Summer trip</h1>\n"
                                     "{brivo_flash_video_player}\n<p>More pictures soon.</p>\n</body>\n</html>\n");
  ui::TfrmEmbedWizard& wizard = *windows.EmbedWizard;
  const TvpSize& size = w.Project()->Player.Settings.Size;
  // The size text comes from the project's settings, for example "100%" for a width in percent, so
  // the wizard starts from the player's configured size.
  wizard.Load(TEmbedValues::ForPublish(publishFolder, size.Width.SizeText(), size.Height.SizeText()));
  wizard.show();
  ok = Shot(wizard, out + QStringLiteral("embed-wizard-1.png")) && ok;
  // The wizard is stepped by calls rather than clicks: Next, a chosen page, Next again, then
  // Process, with a picture after each.
  wizard.Next();
  wizard.ChoosePage(page);
  ok = Shot(wizard, out + QStringLiteral("embed-wizard-2.png")) && ok;
  wizard.Next();
  ok = Shot(wizard, out + QStringLiteral("embed-wizard-3.png")) && ok;
  wizard.Process();
  ok = Shot(wizard, out + QStringLiteral("embed-wizard-4.png")) && ok;
  wizard.hide();

  // --- previews ---
  if (ui::HasEmbeddedBrowser()) {
    // Without an embedded browser, both preview pictures are skipped and ok is left as it was.
    auto shootPreview = [&](const QString& name) {
      ShootWhenShown<ui::TfrmPreview>(ok, [&, name](ui::TfrmPreview* preview) {
        // Waits up to 30 seconds for the page to load. A timeout marks ok false, but the picture
        // is still taken.
        ok = QTest::qWaitFor([&] { return preview->PageLoaded(); }, 30000) && ok;
        QTest::qWait(6000);  // the runtime starts and the first pictures arrive
        ok = Shot(*preview, out + name) && ok;
        preview->accept();
      });
    };
    shootPreview(QStringLiteral("preview-project.png"));
    w.Action(QStringLiteral("acViewPreviewProject"))->trigger();
    h.Select(w.PlaylistView(), {2});
    shootPreview(QStringLiteral("preview-video.png"));
    // The second playlist item is previewed straight from its file path, title and stored width
    // and height.
    PreviewVideoItem(w.VideoPathOf(w.PlaylistView(), 2), w.Project()->Videos.Items(2)->Title,
                     w.Project()->Videos.Items(2)->Width, w.Project()->Videos.Items(2)->Height, &w);
  }

  // --- FTP ---
  TempDir serverHome;
  // The server's home gets a folder and an index file, so the remote list in the pictures is not
  // empty.
  QDir().mkpath(serverHome.Path() + QStringLiteral("public_html/images"));
  serverHome.Write(QStringLiteral("public_html/index.html"), "<html></html>");
  FtpTestServer server(serverHome.Path());
  ui::TfrmFtpSetting& settings = *windows.FtpSetting;
  TFtpAccount account = server.Account(true);
  settings.Load(account);
  settings.show();
  // The connection test runs before the picture so that the window shows its result.
  settings.TestConnection();
  ok = Shot(settings, out + QStringLiteral("ftp-setting.png")) && ok;
  settings.hide();

  account.Dir = QStringLiteral("/public_html");
  ui::TfrmFtpModule upload(account, publishFolder, h.interaction, &w);
  upload.show();
  // The picture waits until the window reaches its Initial page, for at most 15 seconds; a timeout
  // marks ok false.
  ok = QTest::qWaitFor([&] { return upload.PageName() == u"Initial"; }, 15000) && ok;
  ok = Shot(upload, out + QStringLiteral("ftp-upload-ready.png")) && ok;
  // The handler names the new folder "videos" and confirms. It is set before CreateDirectory below
  // opens the dialog.
  ShootWhenShown<ui::TfrmFtpCreateDirectory>(ok, [&](ui::TfrmFtpCreateDirectory* dialog) {
    dialog->NameEdit()->setText(QStringLiteral("videos"));
    ok = Shot(*dialog, out + QStringLiteral("ftp-create-directory.png")) && ok;
    Press(dialog, "btnOk");
  });
  upload.CreateDirectory();
  // findItems(...).value(0) gives null when "videos" is not listed, and the double click is then
  // skipped. Otherwise the double click enters the new folder, so the upload goes there.
  if (QListWidgetItem* videos = upload.RemoteList()->findItems(QStringLiteral("videos"), Qt::MatchExactly).value(0))
    emit upload.RemoteList()->itemDoubleClicked(videos);
  upload.Upload();
  ok = QTest::qWaitFor([&] { return upload.PageName() == u"Complete"; }, 30000) && ok;
  ok = Shot(upload, out + QStringLiteral("ftp-upload-complete.png")) && ok;
  ShootWhenShown<ui::TfrmPublishUrl>(ok, [&](ui::TfrmPublishUrl* dialog) {
    ok = Shot(*dialog, out + QStringLiteral("ftp-publish-url.png")) && ok;
    Press(dialog, "btnCancel");
  });
  // ChangeAddress opens the publish address dialog, which the handler above shoots and cancels.
  upload.ChangeAddress();
  upload.close();

  // The same folder again with only changed files: nothing is sent and the window says so.
  account.Dir = QStringLiteral("/public_html/videos");
  // The first upload went into /public_html/videos, so this window starts there with only changed
  // files selected.
  ui::TfrmFtpModule republish(account, publishFolder, h.interaction, &w);
  republish.show();
  ok = QTest::qWaitFor([&] { return republish.PageName() == u"Initial"; }, 15000) && ok;
  republish.findChild<QCheckBox*>(QStringLiteral("chkOnlyChanged"))->setChecked(true);
  republish.Upload();
  ok = QTest::qWaitFor([&] { return republish.PageName() == u"Complete"; }, 30000) && ok;
  ok = Shot(republish, out + QStringLiteral("ftp-upload-unchanged.png")) && ok;
  republish.close();
  return ok;
}
