/*
 * Connects the main window's library, preview and publish commands to their dialogs. AttachWindows
 * creates the reusable FTP-setting, embed-wizard and publishing windows, installs the window's
 * dialog hooks, and registers each command with a flag saying whether it runs busy. The playlist
 * and archive commands share one LibraryCommands object held by a shared pointer that every
 * registered lambda copies, so it lives as long as any of those commands. Each LibraryCommands
 * method reads the view's selection, calls TvpLibrary, then refills the affected view and selects
 * the rows the library returned.
 */
#include "ui/LibraryWindows.h"

#include "app/AppFolders.h"
#include "app/Localization.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "ftp/FtpAccount.h"
#include "media/Import.h"
#include "media/Library.h"
#include "model/Project.h"
#include "model/TextFormat.h"
#include "publish/EmbedCode.h"
#include "publish/PublishRun.h"
#include "ui/EmbedWizardWindow.h"
#include "ui/FtpWindows.h"
#include "ui/MainWindow.h"
#include "ui/MiniPlayer.h"
#include "ui/PreviewWindow.h"
#include "ui/ProgressWindow.h"
#include "ui/PublishWindows.h"
#include "ui/VideoAddWindow.h"
#include "ui/VideoDetails.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <algorithm>
#include <memory>
#include <tuple>

