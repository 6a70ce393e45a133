// The real main window, offscreen, over a real project made from a test template.

#include "UiFixture.h"
#include "WindowDriver.h"
#include "app/Languages.h"
#include "core/Error.h"
#include "ftp/FtpAccount.h"
#include "core/Helpers.h"
#include "core/Preferences.h"
#include "core/Zip.h"
#include "model/Project.h"
#include "media/Library.h"
#include "ui/MainWindow.h"
#include "ui/MiniPlayer.h"
#include "ui/ProgressWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QDragEnterEvent>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

using namespace brivo;
using namespace brivo::test;
using brivo::ui::TfrmMain;

namespace {

const QList<TestVideo> FourVideos = {
    {QStringLiteral("one.flv"), QStringLiteral("One"), 1000, 1048576},
    {QStringLiteral("two.flv"), QStringLiteral("Two"), 1000, 2 * 1048576},
    {QStringLiteral("three.flv"), QStringLiteral("Three"), 1000, 1048576},
    {QStringLiteral("four.flv"), QStringLiteral("Four"), 725, 1048576 / 2},
};

// Looks the action up by its object name through the window and reads its enabled state; tests use
// this to check which commands the window's state rules turn on.
bool Enabled(TfrmMain& w, const char* action) { return w.Action(QString::fromLatin1(action))->isEnabled(); }

// Finds a label among the window's children by object name; the tests read texts and enabled
// states through it.
QLabel* Label(TfrmMain& w, const char* name) { return w.findChild<QLabel*>(QString::fromLatin1(name)); }
// Counts whole selected rows through the view's selection model rather than selected cells, so a
// multi-column row counts once.
int SelectedCount(QTableWidget* view) { return int(view->selectionModel()->selectedRows().size()); }
QLineEdit* Edit(TfrmMain& w, const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); }

}  // namespace

// With no templates available, New and the wizard's Create are off while Open, Exit and the
// archive stay usable, and the window shows empty project texts.
TEST(MainWindow, WithoutTemplatesNewAndCreateAreDisabledAndTheWindowShowsNoProject) {
  WindowHarness h(false);
  QList<ui::TStartWizardRequest> requests;
  ui::TWindowDialogs dialogs;
  // Records every wizard request and answers with a default result, so the window stays up with no
  // project.
  dialogs.StartWizard = [&](const ui::TStartWizardRequest& r) {
    requests << r;
    return ui::TStartWizardResult{};
  };
  h.Start(dialogs);
  TfrmMain& w = *h.window;
  // The wizard opens through a posted request, after the window is up.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !requests.isEmpty(); }, 2000));
  // CreateEnabled mirrors New: with nothing to create from, the wizard is told to offer no Create.
  EXPECT_FALSE(requests.first().CreateEnabled);
  EXPECT_FALSE(Enabled(w, "acFileNew"));
  EXPECT_TRUE(Enabled(w, "acFileOpen"));
  EXPECT_TRUE(Enabled(w, "acFileExit"));
  // Every command here needs an open project; the name is streamed so a failure shows which one
  // was on.
  for (const char* name : {"acFileSave", "acFileSaveAs", "acFileClose", "acFilePublish", "acFileUpdatePlayer",
                           "acViewPreviewProject", "acProjectAddItem", "acProjectSettings", "acProjectMoveUp",
                           "acFileOpenRecent", "acArchiveAdd"})
    EXPECT_FALSE(Enabled(w, name)) << name;
  EXPECT_FALSE(w.PlaylistView()->isEnabled());
  // The archive view does not depend on a project, so it stays enabled while the playlist is off.
  EXPECT_TRUE(w.ArchiveView()->isEnabled());

  EXPECT_EQ(w.windowTitle(), u"Brivo Flash Video Player");
  EXPECT_EQ(Label(w, "lblPlayerSizeValue")->text(), u"0 x 0");
  // An empty summary still shows every unit, with zero counts, size and time.
  EXPECT_EQ(Label(w, "lblSummaryValue")->text(), u"Total 0 Videos, 0.0 MB, 0 min 0 sec");
  EXPECT_FALSE(Label(w, "lblPlayerSizeValue")->isEnabled());
  EXPECT_FALSE(Label(w, "lblSummaryValue")->isEnabled());
  EXPECT_FALSE(Edit(w, "edProjectTitle")->isEnabled());
  EXPECT_TRUE(w.StatusText().isEmpty());
  EXPECT_EQ(Label(w, "lblTabHint")->text(), u"Manage videos and configure your player in Project Editor.");

  // The FTP account file is laid out with its defaults on the first start.
  // It is written with the mode the upload uses, so the dialog shows "Active" too.
  EXPECT_EQ(FtpAccountFilePath(), Folders().ProgramFolder + QStringLiteral("BrivoFlashVideoPlayer.ini"));
  // Loading the file written at start gives exactly a default account, so nothing but defaults was
  // stored.
  EXPECT_EQ(LoadFtpAccount(FtpAccountFilePath(), false), TFtpAccount());
  EXPECT_EQ(w.FtpDefaults(), TFtpAccount());

  // Commands that need a project do nothing without one, even through their shortcut.
  QTest::keyClick(w.PlaylistView(), Qt::Key_S, Qt::ControlModifier);
  w.Action(QStringLiteral("acProjectSettings"))->trigger();
  // Neither the Ctrl+S shortcut nor the direct trigger opened or created anything, and no error
  // box was raised.
  EXPECT_EQ(w.Project(), nullptr);
  EXPECT_EQ(h.ErrorCount(), 0);

  // "Language" offers the one checked "English", and choosing it again keeps it checked.
  auto* english = w.findChild<QAction*>(QStringLiteral("miLanguageEnglish"));
  ASSERT_NE(english, nullptr);
  english->trigger();
  EXPECT_TRUE(english->isChecked());
}

