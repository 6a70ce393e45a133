/*
 * Builds the main window and routes every user command through one guard. The constructor makes
 * actions before menus, tool bar, the two pages and the side panel, since later steps look actions
 * up by name. RunCommand refuses to start while a busy command or a SetBusy guard is active,
 * reports Error and standard exceptions, and then recomputes every enabled state through
 * ComputeActionStates. Commands of other windows are registered by name with SetCommand and run by
 * RunAttached, and dialogs arrive as TWindowDialogs callbacks. List rows carry pointers to
 * playlist or archive items, and the side panel shows the one selected item.
 */
#include "ui/MainWindow.h"

#include "app/AppFolders.h"
#include "app/Identity.h"
#include "app/Languages.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "core/UserGuide.h"
#include "ftp/FtpAccount.h"
#include "media/Library.h"
#include "ui/GuiInteraction.h"
#include "ui/MiniPlayer.h"
#include "ui/ProgressWindow.h"
#include "ui/ViewTexts.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace brivo::ui {

// Custom event type posted by the acToolsStartupWizard command and consumed in event(), so the
// start wizard opens from the event loop rather than inside the command that asked for it.
const QEvent::Type TfrmMain::ShowStartWizardEvent = QEvent::Type(QEvent::User + 100);

// Emits clicked on any mouse release once the base label has handled it, but only while the label
// is enabled, so a disabled link or skin picture ignores clicks.
void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (isEnabled()) emit clicked();
}

namespace {

// Style sheets shared by the section bars, the side panel's item header and the clickable link
// labels.
const QString SectionStyle = QStringLiteral("background:#DDDDDD; font-weight:bold; padding:3px 6px;");
const QString HeaderStyle = QStringLiteral("background:#999999; color:white; font-weight:bold; padding:4px 6px;");
const QString LinkStyle = QStringLiteral("color:#0645AD; text-decoration:underline;");

// Creates a label styled as a section bar; the style defaults to the section look, and the side
// panel passes HeaderStyle for its item title bar.
QLabel* SectionBar(const QString& text, QWidget* parent, const QString& style = SectionStyle) {
  auto* label = new QLabel(text, parent);
  label->setStyleSheet(style);
  return label;
}

// Converts a narrow key (Latin-1) and its English text (UTF-8) to QStrings and hands both to Str;
// most captions built here go through it.
QString S(const char* key, const char* english) {
  return Str(QString::fromLatin1(key), QString::fromUtf8(english));
}

// Builds a read-only table used as a list: whole rows are selected, several at once, cells never
// edit in place, and the last column takes the spare width.
QTableWidget* MakeListView(const QString& name, const QStringList& columns, QWidget* parent) {
  auto* view = new QTableWidget(0, int(columns.size()), parent);
  view->setObjectName(name);
  view->setHorizontalHeaderLabels(columns);
  view->setShowGrid(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->verticalHeader()->hide();
  view->verticalHeader()->setDefaultSectionSize(22);
  view->horizontalHeader()->setHighlightSections(false);
  view->horizontalHeader()->setStretchLastSection(true);
  view->setWordWrap(false);
  view->setAlternatingRowColors(false);
  // Dropped video files are imported; the list itself is never reordered by dragging.
  view->setAcceptDrops(true);
  view->viewport()->setAcceptDrops(true);
  view->setDragDropMode(QAbstractItemView::DropOnly);
  return view;
}

// Video files named by a drop: local files only, in the order given.
QStringList DroppedFiles(const QMimeData* data) {
  QStringList files;
  // Null data or data without URLs gives an empty list; remote URLs and folders are skipped, so a
  // drop of folders alone also yields nothing.
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) files << url.toLocalFile();
  return files;
}

}  // namespace

TfrmMain::TfrmMain(Interaction* interaction, TWindowDialogs dialogs, QWidget* parent)
    : QMainWindow(parent), m_dialogs(std::move(dialogs)) {
  setObjectName(QStringLiteral("frmMain"));
  // With no interaction passed in, the window makes and owns a TGuiInteraction; m_interaction then
  // points into m_ownInteraction and lives exactly as long as the window.
  if (!interaction) {
    m_ownInteraction = std::make_unique<TGuiInteraction>(this);
    interaction = m_ownInteraction.get();
  }
  m_interaction = interaction;
  // The progress window exists before the document manager, which is given a reference to it.
  m_progress = std::make_unique<TfrmProgress>();
  m_progress->SetOwnerWindow(this);

  // Creation, in order: caption, mini player, preferences, templates, recent list, archive,
  // FTP defaults. The mini player is part of the side panel built below.
  setWindowTitle(ProductTitle);
  if (auto registry = OpenUserRegistry()) m_preferences.LoadFromRegistry(*registry, PreferencesKey);
  m_templates.LoadInstalled();
  m_recent.Maximum = 10;
  if (auto registry = OpenUserRegistry()) m_recent.LoadFromRegistry(*registry, RecentKey);
  LoadFtpDefaults();

  // The document manager keeps references to the templates, preferences, recent list, interaction
  // and progress, so all of them are loaded or made before this line and must outlive it.
  m_documents = std::make_unique<TvpDocuments>(m_templates, m_preferences, m_recent, *m_interaction, *m_progress);
  // The project wizard callback is passed on only when the dialogs supply one.
  if (m_dialogs.ProjectWizard) m_documents->SetNewProjectWizard(m_dialogs.ProjectWizard);
  // The window observes the document manager from here on; the destructor removes it again before
  // the members go.
  m_documents->AddObserver(this);

  // Actions come first: menus, tool bar, pages and ConnectActions all look them up by name through
  // Action.
  CreateActions();
  CreateMenus();
  CreateToolBar();

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("pnlCentral"));
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(4, 4, 4, 0);
  outer->setSpacing(4);
  auto* tabs = new QHBoxLayout;
  // The tab buttons take the view actions as default actions, so a click triggers
  // acViewProjectEditor or acViewVideoArchive and the button follows that action's checked state.
  m_btnTabEditor = new QToolButton(central);
  m_btnTabEditor->setObjectName(QStringLiteral("btnTabEditor"));
  m_btnTabEditor->setDefaultAction(Action(QStringLiteral("acViewProjectEditor")));
  m_btnTabArchive = new QToolButton(central);
  m_btnTabArchive->setObjectName(QStringLiteral("btnTabArchive"));
  m_btnTabArchive->setDefaultAction(Action(QStringLiteral("acViewVideoArchive")));
  for (QToolButton* button : {m_btnTabEditor, m_btnTabArchive}) {
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumSize(130, 26);
    button->setAutoRaise(false);
  }
  m_lblTabHint = new QLabel(central);
  m_lblTabHint->setObjectName(QStringLiteral("lblTabHint"));
  m_lblTabHint->setStyleSheet(QStringLiteral("color:#555555; padding-left:12px;"));
  tabs->addWidget(m_btnTabEditor);
  tabs->addWidget(m_btnTabArchive);
  tabs->addWidget(m_lblTabHint, 1);
  outer->addLayout(tabs);

  auto* body = new QHBoxLayout;
  m_pages = new QStackedWidget(central);
  m_pages->setObjectName(QStringLiteral("pcPages"));
  // Pages are built after m_pages exists, since each uses it as parent; the side panel comes after
  // the editor page because it styles m_tsEditor.
  m_tsEditor = CreateEditorPage();
  m_tsArchive = CreateArchivePage();
  m_pages->addWidget(m_tsEditor);
  m_pages->addWidget(m_tsArchive);
  body->addWidget(m_pages, 1);
  body->addWidget(CreateSidePanel());
  outer->addLayout(body, 1);
  setCentralWidget(central);

  m_lblStatus = new QLabel(this);
  m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
  statusBar()->addWidget(m_lblStatus, 1);

  // ConnectActions must follow every widget it wires; RebuildRecentMenus needs both recent menus
  // from CreateMenus and CreateToolBar and ends in UpdateActionStates.
  ConnectActions();
  RebuildRecentMenus();

  setMinimumSize(760, 566);
  resize(980, 680);
  // Centres the window by moving its own centre onto the centre of the primary screen's available
  // area.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

// The preview is stopped before anything else is torn down.
TfrmMain::~TfrmMain() {
  // Destruction order: archive emptied and its view refilled, then preferences and the recent
  // list written to the registry.
  m_miniPlayer->StopVideo();
  // The rows point into the lists freed below: no selection signal may reach them while the
  // widgets go.
  m_lvEditorList->disconnect(this);
  m_lvArchive->disconnect(this);
  // Both views are refilled from empty lists, the archive list being cleared in between, so no row
  // is left pointing at an item.
  FillPlaylistView(TvpVideoList());
  m_archive.Videos.Clear();
  FillArchiveView(m_archive.Videos);
  // The observer link is removed before m_documents is destroyed with the other members.
  m_documents->RemoveObserver(this);
  // Preferences and the recent list are written only when OpenUserRegistry yields a store.
  if (auto registry = OpenUserRegistry()) {
    m_preferences.SaveToRegistry(*registry, PreferencesKey);
    m_recent.SaveToRegistry(*registry, RecentKey);
  }
  // Drops any guards still left on the SetBusy stack.
  m_busy.clear();
}

// --- actions, menus, tool bar -------------------------------------------------------------

QAction* TfrmMain::MakeAction(const QString& name, const QString& key, const QString& caption,
                              const QString& category, const QKeySequence& shortcut, const QString& hint) {
  // Caption and hint are looked up under key and key + "Hint"; one hint text serves as both tool
  // tip and status-bar tip, and the action is stored under its object name in m_actions.
  auto* action = new QAction(Str(key, caption), this);
  action->setObjectName(name);
  action->setProperty("category", category);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  if (!hint.isEmpty()) {
    const QString text = Str(key + QStringLiteral("Hint"), hint);
    action->setToolTip(text);
    action->setStatusTip(text);
  }
  m_actions.insert(name, action);
  addAction(action);  // shortcuts work while the window is active, menu or not
  return action;
}

