// The import window and the playlist windows, offscreen, over the real import run (real media,
// real conversions) and the real library operations.

#include "MediaGenerator.h"
#include "UiFixture.h"
#include "WindowDriver.h"
#include "app/AppFolders.h"
#include "core/Preferences.h"
#include "model/Project.h"
#include "ui/LibraryWindows.h"
#include "ui/MainWindow.h"
#include "ui/MiniPlayer.h"
#include "ui/VideoAddWindow.h"
#include "ui/VideoDetails.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace brivo;
using namespace brivo::test;
using brivo::ui::TfrmItemOverwriteConfirm;
using brivo::ui::TfrmVideoAdd;
using brivo::ui::TfrmVideoAddRemote;
using brivo::ui::TfrmVideoDetails;

namespace {

struct Editor {
  WindowHarness h;
  TempDir sources;

  Editor() {
    h.Start({}, false);
    ui::AttachWindows(*h.window);
    h.NewProject(QStringLiteral("Trip"));
    TvpPreferences& p = h.window->Preferences();
    p.DefaultConvertionQuality = 0;  // Compact: the quickest conversions
    p.StoreConvertedVideoInArchive = false;
    p.AutoCloseConvertionWindow = false;
  }
  ui::TfrmMain& W() { return *h.window; }
  TvpProject& Project() { return *h.window->Project(); }
  QString Clip(const QString& name, double seconds = 1.0, int width = 320, int height = 240) {
    TestMediaSpec spec;
    spec.seconds = seconds;
    spec.width = width;
    spec.height = height;
    const QString path = sources.Path() + name;
    WriteTestMedia(path, spec);
    return path;
  }
  QStringList Titles() {
    QStringList titles;
    for (int i = 0; i < Project().Videos.Count(); ++i) titles << Project().Videos.Items(i)->Title;
    return titles;
  }
  QList<int> SelectedPlaylistRows() {
    QList<int> rows;
    for (const QModelIndex& index : W().PlaylistView()->selectionModel()->selectedRows()) rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
  }
};

template <class T>
T* Child(QWidget* window, const char* name) {
  T* child = window->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

}  // namespace

// Two real clips into the project, one of them colliding with a video already there: the
// collision window's "Add as new item" places My_Clip(2).flv beside the old one.
TEST(ImportWindow, TwoClipsWithACollisionAddedAsNew) {
  Editor e;
  const QString first = e.Clip(QStringLiteral("My Clip.mp4"));
  const QString second = e.Clip(QStringLiteral("harbour.mp4"));

  // The first import puts My_Clip.flv into the project.
  e.h.interaction.Then(QStringList{first});
  WhenShown<TfrmVideoAdd>([](TfrmVideoAdd* dialog) {
    EXPECT_EQ(dialog->PageName(), u"Choose");
    EXPECT_TRUE(Child<QRadioButton>(dialog, "rbChooseQualityCompact")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(dialog, "rbOriginalSize")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "chkStoreVideosInArchive")->isHidden());
    Child<QCheckBox>(dialog, "cbCompleteAutoClose")->setChecked(true);
    Click(dialog, "bbChooseImport");
    // Auto-close: gone without the Complete page.
    EXPECT_FALSE(dialog->isVisible());
  });
  e.W().Action(QStringLiteral("acProjectAddItem"))->trigger();
  ASSERT_EQ(e.Titles(), QStringList{"My_Clip"});
  EXPECT_TRUE(e.W().Preferences().AutoCloseConvertionWindow);
  e.W().Preferences().AutoCloseConvertionWindow = false;

