/*
 * Builds the FTP windows: a settings dialog that edits one TFtpAccount, two small prompts for a
 * directory name and a web address, and the upload window that drives a TFtpUploadSession. The
 * settings dialog keeps the port, the key-file fields and the transfer-mode buttons in step with
 * the chosen protocol, and it can test the typed values against the server before they are
 * accepted. The upload window shows "Connecting" first and opens the session once it is on screen.
 * After that, the session's signals move it through five stacked status pages and refill the
 * remote list. Every way of closing the upload window passes through one check that may cancel a
 * running upload.
 */
#include "ui/FtpWindows.h"

#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Interaction.h"
#include "ui/DialogParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace brivo::ui {

namespace {
// The wait cursor while the window talks to the server on the user-interface thread.
class WaitCursor {
 public:
  // Qt keeps override cursors on a stack, so each constructor pushes one and each destructor pops
  // it. Because the pop runs when the scope ends, the cursor comes back even when the call inside
  // throws, as EnterFolder may.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The buttons are parented to the dialog and end up right-aligned. OK is the default button, so
// Enter in a field accepts. Both buttons call the dialog's virtual accept and reject, so an
// override such as TfrmFtpSetting::accept gets to validate first.
QHBoxLayout* OkCancel(QDialog* dialog, const QString& ok, const QString& cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* okButton = new QPushButton(ok, dialog);
  okButton->setObjectName(QStringLiteral("btnOk"));
  okButton->setDefault(true);
  auto* cancelButton = new QPushButton(cancel, dialog);
  cancelButton->setObjectName(QStringLiteral("btnCancel"));
  QObject::connect(okButton, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
  row->addWidget(okButton);
  row->addWidget(cancelButton);
  return row;
}

// Three things must stay in the same order: these names, the PageIndex values and the order in
// which the upload window's constructor adds its pages. PageName looks up a name by the current
// stack index, so PgFailed (3) gives "Failed". Adding a page means changing all three together.
const char* const PageNames[] = {"Connecting", "Initial", "Uploading", "Failed", "Complete"};
enum PageIndex { PgConnecting, PgInitial, PgUploading, PgFailed, PgComplete };
}  // namespace

// --- settings -------------------------------------------------------------------------------

TfrmFtpSetting::TfrmFtpSetting(Interaction& interaction, QWidget* parent)
    : QDialog(parent), m_interaction(interaction) {
  setObjectName(QStringLiteral("frmFtpSetting"));
  setWindowTitle(S("strFtpSettingCaption", "Ftp Setting"));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(S("strFtpDefaultSettings", "Default FTP Settings"), this);
  auto* form = new QGridLayout(group);
  // The lambdas below share this row counter. label puts its caption on the current row without
  // moving on. The field added after it uses row++, and note also moves on. For example, the
  // protocol caption and combo both go on row 0, and the host caption then goes on row 1.
  int row = 0;
  auto label = [&](const char* key, const char* text) {
    // The caption goes in column 0, aligned right. Fields sit in column 1, and column 2 holds a
    // button or a note.
    form->addWidget(new QLabel(S(key, text), group), row, 0, Qt::AlignRight | Qt::AlignVCenter);
  };
  auto note = [&](const char* key, const char* text, const char* colour) {
    QLabel* n = Note(S(key, text), group, QString::fromLatin1(colour));
    // A note spans columns 1 and 2 and takes a row to itself.
    form->addWidget(n, row++, 1, 1, 2);
    return n;
  };

  label("strFtpProtocol", "Protocol");
  m_cbProtocol = new QComboBox(group);
  m_cbProtocol->setObjectName(QStringLiteral("cbProtocol"));
  for (TFtpProtocol protocol : {TFtpProtocol::Ftp, TFtpProtocol::Ftps, TFtpProtocol::Sftp})
    m_cbProtocol->addItem(FtpProtocolCaption(protocol), int(protocol));
  m_cbProtocol->setToolTip(S("strFtpProtocolHint", "FTPS and SFTP encrypt the password and the files; most hosts offer at least one of them."));
  // This is connected only after the items are added, so filling the combo does not call
  // ProtocolChanged. That call would reach m_edFtpPort, m_edKeyFile and the other widgets, which
  // do not exist yet at this point.
  connect(m_cbProtocol, &QComboBox::currentIndexChanged, this, &TfrmFtpSetting::ProtocolChanged);
  form->addWidget(m_cbProtocol, row++, 1, Qt::AlignLeft);

  label("strFtpHost", "FTP Host");
  m_edFtpHost = new QLineEdit(group);
  m_edFtpHost->setObjectName(QStringLiteral("edFtpHost"));
  m_edFtpHost->setToolTip(S("strFtpHostHint", "The FTP settings your hosting company gave you, e.g. ftp.example.com"));
  form->addWidget(m_edFtpHost, row++, 1, 1, 2);
  note("strFtpHostNote", "( Please do not fill in http:// or ftp:// in Ftp Host )", "red");

  label("strFtpLogin", "Login");
  m_edLogin = new QLineEdit(group);
  m_edLogin->setObjectName(QStringLiteral("edLogin"));
  form->addWidget(m_edLogin, row++, 1, 1, 2);

  label("strFtpPassword", "Password");
  m_medPasswd = new QLineEdit(group);
  m_medPasswd->setObjectName(QStringLiteral("medPasswd"));
  m_medPasswd->setEchoMode(QLineEdit::Password);
  m_medPasswd->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*" per character
  auto* test = new QPushButton(S("strFtpTestConnection", "Test Connection"), group);
  test->setObjectName(QStringLiteral("bbTestConnection"));
  // Without this, the button could become the default when it has focus, and Enter would start a
  // connection test instead of pressing OK.
  test->setAutoDefault(false);
  connect(test, &QPushButton::clicked, this, &TfrmFtpSetting::TestConnection);
  form->addWidget(m_medPasswd, row, 1);
  // The password edit and the Test button share one row, so only the second addWidget moves row
  // on.
  form->addWidget(test, row++, 2);
  m_chkRememberPassword = new QCheckBox(S("strFtpRememberPassword", "Remember password"), group);
  m_chkRememberPassword->setObjectName(QStringLiteral("chkRememberPassword"));
  m_chkRememberPassword->setToolTip(S("strFtpRememberPasswordHint", "Kept in the system keyring; without one, in a settings file only you can read."));
  form->addWidget(m_chkRememberPassword, row++, 1, 1, 2);

  label("strFtpKeyFile", "Key File");
  m_edKeyFile = new QLineEdit(group);
  m_edKeyFile->setObjectName(QStringLiteral("edKeyFile"));
  m_edKeyFile->setToolTip(S("strFtpKeyFileHint", "SFTP only, optional: a private key tried before the password (the password then also unlocks the key)."));
  m_btnKeyFile = new QPushButton(S("strBrowse", "Browse..."), group);
  m_btnKeyFile->setObjectName(QStringLiteral("btnKeyFile"));
  m_btnKeyFile->setAutoDefault(false);
  connect(m_btnKeyFile, &QPushButton::clicked, this, &TfrmFtpSetting::ChooseKeyFile);
  form->addWidget(m_edKeyFile, row, 1);
  form->addWidget(m_btnKeyFile, row++, 2);

  label("strFtpDefaultDir", "Default Host Directory");
  m_edDefHostDir = new QLineEdit(group);
  m_edDefHostDir->setObjectName(QStringLiteral("edDefHostDir"));
  m_edDefHostDir->setToolTip(S("strFtpDefaultDirHint", "e.g. htdoc, www"));
  m_lblAutoDetected = Note(S("strFtpAutoDetected", "(Auto Detected)"), group, QStringLiteral("green"));
  m_lblAutoDetected->setObjectName(QStringLiteral("lblAutoDetected"));
  // It stays hidden until a connection test reports an auto-detected folder.
  m_lblAutoDetected->hide();
  form->addWidget(m_edDefHostDir, row, 1);
  form->addWidget(m_lblAutoDetected, row++, 2);
  note("strFtpDefaultDirNote", "This is to set the initial directory when login, e.g /htdocs , /public_html. If you are not sure the folder name, just leave this blank", "red");

  label("strFtpTransferMode", "Transfer Mode");
  auto* modes = new QHBoxLayout;
  m_rbActive = new QRadioButton(S("strFtpActive", "Active"), group);
  m_rbActive->setObjectName(QStringLiteral("rbTransferModeActive"));
  m_rbPassive = new QRadioButton(S("strFtpPassive", "Passive"), group);
  m_rbPassive->setObjectName(QStringLiteral("rbTransferModePassive"));
  modes->addWidget(m_rbActive);
  modes->addWidget(m_rbPassive);
  modes->addStretch();
  form->addLayout(modes, row++, 1, 1, 2);

  label("strFtpPort", "FTP Port");
  m_edFtpPort = new QLineEdit(group);
  m_edFtpPort->setObjectName(QStringLiteral("edFtpPort"));
  m_edFtpPort->setMaximumWidth(80);
  // The note starts empty; ProtocolChanged writes the default-port text for the chosen protocol.
  m_lblPortNote = Note(QString(), group, QStringLiteral("red"));
  m_lblPortNote->setObjectName(QStringLiteral("lblPortNote"));
  auto* portRow = new QHBoxLayout;
  portRow->addWidget(m_edFtpPort);
  portRow->addWidget(m_lblPortNote, 1);
  form->addLayout(portRow, row++, 1, 1, 2);
  m_chkOnlyChanged = new QCheckBox(S("strFtpOnlyChanged", "Upload only changed files"), group);
  m_chkOnlyChanged->setObjectName(QStringLiteral("chkOnlyChanged"));
  m_chkOnlyChanged->setToolTip(S("strFtpOnlyChangedHint", "Files sent before with the same content are not sent again."));
  form->addWidget(m_chkOnlyChanged, row++, 1, 1, 2);
  // Only column 1 stretches, so the edits widen with the dialog while the captions and buttons
  // keep their size.
  form->setColumnStretch(1, 1);
  layout->addWidget(group);

  auto* result = new QGroupBox(S("strFtpTestResult", "Test Connection Result"), this);
  auto* resultLayout = new QVBoxLayout(result);
  m_lbTestResult = Note(QString(), result, QStringLiteral("red"));
  m_lbTestResult->setObjectName(QStringLiteral("lbTestResult"));
  m_lbTestResult->setMinimumHeight(32);
  resultLayout->addWidget(m_lbTestResult);
  layout->addWidget(result);
  layout->addLayout(OkCancel(this, S("strOkAmp", "&OK"), S("strCancelAmp", "&Cancel")));
  // The port edit is still empty here, so this call puts in the first protocol's default port. It
  // also sets the enabled state of the protocol-dependent fields and the port note.
  ProtocolChanged();
  resize(580, 590);
}

TFtpProtocol TfrmFtpSetting::SelectedProtocol() const { return TFtpProtocol(m_cbProtocol->currentData().toInt()); }

// The port counts as "the user's own" unless it is empty or equals the default of the protocol
// shown until now. Example: the shown protocol's default is 21 and the field holds "21", so
// switching protocol replaces it with the new default. A field holding "2121" stays as it is.
void TfrmFtpSetting::ProtocolChanged() {
  const TFtpProtocol protocol = SelectedProtocol();
  // The port follows the protocol unless the user typed one of their own.
  const QString port = m_edFtpPort->text().trimmed();
  if (port.isEmpty() || port == QString::number(FtpDefaultPort(m_shownProtocol)))
    m_edFtpPort->setText(QString::number(FtpDefaultPort(protocol)));
  // This must be updated after the comparison, so the next change compares against the default of
  // the protocol now shown.
  m_shownProtocol = protocol;
  const bool sftp = protocol == TFtpProtocol::Sftp;
  m_edKeyFile->setEnabled(sftp);
  m_btnKeyFile->setEnabled(sftp);
  // For SFTP the Active and Passive buttons are only disabled. Their checked state remains, and
  // Account still reads it into TransferMode.
  m_rbActive->setEnabled(!sftp);
  m_rbPassive->setEnabled(!sftp);
  m_lblPortNote->setText(sftp ? S("strFtpPortNoteSftp", "(Default sftp port 22)") : S("strFtpPortNote", "(Default ftp port 21)"));
}

void TfrmFtpSetting::ChooseKeyFile() {
  // When the field is empty, the dialog starts in the .ssh folder under the home directory.
  // Otherwise it starts from the path already typed.
  const QString start = m_edKeyFile->text().isEmpty() ? QDir::homePath() + QStringLiteral("/.ssh") : m_edKeyFile->text();
  // Cancelling the file dialog gives no value, so the edit keeps its text.
  if (const auto file = m_interaction.ChooseOpenFile(S("strFtpKeyFile", "Key File"), start, QString()))
    m_edKeyFile->setText(QDir::toNativeSeparators(*file));
}

void TfrmFtpSetting::Load(const TFtpAccount& account) {
  // The port shown is the stored one, not the new protocol's proposal.
  m_shownProtocol = account.Protocol;
  // If this changes the index, currentIndexChanged calls ProtocolChanged at once. Because
  // m_shownProtocol was set just before, that call compares the old port text against the stored
  // protocol's default.
  m_cbProtocol->setCurrentIndex(m_cbProtocol->findData(int(account.Protocol)));
  // This explicit call covers the case where the index did not change, so no signal fired. It
  // still sets the enabled states and the note for the stored protocol.
  ProtocolChanged();
  m_edKeyFile->setText(account.KeyFile);
  m_chkRememberPassword->setChecked(account.RememberPassword);
  m_chkOnlyChanged->setChecked(account.OnlyChanged);
  m_edFtpHost->setText(account.Host);
  m_edLogin->setText(account.User);
  m_medPasswd->setText(account.Password);
  m_edDefHostDir->setText(account.Dir);
  // The stored port is written after both ProtocolChanged calls, so any default they proposed is
  // overwritten.
  m_edFtpPort->setText(account.Port);
  (account.ShowsActive() ? m_rbActive : m_rbPassive)->setChecked(true);
  // This clears the result of a test from an earlier showing of the reused dialog.
  m_lbTestResult->clear();
}

// Builds a fresh TFtpAccount from the widgets only. Any member not set here keeps its default
// value and is not copied from the account passed to Load.
TFtpAccount TfrmFtpSetting::Account() const {
  TFtpAccount account;
  account.Host = m_edFtpHost->text();
  account.User = m_edLogin->text();
  account.Password = m_medPasswd->text();
  account.Dir = m_edDefHostDir->text();
  account.Port = m_edFtpPort->text();
  account.TransferMode = m_rbActive->isChecked() ? QStringLiteral("active") : QStringLiteral("passive");
  account.Protocol = SelectedProtocol();
  account.KeyFile = m_edKeyFile->text();
  account.RememberPassword = m_chkRememberPassword->isChecked();
  account.OnlyChanged = m_chkOnlyChanged->isChecked();
  return account;
}

// Returns nothing when the user cancels. A returned account has passed ValidateFtpAccount, because
// accept refuses otherwise.
std::optional<TFtpAccount> TfrmFtpSetting::Edit(const TFtpAccount& account) {
  Load(account);
  if (exec() != QDialog::Accepted) return std::nullopt;
  return Account();
}

QString TfrmFtpSetting::StatusText() const { return m_lbTestResult->text(); }
// isHidden is used instead of isVisible, so the answer reflects the label's own flag even while
// the dialog itself is not shown.
bool TfrmFtpSetting::AutoDetectedShown() const { return !m_lblAutoDetected->isHidden(); }

void TfrmFtpSetting::accept() {
  // When validation fails, the dialog stays open with the values as typed. Both Enter and the OK
  // button end up here.
  if (!ValidateFtpAccount(Account(), m_interaction)) return;
  QDialog::accept();
}

// The test uses the values as typed now, through Account(), not the values last saved. A bad host
// is reported in a message box before any network call.
void TfrmFtpSetting::TestConnection() {
  if (const QString problem = FtpHostProblem(m_edFtpHost->text()); !problem.isEmpty()) {
    m_interaction.ShowInformation(problem);
    return;
  }
  m_lbTestResult->clear();
  m_lblAutoDetected->hide();
  // This lets the cleared label repaint before the blocking test below freezes the event loop.
  QApplication::processEvents();
  TFtpTestResult result;
  {
    WaitCursor wait;
    // This call runs on the user-interface thread and blocks it until the test finishes or
    // m_connectTimeoutMs runs out. Ending the scope restores the cursor before the labels change.
    result = TestFtpConnection(Account(), &m_interaction, m_connectTimeoutMs);
  }
  if (result.AutoDetected) {
    // A folder the server reports replaces whatever the user typed as the default directory.
    m_edDefHostDir->setText(result.DetectedFolder);
    m_lblAutoDetected->show();
  }
  // Every status, success or failure, appears in the same red note.
  m_lbTestResult->setText(result.Status);
}

// --- small dialogs --------------------------------------------------------------------------

TfrmFtpCreateDirectory::TfrmFtpCreateDirectory(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFtpCreateDirectory"));
  setWindowTitle(S("strFtpCreateDirectoryCaption", "Create Directory"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Note(S("strFtpCreateDirectoryPrompt", "Please enter the name of the directory which should be created:"), this));
  m_edName = new QLineEdit(this);
  m_edName->setObjectName(QStringLiteral("edName"));
  layout->addWidget(m_edName);
  // The caller decides what to do with a blank name; TfrmFtpModule::CreateDirectory ignores names
  // that are empty after trimming.
  layout->addLayout(OkCancel(this, S("strOK", "OK"), S("strCancel", "Cancel")));
  resize(360, 120);
}

TfrmPublishUrl::TfrmPublishUrl(const QString& address, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPublishUrl"));
  setWindowTitle(S("strPublishUrlCaption", "Enter Your Website Address"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Note(S("strPublishUrlPrompt", "After all files are uploaded, go to this URL to view the page online:"), this));
  // The edit starts with the address passed in, and the caller reads it back through AddressEdit.
  m_edUrl = new QLineEdit(address, this);
  m_edUrl->setObjectName(QStringLiteral("edUrl"));
  layout->addWidget(m_edUrl);
  layout->addLayout(OkCancel(this, S("strOkAmp", "&OK"), S("strCancelAmp", "&Cancel")));
  resize(440, 120);
}

// --- upload window --------------------------------------------------------------------------

TfrmFtpModule::TfrmFtpModule(const TFtpAccount& account, const QString& publishFolder, Interaction& interaction,
                             QWidget* parent)
    : QDialog(parent), m_interaction(interaction), m_session(std::make_unique<TFtpUploadSession>(account, publishFolder)) {
  setObjectName(QStringLiteral("frmFtpModule"));
  setWindowTitle(S("strFtpModuleCaption", "Publish To FTP"));
  auto* layout = new QVBoxLayout(this);

  auto* info = new QGroupBox(S("strFtpInformation", "FTP Information"), this);
  auto* grid = new QGridLayout(info);
  // Puts a caption in the given column and a bold value label in the column after it. The value
  // label uses plain text, so a host, user or path containing markup characters shows literally.
  auto value = [&](int row, int column, const char* name, const char* key, const char* text) {
    grid->addWidget(new QLabel(S(key, text), info), row, column, Qt::AlignRight);
    auto* label = new QLabel(info);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("font-weight:bold;"));
    label->setMinimumWidth(60);
    grid->addWidget(label, row, column + 1);
    return label;
  };
  m_lblHost = value(0, 0, "lblHost", "strFtpServer", "FTP Server");
  m_lblPort = value(0, 2, "lblPort", "strFtpPortLabel", "Port");
  m_lblUser = value(1, 0, "lblUser", "strFtpUsername", "Username");
  m_lblPassword = value(1, 2, "lblPassword", "strFtpPasswordLabel", "Password");
  m_lblProtocol = value(2, 0, "lblProtocol", "strFtpProtocol", "Protocol");
  m_lblLocalFolder = value(3, 0, "lblLocalFolder", "strFtpLocalFolder", "Local Folder");
  m_lblRemoteFolder = value(4, 0, "lblRemoteFolder", "strFtpRemoteFolder", "Remote Folder");
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  // The two folder rows are taken out and put back spanning columns 1 to 3, so long paths can use
  // the whole width instead of one cell.
  for (QLabel* label : {m_lblLocalFolder, m_lblRemoteFolder}) {
    grid->removeWidget(label);
    grid->addWidget(label, label == m_lblLocalFolder ? 3 : 4, 1, 1, 3);
  }
  layout->addWidget(info);

  auto* panes = new QHBoxLayout;
  auto* local = new QVBoxLayout;
  local->addWidget(DialogSection(S("strFtpLocal", "Local"), this));
  m_lvLocal = new QListWidget(this);
  m_lvLocal->setObjectName(QStringLiteral("lvLocal"));
  // The local list only shows what will be sent; it takes no input.
  m_lvLocal->setEnabled(false);
  local->addWidget(m_lvLocal);
  panes->addLayout(local);
  auto* remote = new QVBoxLayout;
  auto* remoteHeader = new QHBoxLayout;
  remoteHeader->addWidget(DialogSection(S("strFtpRemote", "Remote"), this), 1);
  // Each tool button goes into the Remote header row. Its icon comes from the current style, so no
  // image files are needed.
  auto tool = [&](const char* name, const char* key, const char* hint, QStyle::StandardPixmap pixmap) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(S(key, hint));
    button->setIcon(style()->standardIcon(pixmap));
    button->setAutoRaise(true);
    remoteHeader->addWidget(button);
    return button;
  };
  m_sbCreateDir = tool("sbCreateDir", "strFtpCreateDirectoryHint", "Create Directory", QStyle::SP_FileDialogNewFolder);
  m_sbUp = tool("sbUp", "strFtpUpHint", "Up one level", QStyle::SP_FileDialogToParent);
  m_sbRefresh = tool("sbRefresh", "strFtpRefreshHint", "Refresh", QStyle::SP_BrowserReload);
  connect(m_sbCreateDir, &QToolButton::clicked, this, &TfrmFtpModule::CreateDirectory);
  connect(m_sbUp, &QToolButton::clicked, this, &TfrmFtpModule::UpOneLevel);
  connect(m_sbRefresh, &QToolButton::clicked, this, &TfrmFtpModule::Refresh);
  remote->addLayout(remoteHeader);
  m_lvRemote = new QListWidget(this);
  m_lvRemote->setObjectName(QStringLiteral("lvRemote"));
  // Double-clicking an entry enters it; EnterItem ignores anything that is not a directory.
  connect(m_lvRemote, &QListWidget::itemDoubleClicked, this, &TfrmFtpModule::EnterItem);
  remote->addWidget(m_lvRemote);
  // Shown only when a listing comes back with no entries.
  m_lblEmpty = Note(S("strFtpEmptyDirectory", "This is a empty directory"), this, QStringLiteral("red"));
  m_lblEmpty->setObjectName(QStringLiteral("lblEmpty"));
  m_lblEmpty->hide();
  remote->addWidget(m_lblEmpty);
  panes->addLayout(remote);
  layout->addLayout(panes, 1);

  m_pages = new QStackedWidget(this);
  m_pages->setObjectName(QStringLiteral("pcStatus"));
  m_pages->setFrameShape(QFrame::StyledPanel);
  // Each call appends one page to the stack. The order of the calls below therefore fixes the
  // indices that PgConnecting to PgComplete refer to.
  auto page = [&]() {
    auto* p = new QWidget(m_pages);
    auto* l = new QVBoxLayout(p);
    m_pages->addWidget(p);
    return l;
  };
  // Connecting
  QVBoxLayout* connecting = page();
  // Filled at the end of the constructor with the connecting text for the account's host.
  m_lblConnecting = Note(QString(), this, {}, true);
  m_lblConnecting->setObjectName(QStringLiteral("lblConnecting"));
  connecting->addWidget(m_lblConnecting);
  connecting->addStretch();
  // Initial
  QVBoxLayout* initial = page();
  initial->addWidget(Note(S("strFtpInitial", "Please select remote folder before upload your files to web server. If you are already in correct remote folder, click upload to proceed."), this));
  initial->addStretch();
  // Uploading
  QVBoxLayout* uploading = page();
  auto* uploadGrid = new QGridLayout;
  m_lblUploadingCaption = new QLabel(S("strFtpUploadingFile", "Uploading File"), this);
  m_lblUploadingCaption->setObjectName(QStringLiteral("lblUploadingCaption"));
  uploadGrid->addWidget(m_lblUploadingCaption, 0, 0);
  m_lblUploadLocal = new QLabel(this);
  m_lblUploadLocal->setObjectName(QStringLiteral("lblUploadLocal"));
  m_lblUploadLocal->setTextFormat(Qt::PlainText);
  uploadGrid->addWidget(m_lblUploadLocal, 0, 1);
  uploadGrid->addWidget(new QLabel(S("strFtpToLocation", "To Location"), this), 1, 0);
  m_lblUploadRemote = new QLabel(this);
  m_lblUploadRemote->setObjectName(QStringLiteral("lblUploadRemote"));
  m_lblUploadRemote->setTextFormat(Qt::PlainText);
  uploadGrid->addWidget(m_lblUploadRemote, 1, 1);
  uploadGrid->setColumnStretch(1, 1);
  uploading->addLayout(uploadGrid);
  m_gauge = new QProgressBar(this);
  m_gauge->setObjectName(QStringLiteral("pbUpload"));
  // The percentage text is hidden; m_lblCounter shows the file counts instead.
  m_gauge->setTextVisible(false);
  uploading->addWidget(m_gauge);
  m_lblCounter = new QLabel(this);
  m_lblCounter->setObjectName(QStringLiteral("lblCounter"));
  m_lblCounter->setAlignment(Qt::AlignCenter);
  m_lblCounter->setStyleSheet(QStringLiteral("font-weight:bold;"));
  uploading->addWidget(m_lblCounter);
  uploading->addStretch();
  // Failed
  QVBoxLayout* failed = page();
  failed->addWidget(Note(S("strFtpConnectionFailed", "Connection Failed"), this, {}, true));
  failed->addWidget(Note(S("strFtpFailedHint", "There are problems in connection. Please check your settings in Mainmenu > Tools > Ftp Settings."), this));
  auto* reasonRow = new QHBoxLayout;
  reasonRow->addWidget(new QLabel(S("strFtpReason", "Reason :"), this), 0, Qt::AlignTop);
  m_lblReason = Note(QString(), this, QStringLiteral("red"));
  m_lblReason->setObjectName(QStringLiteral("lblReason"));
  reasonRow->addWidget(m_lblReason, 1);
  failed->addLayout(reasonRow);
  failed->addStretch();
  // Complete
  QVBoxLayout* complete = page();
  complete->addWidget(Note(S("strFtpUploadComplete", "Upload Complete"), this, {}, true));
  m_lblSentCount = Note(QString(), this, {}, true);
  m_lblSentCount->setObjectName(QStringLiteral("lblSentCount"));
  // Hidden unless some files were left unchanged; ShowState decides this on Complete.
  m_lblSentCount->hide();
  complete->addWidget(m_lblSentCount);
  complete->addWidget(Note(S("strFtpCompleteText", "All files are uploaded to your FTP server. You can view your published website online by clicking the possible link below. You may need to adjust the link if you are using shared server, or try http://www.yoursite.com/index.html if you are uploading to root directory."), this));
  auto* possible = new QHBoxLayout;
  possible->addWidget(new QLabel(S("strFtpPossibleUrl", "Possible URL :"), this));
  m_lblSuggested = LinkLabel(QString(), this);
  m_lblSuggested->setObjectName(QStringLiteral("lblSuggestedUrl"));
  possible->addWidget(m_lblSuggested, 1);
  complete->addLayout(possible);
  m_lblFull = LinkLabel(QString(), this);
  m_lblFull->setObjectName(QStringLiteral("lblFullUrl"));
  complete->addWidget(m_lblFull);
  // Each address is read from the session when the link is clicked, so an address changed through
  // ChangeAddress takes effect. Surrounding spaces are trimmed before opening.
  connect(m_lblSuggested, &QLabel::linkActivated, this, [this] { OpenDocument(SuggestedAddress().trimmed()); });
  connect(m_lblFull, &QLabel::linkActivated, this, [this] { OpenDocument(FullAddress().trimmed()); });
  auto* incorrect = new QHBoxLayout;
  incorrect->addStretch();
  incorrect->addWidget(new QLabel(S("strFtpIncorrectUrl", "Incorrect URL?"), this));
  QLabel* clickHere = LinkLabel(S("strFtpClickHere", "Click Here"), this);
  clickHere->setObjectName(QStringLiteral("lblClickHere"));
  connect(clickHere, &QLabel::linkActivated, this, &TfrmFtpModule::ChangeAddress);
  incorrect->addWidget(clickHere);
  incorrect->addWidget(new QLabel(S("strFtpChangeSettings", "to change your settings"), this));
  complete->addLayout(incorrect);
  complete->addStretch();
  m_pages->setMinimumHeight(150);
  layout->addWidget(m_pages);

  auto* bottom = new QHBoxLayout;
  m_chkOnlyChanged = new QCheckBox(S("strFtpOnlyChanged", "Upload only changed files"), this);
  m_chkOnlyChanged->setObjectName(QStringLiteral("chkOnlyChanged"));
  m_chkOnlyChanged->setToolTip(S("strFtpOnlyChangedHint", "Files sent before with the same content are not sent again."));
  // The box starts from the session's setting and writes every toggle straight back to it. It is
  // disabled once an upload starts or fails, so the choice is fixed during a run.
  m_chkOnlyChanged->setChecked(m_session->OnlyChanged());
  connect(m_chkOnlyChanged, &QCheckBox::toggled, this, [this](bool on) { m_session->SetOnlyChanged(on); });
  bottom->addWidget(m_chkOnlyChanged);
  bottom->addStretch();
  m_btnStart = new QPushButton(S("strFtpUploadButton", "&Upload"), this);
  m_btnStart->setObjectName(QStringLiteral("btnStart"));
  // Stays disabled until the session reaches Initial, which ShowState handles.
  m_btnStart->setEnabled(false);
  m_btnClose = new QPushButton(S("strCancelAmp", "&Cancel"), this);
  m_btnClose->setObjectName(QStringLiteral("btnClose"));
  connect(m_btnStart, &QPushButton::clicked, this, &TfrmFtpModule::Upload);
  // Closing goes through closeEvent and therefore through MayCloseNow. Escape reaches reject,
  // which applies the same check.
  connect(m_btnClose, &QPushButton::clicked, this, &QDialog::close);
  bottom->addWidget(m_btnStart);
  bottom->addWidget(m_btnClose);
  layout->addLayout(bottom);

  // After the window opens, the widgets follow the session only through these signals. A change of
  // remote folder refreshes the information block, which includes the folder and the two
  // addresses.
  connect(m_session.get(), &TFtpUploadSession::StateChanged, this, &TfrmFtpModule::ShowState);
  connect(m_session.get(), &TFtpUploadSession::RemoteListChanged, this, &TfrmFtpModule::FillRemoteList);
  connect(m_session.get(), &TFtpUploadSession::RemoteFolderChanged, this, [this] { FillInformation(); });
  connect(m_session.get(), &TFtpUploadSession::FileStarted, this, &TfrmFtpModule::FileStarted);
  connect(m_session.get(), &TFtpUploadSession::UploadFinished, this, &TfrmFtpModule::Finished);

  m_lblConnecting->setText(FtpConnectingText(account.Host));
  // Until OpenSession runs, the window shows Connecting with navigation off and Upload disabled.
  m_pages->setCurrentIndex(PgConnecting);
  SetNavigationEnabled(false);
  FillInformation();
  resize(640, 560);
}

// m_session is destroyed here with the other members, before the QDialog base deletes the child
// widgets.
TfrmFtpModule::~TfrmFtpModule() = default;

// The stack always holds five pages, so currentIndex stays within PageNames.
QString TfrmFtpModule::PageName() const { return QString::fromLatin1(PageNames[m_pages->currentIndex()]); }
QString TfrmFtpModule::SuggestedAddress() const { return m_session->Address().Suggested; }
QString TfrmFtpModule::FullAddress() const { return m_session->Address().Full; }
QString TfrmFtpModule::ReasonText() const { return m_lblReason->text(); }
QString TfrmFtpModule::CounterText() const { return m_lblCounter->text(); }
// Returns empty while the label is hidden, so callers see nothing when no file was left unchanged.
QString TfrmFtpModule::SentCountText() const { return m_lblSentCount->isHidden() ? QString() : m_lblSentCount->text(); }

void TfrmFtpModule::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showEvent fires on every show; m_opened makes the session open only once, even if the window
  // is hidden and shown again.
  if (m_opened) return;
  m_opened = true;
  // Connect once the window is on screen, so the user sees "Connecting" meanwhile.
  QTimer::singleShot(0, this, &TfrmFtpModule::OpenSession);
}

// Open blocks the user-interface thread under the wait cursor. Afterwards the local list, the
// information block and the page are rebuilt from the session. The state is read directly, rather
// than relying only on StateChanged having fired.
void TfrmFtpModule::OpenSession() {
  {
    WaitCursor wait;
    m_session->Open(&m_interaction);
  }
  m_lvLocal->clear();
  for (const QString& file : m_session->LocalFiles()) m_lvLocal->addItem(QDir::toNativeSeparators(file));
  FillInformation();
  ShowState(m_session->State());
}

void TfrmFtpModule::FillInformation() {
  const TFtpAccount& account = m_session->Account();
  m_lblHost->setText(account.Host);
  m_lblProtocol->setText(FtpProtocolCaption(account.Protocol));
  m_lblPort->setText(QString::number(m_session->PortNumber()));
  m_lblUser->setText(account.User);
  // The password is never displayed. It is shown as one asterisk per character, so "abc" shows as
  // "***".
  m_lblPassword->setText(QString(account.Password.size(), u'*'));
  const QString localRoot = QDir::toNativeSeparators(m_session->LocalRoot());
  m_lblLocalFolder->setText(localRoot);
  m_lblLocalFolder->setToolTip(localRoot);
  m_lblRemoteFolder->setText(m_session->RemoteFolder());
  m_lblRemoteFolder->setToolTip(m_session->RemoteFolder());
  ShowAddress();
}

void TfrmFtpModule::ShowAddress() {
  SetLinkText(m_lblSuggested, SuggestedAddress());
  SetLinkText(m_lblFull, FullAddress());
}

void TfrmFtpModule::SetNavigationEnabled(bool enabled) {
  // An explicit QWidget* list lets the three QToolButton members share one loop.
  for (QWidget* w : std::initializer_list<QWidget*>{m_sbCreateDir, m_sbUp, m_sbRefresh}) w->setEnabled(enabled);
}

// Maps each session state to a page and to the enabled state of the controls. Uploading keeps the
// Connecting page until FileStarted switches to Uploading. Failed and Cancelled share the Failed
// page, which shows the session's error text. The remote list is disabled only on failure or
// cancellation.
void TfrmFtpModule::ShowState(TFtpUploadState state) {
  switch (state) {
    case TFtpUploadState::Connecting:
      m_pages->setCurrentIndex(PgConnecting);
      break;
    case TFtpUploadState::Initial:
      m_pages->setCurrentIndex(PgInitial);
      m_btnStart->setEnabled(true);
      SetNavigationEnabled(true);
      break;
    case TFtpUploadState::Uploading:
      // "Connecting" until the first file starts.
      m_pages->setCurrentIndex(PgConnecting);
      m_btnStart->setEnabled(false);
      m_chkOnlyChanged->setEnabled(false);
      SetNavigationEnabled(false);
      break;
    case TFtpUploadState::Complete:
      m_pages->setCurrentIndex(PgComplete);
      m_btnStart->setEnabled(false);
      SetNavigationEnabled(false);
      ShowAddress();
      // Example: 5 files sent and 0 unchanged keeps the label hidden; 5 sent and 3 unchanged shows
      // it with both counts.
      m_lblSentCount->setText(FtpSentCountText(m_session->SentCount(), m_session->UnchangedCount()));
      m_lblSentCount->setVisible(m_session->UnchangedCount() > 0);
      // Once an upload has finished or failed, nothing is left to cancel, so the button is
      // relabelled Close.
      m_btnClose->setText(S("strClose", "Close"));
      m_btnClose->setFocus();
      break;
    case TFtpUploadState::Failed:
    case TFtpUploadState::Cancelled:
      m_lblReason->setText(m_session->ErrorText());
      m_pages->setCurrentIndex(PgFailed);
      m_btnStart->setEnabled(false);
      m_chkOnlyChanged->setEnabled(false);
      SetNavigationEnabled(false);
      m_lvRemote->setEnabled(false);
      m_btnClose->setText(S("strClose", "Close"));
      break;
  }
}

// Each item stores its index into RemoteEntries under Qt::UserRole, and EnterItem uses it to find
// the entry again. The index is only valid until the next refill.
void TfrmFtpModule::FillRemoteList() {
  m_lvRemote->clear();
  const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
  const QList<TFtpListEntry>& entries = m_session->RemoteEntries();
  for (int i = 0; i < entries.size(); ++i) {
    // Passing the list as parent adds the item to it.
    auto* item = new QListWidgetItem(entries[i].IsDirectory ? folderIcon : fileIcon, entries[i].Caption, m_lvRemote);
    item->setData(Qt::UserRole, i);
  }
  m_lblEmpty->setVisible(entries.isEmpty());
}

// The stored index is bounds-checked against the current entries, and only directories are
// entered. The entry is copied first, so EnterFolder does not depend on the list it came from
// staying unchanged. An Error is shown in a message box; other exceptions are not caught here.
void TfrmFtpModule::EnterItem(QListWidgetItem* item) {
  if (!item || !m_session->CanNavigate()) return;
  const int index = item->data(Qt::UserRole).toInt();
  const QList<TFtpListEntry>& entries = m_session->RemoteEntries();
  if (index < 0 || index >= entries.size() || !entries[index].IsDirectory) return;
  const TFtpListEntry entry = entries[index];
  try {
    WaitCursor wait;
    m_session->EnterFolder(entry);
  } catch (const Error& e) {
    m_interaction.ShowError(e.Text());
  }
}

void TfrmFtpModule::UpOneLevel() {
  if (!m_session->CanNavigate()) return;
  WaitCursor wait;
  m_session->UpOneLevel();
}

// Unlike the other navigation steps this one does not check CanNavigate. It is reachable only
// while sbRefresh is enabled, which ShowState allows only in Initial.
void TfrmFtpModule::Refresh() {
  WaitCursor wait;
  m_session->Refresh();
}

void TfrmFtpModule::CreateDirectory() {
  if (!m_session->CanNavigate()) return;
  TfrmFtpCreateDirectory dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  const QString name = dialog.NameEdit()->text();
  // A name that is blank after trimming is dropped; any other name goes to the session exactly as
  // typed.
  if (name.trimmed().isEmpty()) return;
  WaitCursor wait;
  m_session->CreateDirectory(name, m_interaction);
}

void TfrmFtpModule::Upload() {
  // Clicks outside the Initial state do nothing. Progress after Start arrives through FileStarted
  // and UploadFinished.
  if (m_session->State() != TFtpUploadState::Initial) return;
  m_session->Start();
}

void TfrmFtpModule::FileStarted(const TFtpFileNotice& notice) {
  m_pages->setCurrentIndex(PgUploading);
  // A file left alone is not shown as being uploaded.
  m_lblUploadingCaption->setText(notice.Skipped ? S("strFtpUnchangedFile", "Unchanged, not sent")
                                                : S("strFtpUploadingFile", "Uploading File"));
  m_lblUploadLocal->setText(QDir::toNativeSeparators(notice.LocalPath));
  m_lblUploadLocal->setToolTip(m_lblUploadLocal->text());
  m_lblUploadRemote->setText(notice.RemotePath);
  m_lblUploadRemote->setToolTip(notice.RemotePath);
  // With Total 0, the maximum stays 1 and the bar shows empty, instead of Qt's busy indicator for
  // a 0..0 range. With Counter 3 and Total 10, the bar is 30% full.
  m_gauge->setMaximum(qMax(1, notice.Total));
  m_gauge->setValue(notice.Counter);
  m_lblCounter->setText(FtpCounterText(notice.Counter, notice.Total));
}

// The text argument is not used; ShowState reads the reason from the session's ErrorText.
void TfrmFtpModule::Finished(TFtpUploadState outcome, const QString&) {
  ShowState(outcome);
}

void TfrmFtpModule::ChangeAddress() {
  TfrmPublishUrl dialog(FullAddress(), this);
  // On cancel, the current full address is set again, so the session's address stays the same.
  // Accepted text is stored untrimmed; the link handlers trim it when opening.
  const QString address = dialog.exec() == QDialog::Accepted ? dialog.AddressEdit()->text() : FullAddress();
  m_session->SetAddress(address);
  ShowAddress();
}

bool TfrmFtpModule::MayCloseNow() {
  // m_closeConfirmed makes a later call return true without asking again. QDialog's own close
  // handling calls reject, so one close can reach this method twice.
  if (m_session->MayClose() || m_closeConfirmed) return true;
  if (!m_interaction.AskOkCancel(FtpUploadInProgressQuestion())) return false;
  // The walk stops at its next entry; the session's end aborts the file in flight and joins
  // the worker, which holds nothing this thread waits for.
  m_closeConfirmed = true;
  m_session->Cancel();
  return true;
}

void TfrmFtpModule::closeEvent(QCloseEvent* event) {
  if (!MayCloseNow()) {
    // Ignoring the event keeps the window open and the upload running.
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TfrmFtpModule::reject() {
  // Escape and any other route through reject get the same confirmation as the window's close box.
  if (MayCloseNow()) QDialog::reject();
}

}  // namespace brivo::ui
