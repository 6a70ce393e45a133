#pragma once

#include "core/Preferences.h"
#include "core/RecentItems.h"
#include "ftp/FtpAccount.h"
#include "model/Documents.h"
#include "model/Project.h"
#include "model/Templates.h"
#include "model/VideoList.h"

#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTableWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;

class QToolButton;

namespace brivo {
class Interaction;
}

namespace brivo::ui {

class TBusyGuard;
class TfrmProgress;
class TPreviewMiniPlayer;

// A label that reports clicks: the skin picture and the player size value.
class TClickLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// The FTP account the window keeps and writes back after the FTP settings dialog.
using TFtpDefaults = TFtpAccount;

// What the start wizard is told, and what it answers.
struct TStartWizardRequest {
  const TvpTemplateList* Templates = nullptr;
  bool CreateEnabled = false;
  const TRecentItems* Recent = nullptr;
  QString ProjectFolder;  // where its project open dialog starts
};
struct TStartWizardResult {
  enum Kind { Skip, Create, Open, Exit } Choice = Skip;
  TvpNewProjectOptions Options;  // for Create
  QString Path;                  // for Open
};

// The dialogs of other parts of the program, reached from the window. Each one left empty
// makes its command do nothing.
struct TWindowDialogs {
  std::function<TStartWizardResult(const TStartWizardRequest&)> StartWizard;
  TvpDocuments::NewProjectWizard ProjectWizard;
  // The skin gallery: the project's templates and current index in, the chosen index out.
  std::function<std::optional<int>(const TvpTemplateList&, int)> SkinGallery;
  // The project settings dialog; fromColorButton/fromSize tell where it was opened from. It
  // stores into the project on OK and answers whether it did.
  std::function<bool(TvpProject&, bool fromColorButton, bool fromSize)> ProjectSettings;
  // The preferences dialog: edits the copy, answers OK.
  std::function<bool(TvpPreferences&)> Preferences;
  std::function<bool(TFtpDefaults&)> FtpSettings;
  std::function<void()> About;
  // Imports video files into the project (toArchive false) or the archive; files empty asks.
  std::function<void(bool toArchive, const QStringList& files)> ImportVideos;
  // Moves the archive after the preferences changed its folder (the window's archive still
  // lists the old folder's items); the window refills the list afterwards.
  std::function<void(const QString& oldFolder)> RelocateArchive;
};

// The main window: the open project in the "Project Editor" page, the video archive in the
// "Video Archive" page, the selected video in the side panel, every command in one action
// list. It is a face: the document service and the library operations do the work, the window
// shows what they report.
class TfrmMain : public QMainWindow, public TvpDocumentsObserver {
  Q_OBJECT
 public:
  // interaction: how the window and the operations ask the user; nullptr uses message boxes.
  explicit TfrmMain(Interaction* interaction = nullptr, TWindowDialogs dialogs = {}, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Operations other parts call after changing the playlist or the archive.
  void UpdateActionStates();
  void RefreshProjectInfo();
  void FillPlaylistView(const TvpVideoList& videos);
  void FillArchiveView(const TvpVideoList& videos);
  void UpdatePlaylistRow(int row);
  void UpdateArchiveRow(int row);
  // Shows a row of a list in the side panel; list nullptr clears it.
  void ShowVideoItem(QTableWidget* list, int row);
  void UpdateEditorStatus();
  void UpdateArchiveStatus();

  enum class Page { Editor, Archive };
  void ShowPage(Page page);
  Page CurrentPage() const;

  // Runs a command through the window's one guard: pending events first, busy state when
  // asked for, a core error shown in the standard error box, the actions updated at the end.
  void RunCommand(const std::function<void()>& command, bool busy = false);

  // Opens a project given from outside (the file argument, a later start of the program) as
  // Open does, unsaved changes asked about, once no command or modal window is in the way.
  // Before the first showing it takes the start wizard's place.
  void OpenFromOutside(const QString& path);

  // Attaches the operation of a command whose work lives elsewhere (the library operations on
  // the playlist and the archive, publishing, previews): an action name such as
  // "acProjectMoveUp", or one of the side panel's "CaptureThumbnail", "DeleteThumbnail",
  // "Details", "ViewFullSize". The window runs it through its guard; unattached, the command
  // does nothing.
  void SetCommand(const QString& name, std::function<void()> operation, bool busy = true);

  // The row the side panel shows (list nullptr when none), for the operations above.
  QTableWidget* ShownList() const { return m_shownList; }
  int ShownRow() const { return m_shownRow; }
  TvpVideoItem* ShownItem() const;

  TvpDocuments& Documents() { return *m_documents; }
  // How the window asks the user; the dialogs attached later ask the same way.
  Interaction& UserInteraction() const { return *m_interaction; }
  // The dialog hooks, for attaching dialogs after the window exists.
  TWindowDialogs& Dialogs() { return m_dialogs; }
  TvpProject* Project() const { return m_documents->Project(); }
  TvpVideoArchive& Archive() { return m_archive; }
  TvpPreferences& Preferences() { return m_preferences; }
  const TvpTemplateList& Templates() const { return m_templates; }
  TRecentItems& Recent() { return m_recent; }
  TfrmProgress& ProgressWindow() { return *m_progress; }
  TPreviewMiniPlayer& MiniPlayer() { return *m_miniPlayer; }
  const TFtpDefaults& FtpDefaults() const { return m_ftp; }
  QString ArchiveFolder() const;
  // The file a row of either list plays.
  QString VideoPathOf(QTableWidget* list, int row) const;
  QAction* Action(const QString& name) const { return m_actions.value(name); }
  QTableWidget* PlaylistView() const { return m_lvEditorList; }
  QTableWidget* ArchiveView() const { return m_lvArchive; }
  QString StatusText() const;

  // TvpDocumentsObserver
  void CaptionChanged(const QString& caption) override;
  void ProjectShown(TvpProject* project) override;
  void PlaylistRefilled(TvpProject& project) override;
  void RecentChanged(const TRecentItems& recent) override;
  void ReleaseMedia() override;
  void SetBusy(bool busy) override;

  // The private request that opens the start wizard once the window is up.
  static const QEvent::Type ShowStartWizardEvent;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  QWidget* CreateEditorPage();
  QWidget* CreateArchivePage();
  QWidget* CreateSidePanel();
  void ConnectActions();
  QAction* MakeAction(const QString& name, const QString& key, const QString& caption, const QString& category,
                      const QKeySequence& shortcut = {}, const QString& hint = {});
  void LoadFtpDefaults();
  void RebuildRecentMenus();
  void FirstShowing();
  void LoadArchive();
  void ShowStartWizard();
  void OpenPendingFiles();
  void FillView(QTableWidget* view, const TvpVideoList& videos, bool playlist);
  void SetRowTexts(QTableWidget* view, int row, const TvpVideoItem& item, bool playlist);
  TvpVideoItem* ItemOfRow(QTableWidget* view, int row) const;
  QList<int> SelectedRows(QTableWidget* view) const;
  void SelectionChanged(QTableWidget* view);
  void ApplyItemText(bool title);
  void EditShownItem();
  void SaveArchiveIndex();
  void ProjectTitleEdited(const QString& text);
  void ProjectAuthorEdited(const QString& text);
  void OpenProjectSettings(bool fromColor, bool fromSize);
  void ChangePlayerSkin();
  void EditPreferences();
  void EditFtpSettings();
  void SaveButtonClicked();
  void DeleteShownItem();
  void ImportVideos(bool toArchive, const QStringList& files);
  void SetListShortcuts(QTableWidget* view, bool focused);
  void SetTabStyle(QToolButton* button, bool chosen);

  // Owned long-lived objects of a run.
  std::unique_ptr<Interaction> m_ownInteraction;
  Interaction* m_interaction = nullptr;
  TWindowDialogs m_dialogs;
  std::unique_ptr<TfrmProgress> m_progress;
  TvpPreferences m_preferences;
  TvpTemplateList m_templates;
  TRecentItems m_recent;
  TvpVideoArchive m_archive;
  TFtpDefaults m_ftp;
  std::unique_ptr<TvpDocuments> m_documents;
  std::vector<std::unique_ptr<TBusyGuard>> m_busy;
  int m_busyDepth = 0;  // busy commands running
  bool m_firstShown = false;
  QStringList m_pendingOpen;  // OpenFromOutside's files, in the order given

  QHash<QString, QAction*> m_actions;
  struct TCommand {
    std::function<void()> Operation;
    bool Busy = true;
  };
  QHash<QString, TCommand> m_commands;
  void RunAttached(const QString& name);
  QList<QMenu*> m_recentMenus;
  QMenu* m_videoItemMenu = nullptr;
  QAction* m_videoItemMenuAction = nullptr;
  QToolButton* m_tbSave = nullptr;
  QToolButton* m_btnTabEditor = nullptr;
  QToolButton* m_btnTabArchive = nullptr;
  QLabel* m_lblTabHint = nullptr;
  QStackedWidget* m_pages = nullptr;
  QWidget* m_tsEditor = nullptr;
  QWidget* m_tsArchive = nullptr;
  QLabel* m_lblHeaderTitle = nullptr;
  QLabel* m_lblHeaderPath = nullptr;
  TClickLabel* m_imgSkin = nullptr;
  QWidget* m_pnlSkinCover = nullptr;
  QLabel* m_lblSkinId = nullptr;
  QLabel* m_lblProjectTitle = nullptr;
  QLineEdit* m_edProjectTitle = nullptr;
  QLabel* m_lblProjectAuthor = nullptr;
  QLineEdit* m_edProjectAuthor = nullptr;
  QLabel* m_lblPlayerSize = nullptr;
  TClickLabel* m_lblPlayerSizeValue = nullptr;
  QLabel* m_lblSummary = nullptr;
  QLabel* m_lblSummaryValue = nullptr;
  QPushButton* m_btnColor = nullptr;
  QPushButton* m_btnSettings = nullptr;
  QTableWidget* m_lvEditorList = nullptr;
  QTableWidget* m_lvArchive = nullptr;
  // Side panel.
  QLabel* m_lblItemTitleBar = nullptr;
  TClickLabel* m_lblViewFullSize = nullptr;
  TPreviewMiniPlayer* m_miniPlayer = nullptr;
  QPushButton* m_btnCaptureThumbnail = nullptr;
  QLabel* m_lblItemTitle = nullptr;
  QLineEdit* m_edItemTitle = nullptr;
  QPushButton* m_btnApplyTitle = nullptr;
  QLabel* m_lblItemComments = nullptr;
  QLineEdit* m_edItemComments = nullptr;
  QPushButton* m_btnApplyComments = nullptr;
  QLabel* m_lblItemThumb = nullptr;
  QLineEdit* m_edItemThumb = nullptr;
  QPushButton* m_btnDeleteThumb = nullptr;
  QPushButton* m_btnItemDelete = nullptr;
  QPushButton* m_btnItemDetails = nullptr;
  // The row the side panel shows.
  QPointer<QTableWidget> m_shownList;
  int m_shownRow = -1;
  QLabel* m_lblStatus = nullptr;
};

}  // namespace brivo::ui