  // Both files: the collision asks, "Add as new item" answers.
  e.h.interaction.Then(QStringList{first, second});
  QString asked;
  QStringList pages;
  WhenShown<TfrmVideoAdd>([&](TfrmVideoAdd* dialog) {
    WhenShown<TfrmItemOverwriteConfirm>([&](TfrmItemOverwriteConfirm* confirm) {
      asked = Child<QLabel>(confirm, "lbMessage")->text();
      pages << dialog->PageName();
      Click(confirm, "btnAdd");
    });
    Click(dialog, "bbChooseImport");
    pages << dialog->PageName();
    EXPECT_EQ(Child<QLabel>(dialog, "lbProgressQuality")->text(), u"Quality - Compact");
    EXPECT_EQ(Child<QLabel>(dialog, "lbProgressCount")->text(), u"2 of 2 file(s)");
    EXPECT_EQ(Child<QLabel>(dialog, "lblProgressDimension")->text(), u"320x240");
    Click(dialog, "btnCompleteClose");
  });
  e.W().Action(QStringLiteral("acProjectAddItem"))->trigger();
  EXPECT_EQ(asked, u"Item with filename \"My_Clip.flv\" already exists in project. Overwrite?");
  EXPECT_EQ(pages, (QStringList{"Progress", "Complete"}));
  EXPECT_EQ(e.Titles(), (QStringList{"My_Clip", "My_Clip(2)", "harbour"}));
  const QString video = Folders().WorkingVideoFolder;
  EXPECT_TRUE(QFileInfo(video + QStringLiteral("My_Clip.flv")).size() > 0);
  EXPECT_TRUE(QFileInfo(video + QStringLiteral("My_Clip(2).flv")).size() > 0);
  EXPECT_TRUE(QFileInfo(video + QStringLiteral("harbour.flv")).size() > 0);
  EXPECT_FALSE(QFileInfo::exists(video + QStringLiteral("zembra.flv")));
  EXPECT_EQ(e.Project().Videos.Items(1)->Url, u"Video/My_Clip(2).flv");
  EXPECT_EQ(e.Project().Videos.Items(1)->Width, 320);
  // The rows of this import are selected, the playlist shows all three.
  EXPECT_EQ(e.W().PlaylistView()->rowCount(), 3);
  EXPECT_EQ(e.SelectedPlaylistRows(), (QList<int>{1, 2}));
  EXPECT_TRUE(e.Project().Modified);
  EXPECT_EQ(e.h.ErrorCount(), 0);
}

// Abort while the second of three files is on its way: the first stays imported, the rest
// does not arrive, the window closes and leaves no scratch file.
TEST(ImportWindow, AbortDuringAMultiFileImport) {
  Editor e;
  const QStringList files = {e.Clip(QStringLiteral("one.mp4"), 1.0), e.Clip(QStringLiteral("two.mp4"), 6.0, 640, 480),
                             e.Clip(QStringLiteral("three.mp4"), 1.0)};
  e.h.interaction.Then(files).Then(false).Then(true);  // the file list; Abort asked twice: No, Yes
  bool closed = false;
  WhenShown<TfrmVideoAdd>([&](TfrmVideoAdd* dialog) {
    auto* watch = new QTimer(dialog);
    int clicks = 0;
    QObject::connect(watch, &QTimer::timeout, dialog, [dialog, watch, &clicks] {
      if (!Child<QLabel>(dialog, "lbProgressCount")->text().startsWith(QStringLiteral("2 of 3"))) return;
      dialog->AbortButton()->click();
      if (++clicks == 2) watch->stop();
    });
    watch->start(10);
    Click(dialog, "bbChooseImport");
    closed = !dialog->isVisible();
    EXPECT_TRUE(dialog->Result().Aborted);
  });
  e.W().Action(QStringLiteral("acProjectAddItem"))->trigger();
  EXPECT_TRUE(closed);
  const auto asked = e.h.interaction.EventsOf(QStringLiteral("YesNo"));
  ASSERT_EQ(asked.size(), 2);
  EXPECT_EQ(asked[0].text, u"This will cancel convertion and restore all files.\r\nAre you sure to abort?");
  EXPECT_EQ(e.Titles(), QStringList{"one"});
  const QString video = Folders().WorkingVideoFolder;
  EXPECT_FALSE(QFileInfo::exists(video + QStringLiteral("two.flv")));
  EXPECT_FALSE(QFileInfo::exists(video + QStringLiteral("three.flv")));
  EXPECT_FALSE(QFileInfo::exists(video + QStringLiteral("zembra.flv")));
  EXPECT_EQ(e.h.ErrorCount(), 0);
}