namespace brivo::ui {

namespace {

// Does nothing without an open project or when the options dialog is not accepted; otherwise it
// stores the chosen options as preferences and shows the result window with the publish folder and
// the player's width and height.
void Publish(TfrmMain& w, TfrmPublishing& publishing) {
  TvpProject* project = w.Project();
  if (!project) return;
  TfrmPublishOptions options(*project, TPublishRequest::FromPreferences(w.Preferences(), project->Title()),
                             w.UserInteraction(), w.ProgressWindow(), &w);
  if (options.exec() != QDialog::Accepted) return;
  ApplyPublishPreferences(w.Preferences(), options.Request());
  const TvpSize& size = project->Player.Settings.Size;
  publishing.ShowFor(TEmbedValues::ForPublish(options.Result().PublishFolder, size.Width.SizeText(),
                                              size.Height.SizeText()));
}

// selectedRows lists one index per selected row in selection order; sorting makes first() the
// topmost row, which the delete commands use to place the new selection.
QList<int> SelectedRows(QTableWidget* view) {
  QList<int> rows;
  for (const QModelIndex& index : view->selectionModel()->selectedRows()) rows << index.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Rows outside the table are ignored, so a row computed as Count() - 1 on an emptied list, which
// is -1, selects nothing.
void SelectRows(QTableWidget* view, const QList<int>& rows) {
  view->clearSelection();
  for (int row : rows)
    if (row >= 0 && row < view->rowCount())
      view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  if (!rows.isEmpty() && rows.first() < view->rowCount()) view->scrollToItem(view->item(rows.first(), 0));
}

// The library operations behind the commands, asking through the window's interaction with the
// collision window for name collisions.
class LibraryCommands {
 public:
  // The library asks its questions through the collision-dialog interaction and is given Release
  // as its release callback.
  explicit LibraryCommands(TfrmMain& w)
      : m_w(w), m_interaction(w.UserInteraction(), &w), m_library(w.Archive(), m_interaction) {
    m_library.SetReleaseMedia([this](const QString& path) { Release(path); });
  }

  // Sets the window's current archive folder before each use, so a folder changed in the window
  // applies to the next command; Relocate bypasses this to point the library at the old folder.
  TvpLibrary& Library() {
    m_library.SetArchiveFolder(m_w.ArchiveFolder());
    return m_library;
  }

  void Release(const QString& path) {
    TPreviewMiniPlayer& player = m_w.MiniPlayer();
    // An empty player path is skipped; otherwise the paths are compared with SamePath before the
    // video is stopped.
    if (!player.VideoPath().isEmpty() && SamePath(player.VideoPath(), path)) player.StopVideo();
  }

  // Refills the whole playlist view from the project, selects the rows, then refreshes the project
  // information and the editor status; without a project nothing changes.
  void ShowPlaylist(const QList<int>& rows) {
    TvpProject* project = m_w.Project();
    if (!project) return;
    m_w.FillPlaylistView(project->Videos);
    SelectRows(m_w.PlaylistView(), rows);
    m_w.RefreshProjectInfo();
    m_w.UpdateEditorStatus();
  }

  void ShowArchive(const QList<int>& rows) {
    m_w.FillArchiveView(m_w.Archive().Videos);
    SelectRows(m_w.ArchiveView(), rows);
    m_w.UpdateArchiveStatus();
  }

  // An empty file list makes the user choose files; if the list is still empty the import is
  // dropped. Archive imports go to the archive folder; playlist imports go to the working video
  // folder, with the archive folder passed as the place for copies when StoreInArchive is set.
  void Import(bool toArchive, QStringList files) {
    TvpProject* project = m_w.Project();
    if (!toArchive && !project) return;
    TvpPreferences& preferences = m_w.Preferences();
    if (files.isEmpty())
      files = m_w.UserInteraction().ChooseOpenFiles(UiText("strOpenVideosTitle", "Open"), QString(), VideoOpenFilter());
    if (files.isEmpty()) return;
    TImportRequest request;
    request.FileList = files;
    request.TargetFolder = toArchive ? m_w.ArchiveFolder() : Folders().WorkingVideoFolder;
    request.ArchiveFolder = toArchive ? QString() : m_w.ArchiveFolder();
    request.Quality = QualityFromPreference(preferences.DefaultConvertionQuality);
    request.StoreInArchive = !toArchive && preferences.StoreConvertedVideoInArchive;
    TfrmVideoAdd dialog(request, preferences.AutoCloseConvertionWindow, m_w.UserInteraction(),
                        [this](const QString& path) { Release(path); }, &m_w);
    dialog.exec();
    const TImportResult& result = dialog.Result();
    // A run stopped by an abort or an error still hands over what it placed.
    if (result.ImportedVideos.Count() == 0) return;
    // Preferences are written back only when at least one video was imported.
    preferences.AutoCloseConvertionWindow = dialog.AutoClose();
    if (toArchive) {
      ShowArchive(Library().MergeIntoArchive(result.ImportedVideos));
      m_w.ArchiveView()->setFocus();
      return;
    }
    // This preference is kept only by playlist imports.
    preferences.StoreConvertedVideoInArchive = dialog.StoreInArchive();
    ShowPlaylist(Library().MergeIntoPlaylist(*project, result.ImportedVideos));
    // Archived copies are merged into the archive only when the option stayed on and at least one
    // copy was made.
    if (dialog.StoreInArchive() && result.ArchivedVideos.Count() > 0)
      ShowArchive(Library().MergeIntoArchive(result.ArchivedVideos));
    m_w.PlaylistView()->setFocus();
  }

  void AddRemote() {
    TvpProject* project = m_w.Project();
    if (!project) return;
    TfrmVideoAddRemote dialog(&m_w);
    if (dialog.exec() != QDialog::Accepted) return;
    // The new item's row is the only one selected.
    ShowPlaylist({Library().AddRemoteItem(*project, dialog.Title(), dialog.Comment(), dialog.VideoUrl())});
  }

  void AddToArchive() {
    TvpProject* project = m_w.Project();
    const QList<int> rows = SelectedRows(m_w.PlaylistView());
    if (!project || rows.isEmpty()) return;
    QList<int> added;
    // A copy that fails part-way has listed the items before it: show them, then the error.
    try {
      added = Library().CopyToArchive(*project, rows);
    } catch (const Error&) {
      ShowArchive({});
      throw;
    }
    ShowArchive(added);
  }

  void AddToProject() {
    TvpProject* project = m_w.Project();
    const QList<int> rows = SelectedRows(m_w.ArchiveView());
    if (!project || rows.isEmpty()) return;
    QList<int> added;
    try {
      added = Library().CopyToProject(*project, rows);
    } catch (const Error&) {
      ShowPlaylist({});
      throw;
    }
    // When nothing was added the views and page stay as they were; otherwise the editor page is
    // shown with the new rows selected.
    if (added.isEmpty()) return;
    ShowPlaylist(added);
    m_w.ShowPage(TfrmMain::Page::Editor);
  }

  void DeletePlaylist() {
    TvpProject* project = m_w.Project();
    const QList<int> rows = SelectedRows(m_w.PlaylistView());
    if (!project || rows.isEmpty()) return;
    if (!Library().DeletePlaylistItems(*project, rows)) return;
    // Selects the row that took the first deleted row's place, or the new last row: deleting rows
    // 3 and 4 of 5 leaves 3 items and selects row 2. When the library returns false the view is
    // not refilled.
    ShowPlaylist({qMin(rows.first(), project->Videos.Count() - 1)});
  }

  void DeleteArchive() {
    const QList<int> rows = SelectedRows(m_w.ArchiveView());
    if (rows.isEmpty()) return;
    if (!Library().DeleteArchiveItems(rows)) return;
    ShowArchive({qMin(rows.first(), m_w.Archive().Videos.Count() - 1)});
  }

  void Move(bool up) {
    TvpProject* project = m_w.Project();
    const QList<int> rows = SelectedRows(m_w.PlaylistView());
    if (!project || rows.isEmpty()) return;
    // The rows MoveUp or MoveDown return are selected again.
    ShowPlaylist(up ? TvpLibrary::MoveUp(*project, rows) : TvpLibrary::MoveDown(*project, rows));
  }

  // The list kind and row the side panel shows; false when it shows nothing.
  bool Shown(TvpListKind& kind, int& row) {
    QTableWidget* list = m_w.ShownList();
    row = m_w.ShownRow();
    if (!list || row < 0 || !m_w.ShownItem()) return false;
    kind = list == m_w.ArchiveView() ? TvpListKind::Archive : TvpListKind::Playlist;
    // An archive item always counts; a playlist item counts only while a project is open.
    return kind == TvpListKind::Archive || m_w.Project();
  }

  // Refreshes only the changed row, then shows the item again in the side panel.
  void AfterThumbnail(TvpListKind kind, int row) {
    QTableWidget* list = kind == TvpListKind::Archive ? m_w.ArchiveView() : m_w.PlaylistView();
    if (kind == TvpListKind::Archive) m_w.UpdateArchiveRow(row);
    else m_w.UpdatePlaylistRow(row);
    m_w.ShowVideoItem(list, row);
  }

  void CaptureThumbnail() {
    TvpListKind kind;
    int row;
    if (!Shown(kind, row)) return;
    // The thumbnail is the mini player's current picture; the project pointer may be null for an
    // archive item.
    Library().CaptureThumbnail(kind, m_w.Project(), row, m_w.MiniPlayer().CurrentPicture());
    AfterThumbnail(kind, row);
  }

  void DeleteThumbnail() {
    TvpListKind kind;
    int row;
    if (!Shown(kind, row)) return;
    Library().DeleteThumbnail(kind, m_w.Project(), row);
    AfterThumbnail(kind, row);
  }

  void Details() {
    TvpListKind kind;
    int row;
    if (!Shown(kind, row)) return;
    // The item and details are copied into the lambda; the preview's parent is the active modal
    // widget at click time, so it opens over the details window.
    const TvpVideoItem item = *m_w.ShownItem();
    const TVideoDetails details = Library().Details(kind, item);
    TfrmVideoDetails window(details, [this, details, item] {
      PreviewVideoItem(details.PreviewPath, item.Title, item.Width, item.Height, QApplication::activeModalWidget());
    }, &m_w);
    window.exec();
  }

  // The library is pointed at the old folder and moves the videos to the window's current archive
  // folder with the progress window; the next Library call sets the folder again.
  void Relocate(const QString& oldFolder) {
    m_library.SetArchiveFolder(oldFolder);
    const TArchiveRelocation moved = m_library.RelocateArchive(m_w.ArchiveFolder(), m_w.ProgressWindow());
    // Videos that could not move are no longer shown; say where they stayed and why.
    if (!moved.Problem.isEmpty())
      m_w.UserInteraction().ShowWarning(
          FormatText(Msg(QStringLiteral("msgArchiveNotAllMoved"),
                         QStringLiteral("%d video(s) could not be moved and stay listed in \"%s\".\r\n%s")),
                     {QString::number(moved.LeftBehind), QDir::toNativeSeparators(oldFolder), moved.Problem}));
  }

 private:
  // The key is read as Latin-1 and the English fallback as UTF-8.
  static QString UiText(const char* key, const char* english) { return Str(QString::fromLatin1(key), QString::fromUtf8(english)); }

  TfrmMain& m_w;
  TCollisionDialogInteraction m_interaction;
  TvpLibrary m_library;
};
}  // namespace

// The three windows are parented to the main window, so Qt deletes them with it.
TAttachedWindows AttachWindows(TfrmMain& w) {
  Interaction& interaction = w.UserInteraction();
  TAttachedWindows windows;
  windows.FtpSetting = new TfrmFtpSetting(interaction, &w);
  windows.EmbedWizard = new TfrmEmbedWizard(interaction, &w);
  TfrmPublishing::Hooks hooks;
  // The result window's "Ftp Setting" is the Tools command, which also writes the account file.
  hooks.FtpSetting = [&w] { w.Action(QStringLiteral("acToolsFtpSetting"))->trigger(); };
  hooks.Upload = [&w, &interaction](const QString& publishFolder) {
    // The upload window is made anew for each upload and parented to the topmost modal window,
    // normally the result window, so it opens over it.
    QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &w;
    TfrmFtpModule upload(w.FtpDefaults(), publishFolder, interaction, parent);
    upload.exec();
  };
  windows.Publishing = new TfrmPublishing(interaction, windows.EmbedWizard, std::move(hooks), &w);

  TfrmFtpSetting* ftp = windows.FtpSetting;
  // The Tools hook edits the account in the shared setting window; the defaults change only on OK,
  // and the return value says whether they did.
  w.Dialogs().FtpSettings = [ftp](TFtpDefaults& defaults) {
    const std::optional<TFtpAccount> edited = ftp->Edit(defaults);
    if (!edited) return false;
    defaults = *edited;
    return true;
  };

  // Not busy: the publish's own windows are modal, and the result window reaches the Tools
  // command, which a busy main window would refuse.
  TfrmPublishing* publishing = windows.Publishing;
  w.SetCommand(QStringLiteral("acFilePublish"), [&w, publishing] { Publish(w, *publishing); }, false);
  // Commands that open a window for the user are not busy: a busy command keeps the wait
  // cursor over everything, the window it opens included.
  w.SetCommand(QStringLiteral("acViewPreviewProject"), [&w] {
    if (TvpProject* project = w.Project()) PreviewProject(*project, &w);
  }, false);
  w.SetCommand(QStringLiteral("ViewFullSize"), [&w] {
    const TvpVideoItem* item = w.ShownItem();
    if (!item) return;
    PreviewVideoItem(w.VideoPathOf(w.ShownList(), w.ShownRow()), item->Title, item->Width, item->Height, &w);
  }, false);

  // The playlist and archive commands share one library over the window's archive.
  auto library = std::make_shared<LibraryCommands>(w);
  w.Dialogs().ImportVideos = [library](bool toArchive, const QStringList& files) { library->Import(toArchive, files); };
  w.Dialogs().RelocateArchive = [library](const QString& oldFolder) { library->Relocate(oldFolder); };
  // Each entry holds the command name, the LibraryCommands method and SetCommand's busy flag;
  // AddRemote and Details open a window for the user, so they are not busy.
  const std::tuple<const char*, void (LibraryCommands::*)(), bool> commands[] = {
      {"acProjectAddRemoteItem", &LibraryCommands::AddRemote, false},
      {"acProjectAddToArchive", &LibraryCommands::AddToArchive, true},
      {"acArchiveAddToProject", &LibraryCommands::AddToProject, true},
      {"acProjectDeleteItem", &LibraryCommands::DeletePlaylist, true},
      {"acArchiveDelete", &LibraryCommands::DeleteArchive, true},
      {"CaptureThumbnail", &LibraryCommands::CaptureThumbnail, true},
      {"DeleteThumbnail", &LibraryCommands::DeleteThumbnail, true},
      {"Details", &LibraryCommands::Details, false},
  };
  for (const auto& [name, method, busy] : commands)
    w.SetCommand(QString::fromLatin1(name), [library, method = method] { (library.get()->*method)(); }, busy);
  // The move commands use SetCommand's default busy flag.
  w.SetCommand(QStringLiteral("acProjectMoveUp"), [library] { library->Move(true); });
  w.SetCommand(QStringLiteral("acProjectMoveDown"), [library] { library->Move(false); });
  return windows;
}

}  // namespace brivo::ui