void TfrmMain::CreateActions() {
  const QString file = QStringLiteral("File"), view = QStringLiteral("View"), project = QStringLiteral("Project"),
                archive = QStringLiteral("Archive"), tools = QStringLiteral("Tools");
  // Each text key is derived from the action name: "acFileNew" loses "ac" and gains "str" to
  // become "strFileNew", with the hint under "strFileNewHint". An action given no hint gets no
  // tool tip.
  auto a = [&](const char* name, const char* caption, const QString& category, const QKeySequence& shortcut = {},
               const char* hint = nullptr) {
    const QString n = QString::fromLatin1(name);
    return MakeAction(n, QStringLiteral("str") + n.mid(2), QString::fromUtf8(caption), category, shortcut,
                      hint ? QString::fromUtf8(hint) : QString());
  };
  a("acFileNew", "New...", file, QKeySequence(Qt::CTRL | Qt::Key_N), "Create new project");
  a("acFileOpen", "Open...", file, QKeySequence(Qt::CTRL | Qt::Key_O), "Open project");
  a("acFileOpenRecent", "Open Recent", file);
  a("acFileSave", "Save", file, QKeySequence(Qt::CTRL | Qt::Key_S), "Save project");
  a("acFileSaveAs", "Save As...", file, {}, "Save project as");
  a("acFileClose", "Close", file, {}, "Close project");
  a("acFilePublish", "Publish...", file, QKeySequence(Qt::CTRL | Qt::Key_P), "Publish project");
  a("acFileInstallTemplate", "Install Template", file);
  a("acFileUpdatePlayer", "Update Player in Project", file);
  a("acFileExit", "Exit", file, {}, "Exit");
  // Both view actions are checkable; ShowPage checks exactly one of them, and the tab buttons show
  // that state.
  a("acViewProjectEditor", "Project Editor", view)->setCheckable(true);
  a("acViewVideoArchive", "Video Archive", view)->setCheckable(true);
  a("acViewPreviewProject", "Preview Project", view, QKeySequence(Qt::Key_F12));
  // acViewSwitchTab has no caption and sits in no menu; it exists for its Ctrl+Tab shortcut, which
  // works because every action is added to the window.
  a("acViewSwitchTab", "", view, QKeySequence(Qt::CTRL | Qt::Key_Tab));
  a("acProjectAddItem", "Add Videos...", project);
  a("acProjectAddRemoteItem", "Add Remote Videos...", project);
  a("acProjectAddFromArchive", "Add From Archive...", project);
  a("acProjectAddToArchive", "Add To Archive", project);
  a("acProjectEditItem", "Edit", project);
  // Insert and Delete are not given here: the list add and delete actions receive them only while
  // their list has focus, in SetListShortcuts.
  a("acProjectMoveUp", "Move Up", project, QKeySequence(Qt::CTRL | Qt::Key_U));
  a("acProjectMoveDown", "Move Down", project, QKeySequence(Qt::CTRL | Qt::Key_D));
  a("acProjectDeleteItem", "Delete", project);
  a("acProjectChangePlayerSkin", "Change Player Skin...", project);
  a("acProjectSettings", "Project Settings...", project);
  a("acArchiveAdd", "Add New...", archive);
  a("acArchiveAddToProject", "Add To Project", archive);
  a("acArchiveEdit", "Edit", archive);
  a("acArchiveDelete", "Delete", archive);
  a("acToolsStartupWizard", "Startup Wizard...", tools);
  a("acToolsPreference", "Preference...", tools);
  a("acToolsFtpSetting", "Ftp Setting", tools);
}

// Menus hold the same action objects as the tool bar and the page buttons, so one enabled or
// checked state shows everywhere.
void TfrmMain::CreateMenus() {
  auto act = [&](const char* name) { return Action(QString::fromLatin1(name)); };
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu(S("strMenuFile", "File"));
  file->setObjectName(QStringLiteral("miFile"));
  file->addAction(act("acFileNew"));
  file->addAction(act("acFileOpen"));
  // This submenu is the first entry of m_recentMenus; UpdateActionStates relies on that to enable
  // the File menu's submenu item.
  QMenu* recent = file->addMenu(act("acFileOpenRecent")->text());
  recent->setObjectName(QStringLiteral("miFileOpenRecent"));
  recent->menuAction()->setObjectName(QStringLiteral("miFileOpenRecentItem"));
  m_recentMenus << recent;
  file->addSeparator();
  file->addAction(act("acFileSave"));
  file->addAction(act("acFileSaveAs"));
  file->addAction(act("acFileClose"));
  file->addSeparator();
  file->addAction(act("acFilePublish"));
  file->addSeparator();
  file->addAction(act("acFileInstallTemplate"));
  file->addAction(act("acFileUpdatePlayer"));
  file->addSeparator();
  file->addAction(act("acFileExit"));

  QMenu* view = bar->addMenu(S("strMenuView", "View"));
  view->setObjectName(QStringLiteral("miView"));
  view->addAction(act("acViewProjectEditor"));
  view->addAction(act("acViewVideoArchive"));
  view->addSeparator();
  view->addAction(act("acViewPreviewProject"));

  QMenu* project = bar->addMenu(S("strMenuProject", "Project"));
  project->setObjectName(QStringLiteral("miProject"));
  project->addAction(act("acProjectAddItem"));
  project->addAction(act("acProjectAddFromArchive"));
  project->addAction(act("acProjectAddToArchive"));
  project->addSeparator();
  // The Video Item submenu's own action is kept so UpdateActionStates can disable the whole
  // submenu at once.
  m_videoItemMenu = project->addMenu(S("strMenuVideoItem", "Video Item"));
  m_videoItemMenu->setObjectName(QStringLiteral("miVideoItem"));
  m_videoItemMenuAction = m_videoItemMenu->menuAction();
  m_videoItemMenu->addAction(act("acProjectEditItem"));
  m_videoItemMenu->addAction(act("acProjectMoveUp"));
  m_videoItemMenu->addAction(act("acProjectMoveDown"));
  m_videoItemMenu->addAction(act("acProjectDeleteItem"));
  project->addSeparator();
  project->addAction(act("acProjectChangePlayerSkin"));
  project->addAction(act("acProjectSettings"));

  QMenu* archive = bar->addMenu(S("strMenuArchive", "Archive"));
  archive->setObjectName(QStringLiteral("miArchive"));
  archive->addAction(act("acArchiveAdd"));
  archive->addSeparator();
  archive->addAction(act("acArchiveAddToProject"));
  archive->addAction(act("acArchiveEdit"));
  archive->addAction(act("acArchiveDelete"));

  QMenu* tools = bar->addMenu(S("strMenuTools", "Tools"));
  tools->setObjectName(QStringLiteral("miTools"));
  tools->addAction(act("acToolsStartupWizard"));
  tools->addSeparator();
  QMenu* language = tools->addMenu(S("strMenuLanguage", "Language"));
  language->setObjectName(QStringLiteral("miLanguage"));
  // The same choice as in the preferences; it applies at the next start.
  auto* languages = new QActionGroup(language);
  // The list starts with a built-in English entry with an empty code, followed by the languages
  // found in the languages folder.
  QList<TLanguageInfo> offered{{QStringLiteral("English"), QStringLiteral("English"), QString(), QString()}};
  offered << TdsLocalization::ListLanguages(LanguagesFolder());
  // The stored choice decides which entry starts checked; the action group makes the entries
  // exclusive.
  const QString chosen = LoadLanguageChoice(*OpenUserRegistry());
  for (const TLanguageInfo& l : offered) {
    QAction* item = language->addAction(LanguageCaption(l));
    // The English entry has no code, so its object name is completed with "English".
    item->setObjectName(QStringLiteral("miLanguage") + (l.Code.isEmpty() ? QStringLiteral("English") : l.Code));
    item->setCheckable(true);
    item->setChecked(l.Code == chosen);
    languages->addAction(item);
    // Each item captures its own code by value. Choosing the language already stored does nothing;
    // another one is stored and the user is told it takes effect on the next start.
    connect(item, &QAction::triggered, this, [this, code = l.Code] {
      const std::unique_ptr<QSettings> registry = OpenUserRegistry();
      if (LoadLanguageChoice(*registry) == code) return;
      SaveLanguageChoice(*registry, code);
      m_interaction->ShowInformation(
          S("strPreferenceLanguageNote", "A new language applies when the program starts again."));
    });
  }
  // When no entry matched the stored choice, the first entry, English, is checked.
  if (!languages->checkedAction()) languages->actions().first()->setChecked(true);
  tools->addAction(act("acToolsPreference"));
  tools->addAction(act("acToolsFtpSetting"));

  QMenu* help = bar->addMenu(S("strMenuHelp", "Help"));
  help->setObjectName(QStringLiteral("miHelp"));
  // The guide is installed with the program: help works offline and never names an address
  // that does not exist.
  QAction* guide = help->addAction(S("strMenuUserGuide", "User Guide..."));
  guide->setObjectName(QStringLiteral("miUserGuide"));
  // Opening the guide goes through RunCommand, so a failure shows as an error message instead of
  // escaping the slot.
  connect(guide, &QAction::triggered, this, [this] { RunCommand([] { OpenUserGuide(GuideContentsPage); }); });
  QAction* support = help->addAction(S("strMenuContactSupport", "Troubleshooting and Support..."));
  support->setObjectName(QStringLiteral("miContactSupport"));
  connect(support, &QAction::triggered, this, [this] { RunCommand([] { OpenUserGuide(GuideTroubleshootingPage); }); });
  help->addSeparator();
  QAction* about = help->addAction(S("strMenuAbout", "About.."));
  about->setObjectName(QStringLiteral("miAbout"));
  // About uses the dialog callback when one is given, otherwise shows the application caption as
  // plain information.
  connect(about, &QAction::triggered, this, [this] {
    RunCommand([this] {
      if (m_dialogs.About) m_dialogs.About();
      else m_interaction->ShowInformation(ApplicationCaption());
    });
  });
}