// The other playlist commands through their windows: a remote video, its order, the details
// window, and a thumbnail captured from the mini player and deleted again.
TEST(PlaylistWindows, RemoteItemOrderDetailsAndThumbnail) {
  WindowHarness h(true, {{QStringLiteral("welcome.flv"), QStringLiteral("Welcome"), 2, 1000}});
  h.Start({}, false);
  ui::AttachWindows(*h.window);
  h.NewProject(QStringLiteral("Trip"));
  ui::TfrmMain& w = *h.window;
  TvpProject& project = *w.Project();
  ASSERT_EQ(project.Videos.Count(), 1);

  // Windows for the user to work in never open under the wait cursor.
  const auto waiting = [] {
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
  };
  WhenShown<TfrmVideoAddRemote>([&](TfrmVideoAddRemote* dialog) {
    EXPECT_FALSE(waiting());
    dialog->Field("edTitle")->setText(QStringLiteral("Web clip"));
    dialog->Field("edComment")->setText(QStringLiteral("From the web"));
    dialog->Field("edVideoUrl")->setText(QStringLiteral("http://example.com/clip.flv"));
    Click(dialog, "btnOK");
  });
  w.Action(QStringLiteral("acProjectAddRemoteItem"))->trigger();
  ASSERT_EQ(project.Videos.Count(), 2);
  const TvpVideoItem* remote = project.Videos.Items(1);
  EXPECT_TRUE(remote->VideoRemote);
  EXPECT_EQ(remote->Url, u"http://example.com/clip.flv");
  EXPECT_EQ(remote->Id, 2);
  EXPECT_EQ(w.PlaylistView()->rowCount(), 2);

  // Move Up brings it first, renumbered and still selected.
  h.Select(w.PlaylistView(), {1});
  w.Action(QStringLiteral("acProjectMoveUp"))->trigger();
  EXPECT_EQ(project.Videos.Items(0)->Title, u"Web clip");
  EXPECT_EQ(project.Videos.Items(0)->Id, 1);
  EXPECT_EQ(project.Videos.Items(1)->Title, u"Welcome");
  ASSERT_EQ(w.PlaylistView()->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(w.PlaylistView()->selectionModel()->selectedRows()[0].row(), 0);

  // Details of the remote item: its address as the name, its place in the playlist.
  h.Select(w.PlaylistView(), {0});
  bool detailed = false;
  WhenShown<TfrmVideoDetails>([&](TfrmVideoDetails* details) {
    EXPECT_FALSE(waiting());
    EXPECT_EQ(details->windowTitle(), u"More About Video Item");
    EXPECT_EQ(details->Value("lblTitle"), u"Web clip");
    EXPECT_EQ(details->Value("lblFileNameValue"), u"http://example.com/clip.flv");
    EXPECT_EQ(details->Value("lblPlayingOrderValue"), u"#1");
    EXPECT_FALSE(details->ThumbnailShown());
    detailed = true;
    Click(details, "btnOk");
  });
  Click(&w, "btnItemDetails");
  EXPECT_TRUE(detailed);

  // A thumbnail of the local item from the mini player's picture, beside its video.
  h.Select(w.PlaylistView(), {1});
  ASSERT_EQ(w.ShownItem(), project.Videos.Items(1));
  ASSERT_FALSE(w.MiniPlayer().CurrentPicture().isNull());
  Click(&w, "btnCaptureThumbnail");
  const QString thumb = Folders().WorkingVideoFolder + QStringLiteral("welcome.jpg");
  EXPECT_EQ(project.Videos.Items(1)->Thumbs, u"Video/welcome.jpg");
  const QImage saved(thumb);
  EXPECT_EQ(saved.size(), QSize(160, 120));
  EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("edItemThumb"))->text(), u"Video/welcome.jpg");
  WhenShown<TfrmVideoDetails>([&](TfrmVideoDetails* details) {
    EXPECT_TRUE(details->ThumbnailShown());
    EXPECT_EQ(details->Value("lblFrameSizeValue"), u"160 x 120 pixels");
    Click(details, "btnOk");
  });
  Click(&w, "btnItemDetails");
  Click(&w, "btnDeleteThumb");
  EXPECT_FALSE(QFileInfo::exists(thumb));
  EXPECT_TRUE(project.Videos.Items(1)->Thumbs.isEmpty());
  EXPECT_EQ(h.ErrorCount(), 0);
}