// Enabling is derived from the current page, whether a project is open and which playlist rows are
// selected.
TEST(MainWindow, EnablingFollowsProjectPageAndSelection) {
  WindowHarness h(true, FourVideos);
  h.Start();
  TfrmMain& w = *h.window;
  EXPECT_TRUE(Enabled(w, "acFileNew"));
  // Creates a project from the template; its four videos fill the playlist.
  h.NewProject();
  QTableWidget* list = w.PlaylistView();
  ASSERT_EQ(list->rowCount(), 4);
  EXPECT_TRUE(list->isEnabled());
  // The title bar appends the project title in brackets after the program name.
  EXPECT_EQ(w.windowTitle(), u"Brivo Flash Video Player  [My Player]");
  // A new project is modified: Save and the Save tool button are on.
  EXPECT_TRUE(Enabled(w, "acFileSave"));
  EXPECT_TRUE(w.findChild<QWidget*>(QStringLiteral("tbSave"))->isEnabled());

  struct Case {
    QList<int> rows;
    bool up, down, edit;
  };
  // Move Up is on only when the first row is not selected, Move Down only when the last row is
  // not; {0, 3} holds both ends, so both are off. Edit, Delete and Add to Archive need at least
  // one selected row.
  for (const Case& c : {Case{{0, 3}, false, false, true}, Case{{1, 2}, true, true, true}, Case{{0}, false, true, true},
                        Case{{3}, true, false, true}, Case{{}, false, false, false}}) {
    h.Select(list, c.rows);
    // The selected-row count is streamed as the failure message for the move checks.
    const std::string rows = QString::number(c.rows.size()).toStdString();
    EXPECT_EQ(Enabled(w, "acProjectMoveUp"), c.up) << rows;
    EXPECT_EQ(Enabled(w, "acProjectMoveDown"), c.down) << rows;
    EXPECT_EQ(Enabled(w, "acProjectEditItem"), c.edit);
    EXPECT_EQ(Enabled(w, "acProjectDeleteItem"), c.edit);
    EXPECT_EQ(Enabled(w, "acProjectAddToArchive"), c.edit);
    // The item submenu is enabled whenever any of its commands is.
    EXPECT_EQ(w.findChild<QMenu*>(QStringLiteral("miVideoItem"))->menuAction()->isEnabled(), c.up || c.down || c.edit);
  }

  // The archive page turns the project's editing commands off and the archive's on.
  h.Select(list, {1});
  w.ShowPage(TfrmMain::Page::Archive);
  EXPECT_FALSE(Enabled(w, "acProjectAddItem"));
  EXPECT_FALSE(Enabled(w, "acProjectEditItem"));
  EXPECT_FALSE(Enabled(w, "acProjectSettings"));
  EXPECT_TRUE(Enabled(w, "acArchiveAdd"));
  EXPECT_FALSE(Enabled(w, "acArchiveDelete"));
  EXPECT_TRUE(Enabled(w, "acFileClose"));
  EXPECT_TRUE(w.Action(QStringLiteral("acViewVideoArchive"))->isChecked());
  EXPECT_FALSE(w.Action(QStringLiteral("acViewProjectEditor"))->isChecked());
  EXPECT_EQ(Label(w, "lblTabHint")->text(), u"Store converted videos and reuse for projects in Video Archive");
  // Ctrl+Tab goes back to the editor, where the single selected row shows in the side panel.
  ASSERT_TRUE(w.ArchiveView()->hasFocus());
  QTest::keyClick(w.ArchiveView(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(w.CurrentPage(), TfrmMain::Page::Editor);
  EXPECT_TRUE(w.PlaylistView()->hasFocus());
  EXPECT_EQ(Label(w, "lblItemTitleBar")->text(), u"Two");
  // Ctrl+Tab toggles: from the editor it goes back to the archive page.
  QTest::keyClick(w.PlaylistView(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(w.CurrentPage(), TfrmMain::Page::Archive);
  EXPECT_EQ(h.ErrorCount(), 0);
}

// Checks the texts derived from a new project: player size, totals, header, skin, table cells, and
// the status for the selection.
TEST(MainWindow, ProjectTextsSummaryAndSelectionStatus) {
  WindowHarness h(true, FourVideos);
  h.Start();
  TfrmMain& w = *h.window;
  h.NewProject(QStringLiteral("Holiday"));
  EXPECT_EQ(Label(w, "lblPlayerSizeValue")->text(), u"100% x 280pixels");
  // 4 videos; 1 + 2 + 1 + 0.5 MB = 4.5 MB; 1000 × 3 + 725 = 3725 s = 62 min 5 sec.
  EXPECT_EQ(Label(w, "lblSummaryValue")->text(), u"Total 4 Videos, 4.5 MB, 62 min 5 sec");
  EXPECT_TRUE(Label(w, "lblSummaryValue")->isEnabled());
  EXPECT_EQ(Label(w, "lblHeaderTitle")->text(), u"Holiday");
  EXPECT_TRUE(Label(w, "lblHeaderPath")->text().isEmpty());
  EXPECT_FALSE(Label(w, "lblHeaderPath")->isEnabled());
  EXPECT_EQ(Label(w, "lblSkinId")->text(), u"ZEMBRA001");
  EXPECT_FALSE(Label(w, "imgSkin")->pixmap().isNull());

  // Cells: number, texts, hh:mm:ss, MB, file name, date, frame size.
  QTableWidget* list = w.PlaylistView();
  QStringList cells;
  // Reads every cell of row 3, the fourth video.
  for (int c = 0; c < list->columnCount(); ++c) cells << list->item(3, c)->text();
  // 725 s shows as 00:12:05 and 524288 bytes as 0.5 MB; column 6, the date, is left out of both
  // comparisons.
  EXPECT_EQ(cells.mid(0, 6), (QStringList{"4", "Four", "About Four", "00:12:05", "0.5 MB", "four.flv"}));
  EXPECT_EQ(cells.mid(7), (QStringList{"160", "120"}));

  // The first row is selected after creation and plays in the side panel.
  EXPECT_EQ(Label(w, "lblItemTitleBar")->text(), u"One");
  // A local item plays from the "Video/" subfolder of the working folder, joined with its file
  // name.
  EXPECT_EQ(w.MiniPlayer().VideoPath(), Folders().WorkingFolder + QStringLiteral("Video/one.flv"));
  EXPECT_TRUE(w.MiniPlayer().IsLoaded());
  EXPECT_EQ(w.StatusText(), u"1 items selected");

  // With two rows selected the side panel has no single item: the title bar and title edit are
  // empty, the player unloads and thumbnail capture is off.
  h.Select(list, {1, 2});
  EXPECT_EQ(w.StatusText(), u"2 items selected");
  EXPECT_TRUE(Label(w, "lblItemTitleBar")->text().isEmpty());
  EXPECT_FALSE(Edit(w, "edItemTitle")->isEnabled());
  EXPECT_TRUE(Edit(w, "edItemTitle")->text().isEmpty());
  EXPECT_FALSE(w.MiniPlayer().IsLoaded());
  EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("btnCaptureThumbnail"))->isEnabled());

  // A remote item shows its whole address and is played as it stands.
  TvpVideoItem* remote = w.Project()->Videos.FindOrAdd(5);
  remote->Title = QStringLiteral("Remote");
  remote->Url = QStringLiteral("http://media.example.com/videos/remote clip.flv");
  remote->VideoRemote = true;
  // Refills the table from the model so the added item shows as a row.
  w.FillPlaylistView(w.Project()->Videos);
  // Column 5 holds the file name for local items; a remote item shows its whole URL there instead.
  EXPECT_EQ(list->item(4, 5)->text(), u"http://media.example.com/videos/remote clip.flv");
  // The remote URL is returned unchanged, space included, and not joined to the working folder.
  EXPECT_EQ(w.VideoPathOf(list, 4), u"http://media.example.com/videos/remote clip.flv");
  EXPECT_EQ(h.ErrorCount(), 0);
}

// Saving and then reopening leave the project unmodified; only user edits in the project fields
// mark it.
TEST(MainWindow, TypingMarksTheProjectModifiedButLoadingDoesNot) {
  WindowHarness h(true, FourVideos);
  h.Start();
  TfrmMain& w = *h.window;
  h.NewProject(QStringLiteral("Typed"));
  const QString file = h.folders.Root().Path() + QStringLiteral("typed.vpz");
  // Queues the path as the answer to the next file dialog.
  h.interaction.Then(file);
  w.Action(QStringLiteral("acFileSave"))->trigger();  // no path yet: Save As asks for one
  ASSERT_TRUE(QFileInfo::exists(file));
  // After saving, Modified is cleared and Save turns off until the next edit.
  EXPECT_FALSE(w.Project()->Modified);
  EXPECT_FALSE(Enabled(w, "acFileSave"));
  // Once the project has a file, the title bar shows the file name instead of the project title.
  EXPECT_EQ(w.windowTitle(), u"Brivo Flash Video Player  [typed.vpz]");
  // The saved project heads both recent menus.
  EXPECT_TRUE(Enabled(w, "acFileOpenRecent"));
  // Both the File menu's recent list and the popup list get the same single entry.
  for (const char* menu : {"miFileOpenRecent", "pmRecent"}) {
    const QList<QAction*> entries = w.findChild<QMenu*>(QString::fromLatin1(menu))->actions();
    ASSERT_EQ(entries.size(), 1) << menu;
    // A recent entry reads as the project title followed by its path in parentheses.
    EXPECT_EQ(entries.first()->text(), QStringLiteral("Typed (%1)").arg(file));
  }
  EXPECT_EQ(Label(w, "lblHeaderPath")->text(), QStringLiteral("(%1)").arg(file));

  // Opening fills the edits without marking anything.
  w.Action(QStringLiteral("acFileClose"))->trigger();
  ASSERT_EQ(w.Project(), nullptr);
  EXPECT_TRUE(Edit(w, "edProjectTitle")->text().isEmpty());
  // The same path is queued again, this time for the Open dialog.
  h.interaction.Then(file);
  w.Action(QStringLiteral("acFileOpen"))->trigger();
  ASSERT_NE(w.Project(), nullptr);
  EXPECT_EQ(Edit(w, "edProjectTitle")->text(), u"Typed");
  EXPECT_EQ(Edit(w, "edProjectAuthor")->text(), u"Ann Author");
  EXPECT_FALSE(w.Project()->Modified);
  EXPECT_FALSE(Enabled(w, "acFileSave"));
  EXPECT_TRUE(w.findChild<QWidget*>(QStringLiteral("tbSave"))->isEnabled());  // Save As remains

  // The key is typed at the end of the filled text, so "Typed" becomes "Typedx"; the model title
  // and the header follow at once.
  QTest::keyClick(Edit(w, "edProjectTitle"), Qt::Key_X);
  EXPECT_TRUE(w.Project()->Modified);
  EXPECT_TRUE(Enabled(w, "acFileSave"));
  EXPECT_EQ(w.Project()->Title(), u"Typedx");
  EXPECT_EQ(Label(w, "lblHeaderTitle")->text(), u"Typedx");

  // Clears the flag and refreshes the actions so the next check shows that the author edit alone
  // turns Save back on.
  w.Project()->Modified = false;
  w.UpdateActionStates();
  QTest::keyClicks(Edit(w, "edProjectAuthor"), QStringLiteral("!"));
  // The author edit writes to the player's text settings, not to a separate project field.
  EXPECT_EQ(w.Project()->Player.Settings.Text.Author, u"Ann Author!");
  EXPECT_TRUE(Enabled(w, "acFileSave"));
  EXPECT_EQ(h.ErrorCount(), 0);
}

// Insert and Delete are bound to the add and delete commands only while a list has focus;
// otherwise the keys stay with the focused edit.
TEST(MainWindow, InsertAndDeleteAreShortcutsOnlyWhileAListHasFocus) {
  WindowHarness h(true, FourVideos);
  QList<bool> imports;
  ui::TWindowDialogs dialogs;
  // Records only the toArchive flag of each import request, to tell which list asked.
  dialogs.ImportVideos = [&](bool toArchive, const QStringList&) { imports << toArchive; };
  h.Start(dialogs);
  TfrmMain& w = *h.window;
  h.NewProject();
  // The window has to be active for focus changes and shortcuts to reach it.
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

  QLineEdit* title = Edit(w, "edProjectTitle");
  title->setFocus();
  // With an edit focused, Insert reaches no command and no import starts.
  QTest::keyClick(title, Qt::Key_Insert);
  EXPECT_TRUE(imports.isEmpty());
  EXPECT_TRUE(w.Action(QStringLiteral("acProjectAddItem"))->shortcut().isEmpty());

  w.PlaylistView()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.PlaylistView()->hasFocus(); }, 1000));
  // Focusing the playlist assigns the key shortcuts to its commands.
  EXPECT_EQ(w.Action(QStringLiteral("acProjectAddItem"))->shortcut(), QKeySequence(Qt::Key_Insert));
  EXPECT_EQ(w.Action(QStringLiteral("acProjectDeleteItem"))->shortcut(), QKeySequence(Qt::Key_Delete));
  QTest::keyClick(w.PlaylistView(), Qt::Key_Insert);
  // Insert in the playlist imports into the project, so toArchive is false.
  EXPECT_EQ(imports, QList<bool>{false});

  // Leaving the list takes the keys back: Delete in the title edit deletes a letter.
  title->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return title->hasFocus(); }, 1000));
  EXPECT_TRUE(w.Action(QStringLiteral("acProjectDeleteItem"))->shortcut().isEmpty());
  // With the cursor at 0, Delete removes the first letter: "My Player" becomes "y Player".
  title->setCursorPosition(0);
  QTest::keyClick(title, Qt::Key_Delete);
  EXPECT_EQ(title->text(), u"y Player");

  w.ShowPage(TfrmMain::Page::Archive);  // focuses the archive list
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.ArchiveView()->hasFocus(); }, 1000));
  // Insert in the archive list starts an archive import, so the flag is true.
  QTest::keyClick(w.ArchiveView(), Qt::Key_Insert);
  EXPECT_EQ(imports, (QList<bool>{false, true}));
  EXPECT_EQ(h.ErrorCount(), 0);
}