void TfrmMain::CreateToolBar() {
  QToolBar* bar = addToolBar(S("strToolBar", "Tool Bar"));
  bar->setObjectName(QStringLiteral("tbMain"));
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  bar->setIconSize(QSize(24, 24));
  // Icons come from the current style's standard pixmaps; those set on actions also appear
  // wherever the action is shown.
  auto icon = [&](QStyle::StandardPixmap pixmap) { return style()->standardIcon(pixmap); };

  // File group.
  Action(QStringLiteral("acFileNew"))->setIcon(icon(QStyle::SP_FileIcon));
  bar->addAction(Action(QStringLiteral("acFileNew")));
  // The Open button triggers acFileOpen when pressed and drops down the recent list from its
  // arrow; that popup is the second recent menu RebuildRecentMenus fills.
  auto* open = new QToolButton(bar);
  open->setObjectName(QStringLiteral("tbOpen"));
  Action(QStringLiteral("acFileOpen"))->setIcon(icon(QStyle::SP_DialogOpenButton));
  open->setDefaultAction(Action(QStringLiteral("acFileOpen")));
  open->setPopupMode(QToolButton::MenuButtonPopup);
  open->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  auto* recent = new QMenu(open);
  recent->setObjectName(QStringLiteral("pmRecent"));
  open->setMenu(recent);
  m_recentMenus << recent;
  bar->addWidget(open);
  // Save is a plain button, not bound to an action: its click goes to SaveButtonClicked, which
  // saves or falls back to Save As, and its enabled state comes from SaveButton in
  // UpdateActionStates. Its arrow menu offers both actions directly.
  m_tbSave = new QToolButton(bar);
  m_tbSave->setObjectName(QStringLiteral("tbSave"));
  m_tbSave->setText(S("strFileSave", "Save"));
  m_tbSave->setToolTip(S("strFileSaveHint", "Save project"));
  m_tbSave->setIcon(icon(QStyle::SP_DialogSaveButton));
  m_tbSave->setPopupMode(QToolButton::MenuButtonPopup);
  m_tbSave->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  auto* saveMenu = new QMenu(m_tbSave);
  saveMenu->addAction(Action(QStringLiteral("acFileSave")));
  saveMenu->addAction(Action(QStringLiteral("acFileSaveAs")));
  m_tbSave->setMenu(saveMenu);
  connect(m_tbSave, &QToolButton::clicked, this, &TfrmMain::SaveButtonClicked);
  bar->addWidget(m_tbSave);
  Action(QStringLiteral("acFileClose"))->setIcon(icon(QStyle::SP_DialogCloseButton));
  bar->addAction(Action(QStringLiteral("acFileClose")));
  bar->addSeparator();

  // Views group: captions on the buttons, hints of their own.
  // These two keep captions and hints of their own, so they follow their action's trigger
  // and enabled state rather than taking it over as default action.
  auto bind = [this](QToolButton* button, QAction* action) {
    connect(button, &QToolButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
    button->setEnabled(action->isEnabled());
  };
  // Preview and Publish run attached commands: their actions reach RunAttached through
  // ConnectActions.
  auto* preview = new QToolButton(bar);
  preview->setObjectName(QStringLiteral("tbPreview"));
  bind(preview, Action(QStringLiteral("acViewPreviewProject")));
  preview->setText(S("strToolPreview", "Preview"));
  preview->setToolTip(S("strToolPreviewHint", "Preview in browser..."));
  preview->setIcon(icon(QStyle::SP_MediaPlay));
  preview->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  bar->addWidget(preview);
  auto* publish = new QToolButton(bar);
  publish->setObjectName(QStringLiteral("tbPublish"));
  bind(publish, Action(QStringLiteral("acFilePublish")));
  publish->setText(S("strToolPublish", "Publish"));
  publish->setToolTip(S("strToolPublishHint", "Publish project..."));
  publish->setIcon(icon(QStyle::SP_DriveNetIcon));
  publish->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  bar->addWidget(publish);
  bar->addSeparator();

  // Tools group.
  auto toolButton = [&](const char* name, QAction* action, const char* key, const char* hint, QStyle::StandardPixmap pm) {
    // Tool tip and icon are set after setDefaultAction so they replace what the button took over
    // from the action.
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setDefaultAction(action);
    button->setToolTip(S(key, hint));
    button->setIcon(icon(pm));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->addWidget(button);
    return button;
  };
  toolButton("tbStartupWizard", Action(QStringLiteral("acToolsStartupWizard")), "strToolStartupWizardHint",
             "Show Startup Wizard...", QStyle::SP_FileDialogStart);
  toolButton("tbPreference", Action(QStringLiteral("acToolsPreference")), "strToolPreferenceHint", "Preference...",
             QStyle::SP_FileDialogDetailedView);
  bar->addSeparator();

  // Information group.
  auto* helpAction = new QAction(icon(QStyle::SP_DialogHelpButton), S("strToolHelp", "Help"), this);
  // Help and About are plain actions, not made by MakeAction: they are not in m_actions, so
  // UpdateActionStates never disables them.
  helpAction->setObjectName(QStringLiteral("tbHelpAction"));
  helpAction->setToolTip(S("strToolHelpHint", "Help..."));
  connect(helpAction, &QAction::triggered, this, [this] { RunCommand([] { OpenUserGuide(GuideContentsPage); }); });
  bar->addAction(helpAction);
  auto* aboutAction = new QAction(icon(QStyle::SP_MessageBoxInformation), S("strToolAbout", "About"), this);
  aboutAction->setObjectName(QStringLiteral("tbAboutAction"));
  aboutAction->setToolTip(S("strToolAboutHint", "About..."));
  connect(aboutAction, &QAction::triggered, this, [this] {
    RunCommand([this] {
      if (m_dialogs.About) m_dialogs.About();
      else m_interaction->ShowInformation(ApplicationCaption());
    });
  });
  bar->addAction(aboutAction);
}

QWidget* TfrmMain::CreateEditorPage() {
  auto* page = new QWidget(m_pages);
  page->setObjectName(QStringLiteral("tsEditor"));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);

  // The header shows the project title and, in parentheses, its file path; RefreshProjectInfo
  // fills both.
  auto* header = new QWidget(page);
  header->setStyleSheet(QStringLiteral("background:#999999;"));
  auto* headerLayout = new QHBoxLayout(header);
  headerLayout->setContentsMargins(6, 4, 6, 4);
  m_lblHeaderTitle = new QLabel(header);
  m_lblHeaderTitle->setObjectName(QStringLiteral("lblHeaderTitle"));
  m_lblHeaderTitle->setStyleSheet(QStringLiteral("color:white; font-weight:bold; font-size:14px;"));
  m_lblHeaderPath = new QLabel(header);
  m_lblHeaderPath->setObjectName(QStringLiteral("lblHeaderPath"));
  m_lblHeaderPath->setStyleSheet(QStringLiteral("color:white;"));
  headerLayout->addWidget(m_lblHeaderTitle);
  headerLayout->addWidget(m_lblHeaderPath, 1);
  layout->addWidget(header);

  auto* top = new QHBoxLayout;
  // Player Skin.
  auto* skin = new QWidget(page);
  skin->setFixedWidth(170);
  auto* skinLayout = new QVBoxLayout(skin);
  skinLayout->setContentsMargins(0, 0, 0, 0);
  skinLayout->addWidget(SectionBar(S("strSectionPlayerSkin", "Player Skin"), skin));
  // The fixed holder shows either the skin picture or a grey cover; RefreshProjectInfo switches to
  // the cover when there is no skin to show.
  auto* pictureHolder = new QStackedWidget(skin);
  pictureHolder->setFixedSize(160, 100);
  m_imgSkin = new TClickLabel(pictureHolder);
  m_imgSkin->setObjectName(QStringLiteral("imgSkin"));
  m_imgSkin->setAlignment(Qt::AlignCenter);
  m_imgSkin->setCursor(Qt::PointingHandCursor);
  // The picture's tool tip is the skin action's caption; clicking the picture triggers that
  // action, as wired in ConnectActions.
  m_imgSkin->setToolTip(Action(QStringLiteral("acProjectChangePlayerSkin"))->text());
  m_pnlSkinCover = new QWidget(pictureHolder);
  m_pnlSkinCover->setObjectName(QStringLiteral("pnlSkinCover"));
  m_pnlSkinCover->setStyleSheet(QStringLiteral("background:#DDDDDD;"));
  pictureHolder->addWidget(m_imgSkin);
  pictureHolder->addWidget(m_pnlSkinCover);
  skinLayout->addWidget(pictureHolder, 0, Qt::AlignHCenter);
  m_lblSkinId = new QLabel(skin);
  m_lblSkinId->setObjectName(QStringLiteral("lblSkinId"));
  m_lblSkinId->setAlignment(Qt::AlignCenter);
  skinLayout->addWidget(m_lblSkinId);
  skinLayout->addStretch();
  top->addWidget(skin);

  // Main Information.
  auto* info = new QWidget(page);
  auto* infoLayout = new QVBoxLayout(info);
  infoLayout->setContentsMargins(0, 0, 0, 0);
  auto* infoBar = new QWidget(info);
  infoBar->setStyleSheet(QStringLiteral("background:#DDDDDD;"));
  auto* infoBarLayout = new QHBoxLayout(infoBar);
  infoBarLayout->setContentsMargins(0, 0, 6, 0);
  infoBarLayout->addWidget(SectionBar(S("strSectionMainInformation", "Main Information"), infoBar));
  auto* infoHint = new QLabel(S("strMainInformationHint", "Click \"Settings..\" for more player options"), infoBar);
  infoHint->setStyleSheet(QStringLiteral("color:#555555;"));
  infoBarLayout->addWidget(infoHint, 1, Qt::AlignRight);
  infoLayout->addWidget(infoBar);
  // Labels sit in column 0 and values in column 1; title and author span into column 2, where
  // Color and Settings sit beside the size and summary rows, and column 1 takes the spare width.
  auto* grid = new QGridLayout;
  m_lblProjectTitle = new QLabel(S("strPlayerTitle", "Player Title"), info);
  m_edProjectTitle = new QLineEdit(info);
  m_edProjectTitle->setObjectName(QStringLiteral("edProjectTitle"));
  m_lblProjectAuthor = new QLabel(S("strAuthorName", "Author Name"), info);
  m_edProjectAuthor = new QLineEdit(info);
  m_edProjectAuthor->setObjectName(QStringLiteral("edProjectAuthor"));
  m_lblPlayerSize = new QLabel(S("strPlayerSize", "Player Size"), info);
  // The player size is a link label: a click opens the project settings with fromSize set.
  m_lblPlayerSizeValue = new TClickLabel(info);
  m_lblPlayerSizeValue->setObjectName(QStringLiteral("lblPlayerSizeValue"));
  m_lblPlayerSizeValue->setStyleSheet(LinkStyle);
  m_lblPlayerSizeValue->setCursor(Qt::PointingHandCursor);
  m_lblSummary = new QLabel(S("strSummary", "Summary"), info);
  m_lblSummaryValue = new QLabel(info);
  m_lblSummaryValue->setObjectName(QStringLiteral("lblSummaryValue"));
  grid->addWidget(m_lblProjectTitle, 0, 0);
  grid->addWidget(m_edProjectTitle, 0, 1, 1, 2);
  grid->addWidget(m_lblProjectAuthor, 1, 0);
  grid->addWidget(m_edProjectAuthor, 1, 1, 1, 2);
  grid->addWidget(m_lblPlayerSize, 2, 0);
  grid->addWidget(m_lblPlayerSizeValue, 2, 1);
  grid->addWidget(m_lblSummary, 3, 0);
  grid->addWidget(m_lblSummaryValue, 3, 1);
  m_btnColor = new QPushButton(S("strButtonColor", "Color..."), info);
  m_btnColor->setObjectName(QStringLiteral("btnColor"));
  m_btnSettings = new QPushButton(S("strButtonSettings", "Settings..."), info);
  m_btnSettings->setObjectName(QStringLiteral("btnSettings"));
  grid->addWidget(m_btnColor, 2, 2);
  grid->addWidget(m_btnSettings, 3, 2);
  grid->setColumnStretch(1, 1);
  infoLayout->addLayout(grid);
  infoLayout->addStretch();
  top->addWidget(info, 1);
  layout->addLayout(top);

  // Video Playlist.
  auto* listBar = new QWidget(page);
  listBar->setStyleSheet(QStringLiteral("background:#DDDDDD;"));
  auto* listBarLayout = new QHBoxLayout(listBar);
  listBarLayout->setContentsMargins(0, 0, 6, 0);
  listBarLayout->addWidget(SectionBar(S("strSectionVideoPlaylist", "Video Playlist"), listBar));
  auto* listHint = new QLabel(S("strVideoPlaylistHint", "Click \"Add Videos\" or drop video files on the list"), listBar);
  listHint->setStyleSheet(QStringLiteral("color:#555555;"));
  listBarLayout->addWidget(listHint, 1, Qt::AlignRight);
  layout->addWidget(listBar);
  auto* buttons = new QHBoxLayout;
  // Button names drop the "acProject" prefix, so "acProjectAddItem" yields "btnAddItem"; each
  // button takes its action as default and follows its enabled state.
  for (const char* name : {"acProjectAddItem", "acProjectAddRemoteItem", "acProjectDeleteItem", "acProjectMoveUp",
                           "acProjectMoveDown"}) {
    auto* button = new QToolButton(page);
    button->setObjectName(QStringLiteral("btn") + QString::fromLatin1(name).mid(9));
    button->setDefaultAction(Action(QString::fromLatin1(name)));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  layout->addLayout(buttons);
  // Playlist columns come from PlaylistColumnTitles; the first three widths are fixed and the last
  // column stretches.
  m_lvEditorList = MakeListView(QStringLiteral("lvEditorList"), PlaylistColumnTitles(), page);
  m_lvEditorList->setColumnWidth(0, 40);
  m_lvEditorList->setColumnWidth(1, 160);
  m_lvEditorList->setColumnWidth(2, 160);
  layout->addWidget(m_lvEditorList, 1);
  return page;
}

QWidget* TfrmMain::CreateArchivePage() {
  auto* page = new QWidget(m_pages);
  page->setObjectName(QStringLiteral("tsArchive"));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* header = new QWidget(page);
  header->setStyleSheet(QStringLiteral("background:#999999;"));
  auto* headerLayout = new QHBoxLayout(header);
  headerLayout->setContentsMargins(6, 4, 6, 4);
  auto* title = new QLabel(S("strArchiveHeader", "Video Archive"), header);
  title->setStyleSheet(QStringLiteral("color:white; font-weight:bold; font-size:14px;"));
  auto* hint = new QLabel(S("strArchiveHint", "Click \"Add Vidoes\" or drop your video files to the list"), header);
  hint->setStyleSheet(QStringLiteral("color:white;"));
  headerLayout->addWidget(title);
  headerLayout->addWidget(hint, 1, Qt::AlignRight);
  layout->addWidget(header);
  auto* buttons = new QHBoxLayout;
  auto* add = new QPushButton(S("strArchiveAddVideos", "Add Videos"), page);
  add->setObjectName(QStringLiteral("btnArchiveAddVideos"));
  // The button runs the import directly, whatever the action's state, but through the guard
  // like every command: a failing import reports its error instead of escaping the event loop.
  connect(add, &QPushButton::clicked, this, [this] { RunCommand([this] { ImportVideos(true, {}); }); });
  buttons->addWidget(add);
  // Here only the "ac" prefix is dropped: "acArchiveDelete" yields "btnArchiveDelete".
  for (const char* name : {"acArchiveDelete", "acArchiveAddToProject"}) {
    auto* button = new QToolButton(page);
    button->setObjectName(QStringLiteral("btn") + QString::fromLatin1(name).mid(2));
    button->setDefaultAction(Action(QString::fromLatin1(name)));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  layout->addLayout(buttons);
  // Archive columns come from ArchiveColumnTitles; like the playlist, this list accepts dropped
  // files through the window's event filter.
  m_lvArchive = MakeListView(QStringLiteral("lvArchive"), ArchiveColumnTitles(), page);
  m_lvArchive->setColumnWidth(0, 160);
  m_lvArchive->setColumnWidth(1, 160);
  layout->addWidget(m_lvArchive, 1);
  return page;
}

QWidget* TfrmMain::CreateSidePanel() {
  auto* panel = new QWidget(centralWidget());
  panel->setObjectName(QStringLiteral("pnlVideo"));
  panel->setFixedWidth(200);
  auto* frame = new QVBoxLayout(panel);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->setSpacing(4);
  // The bar above the preview carries the shown item's title, or nothing when no single item is
  // shown.
  m_lblItemTitleBar = SectionBar(QString(), panel, HeaderStyle);
  m_lblItemTitleBar->setObjectName(QStringLiteral("lblItemTitleBar"));
  m_lblItemTitleBar->setMinimumHeight(24);
  frame->addWidget(m_lblItemTitleBar);

  frame->addWidget(SectionBar(S("strSectionPreview", "Preview"), panel));
  m_lblViewFullSize = new TClickLabel(S("strViewFullSize", "View in Full Size"), panel);
  m_lblViewFullSize->setObjectName(QStringLiteral("lblViewFullSize"));
  m_lblViewFullSize->setStyleSheet(LinkStyle);
  m_lblViewFullSize->setCursor(Qt::PointingHandCursor);
  frame->addWidget(m_lblViewFullSize, 0, Qt::AlignHCenter);
  // The mini player plays the shown item's video; ShowVideoItem loads or stops it, and it is also
  // stopped before the archive folder changes.
  m_miniPlayer = new TPreviewMiniPlayer(panel);
  frame->addWidget(m_miniPlayer, 0, Qt::AlignHCenter);
  m_btnCaptureThumbnail = new QPushButton(S("strCaptureThumbnail", "Capture Thumbnail"), panel);
  m_btnCaptureThumbnail->setObjectName(QStringLiteral("btnCaptureThumbnail"));
  frame->addWidget(m_btnCaptureThumbnail);

  frame->addWidget(SectionBar(S("strSectionEdit", "Edit"), panel));
  auto* grid = new QGridLayout;
  m_lblItemTitle = new QLabel(S("strItemTitle", "Title"), panel);
  m_edItemTitle = new QLineEdit(panel);
  m_edItemTitle->setObjectName(QStringLiteral("edItemTitle"));
  m_btnApplyTitle = new QPushButton(QStringLiteral("OK"), panel);
  m_btnApplyTitle->setObjectName(QStringLiteral("btnApplyTitle"));
  m_lblItemComments = new QLabel(S("strItemComments", "Comments"), panel);
  m_edItemComments = new QLineEdit(panel);
  m_edItemComments->setObjectName(QStringLiteral("edItemComments"));
  m_btnApplyComments = new QPushButton(QStringLiteral("OK"), panel);
  m_btnApplyComments->setObjectName(QStringLiteral("btnApplyComments"));
  m_lblItemThumb = new QLabel(S("strItemThumbnail", "Thumbnail"), panel);
  m_edItemThumb = new QLineEdit(panel);
  m_edItemThumb->setObjectName(QStringLiteral("edItemThumb"));
  // The thumbnail field is read-only: thumbnails change only through the capture and delete
  // buttons, which run attached commands.
  m_edItemThumb->setReadOnly(true);
  m_btnDeleteThumb = new QPushButton(QStringLiteral("X"), panel);
  m_btnDeleteThumb->setObjectName(QStringLiteral("btnDeleteThumb"));
  for (QPushButton* b : {m_btnApplyTitle, m_btnApplyComments, m_btnDeleteThumb}) b->setFixedWidth(34);
  grid->addWidget(m_lblItemTitle, 0, 0, 1, 2);
  grid->addWidget(m_edItemTitle, 1, 0);
  grid->addWidget(m_btnApplyTitle, 1, 1);
  grid->addWidget(m_lblItemComments, 2, 0, 1, 2);
  grid->addWidget(m_edItemComments, 3, 0);
  grid->addWidget(m_btnApplyComments, 3, 1);
  grid->addWidget(m_lblItemThumb, 4, 0, 1, 2);
  grid->addWidget(m_edItemThumb, 5, 0);
  grid->addWidget(m_btnDeleteThumb, 5, 1);
  frame->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  m_btnItemDelete = new QPushButton(S("strItemDelete", "Delete"), panel);
  m_btnItemDelete->setObjectName(QStringLiteral("btnItemDelete"));
  m_btnItemDetails = new QPushButton(S("strItemDetails", "Details..."), panel);
  m_btnItemDetails->setObjectName(QStringLiteral("btnItemDetails"));
  buttons->addWidget(m_btnItemDelete);
  buttons->addWidget(m_btnItemDetails);
  frame->addLayout(buttons);
  frame->addStretch();
  // Disabled edits take the button face, enabled ones the window colour.
  panel->setStyleSheet(QStringLiteral("QLineEdit:disabled { background: palette(button); }"));
  // The same rule goes on the editor page, whose title and author edits are disabled while no
  // project is open.
  m_tsEditor->setStyleSheet(QStringLiteral("QLineEdit:disabled { background: palette(button); }"));
  return panel;
}

void TfrmMain::ConnectActions() {
  // Each handler runs inside RunCommand with the window pointer, so errors are reported and action
  // states refreshed afterwards; none registered here asks for busy.
  auto on = [&](const char* name, auto handler, bool busy = false) {
    connect(Action(QString::fromLatin1(name)), &QAction::triggered, this,
            [this, handler, busy] { RunCommand([this, handler] { handler(this); }, busy); });
  };
  on("acFileNew", [](TfrmMain* w) {
    // The enabled state is checked inside the handler, so a trigger that reaches a disabled action
    // does nothing.
    if (!w->Action(QStringLiteral("acFileNew"))->isEnabled()) return;
    TvpNewProjectOptions options;  // TemplateIndex -1: the project wizard asks
    w->m_documents->NewProject(options);
  });
  on("acFileOpen", [](TfrmMain* w) { w->m_documents->OpenProject(); });
  on("acFileSave", [](TfrmMain* w) { w->m_documents->SaveProject(); });
  on("acFileSaveAs", [](TfrmMain* w) { w->m_documents->SaveProjectAs(); });
  on("acFileClose", [](TfrmMain* w) { w->m_documents->CloseProject(); });
  // The close is posted, so closeEvent runs only after this command and its RunCommand have
  // returned.
  on("acFileExit", [](TfrmMain* w) { QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection); });
  on("acFileInstallTemplate", [](TfrmMain* w) {
    // Templates are reloaded only when the install reports Installed; any other result leaves the
    // list as it was.
    if (InstallTemplate(QString(), *w->m_interaction) == TemplateInstall::Installed) w->m_templates.LoadInstalled();
  });
  on("acFileUpdatePlayer", [](TfrmMain* w) {
    // With no project open the command does nothing.
    if (w->Project()) UpdatePlayer(*w->Project(), *w->m_interaction);
  });
  on("acViewProjectEditor", [](TfrmMain* w) { w->ShowPage(Page::Editor); });
  on("acViewVideoArchive", [](TfrmMain* w) { w->ShowPage(Page::Archive); });
  on("acViewSwitchTab", [](TfrmMain* w) {
    w->ShowPage(w->CurrentPage() == Page::Editor ? Page::Archive : Page::Editor);
  });
  on("acProjectAddItem", [](TfrmMain* w) {
    if (w->Action(QStringLiteral("acProjectAddItem"))->isEnabled()) w->ImportVideos(false, {});
  });
  on("acProjectAddFromArchive", [](TfrmMain* w) {
    // This command only switches to the archive page, where the archive's own Add To Project acts
    // on its selection.
    if (w->Project()) w->ShowPage(Page::Archive);
  });
  on("acProjectEditItem", [](TfrmMain* w) { w->EditShownItem(); });
  on("acArchiveEdit", [](TfrmMain* w) { w->EditShownItem(); });
  on("acArchiveAdd", [](TfrmMain* w) {
    if (w->Action(QStringLiteral("acArchiveAdd"))->isEnabled()) w->ImportVideos(true, {});
  });
  on("acProjectChangePlayerSkin", [](TfrmMain* w) { w->ChangePlayerSkin(); });
  on("acProjectSettings", [](TfrmMain* w) { w->OpenProjectSettings(false, false); });
  // Posting the event makes the wizard open from the event loop after this command, not nested
  // inside it.
  on("acToolsStartupWizard", [](TfrmMain* w) { QCoreApplication::postEvent(w, new QEvent(ShowStartWizardEvent)); });
  on("acToolsPreference", [](TfrmMain* w) { w->EditPreferences(); });
  on("acToolsFtpSetting", [](TfrmMain* w) { w->EditFtpSettings(); });
  // The commands of the library, publishing and preview attach through SetCommand.
  for (const char* name : {"acProjectAddRemoteItem", "acProjectAddToArchive", "acProjectMoveUp", "acProjectMoveDown",
                           "acProjectDeleteItem", "acArchiveAddToProject", "acArchiveDelete", "acFilePublish",
                           "acViewPreviewProject"}) {
    // These actions run whatever SetCommand registered under their own name; until something is
    // registered they run an empty command.
    const QString n = QString::fromLatin1(name);
    connect(Action(n), &QAction::triggered, this, [this, n] { RunAttached(n); });
  }
  // Side-panel buttons use names that are not action names, so RunAttached finds no action to
  // check and goes straight to the registered command.
  connect(m_btnCaptureThumbnail, &QPushButton::clicked, this, [this] { RunAttached(QStringLiteral("CaptureThumbnail")); });
  connect(m_btnDeleteThumb, &QPushButton::clicked, this, [this] { RunAttached(QStringLiteral("DeleteThumbnail")); });
  connect(m_btnItemDetails, &QPushButton::clicked, this, [this] { RunAttached(QStringLiteral("Details")); });
  connect(m_lblViewFullSize, &TClickLabel::clicked, this, [this] { RunAttached(QStringLiteral("ViewFullSize")); });

  // Color, Settings and the size link open the same settings dialog, telling it which control was
  // clicked.
  connect(m_btnColor, &QPushButton::clicked, this, [this] { RunCommand([this] { OpenProjectSettings(true, false); }); });
  connect(m_btnSettings, &QPushButton::clicked, this, [this] { RunCommand([this] { OpenProjectSettings(false, false); }); });
  connect(m_lblPlayerSizeValue, &TClickLabel::clicked, this, [this] { RunCommand([this] { OpenProjectSettings(false, true); }); });
  connect(m_imgSkin, &TClickLabel::clicked, this, [this] { Action(QStringLiteral("acProjectChangePlayerSkin"))->trigger(); });
  // Typing in the title or author edit writes straight into the project; RefreshProjectInfo blocks
  // these signals while it fills the fields.
  connect(m_edProjectTitle, &QLineEdit::textChanged, this, &TfrmMain::ProjectTitleEdited);
  connect(m_edProjectAuthor, &QLineEdit::textChanged, this, &TfrmMain::ProjectAuthorEdited);
  connect(m_btnApplyTitle, &QPushButton::clicked, this, [this] { RunCommand([this] { ApplyItemText(true); }); });
  connect(m_btnApplyComments, &QPushButton::clicked, this, [this] { RunCommand([this] { ApplyItemText(false); }); });
  // Return in an item edit clicks the matching OK button, which applies the text.
  connect(m_edItemTitle, &QLineEdit::returnPressed, m_btnApplyTitle, &QPushButton::click);
  connect(m_edItemComments, &QLineEdit::returnPressed, m_btnApplyComments, &QPushButton::click);
  connect(m_btnItemDelete, &QPushButton::clicked, this, [this] { DeleteShownItem(); });
  // Both lists report to SelectionChanged, which ignores the list of the page that is not shown.
  connect(m_lvEditorList, &QTableWidget::itemSelectionChanged, this, [this] { SelectionChanged(m_lvEditorList); });
  connect(m_lvArchive, &QTableWidget::itemSelectionChanged, this, [this] { SelectionChanged(m_lvArchive); });
  for (QTableWidget* view : {m_lvEditorList, m_lvArchive}) {
    // Focus events arrive at the view, drag and drop events at its viewport, so the filter watches
    // both.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
  }
}

// The busy flag decides whether RunAttached runs the operation with a busy guard.
void TfrmMain::SetCommand(const QString& name, std::function<void()> operation, bool busy) {
  m_commands.insert(name, TCommand{std::move(operation), busy});
}

void TfrmMain::RunAttached(const QString& name) {
  // A shortcut reaches a command even when its rule says no; it then does nothing.
  if (QAction* action = Action(name); action && !action->isEnabled()) return;
  // A name with no registered operation still passes through RunCommand with an empty body, which
  // processes pending events and refreshes action states.
  const TCommand command = m_commands.value(name);
  if (command.Operation) RunCommand(command.Operation, command.Busy);
  else RunCommand([] {});
}

// Null when no single row is shown; the pointer is read back from the shown row's first cell.
TvpVideoItem* TfrmMain::ShownItem() const { return ItemOfRow(m_shownList, m_shownRow); }

// --- the guard ------------------------------------------------------------------------------

void TfrmMain::RunCommand(const std::function<void()>& command, bool busy) {
  // No command starts while a long one runs: its progress lets events through, and a
  // shortcut still reaches the window's actions while menus and pages are disabled.
  if (m_busyDepth > 0 || !m_busy.empty()) return;
  // Pending events are processed first; one of them may start a long command or call SetBusy, so
  // the busy test is repeated afterwards.
  QCoreApplication::processEvents();
  if (m_busyDepth > 0 || !m_busy.empty()) return;
  // Only busy commands raise the depth. A command run with busy false leaves it at zero, so
  // commands it triggers itself, as ShowStartWizard does with acFileExit, still run.
  if (busy) ++m_busyDepth;
  {
    // The guard lives inside this block, so it is released before the depth drops and before
    // states are recomputed.
    std::unique_ptr<TBusyGuard> guard;
    if (busy) guard = std::make_unique<TBusyGuard>(this);
    try {
      // Cancelled ends the command quietly; an Error shows its own text and any other standard
      // exception its what() text, decoded with the local 8-bit codec.
      command();
    } catch (const Cancelled&) {
    } catch (const Error& e) {
      // The guard is released before the message opens, so the message is not shown while the
      // guard still holds the window.
      guard.reset();
      m_interaction->ShowError(e.Text());
    } catch (const std::exception& e) {
      guard.reset();
      m_interaction->ShowError(QString::fromLocal8Bit(e.what()));
    }
  }
  if (busy) --m_busyDepth;
  // States are recomputed after every command, whether it succeeded, failed, was cancelled or was
  // refused by the busy test.
  UpdateActionStates();
}

// Nestable: each SetBusy(true) pushes a guard and each SetBusy(false) pops the latest, a false
// with none pushed being ignored. While any guard is pushed, RunCommand, closeEvent and
// OpenPendingFiles hold back.
void TfrmMain::SetBusy(bool busy) {
  if (busy) m_busy.push_back(std::make_unique<TBusyGuard>(this));
  else if (!m_busy.empty()) m_busy.pop_back();
}

// --- document observer ---------------------------------------------------------------------

void TfrmMain::CaptionChanged(const QString& caption) { setWindowTitle(caption); }

// A null project clears the playlist and the side panel; header, skin and fields are refreshed
// either way.
void TfrmMain::ProjectShown(TvpProject* project) {
  if (!project) {
    FillPlaylistView(TvpVideoList());
    ShowVideoItem(nullptr, -1);
  }
  RefreshProjectInfo();
  UpdateActionStates();
}

// The first row is selected only while the editor page is visible; on the archive page the
// playlist is filled without a selection.
void TfrmMain::PlaylistRefilled(TvpProject& project) {
  FillPlaylistView(project.Videos);
  if (m_lvEditorList->rowCount() > 0 && CurrentPage() == Page::Editor) m_lvEditorList->selectRow(0);
  RefreshProjectInfo();
}

void TfrmMain::RecentChanged(const TRecentItems&) { RebuildRecentMenus(); }

void TfrmMain::ReleaseMedia() { m_miniPlayer->StopVideo(); }

// --- start-up -------------------------------------------------------------------------------

void TfrmMain::LoadFtpDefaults() {
  // Through the account file's own reader and writer, so that the window, the upload and the
  // command line read the same file the same way (private-profile lines, not QSettings).
  TFtpAccount account;
  try {
    account = LoadFtpAccount(FtpAccountFilePath());
  } catch (const Error&) {
    // An unwritable file is reported when the settings are saved; the defaults serve meanwhile.
  }
  // When reading fails, account keeps its default-constructed values, and those become m_ftp.
  m_ftp = account;
}

// Both recent menus are rebuilt from scratch; each entry captures its path by value, so it opens
// that project until the next rebuild, whatever the list does meanwhile.
void TfrmMain::RebuildRecentMenus() {
  for (QMenu* menu : m_recentMenus) {
    menu->clear();
    for (int i = 0; i < m_recent.Count(); ++i) {
      QAction* entry = menu->addAction(style()->standardIcon(QStyle::SP_FileIcon), m_recent.MenuCaption(i));
      const QString path = m_recent.Path(i);
      connect(entry, &QAction::triggered, this, [this, path] {
        RunCommand([this, path] { m_documents->OpenRecentProject(path); });
      });
    }
  }
  UpdateActionStates();
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Start-up runs once, on the first show, and inside RunCommand so errors other than the
  // archive's are reported too.
  if (!m_firstShown) {
    m_firstShown = true;
    RunCommand([this] { FirstShowing(); });
  }
}

void TfrmMain::FirstShowing() {
  // The editor page, an empty project display and an empty side panel are set up before the
  // archive loads, so the window is consistent before any message or dialog opens.
  ShowPage(Page::Editor);
  RefreshProjectInfo();
  ShowVideoItem(nullptr, -1);
  try {
    LoadArchive();
  } catch (const Error& e) {
    // An unreadable index is reported (the library moved it aside, so no later write replaces
    // it), and the start goes on with an empty archive: the start wizard still opens.
    m_archive.Videos.Clear();
    m_interaction->ShowError(e.Text());
  }
  FillArchiveView(m_archive.Videos);
  // Selecting archive row 0 while the editor page shows does not reach the side panel, since
  // SelectionChanged ignores the hidden page's list.
  if (m_lvArchive->rowCount() > 0) m_lvArchive->selectRow(0);
  UpdateActionStates();
  // Files passed from outside take the place of the start wizard; they open from a zero-delay
  // timer, after this start-up command has returned.
  if (m_pendingOpen.isEmpty()) Action(QStringLiteral("acToolsStartupWizard"))->trigger();
  else QTimer::singleShot(0, this, &TfrmMain::OpenPendingFiles);
}

// Before the first show the path only waits in m_pendingOpen for FirstShowing; afterwards an open
// is scheduled at once.
void TfrmMain::OpenFromOutside(const QString& path) {
  m_pendingOpen << path;
  if (m_firstShown) QTimer::singleShot(0, this, &TfrmMain::OpenPendingFiles);
}

void TfrmMain::OpenPendingFiles() {
  if (m_pendingOpen.isEmpty()) return;
  // A dialog or a long command of the user's comes first; the file waits for it.
  if (m_busyDepth > 0 || !m_busy.empty() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
    // The check repeats every 250 ms until the window is free.
    QTimer::singleShot(250, this, &TfrmMain::OpenPendingFiles);
    return;
  }
  // One file per pass: with two paths waiting, the first opens now and the second from a new
  // zero-delay timer after this one.
  const QString path = m_pendingOpen.takeFirst();
  RunCommand([this, path] { m_documents->OpenProject(path); });
  if (!m_pendingOpen.isEmpty()) QTimer::singleShot(0, this, &TfrmMain::OpenPendingFiles);
}

// A library object is made for each load, working on m_archive with the archive folder from the
// preferences; its errors are not caught here, and FirstShowing catches Error.
void TfrmMain::LoadArchive() {
  TvpLibrary library(m_archive, *m_interaction);
  library.SetArchiveFolder(ArchiveFolder());
  library.LoadArchive();
}

// The start-wizard event runs the wizard inside RunCommand and is consumed; every other event goes
// to QMainWindow.
bool TfrmMain::event(QEvent* event) {
  if (event->type() == ShowStartWizardEvent) {
    RunCommand([this] { ShowStartWizard(); });
    return true;
  }
  return QMainWindow::event(event);
}

// Without a wizard callback nothing happens. CreateEnabled mirrors acFileNew, and a Create answer
// is acted on only if creation was allowed and a template index of 0 or above came back.
void TfrmMain::ShowStartWizard() {
  if (!m_dialogs.StartWizard) return;
  TStartWizardRequest request;
  request.Templates = &m_templates;
  request.CreateEnabled = Action(QStringLiteral("acFileNew"))->isEnabled();
  request.Recent = &m_recent;
  request.ProjectFolder = m_preferences.DefaultProjectPath;
  const TStartWizardResult result = m_dialogs.StartWizard(request);
  switch (result.Choice) {
    case TStartWizardResult::Create:
      if (request.CreateEnabled && result.Options.TemplateIndex >= 0) m_documents->NewProject(result.Options);
      break;
    case TStartWizardResult::Open: m_documents->OpenRecentProject(result.Path); break;
    // Exit goes through acFileExit, whose queued close passes through the usual closeEvent checks.
    case TStartWizardResult::Exit: Action(QStringLiteral("acFileExit"))->trigger(); break;
    case TStartWizardResult::Skip: break;
  }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // Pending events are processed before the busy test, as in RunCommand.
  QCoreApplication::processEvents();
  // Not while an operation runs: it still works on what the window owns.
  if (m_busyDepth > 0 || !m_busy.empty()) {
    event->ignore();
    return;
  }
  bool mayClose = true;
  // An open project, shown by acFileClose being enabled, must close first; mayClose starts false
  // so that if RunCommand refuses or CloseProject throws, the window stays open.
  if (Action(QStringLiteral("acFileClose"))->isEnabled()) {
    mayClose = false;
    RunCommand([this, &mayClose] { mayClose = m_documents->CloseProject(); });
  }
  if (mayClose) event->accept();
  else event->ignore();
}

// --- pages ----------------------------------------------------------------------------------

TfrmMain::Page TfrmMain::CurrentPage() const {
  // Any current widget other than the archive page counts as the editor page.
  return m_pages->currentWidget() == m_tsArchive ? Page::Archive : Page::Editor;
}

void TfrmMain::SetTabStyle(QToolButton* button, bool chosen) {
  button->setStyleSheet(chosen ? QStringLiteral("QToolButton { background:#999999; color:white; font-weight:bold;"
                                                " border:1px solid #777777; padding:3px 10px; }")
                               : QStringLiteral("QToolButton { font-weight:bold; border:1px solid #BBBBBB;"
                                                " padding:3px 10px; }"));
}

void TfrmMain::ShowPage(Page page) {
  QAction* editor = Action(QStringLiteral("acViewProjectEditor"));
  QAction* archive = Action(QStringLiteral("acViewVideoArchive"));
  // Both tabs, the hint and both view actions are reset first, then only the chosen page's are
  // set, so exactly one tab looks chosen.
  SetTabStyle(m_btnTabEditor, false);
  SetTabStyle(m_btnTabArchive, false);
  m_lblTabHint->clear();
  m_lblTabHint->hide();
  editor->setChecked(false);
  archive->setChecked(false);

  const bool toEditor = page == Page::Editor;
  SetTabStyle(toEditor ? m_btnTabEditor : m_btnTabArchive, true);
  m_pages->setCurrentWidget(toEditor ? m_tsEditor : m_tsArchive);
  m_lblTabHint->setText(toEditor ? S("strEditorTabHint", "Manage videos and configure your player in Project Editor.")
                                 : S("strArchiveTabHint", "Store converted videos and reuse for projects in Video Archive"));
  m_lblTabHint->show();
  (toEditor ? editor : archive)->setChecked(true);

  // Only the shown page's status text is written; each status update returns at once when its page
  // is hidden.
  if (toEditor) UpdateEditorStatus();
  else UpdateArchiveStatus();
  QTableWidget* list = toEditor ? m_lvEditorList : m_lvArchive;
  const QList<int> rows = SelectedRows(list);
  // The side panel follows the new page's list: exactly one selected row shows that item, while no
  // row or several clear it; with rows 2 and 5 selected nothing is shown.
  ShowVideoItem(rows.size() == 1 ? list : nullptr, rows.size() == 1 ? rows.first() : -1);
  // Focus goes to the list only when it is enabled.
  if (list->isEnabled()) list->setFocus();
  UpdateActionStates();
}

// --- enabling -------------------------------------------------------------------------------

void TfrmMain::UpdateActionStates() {
  // Before the document manager exists the states cannot be computed, so the call is ignored.
  if (!m_documents) return;
  // The context gathers plain facts and ComputeActionStates turns them into enabled flags; the
  // rules live there, and this method only applies them.
  TActionContext c;
  c.projectOpen = Project() != nullptr;
  c.projectModified = c.projectOpen && Project()->Modified;
  c.templateCount = m_templates.Count();
  c.recentCount = m_recent.Count();
  c.editorPage = CurrentPage() == Page::Editor;
  c.playlistRows = m_lvEditorList->rowCount();
  c.playlistSelected = SelectedRows(m_lvEditorList);
  c.archiveSelected = int(SelectedRows(m_lvArchive).size());
  const TActionStates s = ComputeActionStates(c);

  auto set = [&](const char* name, bool enabled) { Action(QString::fromLatin1(name))->setEnabled(enabled); };
  m_lvEditorList->setEnabled(s.PlaylistView);
  m_lvArchive->setEnabled(s.ArchiveView);
  set("acFileNew", s.FileNew);
  set("acFileOpen", s.FileOpen);
  set("acFileOpenRecent", s.FileOpenRecent);
  // Recent entries are disabled in both recent menus and on the File submenu's item, which belongs
  // to the first of m_recentMenus.
  for (QMenu* menu : m_recentMenus) menu->setEnabled(s.FileOpenRecent);
  m_recentMenus.first()->menuAction()->setEnabled(s.FileOpenRecent);
  set("acFileClose", s.FileClose);
  set("acFileSaveAs", s.FileSaveAs);
  set("acFileSave", s.FileSave);
  m_tbSave->setEnabled(s.SaveButton);
  set("acFilePublish", s.FilePublish);
  set("acFileUpdatePlayer", s.UpdatePlayer);
  set("acViewPreviewProject", s.PreviewProject);
  set("acFileExit", s.FileExit);
  set("acProjectAddItem", s.AddItem);
  set("acProjectAddFromArchive", s.AddFromArchive);
  set("acProjectChangePlayerSkin", s.ChangePlayerSkin);
  set("acProjectSettings", s.ProjectSettings);
  // Color and Settings follow the same rule as the project-settings action.
  m_btnSettings->setEnabled(s.ProjectSettings);
  m_btnColor->setEnabled(s.ProjectSettings);
  set("acProjectAddToArchive", s.AddToArchive);
  set("acProjectEditItem", s.EditItem);
  set("acProjectDeleteItem", s.DeleteItem);
  set("acProjectMoveUp", s.MoveUp);
  set("acProjectMoveDown", s.MoveDown);
  m_videoItemMenuAction->setEnabled(s.VideoItemMenu);
  set("acArchiveAdd", s.ArchiveAdd);
  set("acArchiveEdit", s.ArchiveEdit);
  set("acArchiveDelete", s.ArchiveDelete);
  set("acArchiveAddToProject", s.ArchiveAddToProject);
}

// --- project display -------------------------------------------------------------------------

void TfrmMain::RefreshProjectInfo() {
  TvpProject* project = Project();
  m_lblHeaderTitle->setText(project ? project->Title() : QString());
  m_lblHeaderTitle->setEnabled(project != nullptr);
  // A project never saved has no file name, so its path label stays empty and disabled; a file
  // name f shows as "(f)".
  const bool hasPath = project && !project->FileName.isEmpty();
  m_lblHeaderPath->setText(hasPath ? QStringLiteral("(%1)").arg(project->FileName) : QString());
  m_lblHeaderPath->setEnabled(hasPath);

  // The skin is the project's template at TemplateIndex; when none results, the grey cover is
  // shown and the skin id cleared.
  const TvpTemplateItem* skin = project ? project->Templates.Items(project->TemplateIndex) : nullptr;
  auto* holder = qobject_cast<QStackedWidget*>(m_imgSkin->parentWidget());
  if (skin) {
    const QPixmap picture(skin->ThumbFile);
    // The thumbnail is scaled into 160 by 100 keeping its aspect ratio when the file is named,
    // exists and loads; otherwise the picture label is emptied but still shown.
    if (!skin->ThumbFile.isEmpty() && QFileInfo::exists(skin->ThumbFile) && !picture.isNull())
      m_imgSkin->setPixmap(picture.scaled(160, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
      m_imgSkin->clear();
    m_imgSkin->setEnabled(true);
    holder->setCurrentWidget(m_imgSkin);
    m_lblSkinId->setText(skin->PlayerId());
    m_lblSkinId->setEnabled(true);
  } else {
    m_imgSkin->setEnabled(false);
    holder->setCurrentWidget(m_pnlSkinCover);
    m_lblSkinId->clear();
    m_lblSkinId->setEnabled(false);
  }

  {
    // Signals are blocked while the fields are filled, so filling never calls ProjectTitleEdited
    // or ProjectAuthorEdited and never marks the project modified.
    const QSignalBlocker a(m_edProjectTitle), b(m_edProjectAuthor);
    m_edProjectTitle->setText(project ? project->Player.Settings.Text.Title : QString());
    m_edProjectAuthor->setText(project ? project->Player.Settings.Text.Author : QString());
  }
  for (QWidget* w : std::initializer_list<QWidget*>{m_lblProjectTitle, m_edProjectTitle, m_lblProjectAuthor,
                                                    m_edProjectAuthor, m_lblPlayerSize, m_lblPlayerSizeValue,
                                                    m_lblSummary, m_lblSummaryValue})
    w->setEnabled(project != nullptr);
  // Size and summary texts come from PlayerSizeText and ProjectSummaryText, which receive null
  // when no project is open.
  m_lblPlayerSizeValue->setText(PlayerSizeText(project ? &project->Player.Settings.Size : nullptr));
  m_lblSummaryValue->setText(ProjectSummaryText(project ? &project->Videos : nullptr));
  UpdateEditorStatus();
}

// Each keystroke writes the title into the player settings, mirrors it in the header and marks the
// project modified; UpdateActionStates then refreshes the save rules.
void TfrmMain::ProjectTitleEdited(const QString& text) {
  TvpProject* project = Project();
  if (!project) return;
  project->Player.Settings.Text.Title = text;
  m_lblHeaderTitle->setText(text);
  project->Modified = true;
  UpdateActionStates();
}

// Like the title, but the author has no header label to mirror.
void TfrmMain::ProjectAuthorEdited(const QString& text) {
  TvpProject* project = Project();
  if (!project) return;
  project->Player.Settings.Text.Author = text;
  project->Modified = true;
  UpdateActionStates();
}

QString TfrmMain::StatusText() const { return m_lblStatus->text(); }

// Written only on the editor page, so the archive page's status stays; the text depends on whether
// a project is open and how many playlist rows are selected.
void TfrmMain::UpdateEditorStatus() {
  if (CurrentPage() != Page::Editor) return;
  m_lblStatus->setText(EditorStatusText(Project() != nullptr, int(SelectedRows(m_lvEditorList).size())));
}

void TfrmMain::UpdateArchiveStatus() {
  if (CurrentPage() != Page::Archive) return;
  m_lblStatus->setText(ArchiveStatusText(m_archive.Videos));
}

// --- lists ------------------------------------------------------------------------------------

void TfrmMain::FillPlaylistView(const TvpVideoList& videos) { FillView(m_lvEditorList, videos, true); }
void TfrmMain::FillArchiveView(const TvpVideoList& videos) { FillView(m_lvArchive, videos, false); }

// If the side panel shows an item of this view it is cleared first, since the rows about to be
// replaced carry the pointer to it.
void TfrmMain::FillView(QTableWidget* view, const TvpVideoList& videos, bool playlist) {
  if (m_shownList == view) ShowVideoItem(nullptr, -1);
  TBusyGuard busy(this);
  // Signals are blocked during the refill, so clearing the selection and rows never reaches
  // SelectionChanged.
  const QSignalBlocker blocker(view);
  view->setUpdatesEnabled(false);
  view->clearSelection();
  // Dropping to zero rows first discards the old cells; then one row per video is made.
  view->setRowCount(0);
  view->setRowCount(videos.Count());
  for (int i = 0; i < videos.Count(); ++i) {
    TvpVideoItem* item = videos.Items(i);
    auto* first = new QTableWidgetItem;
    // The first cell stores the item's address for ItemOfRow to read back; it stays valid only
    // while the item remains in its list.
    first->setData(Qt::UserRole, QVariant::fromValue(quintptr(item)));
    view->setItem(i, 0, first);
    SetRowTexts(view, i, *item, playlist);
  }
  view->setUpdatesEnabled(true);
}

// Cells are made on demand, so this serves both fresh rows and existing ones; columns beyond the
// text list are left as they are.
void TfrmMain::SetRowTexts(QTableWidget* view, int row, const TvpVideoItem& item, bool playlist) {
  const QStringList texts = playlist ? PlaylistCellTexts(item) : ArchiveCellTexts(item);
  for (int column = 0; column < texts.size(); ++column) {
    QTableWidgetItem* cell = view->item(row, column);
    if (!cell) {
      cell = new QTableWidgetItem;
      view->setItem(row, column, cell);
    }
    cell->setText(texts.at(column));
  }
}

// A row without a stored item is skipped; the list's signals are blocked while its texts are
// rewritten.
void TfrmMain::UpdatePlaylistRow(int row) {
  if (TvpVideoItem* item = ItemOfRow(m_lvEditorList, row)) {
    const QSignalBlocker blocker(m_lvEditorList);
    SetRowTexts(m_lvEditorList, row, *item, true);
  }
}

void TfrmMain::UpdateArchiveRow(int row) {
  if (TvpVideoItem* item = ItemOfRow(m_lvArchive, row)) {
    const QSignalBlocker blocker(m_lvArchive);
    SetRowTexts(m_lvArchive, row, *item, false);
  }
}

// Null for no view, a row out of range (including -1) or a row without its first cell.
TvpVideoItem* TfrmMain::ItemOfRow(QTableWidget* view, int row) const {
  if (!view || row < 0 || row >= view->rowCount() || !view->item(row, 0)) return nullptr;
  return reinterpret_cast<TvpVideoItem*>(view->item(row, 0)->data(Qt::UserRole).value<quintptr>());
}

// The selection model may list rows in any order, so they are sorted ascending: picking row 4 then
// row 1 gives 1, 4.
QList<int> TfrmMain::SelectedRows(QTableWidget* view) const {
  QList<int> rows;
  for (const QModelIndex& index : view->selectionModel()->selectedRows()) rows << index.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Changes in the hidden page's list are ignored, so selections made there by code, such as
// FirstShowing's on the archive, leave the side panel alone.
void TfrmMain::SelectionChanged(QTableWidget* view) {
  const bool editor = view == m_lvEditorList;
  if (editor != (CurrentPage() == Page::Editor)) return;
  if (editor) UpdateEditorStatus();
  const QList<int> rows = SelectedRows(view);
  ShowVideoItem(rows.size() == 1 ? view : nullptr, rows.size() == 1 ? rows.first() : -1);
  UpdateActionStates();
}

// The archive folder always ends with a separator, so item file names can be appended directly.
QString TfrmMain::ArchiveFolder() const { return WithSlash(m_preferences.VideoArchivePath); }

// Playlist items are remote, using Url as is, or relative to the working folder; archive items are
// relative to the archive folder.
QString TfrmMain::VideoPathOf(QTableWidget* list, int row) const {
  const TvpVideoItem* item = ItemOfRow(list, row);
  if (!item) return {};
  if (list == m_lvEditorList) return item->VideoRemote ? item->Url : Folders().WorkingFolder + item->Url;
  return ArchiveFolder() + item->Url;
}

// --- side panel ---------------------------------------------------------------------------------

void TfrmMain::ShowVideoItem(QTableWidget* list, int row) {
  // The shown list and row are stored only when the row resolves to an item, so ShownItem and
  // ApplyItemText find either a real item or nothing.
  const TvpVideoItem* item = ItemOfRow(list, row);
  m_shownList = item ? list : nullptr;
  m_shownRow = item ? row : -1;
  const bool has = item != nullptr;
  m_lblItemTitleBar->setText(has ? item->Title : QString());
  {
    const QSignalBlocker a(m_edItemTitle), b(m_edItemComments), c(m_edItemThumb);
    m_edItemTitle->setText(has ? item->Title : QString());
    m_edItemComments->setText(has ? item->Comment : QString());
    m_edItemThumb->setText(has ? item->Thumbs : QString());
  }
  for (QWidget* w : std::initializer_list<QWidget*>{m_lblItemTitle, m_edItemTitle, m_btnApplyTitle, m_lblItemComments,
                                                    m_edItemComments, m_btnApplyComments, m_lblItemThumb,
                                                    m_edItemThumb, m_lblViewFullSize, m_btnItemDelete,
                                                    m_btnCaptureThumbnail, m_btnItemDetails})
    w->setEnabled(has);
  // The thumbnail can be deleted only when the item has one.
  m_btnDeleteThumb->setEnabled(has && !item->Thumbs.isEmpty());
  // With an item, the preview loads its video at the item's width and height; without one it
  // stops.
  if (has)
    m_miniPlayer->LoadVideo(VideoPathOf(list, row), item->Width, item->Height);
  else
    m_miniPlayer->StopVideo();
  // Pending events are processed before returning, letting the panel's updates through at once.
  QCoreApplication::processEvents();
}

// The text goes into the item's title or comment. A playlist edit marks the project modified, to
// be saved with it; an archive edit writes the archive index at once.
void TfrmMain::ApplyItemText(bool title) {
  TvpVideoItem* item = ItemOfRow(m_shownList, m_shownRow);
  if (!item) return;
  QLineEdit* edit = title ? m_edItemTitle : m_edItemComments;
  (title ? item->Title : item->Comment) = edit->text();
  if (m_shownList == m_lvEditorList) {
    UpdatePlaylistRow(m_shownRow);
    if (title) m_lblItemTitleBar->setText(item->Title);
    if (Project()) Project()->Modified = true;
  } else {
    UpdateArchiveRow(m_shownRow);
    if (title) m_lblItemTitleBar->setText(item->Title);
    SaveArchiveIndex();
  }
  // The applied text is selected, so the next typing replaces it.
  edit->selectAll();
}

// A temporary library writes the index of m_archive in the archive folder; its errors are not
// caught here and reach RunCommand.
void TfrmMain::SaveArchiveIndex() {
  TvpLibrary library(m_archive, *m_interaction);
  library.SetArchiveFolder(ArchiveFolder());
  library.SaveArchiveIndex();
}

// Focusing the title edit is the whole edit command; it does nothing while no item is shown,
// because the edit is then disabled.
void TfrmMain::EditShownItem() {
  if (!m_edItemTitle->isEnabled()) return;
  m_edItemTitle->setFocus();
  m_edItemTitle->selectAll();
}

// Delete goes through the shown list's delete action, so that action's rule and its attached
// command decide what happens.
void TfrmMain::DeleteShownItem() {
  if (!m_shownList) return;
  Action(m_shownList == m_lvEditorList ? QStringLiteral("acProjectDeleteItem") : QStringLiteral("acArchiveDelete"))
      ->trigger();
}

// --- commands of other dialogs ---------------------------------------------------------------

void TfrmMain::OpenProjectSettings(bool fromColor, bool fromSize) {
  // The dialog learns which control opened it; a false answer leaves everything as it was, an
  // accepted one refreshes the display and marks the project modified.
  TvpProject* project = Project();
  if (!project || !m_dialogs.ProjectSettings) return;
  if (!m_dialogs.ProjectSettings(*project, fromColor, fromSize)) return;
  RefreshProjectInfo();
  project->Modified = true;
}

void TfrmMain::ChangePlayerSkin() {
  TvpProject* project = Project();
  if (!project || !m_dialogs.SkinGallery) return;
  // An empty optional means the gallery was dismissed; otherwise the chosen index is stored, the
  // skin applied and the display refreshed.
  const std::optional<int> chosen = m_dialogs.SkinGallery(project->Templates, project->TemplateIndex);
  if (!chosen) return;
  project->TemplateIndex = *chosen;
  ApplySkin(*project, *chosen);
  RefreshProjectInfo();
  project->Modified = true;
}

void TfrmMain::EditPreferences() {
  if (!m_dialogs.Preferences) return;
  // Preferences are edited on a copy and taken over only when the dialog accepts.
  const QString oldFolder = m_preferences.VideoArchivePath;
  TvpPreferences edited = m_preferences;
  if (!m_dialogs.Preferences(edited)) return;
  m_preferences = edited;
  // Moving the archive belongs to the library operations; without them the list is simply
  // read again from where the preferences now point.
  if (!SamePath(WithSlash(oldFolder), WithSlash(m_preferences.VideoArchivePath))) {
    // The preview is stopped before the archive changes, since it could be playing a video from
    // the old folder.
    m_miniPlayer->StopVideo();
    // RelocateArchive receives the old folder with a separator, while m_preferences already points
    // to the new one.
    if (m_dialogs.RelocateArchive) m_dialogs.RelocateArchive(WithSlash(oldFolder));
    else LoadArchive();
  }
  // The archive view is refilled and its first row selected even when the folder did not change.
  FillArchiveView(m_archive.Videos);
  if (m_lvArchive->rowCount() > 0) m_lvArchive->selectRow(0);
}

void TfrmMain::EditFtpSettings() {
  if (!m_dialogs.FtpSettings) return;
  // FTP settings are likewise edited on a copy; once accepted they are written to the account
  // file, and a failing write goes up to RunCommand as an error.
  TFtpDefaults edited = m_ftp;
  if (!m_dialogs.FtpSettings(edited)) return;
  m_ftp = edited;
  SaveFtpAccount(FtpAccountFilePath(), m_ftp);
}

// Save when allowed, otherwise Save As when allowed, otherwise nothing.
void TfrmMain::SaveButtonClicked() {
  if (Action(QStringLiteral("acFileSave"))->isEnabled()) Action(QStringLiteral("acFileSave"))->trigger();
  else if (Action(QStringLiteral("acFileSaveAs"))->isEnabled()) Action(QStringLiteral("acFileSaveAs"))->trigger();
}

void TfrmMain::ImportVideos(bool toArchive, const QStringList& files) {
  // Importing into the playlist needs an open project; the file list is passed on unchanged, empty
  // from menus and buttons and filled from drops.
  if (!toArchive && !Project()) return;
  if (m_dialogs.ImportVideos) m_dialogs.ImportVideos(toArchive, files);
}

// --- keyboard and drops ----------------------------------------------------------------------

void TfrmMain::SetListShortcuts(QTableWidget* view, bool focused) {
  // Insert and Delete belong to a list's add and delete actions only while that list has focus; on
  // focus loss they are removed, so the keys keep their usual meaning in the edit fields.
  const bool playlist = view == m_lvEditorList;
  QAction* add = Action(playlist ? QStringLiteral("acProjectAddItem") : QStringLiteral("acArchiveAdd"));
  QAction* remove = Action(playlist ? QStringLiteral("acProjectDeleteItem") : QStringLiteral("acArchiveDelete"));
  add->setShortcut(focused ? QKeySequence(Qt::Key_Insert) : QKeySequence());
  remove->setShortcut(focused ? QKeySequence(Qt::Key_Delete) : QKeySequence());
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  for (QTableWidget* view : {m_lvEditorList, m_lvArchive}) {
    if (watched == view) {
      if (event->type() == QEvent::FocusIn) SetListShortcuts(view, true);
      else if (event->type() == QEvent::FocusOut) SetListShortcuts(view, false);
    } else if (watched == view->viewport()) {
      // A drag is accepted over the archive, or over the playlist while a project is open, and
      // only if it carries at least one local file.
      if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto* drag = static_cast<QDropEvent*>(event);
        const bool target = view == m_lvArchive || Project() != nullptr;
        if (target && !DroppedFiles(drag->mimeData()).isEmpty()) {
          drag->acceptProposedAction();
          return true;
        }
      } else if (event->type() == QEvent::Drop) {
        // The drop is accepted even when it holds no usable file; the import then receives an
        // empty list.
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = DroppedFiles(drop->mimeData());
        drop->acceptProposedAction();
        const bool toArchive = view == m_lvArchive;
        // The import opens dialogs: let the drag end first.
        QMetaObject::invokeMethod(this, [this, toArchive, files] {
          RunCommand([this, toArchive, files] { ImportVideos(toArchive, files); });
        }, Qt::QueuedConnection);
        return true;
      }
    }
  }
  // All other events, and drags not accepted above, go on to QMainWindow's handling.
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace brivo::ui