// Between the playlist and the archive: "Add To Archive" with a name already there answered
// "Add as new item" in the collision window, "Add To Project", a delete in the archive, and the
// archive following its folder when the preferences change it.
TEST(ArchiveWindows, CopyBothWaysDeleteAndRelocate) {
  WindowHarness h(true, {{QStringLiteral("welcome.flv"), QStringLiteral("Welcome"), 2, 1000}});
  WriteVideoIndex(h.archiveFolder, QStringLiteral("VideoArchive.xml"),
                  {{QStringLiteral("welcome.flv"), QStringLiteral("Old welcome"), 3, 2000},
                   {QStringLiteral("lighthouse.flv"), QStringLiteral("Lighthouse"), 4, 3000}});
  TempDir moved;
  ui::TWindowDialogs dialogs;
  dialogs.Preferences = [&](TvpPreferences& p) {
    p.VideoArchivePath = moved.Path() + QStringLiteral("archive/");
    return true;
  };
  h.Start(std::move(dialogs), false);
  ui::AttachWindows(*h.window);
  h.NewProject(QStringLiteral("Trip"));
  ui::TfrmMain& w = *h.window;
  ASSERT_EQ(w.Archive().Videos.Count(), 2);

  h.Select(w.PlaylistView(), {0});
  QString asked;
  WhenShown<TfrmItemOverwriteConfirm>([&](TfrmItemOverwriteConfirm* confirm) {
    asked = Child<QLabel>(confirm, "lbMessage")->text();
    Click(confirm, "btnAdd");
  });
  w.Action(QStringLiteral("acProjectAddToArchive"))->trigger();
  EXPECT_EQ(asked, u"Item with filename \"welcome.flv\" already exists in Video Archive. Overwrite?");
  ASSERT_EQ(w.Archive().Videos.Count(), 3);
  EXPECT_EQ(w.Archive().Videos.Items(2)->Url, u"welcome(2).flv");
  EXPECT_TRUE(QFileInfo::exists(h.archiveFolder + QStringLiteral("welcome(2).flv")));
  EXPECT_EQ(w.ArchiveView()->rowCount(), 3);

  // Lighthouse into the project: the editor page shows it selected.
  w.ShowPage(ui::TfrmMain::Page::Archive);
  h.Select(w.ArchiveView(), {1});
  w.Action(QStringLiteral("acArchiveAddToProject"))->trigger();
  EXPECT_EQ(w.CurrentPage(), ui::TfrmMain::Page::Editor);
  ASSERT_EQ(w.Project()->Videos.Count(), 2);
  EXPECT_EQ(w.Project()->Videos.Items(1)->Url, u"Video/lighthouse.flv");
  EXPECT_TRUE(QFileInfo::exists(Folders().WorkingVideoFolder + QStringLiteral("lighthouse.flv")));

  // Delete the old welcome from the archive, after the question.
  w.ShowPage(ui::TfrmMain::Page::Archive);
  h.Select(w.ArchiveView(), {0});
  h.interaction.Then(true);
  w.Action(QStringLiteral("acArchiveDelete"))->trigger();
  EXPECT_EQ(h.interaction.EventsOf(QStringLiteral("YesNo")).value(0).text, u"Delete video \"Old welcome\" in Video Archive?");
  ASSERT_EQ(w.Archive().Videos.Count(), 2);
  EXPECT_FALSE(QFileInfo::exists(h.archiveFolder + QStringLiteral("welcome.flv")));

  // A new archive folder: asked, the videos move, the index is written there.
  h.interaction.Then(true);
  w.Action(QStringLiteral("acToolsPreference"))->trigger();
  const QString target = moved.Path() + QStringLiteral("archive/");
  EXPECT_EQ(h.interaction.EventsOf(QStringLiteral("YesNo")).value(1).text,
            u"Video Archive directory was changed. Move files to new location?");
  EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("lighthouse.flv")));
  EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("welcome(2).flv")));
  EXPECT_FALSE(QFileInfo::exists(h.archiveFolder + QStringLiteral("lighthouse.flv")));
  EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("VideoArchive.xml")));
  EXPECT_EQ(w.Archive().Videos.Count(), 2);
  EXPECT_EQ(w.ArchiveView()->rowCount(), 2);
  EXPECT_EQ(h.ErrorCount(), 0);
}