// After a command refills the playlist, the list keeps focus, so a second Delete still reaches the
// command.
TEST(MainWindow, AListKeepsTheKeyboardAcrossARefillSoDeleteWorksAgain) {
  WindowHarness h(true, FourVideos);
  h.Start();
  TfrmMain& w = *h.window;
  h.NewProject();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  int deletes = 0;
  // As the playlist commands do: the list is refilled after the change.
  w.SetCommand(QStringLiteral("acProjectDeleteItem"), [&] {
    ++deletes;
    w.FillPlaylistView(w.Project()->Videos);
    w.PlaylistView()->selectRow(0);
  });
  QTableWidget* list = w.PlaylistView();
  list->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->hasFocus(); }, 1000));
  h.Select(list, {0});
  // Delete goes through the focus-bound shortcut, which runs the replaced command once.
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(deletes, 1);
  EXPECT_TRUE(list->hasFocus());
  // The second key goes to whatever widget now has focus (the list if none), so the count shows
  // the shortcut is still bound.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : list, Qt::Key_Delete);
  EXPECT_EQ(deletes, 2);
  EXPECT_EQ(h.ErrorCount(), 0);
}

// At start, index entries whose video file is missing are dropped and the index is rewritten; the
// archive page status shows totals.
TEST(MainWindow, VanishedArchiveFilesAreDroppedAtStartAndTheArchiveStatusShowsTotals) {
  WindowHarness h(true);
  // Writes an index with three entries; the next line deletes one file so its entry no longer
  // matches anything on disk.
  WriteVideoIndex(h.archiveFolder, QStringLiteral("VideoArchive.xml"),
                  {{QStringLiteral("a.flv"), QStringLiteral("A"), 3000, 1048576},
                   {QStringLiteral("gone.flv"), QStringLiteral("Gone"), 50, 1048576},
                   {QStringLiteral("c.flv"), QStringLiteral("C"), 725, 1048576 / 2}});
  ASSERT_TRUE(QFile::remove(h.archiveFolder + QStringLiteral("gone.flv")));
  h.Start();
  TfrmMain& w = *h.window;
  QTableWidget* archive = w.ArchiveView();
  // Only the two entries with files remain, keeping their order.
  ASSERT_EQ(archive->rowCount(), 2);
  EXPECT_EQ(archive->item(0, 0)->text(), u"A");
  EXPECT_EQ(archive->item(1, 0)->text(), u"C");
  // In the archive view the file name is in column 4, one column left of its place in the
  // playlist.
  EXPECT_EQ(archive->item(1, 4)->text(), u"c.flv");
  // The index on disk no longer lists the vanished file, and the rest are renumbered.
  TvpVideoArchive stored;
  // Reloads the index from disk to check what start-up wrote back.
  stored.LoadFromFile(h.archiveFolder + QStringLiteral("VideoArchive.xml"));
  ASSERT_EQ(stored.Videos.Count(), 2);
  EXPECT_EQ(stored.Videos.Items(1)->Url, u"c.flv");
  // The entry for c.flv moves from id 3 to id 2 once gone.flv is dropped.
  EXPECT_EQ(stored.Videos.Items(1)->Id, 2);

  EXPECT_TRUE(w.StatusText().isEmpty());  // the editor page shows, without a project
  w.ShowPage(TfrmMain::Page::Archive);
  // 1 + 0.5 MB = 1.5MB and 3000 + 725 = 3725 s = 1h2m5s, shown only while the archive page is
  // current.
  EXPECT_EQ(w.StatusText(), u"Total 2 videos of 1.5MB for 1h2m5s in Archive");
  // Its first row was selected at start: the side panel plays it from the archive folder.
  EXPECT_EQ(Label(w, "lblItemTitleBar")->text(), u"A");
  // An archive item plays from the archive folder joined with its file name.
  EXPECT_EQ(w.MiniPlayer().VideoPath(), h.archiveFolder + QStringLiteral("a.flv"));
  EXPECT_TRUE(Enabled(w, "acArchiveDelete"));
  EXPECT_FALSE(Enabled(w, "acArchiveAddToProject"));  // no project

  // Applying a new title rewrites the row and the archive index.
  QLineEdit* edit = Edit(w, "edItemTitle");
  // Return in the title edit applies the text; the row, the side panel and the index on disk all
  // change.
  edit->setText(QStringLiteral("Renamed A"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(archive->item(0, 0)->text(), u"Renamed A");
  EXPECT_EQ(Label(w, "lblItemTitleBar")->text(), u"Renamed A");
  stored.LoadFromFile(h.archiveFolder + QStringLiteral("VideoArchive.xml"));
  EXPECT_EQ(stored.Videos.Items(0)->Title, u"Renamed A");
  EXPECT_EQ(h.ErrorCount(), 0);
}

// A truncated index raises one error at start; the archive starts empty and the bad file is
// renamed so later saves cannot overwrite it.
TEST(MainWindow, ABrokenArchiveIndexIsReportedAndTheStartGoesOnWithoutOverwritingIt) {
  WindowHarness h(true);
  const QString index = h.archiveFolder + QStringLiteral("VideoArchive.xml");
  QFile file(index);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The XML stops in the middle of an element, so it cannot be parsed.
  file.write("<?xml version=\"1.0\"?><VideoArchive><Video Id=\"1\"");
  file.close();
  int wizards = 0;
  ui::TWindowDialogs dialogs;
  // Counting wizard calls lets the test wait until start-up has finished, since the wizard opens
  // last.
  dialogs.StartWizard = [&](const ui::TStartWizardRequest&) {
    ++wizards;
    return ui::TStartWizardResult{};
  };
  h.Start(dialogs);
  TfrmMain& w = *h.window;
  ASSERT_TRUE(QTest::qWaitFor([&] { return wizards > 0; }, 2000));
  // The broken index gives exactly one error, and start-up goes on to the wizard.
  EXPECT_EQ(h.ErrorCount(), 1);
  EXPECT_EQ(w.Archive().Videos.Count(), 0);
  EXPECT_EQ(w.ArchiveView()->rowCount(), 0);
  EXPECT_TRUE(Enabled(w, "acFileNew"));
  // The unreadable index moved aside, where the archive's next write cannot replace it.
  const QString kept = h.archiveFolder + QStringLiteral("VideoArchive.unreadable.xml");
  // The error message names the path the unreadable file was moved to.
  EXPECT_TRUE(h.interaction.EventsOf(QStringLiteral("Error")).first().text.contains(kept));
  EXPECT_EQ(ReadAll(kept), QByteArray("<?xml version=\"1.0\"?><VideoArchive><Video Id=\"1\""));
  // A separate library over the window's archive saves the index anew: the index is written again
  // while the moved file keeps its bytes.
  TvpLibrary library(w.Archive(), h.interaction);
  library.SetArchiveFolder(h.archiveFolder);
  library.SaveArchiveIndex();
  EXPECT_TRUE(QFileInfo::exists(index));
  EXPECT_EQ(ReadAll(kept), QByteArray("<?xml version=\"1.0\"?><VideoArchive><Video Id=\"1\""));
}

// Applying a side-panel field writes the item, updates its row and marks the project modified.
TEST(MainWindow, SidePanelEditsChangeThePlaylistItemAndMarkTheProject) {
  WindowHarness h(true, FourVideos);
  h.Start();
  TfrmMain& w = *h.window;
  h.NewProject();
  // Modified is cleared first so the flag set by Apply can be seen.
  w.Project()->Modified = false;
  h.Select(w.PlaylistView(), {2});
  QLineEdit* comments = Edit(w, "edItemComments");
  ASSERT_TRUE(comments->isEnabled());
  comments->setText(QStringLiteral("New words"));
  w.findChild<QPushButton*>(QStringLiteral("btnApplyComments"))->click();
  // Row 2 is item index 2, the third video; column 2 of the table shows its comment.
  EXPECT_EQ(w.Project()->Videos.Items(2)->Comment, u"New words");
  EXPECT_EQ(w.PlaylistView()->item(2, 2)->text(), u"New words");
  EXPECT_TRUE(w.Project()->Modified);
  // After Apply the edit keeps its text selected.
  EXPECT_EQ(comments->selectedText(), u"New words");
  // "Edit" puts the cursor into the title with its text selected.
  w.Action(QStringLiteral("acProjectEditItem"))->trigger();
  // Edit selects the whole title of the shown item, row 2's "Three".
  EXPECT_EQ(Edit(w, "edItemTitle")->selectedText(), u"Three");
}

// Closing a modified project asks Yes/No/Cancel: Cancel keeps window and project, No discards the
// project and lets the window close.
TEST(MainWindow, CancelOnCloseKeepsWindowAndProjectAndNoClosesBoth) {
  WindowHarness h(true, FourVideos);
  h.Start();
  TfrmMain& w = *h.window;
  h.NewProject(QStringLiteral("Keep me"));
  // Queues Cancel as the answer to the save question.
  h.interaction.Then(Answer::Cancel);
  // close() returns false because the window refused to close.
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  ASSERT_NE(w.Project(), nullptr);
  ASSERT_EQ(h.interaction.EventsOf(QStringLiteral("YesNoCancel")).size(), 1);
  // The question quotes the project title.
  EXPECT_EQ(h.interaction.EventsOf(QStringLiteral("YesNoCancel")).first().text, u"Save changes to project \"Keep me\" ?");
  // The window is enabled again once the question is answered.
  EXPECT_TRUE(w.centralWidget()->isEnabled());

  // No discards the changes without saving: the project closes and the player unloads.
  h.interaction.Then(Answer::No);
  EXPECT_TRUE(w.close());
  EXPECT_EQ(w.Project(), nullptr);
  EXPECT_FALSE(w.MiniPlayer().IsLoaded());
  EXPECT_EQ(h.ErrorCount(), 0);
}

TEST(MainWindow, ACoreErrorReachesTheErrorBoxAndTheWindowComesBack) {
  WindowHarness h(true);
  h.Start();
  TfrmMain& w = *h.window;
  // Writes a file whose content is not a valid archive, then queues it for the Open dialog.
  const QString broken = h.folders.Root().Write(QStringLiteral("broken.vpz"), "PK\x03\x04 not really a zip");
  h.interaction.Then(broken);
  w.Action(QStringLiteral("acFileOpen"))->trigger();
  // The failure raises one error, and no project is left open.
  EXPECT_EQ(h.ErrorCount(), 1);
  EXPECT_EQ(w.Project(), nullptr);
  // After the failure the window is restored: controls and menu enabled, no override cursor,
  // progress window hidden, and Close off since no project is open.
  EXPECT_TRUE(w.centralWidget()->isEnabled());
  EXPECT_TRUE(w.menuBar()->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(w.ProgressWindow().isVisible());
  EXPECT_FALSE(Enabled(w, "acFileClose"));
}

// Dropped files go to the import of the list they land on; the playlist takes drops only with an
// open project.
TEST(MainWindow, DroppedVideoFilesGoToTheImportOfTheirList) {
  WindowHarness h(true, FourVideos);
  QList<QPair<bool, QStringList>> imports;
  ui::TWindowDialogs dialogs;
  // Records the target flag and the file list of each import.
  dialogs.ImportVideos = [&](bool toArchive, const QStringList& files) { imports.append({toArchive, files}); };
  h.Start(dialogs);
  TfrmMain& w = *h.window;
  const QString video = h.folders.Root().Write(QStringLiteral("drop/clip.avi"), "x");

  // Sends a drag-enter to the view's viewport and, only if accepted, the drop; it returns whether
  // the enter was accepted.
  auto drop = [&](QTableWidget* view) {
    QMimeData data;
    // One local file and one remote URL; only the local file reaches the import.
    data.setUrls({QUrl::fromLocalFile(video), QUrl(QStringLiteral("http://example.com/x.flv"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    const bool accepted = enter.isAccepted();
    if (accepted) {
      QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(view->viewport(), &dropped);
      QApplication::processEvents();
    }
    return accepted;
  };
  // Without a project the playlist takes no drop; the archive always does.
  EXPECT_FALSE(drop(w.PlaylistView()));
  EXPECT_TRUE(drop(w.ArchiveView()));
  h.NewProject();
  EXPECT_TRUE(drop(w.PlaylistView()));
  // Two accepted drops: first the archive (true), then the playlist (false).
  ASSERT_EQ(imports.size(), 2);
  EXPECT_TRUE(imports[0].first);
  EXPECT_FALSE(imports[1].first);
  // The remote URL was left out, and only the local file was passed on.
  EXPECT_EQ(imports[1].second, QStringList{video});
}

TEST(MainWindow, TheArchivePagesAddButtonReportsAFailingImport) {
  WindowHarness h(true);
  int imports = 0;
  ui::TWindowDialogs dialogs;
  // The import throws, to check that the Add button reports the failure instead of letting it
  // escape.
  dialogs.ImportVideos = [&](bool toArchive, const QStringList&) {
    ++imports;
    EXPECT_TRUE(toArchive);
    throw Error(QStringLiteral("archive folder is not writable"));
  };
  h.Start(dialogs);
  TfrmMain& w = *h.window;
  w.Action(QStringLiteral("acViewVideoArchive"))->trigger();
  auto* add = w.findChild<QPushButton*>(QStringLiteral("btnArchiveAddVideos"));
  ASSERT_NE(add, nullptr);
  add->click();
  // The import ran once, its Error became one error box, and the window was enabled again.
  EXPECT_EQ(imports, 1);
  EXPECT_EQ(h.ErrorCount(), 1);
  EXPECT_TRUE(w.centralWidget()->isEnabled());
}

// A replaced command runs only when its enabling rule allows it, and while it runs the window is
// busy: no re-entry, no close, controls off and a wait cursor.
TEST(MainWindow, AttachedCommandsRunThroughTheGuardOnlyWhenTheirRuleAllows) {
  WindowHarness h(true, FourVideos);
  int skinCalls = 0;
  ui::TWindowDialogs dialogs;
  // The gallery receives the one template and the current index 0, and returns 0, so the same skin
  // is chosen again.
  dialogs.SkinGallery = [&](const TvpTemplateList& templates, int index) -> std::optional<int> {
    ++skinCalls;
    EXPECT_EQ(templates.Count(), 1);
    EXPECT_EQ(index, 0);
    return 0;
  };
  h.Start(dialogs);
  TfrmMain& w = *h.window;
  h.NewProject();
  QList<int> moved;
  bool busyInside = false;
  // Records the shown row, then probes the busy state from inside the command and ends by
  // throwing.
  w.SetCommand(QStringLiteral("acProjectMoveUp"), [&] {
    moved << w.ShownRow();
    // A shortcut arriving while the command runs starts nothing, and the window stays.
    QTest::keyClick(w.PlaylistView(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_FALSE(w.close());
    // Captured inside: controls disabled and an override cursor set while the command runs.
    busyInside = !w.centralWidget()->isEnabled() && QApplication::overrideCursor() != nullptr;
    throw Error(QStringLiteral("The list could not be changed."));
  });

  h.Select(w.PlaylistView(), {0});
  // With row 0 selected Move Up is disabled, so Ctrl+U does nothing.
  QTest::keyClick(w.PlaylistView(), Qt::Key_U, Qt::ControlModifier);  // first row: Move Up is off
  EXPECT_TRUE(moved.isEmpty());
  h.Select(w.PlaylistView(), {2});
  QTest::keyClick(w.PlaylistView(), Qt::Key_U, Qt::ControlModifier);
  // Row 2 was shown when the command ran, and the shortcut inside it added nothing.
  EXPECT_EQ(moved, QList<int>{2});
  EXPECT_TRUE(busyInside);
  // The failure reached the error box, and window and cursor came back.
  ASSERT_EQ(h.ErrorCount(), 1);
  EXPECT_EQ(h.interaction.EventsOf(QStringLiteral("Error")).first().text, u"The list could not be changed.");
  EXPECT_TRUE(w.centralWidget()->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Unattached commands do nothing, and say nothing.
  w.findChild<QPushButton*>(QStringLiteral("btnItemDetails"))->click();
  w.Action(QStringLiteral("acFilePublish"))->trigger();
  EXPECT_EQ(h.ErrorCount(), 1);

  // A skin chosen in the gallery is applied, shown and marks the project.
  w.Project()->Modified = false;
  QApplication::processEvents();
  QTest::mouseClick(w.findChild<QLabel*>(QStringLiteral("imgSkin")), Qt::LeftButton);
  EXPECT_EQ(skinCalls, 1);
  EXPECT_TRUE(w.Project()->Modified);
  // Applying the skin writes its bitmap into the working folder.
  EXPECT_TRUE(QFileInfo::exists(Folders().WorkingFolder + QStringLiteral("videoplayer_s.bmp")));
  // The same template was chosen, so the skin id stays as before.
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblSkinId"))->text(), u"ZEMBRA001");
}

// Accepted preferences that change the archive folder reload the archive from there, and the
// window stores the preferences when destroyed.
TEST(MainWindow, PreferencesPointingAtAnotherArchiveFolderShowThatArchive) {
  WindowHarness h(true);
  const QString other = h.folders.Root().Path() + QStringLiteral("other archive/");
  // One entry in another folder: 5 seconds, 10 bytes.
  WriteVideoIndex(other, QStringLiteral("VideoArchive.xml"), {{QStringLiteral("x.flv"), QStringLiteral("X"), 5, 10}});
  ui::TWindowDialogs dialogs;
  // The dialog hook sets the new folder and returns true to accept.
  dialogs.Preferences = [&](TvpPreferences& p) {
    p.VideoArchivePath = other;
    return true;
  };
  h.Start(dialogs);
  TfrmMain& w = *h.window;
  // The default archive folder holds no index entries.
  EXPECT_EQ(w.ArchiveView()->rowCount(), 0);
  w.Action(QStringLiteral("acToolsPreference"))->trigger();
  EXPECT_EQ(w.Preferences().VideoArchivePath, other);
  ASSERT_EQ(w.ArchiveView()->rowCount(), 1);
  EXPECT_EQ(w.ArchiveView()->item(0, 0)->text(), u"X");
  // After the reload the first archive row is selected.
  EXPECT_EQ(SelectedCount(w.ArchiveView()), 1);
  // Destroying the window writes its preferences; they are read back from the registry below.
  h.window.reset();
  // The window writes its preferences back when it goes.
  TvpPreferences stored;
  stored.LoadFromRegistry(*OpenUserRegistry(), PreferencesKey);
  EXPECT_EQ(stored.VideoArchivePath, other);
}

TEST(MainWindow, TheStartWizardsChoiceCreatesOpensOrExits) {
  WindowHarness h(true, FourVideos);
  // Answers are taken in order, one per wizard call; with none left the default result is
  // returned.
  QList<ui::TStartWizardResult> answers;
  ui::TStartWizardResult create;
  create.Choice = ui::TStartWizardResult::Create;
  create.Options.TemplateIndex = 0;
  create.Options.Title = QStringLiteral("From the wizard");
  create.Options.PlayMode = PlayModeShuffle;
  answers << create;
  int shown = 0;
  ui::TWindowDialogs dialogs;
  dialogs.StartWizard = [&](const ui::TStartWizardRequest& request) {
    ++shown;
    EXPECT_TRUE(request.CreateEnabled);
    EXPECT_EQ(request.Templates->Count(), 1);
    return answers.isEmpty() ? ui::TStartWizardResult{} : answers.takeFirst();
  };
  h.Start(dialogs);
  TfrmMain& w = *h.window;
  // The wizard is posted, so the project appears only once events run.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.Project() != nullptr; }, 3000));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(w.Project()->Title(), u"From the wizard");
  EXPECT_EQ(w.Project()->Player.Settings.Play.PlayMode, PlayModeShuffle);
  EXPECT_EQ(w.PlaylistView()->rowCount(), 4);

  const QString file = h.folders.Root().Path() + QStringLiteral("wizard.vpz");
  h.interaction.Then(file);
  // Saves under the queued path, then closes the unmodified project.
  w.Action(QStringLiteral("acFileSaveAs"))->trigger();
  w.Action(QStringLiteral("acFileClose"))->trigger();
  ASSERT_EQ(w.Project(), nullptr);

  ui::TStartWizardResult open;
  open.Choice = ui::TStartWizardResult::Open;
  open.Path = file;
  ui::TStartWizardResult exit;
  exit.Choice = ui::TStartWizardResult::Exit;
  // Queues Open for the next wizard call and Exit for the one after.
  answers << open << exit;
  w.Action(QStringLiteral("acToolsStartupWizard"))->trigger();
  EXPECT_EQ(shown, 1);  // posted, not yet shown
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.Project() != nullptr; }, 3000));
  EXPECT_EQ(w.Project()->FileName, file);
  // Exit closes the window; the unmodified project closes with it, asking nothing.
  w.Action(QStringLiteral("acToolsStartupWizard"))->trigger();
  // Exit closes the window; waiting is needed because the wizard is posted.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 3000));
  EXPECT_EQ(w.Project(), nullptr);
  EXPECT_EQ(h.ErrorCount(), 0);
}

// "Install Template" over a read-only installation: the question before replacing the installed
// skin, the message naming the user's folder, and the window's skin list read again from both.
TEST(MainWindow, InstallTemplateAsksBeforeReplacingAndInstallsForTheUser) {
  // The folders come from the harness's start; the templates folder is made read-only below.
  WindowHarness h(true);
  h.Start();
  TfrmMain& w = *h.window;
  const AppFolders& f = Folders();
  const TempDir& root = h.folders.Root();
  // One template reuses the installed name with a different player id; the other is new.
  WriteTemplate(root.Path() + QStringLiteral("pkg/"), QStringLiteral("Zembra"), QStringLiteral("MINE001"));
  WriteTemplate(root.Path() + QStringLiteral("pkg/"), QStringLiteral("Yankee"), QStringLiteral("YANKEE001"));
  const QString package = root.Path() + QStringLiteral("skins.zip");
  ZipFolder(root.Path() + QStringLiteral("pkg/"), package);
  // Makes the installed templates folder read-only; where that cannot be done the test is skipped
  // with the reason.
  ReadOnlyFolder readOnly(f.TemplatesFolder);
  if (!readOnly.Active()) GTEST_SKIP() << readOnly.Why();

  // Queues the package path, then "no" to the replace question.
  h.interaction.Then(package).Then(false);
  w.Action(QStringLiteral("acFileInstallTemplate"))->trigger();
  ASSERT_EQ(h.interaction.EventsOf(QStringLiteral("YesNo")).size(), 1);
  EXPECT_EQ(h.interaction.EventsOf(QStringLiteral("YesNo"))[0].text, u"The package replaces the installed template(s) Zembra. Replace?");
  EXPECT_TRUE(h.interaction.EventsOf(QStringLiteral("Information")).isEmpty());
  // Declining installs nothing: no information message and still one template.
  EXPECT_EQ(w.Templates().Count(), 1);

  h.interaction.Then(package).Then(true);
  w.Action(QStringLiteral("acFileInstallTemplate"))->trigger();
  const auto notes = h.interaction.EventsOf(QStringLiteral("Information"));
  ASSERT_EQ(notes.size(), 1);
  // With the installed folder read-only, the message names the user's templates folder.
  EXPECT_TRUE(notes[0].text.endsWith(QStringLiteral("Installed in \"%1\".").arg(f.UserTemplatesFolder))) << notes[0].text.toStdString();
  // The user copy takes the installed template's place at index 0, and the new template follows at
  // index 1.
  ASSERT_EQ(w.Templates().Count(), 2);
  EXPECT_EQ(w.Templates().Items(0)->PlayerId(), u"MINE001");
  EXPECT_EQ(w.Templates().Items(1)->Name, u"Yankee");
  EXPECT_EQ(h.ErrorCount(), 0);
}

// --- language and help -----------------------------------------------------------------------------

namespace {
// Whatever a test does, the next one starts in English.
struct EnglishAfterwards {
  // Empty folder and language return the localization to English.
  ~EnglishAfterwards() { Localization().UseLanguage(QString(), QString()); }
};
}  // namespace

// Choosing a language saves it and informs once; texts change only at the next start, when the
// saved choice is applied.
TEST(MainWindow, LanguageChosenInTheMenuAppliesAtTheNextStartWithEveryTextTranslated) {
  EnglishAfterwards restore;
  WindowHarness h;
  const QString languages = LanguagesFolder();
  QDir().mkpath(languages);
  // Copies the German language file into the languages folder so the menu lists it.
  ASSERT_TRUE(QFile::copy(SourceFolder() + QStringLiteral("data/Files/Languages/de.lng"), languages + QStringLiteral("de.lng")));
  h.Start();
  TfrmMain& w = *h.window;
  auto* english = w.findChild<QAction*>(QStringLiteral("miLanguageEnglish"));
  // The menu action's name is built from the language file's base name.
  auto* german = w.findChild<QAction*>(QStringLiteral("miLanguagede"));
  ASSERT_TRUE(english && german);
  EXPECT_TRUE(english->isChecked());
  EXPECT_EQ(german->text(), u"Deutsch (German)");
  german->trigger();
  EXPECT_TRUE(german->isChecked());
  // The choice is stored in the registry as the file's base name.
  EXPECT_EQ(LoadLanguageChoice(*OpenUserRegistry()), u"de");
  // One information message follows the first change of language.
  ASSERT_EQ(h.interaction.EventsOf(QStringLiteral("Information")).size(), 1);
  EXPECT_EQ(w.menuBar()->actions().first()->text(), u"File");  // this run keeps its texts
  german->trigger();  // the same choice again says nothing
  EXPECT_EQ(h.interaction.EventsOf(QStringLiteral("Information")).size(), 1);

  // The next start, as the program's start-up does it.
  h.window.reset();
  // Applies the saved choice the way start-up does before the new window is made.
  ASSERT_TRUE(Localization().UseLanguage(languages, LoadLanguageChoice(*OpenUserRegistry())));
  h.Start();
  TfrmMain& de = *h.window;
  EXPECT_EQ(de.menuBar()->actions().first()->text(), u"Datei");
  EXPECT_EQ(de.Action(QStringLiteral("acFileNew"))->text(), u"Neu...");
  EXPECT_EQ(de.Action(QStringLiteral("acFileNew"))->toolTip(), u"Neues Projekt erstellen");
  EXPECT_TRUE(de.findChild<QAction*>(QStringLiteral("miLanguagede"))->isChecked());
  h.NewProject();
  EXPECT_EQ(TvpCaptions().Play, u"Abspielen");  // texts the model puts together from a key prefix
  // No translation key was asked for that the language file lacks.
  EXPECT_EQ(Localization().MissedKeys(), QStringList());
}

// Help commands open files of the installed guide; when the guide is missing, an error names the
// expected file and nothing opens.
TEST(MainWindow, HelpOpensTheInstalledGuideOrNamesTheMissingFile) {
  WindowHarness h;
  h.Start();
  TfrmMain& w = *h.window;
  // Collects the URLs the window asks to open, in order.
  OpenedUrls opened;
  auto trigger = [&](const char* name) { w.findChild<QAction*>(QString::fromLatin1(name))->trigger(); };
  trigger("miUserGuide");
  // With no guide installed, one error names the missing index file.
  ASSERT_EQ(h.ErrorCount(), 1);
  EXPECT_TRUE(h.interaction.EventsOf(QStringLiteral("Error")).first().text.contains(
      Folders().FilesFolder + QStringLiteral("Help/guide/index.html")));
  EXPECT_TRUE(opened.urls.isEmpty());

  CopyFolder(SourceFolder() + QStringLiteral("docs/guide/"), Folders().FilesFolder + QStringLiteral("Help/guide/"));
  // The three triggers open the index, the troubleshooting page and the index again.
  for (const char* name : {"miUserGuide", "miContactSupport", "tbHelpAction"}) trigger(name);
  const QString guide = Folders().FilesFolder + QStringLiteral("Help/guide/");
  EXPECT_EQ(opened.urls, (QList<QUrl>{QUrl::fromLocalFile(guide + QStringLiteral("index.html")),
                                      QUrl::fromLocalFile(guide + QStringLiteral("troubleshooting.html")),
                                      QUrl::fromLocalFile(guide + QStringLiteral("index.html"))}));
  // The error count stays at the one from before the guide was installed.
  EXPECT_EQ(h.ErrorCount(), 1);
}