// An archive on a disk that fills up: "Add To Archive" shows the file and the reason, and the
// archive view shows the item copied before it.
TEST(ArchiveWindows, AFullDiskIsReportedWithTheFileItCouldNotWrite) {
  SmallDisk full(192 * 1024);
  if (!full.Mounted()) GTEST_SKIP() << full.Why();
  WindowHarness h(true, {{QStringLiteral("welcome.flv"), QStringLiteral("Welcome"), 2, 1000}});
  h.Start({}, false);
  ui::AttachWindows(*h.window);
  h.NewProject(QStringLiteral("Trip"));
  ui::TfrmMain& w = *h.window;
  w.Preferences().VideoArchivePath = full.Path();
  QFile big(Folders().WorkingVideoFolder + QStringLiteral("big.flv"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  big.write(QByteArray(512 * 1024, 'v'));
  big.close();
  TvpVideoItem* item = w.Project()->Videos.FindOrAdd(2);
  item->Title = QStringLiteral("Big");
  item->Url = QStringLiteral("Video/big.flv");
  w.FillPlaylistView(w.Project()->Videos);

  h.Select(w.PlaylistView(), {0, 1});
  w.Action(QStringLiteral("acProjectAddToArchive"))->trigger();
  ASSERT_EQ(h.ErrorCount(), 1);
  EXPECT_EQ(h.interaction.EventsOf(QStringLiteral("Error"))[0].text,
            QStringLiteral("Cannot write file \"%1big.flv\": No space left on device").arg(full.Path()));
  EXPECT_EQ(w.ArchiveView()->rowCount(), 1);
  EXPECT_EQ(w.Archive().Videos.Items(0)->Url, u"welcome.flv");
}

// Moving the archive to a disk too small for it: the videos that fit move, and since the item of
// the one that stays behind leaves the view, a warning says which file stayed and why.
TEST(ArchiveWindows, MovingTheArchiveToATooSmallDiskWarnsWhatStayedBehind) {
  SmallDisk small(128 * 1024);
  if (!small.Mounted()) GTEST_SKIP() << small.Why();
  WindowHarness h(true);
  WriteVideoIndex(h.archiveFolder, QStringLiteral("VideoArchive.xml"),
                  {{QStringLiteral("welcome.flv"), QStringLiteral("Welcome"), 2, 1000}});
  QFile big(h.archiveFolder + QStringLiteral("big.flv"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  big.write(QByteArray(512 * 1024, 'v'));
  big.close();
  TvpVideoArchive index;
  index.LoadFromFile(h.archiveFolder + QStringLiteral("VideoArchive.xml"));
  TvpVideoItem* entry = index.Videos.FindOrAdd(2);
  entry->Title = QStringLiteral("Big");
  entry->Url = QStringLiteral("big.flv");
  index.SaveToFile(h.archiveFolder + QStringLiteral("VideoArchive.xml"));
  ui::TWindowDialogs dialogs;
  dialogs.Preferences = [&](TvpPreferences& p) {
    p.VideoArchivePath = small.Path();
    return true;
  };
  h.Start(std::move(dialogs), false);
  ui::AttachWindows(*h.window);
  ui::TfrmMain& w = *h.window;
  ASSERT_EQ(w.Archive().Videos.Count(), 2);

  h.interaction.Then(true);
  w.Action(QStringLiteral("acToolsPreference"))->trigger();
  const auto warnings = h.interaction.EventsOf(QStringLiteral("Warning"));
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_EQ(warnings[0].text, QStringLiteral("1 video(s) could not be moved and stay listed in \"%1\".\r\n"
                                             "Cannot write file \"%2big.flv\": No space left on device")
                                  .arg(h.archiveFolder, small.Path()));
  EXPECT_EQ(w.ArchiveView()->rowCount(), 1);
  EXPECT_TRUE(QFileInfo::exists(small.Path() + QStringLiteral("welcome.flv")));
  EXPECT_TRUE(QFileInfo::exists(h.archiveFolder + QStringLiteral("big.flv")));
  EXPECT_FALSE(QFileInfo::exists(small.Path() + QStringLiteral("big.flv")));
  EXPECT_EQ(h.ErrorCount(), 0);
}

// Names and titles come from the user's files and typing: a window shows them as they stand,
// never as markup ("<i>" in a file name, "<b>" in a title).
TEST(LibraryWindows, NamesAndTitlesShownAsTheyStand) {
  WindowHarness h(false);
  // What the label puts on screen: for markup the rendered text, otherwise the text itself.
  const auto shown = [](QLabel* label) {
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
    return label->selectedText().toStdString();
  };
  const QString question = QStringLiteral("Item with filename \"<i>clip</i>.flv\" already exists in project. Overwrite?");
  TfrmItemOverwriteConfirm confirm(question);
  EXPECT_EQ(shown(Child<QLabel>(&confirm, "lbMessage")), question.toStdString());

  TVideoDetails details;
  details.Title = QStringLiteral("<b>Intro</b> & more");
  details.Comment = QStringLiteral("<font color=red>shot</font> at dawn");
  details.FileName = QStringLiteral("<u>intro</u>.flv");
  TfrmVideoDetails window(details, {});
  EXPECT_EQ(shown(Child<QLabel>(&window, "lblTitle")), details.Title.toStdString());
  EXPECT_EQ(shown(Child<QLabel>(&window, "lblComment")), details.Comment.toStdString());
  EXPECT_EQ(shown(Child<QLabel>(&window, "lblFileNameValue")), details.FileName.toStdString());
}

// The quality and the size are two separate choices: picking one never clears the other.
TEST(ImportWindow, QualityAndSizeChosenIndependently) {
  WindowHarness h(false);
  TImportRequest request;
  request.TargetFolder = QDir::tempPath() + u'/';
  request.Quality = TQualityPreset::Best;
  TfrmVideoAdd dialog(request, false, h.interaction, {});
  dialog.show();
  Child<QRadioButton>(&dialog, "rbOriginal50Size")->click();
  Child<QRadioButton>(&dialog, "rbChooseQualityCustom")->click();
  Child<QRadioButton>(&dialog, "rbOriginal25Size")->click();
  EXPECT_TRUE(Child<QRadioButton>(&dialog, "rbChooseQualityCustom")->isChecked());
  EXPECT_FALSE(Child<QRadioButton>(&dialog, "rbChooseQualityBest")->isChecked());
  EXPECT_TRUE(Child<QRadioButton>(&dialog, "rbOriginal25Size")->isChecked());
  for (const char* other : {"rbOriginalSize", "rbOriginal75Size", "rbOriginal50Size"})
    EXPECT_FALSE(Child<QRadioButton>(&dialog, other)->isChecked()) << other;
  EXPECT_TRUE(Child<QPushButton>(&dialog, "bbChooseImport")->isEnabled());
  const TImportRequest chosen = dialog.Request();
  ASSERT_TRUE(chosen.Quality.has_value());
  EXPECT_EQ(*chosen.Quality, TQualityPreset::Custom);
  EXPECT_EQ(chosen.SizeFactor, 0.25);
}
