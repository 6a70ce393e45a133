/*
 * Holds the three publish dialogs and the prompt that links one of them to the publish run.
 * TfrmPublishOptions gathers a TPublishRequest, and its Publish button calls PublishProject with a
 * TGuiOverwritePrompt. Whenever the run asks whether existing files may be replaced, that prompt
 * opens TfrmPublishOverwrite and writes the user's auto overwrite choice back through its
 * reference argument. The options dialog keeps the TPublishResult and accepts only on a Published
 * outcome. TfrmPublishing then shows the result: links to the published folder and page, hooks for
 * FTP settings and upload, and the embed code, which is rebuilt from the stored TEmbedValues and
 * the optional full path prefix whenever either changes.
 */
#include "ui/PublishWindows.h"

#include "app/AppFolders.h"
#include "app/Localization.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Interaction.h"
#include "model/Project.h"
#include "ui/EmbedWizardWindow.h"
#include "ui/DialogParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace brivo::ui {

// --- overwrite ------------------------------------------------------------------------------

TfrmPublishOverwrite::TfrmPublishOverwrite(const QString& publishFolder, const QStringList& files,
                                           bool autoOverwrite, QWidget* parent)
    : QDialog(parent), m_folder(publishFolder) {
  setObjectName(QStringLiteral("frmPublishOverwrite"));
  setWindowTitle(S("strPublishOverwriteCaption", "Confirmation"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DialogSection(S("strPublishOverwriteHeader", "Overwrite Existing Files"), this));
  layout->addWidget(Note(S("strPublishOverwriteIntro", "File(s) in the list below already exist in your publish folder:"), this));
  QLabel* lblPath = LinkLabel(publishFolder, this);
  lblPath->setObjectName(QStringLiteral("lblPath"));
  // Opens the stored copy m_folder, because the constructor's argument is a reference that need
  // not outlive the dialog.
  connect(lblPath, &QLabel::linkActivated, this, [this] { OpenDocument(m_folder); });
  layout->addWidget(lblPath);
  m_memFiles = new QPlainTextEdit(this);
  m_memFiles->setObjectName(QStringLiteral("memFiles"));
  m_memFiles->setReadOnly(true);
  m_memFiles->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_memFiles->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Shown with the platform's separators, as the user sees them in a file manager.
  QStringList shown;
  for (const QString& file : files) shown << QDir::toNativeSeparators(file);
  m_memFiles->setPlainText(shown.join(u'\n'));
  layout->addWidget(m_memFiles, 1);
  layout->addWidget(Note(S("strPublishOverwriteQuestion", "Are you sure to overwrite all of them?"), this, {}, true));
  layout->addWidget(Note(S("strPublishOverwriteHint", "If not, click Cancel to return and use a different Player Folder name."), this));
  m_chkOverwrite = new QCheckBox(S("strPublishOverwriteAuto", "Do not show this message next time (auto overwrite)"), this);
  m_chkOverwrite->setObjectName(QStringLiteral("chkOverwrite"));
  // The box starts from the caller's current setting, so the user sees that value and can change
  // it before answering.
  m_chkOverwrite->setChecked(autoOverwrite);
  layout->addWidget(m_chkOverwrite);
  layout->addWidget(OkCancelButtons(this));
  resize(480, 400);
}

bool TfrmPublishOverwrite::AutoOverwrite() const { return m_chkOverwrite->isChecked(); }
QString TfrmPublishOverwrite::FilesText() const { return m_memFiles->toPlainText(); }

bool TGuiOverwritePrompt::ConfirmOverwrite(const QString& publishFolder, const QStringList& files,
                                           bool& autoOverwrite) {
  TfrmPublishOverwrite dialog(publishFolder, files, autoOverwrite, m_parent);
  // Cancel returns false and leaves autoOverwrite untouched; only OK copies the box's state back
  // to the caller.
  if (dialog.exec() != QDialog::Accepted) return false;
  autoOverwrite = dialog.AutoOverwrite();
  return true;
}

// --- options --------------------------------------------------------------------------------

TfrmPublishOptions::TfrmPublishOptions(const TvpProject& project, const TPublishRequest& request,
                                       Interaction& interaction, Progress& progress, QWidget* parent)
    : QDialog(parent), m_project(project), m_interaction(interaction), m_progress(progress) {
  setObjectName(QStringLiteral("frmPublishOptions"));
  setWindowTitle(S("strPublishOptionsCaption", "Publishing Your Video Player"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(S("strPublishOptionsTitle", "Publish Settings"), this);
  title->setStyleSheet(QStringLiteral("background:#999999; color:white; font-weight:bold; font-size:14px; padding:6px;"));
  layout->addWidget(title);

  layout->addWidget(DialogSection(S("strPublishChooseLocation", "Choose Location"), this));
  layout->addWidget(Note(S("strPublishLocationHint", "Select the location you want to Publish. It is recommended that you select the website's root folder on your local computer."), this));
  auto* locationRow = new QHBoxLayout;
  m_edLocation = new QLineEdit(request.Location, this);
  m_edLocation->setObjectName(QStringLiteral("edLocation"));
  // The location can only change through BrowseLocation, so it is either the request's starting
  // value or a folder the chooser returned.
  m_edLocation->setReadOnly(true);
  auto* browse = new QPushButton(S("strBrowse", "Browse..."), this);
  browse->setObjectName(QStringLiteral("btnLocationBrowse"));
  connect(browse, &QPushButton::clicked, this, &TfrmPublishOptions::BrowseLocation);
  locationRow->addWidget(m_edLocation, 1);
  locationRow->addWidget(browse);
  layout->addLayout(locationRow);

  layout->addWidget(DialogSection(S("strPublishPlayerFolder", "Player Folder"), this));
  layout->addWidget(Note(S("strPublishFolderHint1", "Your project will be placed in a folder under the above location."), this));
  layout->addWidget(Note(S("strPublishFolderHint2", "Change the folder name if necessary."), this));
  m_edFolder = new QLineEdit(request.FolderName, this);
  m_edFolder->setObjectName(QStringLiteral("edFolder"));
  layout->addWidget(m_edFolder);

  layout->addWidget(DialogSection(S("strPublishCDRom", "Publish to CD-ROM"), this));
  m_chkCDRom = new QCheckBox(S("strPublishCDRomCheck", "Create autorun.inf file for CD-ROM autorun"), this);
  m_chkCDRom->setObjectName(QStringLiteral("chkCDRom"));
  m_chkCDRom->setChecked(request.CDRom);
  layout->addWidget(m_chkCDRom);

  layout->addWidget(DialogSection(S("strPublishReady", "Ready To Publish"), this));
  layout->addWidget(Note(S("strPublishClickPublish", "Click Publish to proceed."), this));
  m_chkOverwrite = new QCheckBox(S("strPublishAutoOverwrite", "Automatically overwrite exisiting files"), this);
  m_chkOverwrite->setObjectName(QStringLiteral("chkOverwrite"));
  m_chkOverwrite->setChecked(request.AutoOverwrite);
  layout->addWidget(m_chkOverwrite);
  layout->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_btnPublish = new QPushButton(S("strPublish", "Publish"), this);
  m_btnPublish->setObjectName(QStringLiteral("btnPublish"));
  // As the default button, Publish is what Enter in the folder edit triggers, and that runs
  // PublishClicked.
  m_btnPublish->setDefault(true);
  auto* cancel = new QPushButton(S("strCancel", "Cancel"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  // Publish does not close the dialog itself; PublishClicked decides from the run's outcome
  // whether to accept.
  connect(m_btnPublish, &QPushButton::clicked, this, &TfrmPublishOptions::PublishClicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(m_btnPublish);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  resize(480, 460);
}

// Built fresh from the controls on every call; nothing is cached between calls.
TPublishRequest TfrmPublishOptions::Request() const {
  TPublishRequest request;
  request.Location = m_edLocation->text();
  request.FolderName = m_edFolder->text();
  request.AutoOverwrite = m_chkOverwrite->isChecked();
  request.CDRom = m_chkCDRom->isChecked();
  return request;
}

void TfrmPublishOptions::BrowseLocation() {
  const std::optional<QString> folder = m_interaction.ChooseFolder(
      Msg(QStringLiteral("msgChoosePublishFolder"), QStringLiteral("Please, choose the location you want to Publish:")),
      m_edLocation->text());
  // A cancelled chooser (nullopt) or an empty answer keeps the current text; any other answer is
  // stored after passing through WithSlash.
  if (folder && !folder->isEmpty()) m_edLocation->setText(WithSlash(*folder));
}

void TfrmPublishOptions::PublishClicked() {
  // A local copy that the run may update: its AutoOverwrite is written back into the check box
  // after the run.
  TPublishRequest request = Request();
  TGuiOverwritePrompt prompt(this);
  // The controls, not the dialog, are disabled: the overwrite window opens over this one and
  // must stay usable, and Publish cannot be pressed twice meanwhile.
  QList<QWidget*> disabled;
  // Only direct children that are enabled now are disabled and remembered, so re-enabling restores
  // exactly those and leaves controls that were already disabled as they were.
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (child->isEnabled()) {
      child->setEnabled(false);
      disabled << child;
    }
  try {
    // The run is synchronous inside this click handler; any overwrite prompt opens as a nested
    // modal window with this dialog as parent.
    m_result = PublishProject(m_project, request, m_interaction, m_progress, prompt);
  } catch (const Cancelled&) {
    // A cancel shows no message and falls through to the common path below: the controls come back
    // and the check box takes the request's value.
    m_result = {};
  } catch (const Error& e) {
    // On an error the dialog stays open with its controls enabled again, and the check box is not
    // updated from the request.
    m_result = {};
    for (QWidget* child : disabled) child->setEnabled(true);
    m_interaction.ShowError(e.Text());
    return;
  } catch (const std::exception& e) {
    // Nothing may leave a click handler through the event loop.
    m_result = {};
    for (QWidget* child : disabled) child->setEnabled(true);
    m_interaction.ShowError(QString::fromLocal8Bit(e.what()));
    return;
  }
  for (QWidget* child : disabled) child->setEnabled(true);
  // The overwrite window's check box comes back into the options.
  m_chkOverwrite->setChecked(request.AutoOverwrite);
  // Any other outcome leaves the dialog open, so the user can change the settings and press
  // Publish again.
  if (m_result.Outcome == PublishOutcome::Published) accept();
}

// --- result ---------------------------------------------------------------------------------

TfrmPublishing::TfrmPublishing(Interaction& interaction, TfrmEmbedWizard* wizard, Hooks hooks, QWidget* parent)
    : QDialog(parent), m_interaction(interaction), m_wizard(wizard), m_hooks(std::move(hooks)) {
  setObjectName(QStringLiteral("frmPublishing"));
  setWindowTitle(S("strPublishingCaption", "Publishing"));
  auto* layout = new QVBoxLayout(this);
  auto* finished = new QLabel(S("strPublishFinished", "Video Player has been published"), this);
  finished->setObjectName(QStringLiteral("lbFinishPublish"));
  finished->setStyleSheet(QStringLiteral("background:#999999; color:white; font-weight:bold; font-size:14px; padding:6px;"));
  layout->addWidget(finished);

  auto* upper = new QGridLayout;
  upper->setColumnStretch(0, 1);
  upper->setColumnStretch(1, 1);
  auto* preview = new QVBoxLayout;
  preview->addWidget(DialogSection(S("strPublishPreviewHeader", "Preview"), this));
  auto* previewRow = new QHBoxLayout;
  QLabel* lbPreviewLink = LinkLabel(S("strPublishPreviewLink", "Preview your Video Player"), this);
  lbPreviewLink->setObjectName(QStringLiteral("lbPreviewLink"));
  auto* bbPreview = new QPushButton(S("strPreview", "Preview"), this);
  bbPreview->setObjectName(QStringLiteral("bbPreview"));
  // Plain concatenation: a PublishFolder of "C:/site/player/" gives
  // "C:/site/player/videoplayer.htm", and without a trailing separator the folder and file names
  // would run together.
  auto openPage = [this] { OpenDocument(m_values.PublishFolder + QStringLiteral("videoplayer.htm")); };
  connect(lbPreviewLink, &QLabel::linkActivated, this, openPage);
  connect(bbPreview, &QPushButton::clicked, this, openPage);
  previewRow->addWidget(lbPreviewLink);
  previewRow->addStretch();
  previewRow->addWidget(bbPreview);
  preview->addLayout(previewRow);
  preview->addWidget(DialogSection(S("strPublishFolderHeader", "Published Folder"), this));
  m_lbPublishFolder = LinkLabel(QString(), this);
  m_lbPublishFolder->setObjectName(QStringLiteral("lbPublishFolder"));
  m_lbPublishFolder->setWordWrap(true);
  // m_values is read at click time, so the link always follows the latest Load.
  connect(m_lbPublishFolder, &QLabel::linkActivated, this, [this] { OpenDocument(m_values.PublishFolder); });
  preview->addWidget(m_lbPublishFolder);
  preview->addStretch();
  upper->addLayout(preview, 0, 0);

  auto* upload = new QVBoxLayout;
  upload->addWidget(DialogSection(S("strPublishUploadHeader", "Upload the following Files/Folder to server"), this));
  upload->addWidget(new QLabel(S("strPublishUploadPage", "- videoplayer.htm"), this));
  upload->addWidget(new QLabel(S("strPublishUploadFolder", "- zembra (folder)"), this));
  QLabel* warning = Note(S("strPublishUploadWarning", "(Please make sure no other files/folders in the published folder)"), this, QStringLiteral("red"));
  warning->setObjectName(QStringLiteral("lbUploadWarning"));
  upload->addWidget(warning);
  auto* ftpRow = new QHBoxLayout;
  auto* bbFtpSetting = new QPushButton(S("strPublishFtpSetting", "Ftp Setting"), this);
  bbFtpSetting->setObjectName(QStringLiteral("bbFtpSetting"));
  auto* bbUpload = new QPushButton(S("strPublishUpload", "Upload"), this);
  bbUpload->setObjectName(QStringLiteral("bbUpload"));
  connect(bbFtpSetting, &QPushButton::clicked, this, [this] {
    // Both hooks are optional; an empty std::function makes its button do nothing.
    if (m_hooks.FtpSetting) m_hooks.FtpSetting();
  });
  connect(bbUpload, &QPushButton::clicked, this, [this] {
    // Upload gets the published folder of the latest Load.
    if (m_hooks.Upload) m_hooks.Upload(m_values.PublishFolder);
  });
  ftpRow->addStretch();
  ftpRow->addWidget(bbFtpSetting);
  ftpRow->addWidget(bbUpload);
  upload->addLayout(ftpRow);
  upload->addStretch();
  upper->addLayout(upload, 0, 1);
  layout->addLayout(upper);

  // The embed area.
  auto* embedHeader = new QLabel(S("strEmbedHeader", "Adding Video Player to your html based webpages"), this);
  embedHeader->setObjectName(QStringLiteral("lbEmbedHeader"));
  embedHeader->setStyleSheet(QStringLiteral("background:#999999; color:white; font-weight:bold; padding:4px 6px;"));
  layout->addWidget(embedHeader);
  layout->addWidget(Note(S("strEmbedDescription", "To embed the videoplayer into one of your existing html based webpages, copy and paste the embed code below or using the embed wizard."), this));
  auto* halves = new QHBoxLayout;
  auto* advanced = new QVBoxLayout;
  advanced->addWidget(DialogSection(S("strEmbedAdvanced", "Advanced User"), this));
  advanced->addWidget(Note(S("strEmbedAdvancedMessage", "1. Copy and paste the embed code to your html based webpage"), this));
  m_mmoEmbedScript = new QPlainTextEdit(this);
  m_mmoEmbedScript->setObjectName(QStringLiteral("mmoEmbedScript"));
  m_mmoEmbedScript->setReadOnly(true);
  m_mmoEmbedScript->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_mmoEmbedScript->setStyleSheet(QStringLiteral("color:blue;"));
  m_mmoEmbedScript->setMinimumHeight(110);
  advanced->addWidget(m_mmoEmbedScript, 1);
  m_cbFullPathEmbed = new QCheckBox(S("strEmbedFullPath", "Use full path for the embed code (when embed to mySpace, Blog etc)"), this);
  m_cbFullPathEmbed->setObjectName(QStringLiteral("cbFullPathEmbed"));
  advanced->addWidget(m_cbFullPathEmbed);
  m_edFullPathEmbed = new QLineEdit(this);
  m_edFullPathEmbed->setObjectName(QStringLiteral("edFullPathEmbed"));
  // The address edit is usable only while the check box is on; the toggled handler enables it and
  // rebuilds the code on every change of the box.
  m_edFullPathEmbed->setEnabled(false);
  m_edFullPathEmbed->setPlaceholderText(QStringLiteral("http://www.example.com/videos"));
  advanced->addWidget(m_edFullPathEmbed);
  connect(m_cbFullPathEmbed, &QCheckBox::toggled, this, [this](bool on) {
    m_edFullPathEmbed->setEnabled(on);
    FillEmbedCode();
  });
  connect(m_edFullPathEmbed, &QLineEdit::textChanged, this, [this] {
    // While the box is off the address has no effect on the code, so typing there triggers no
    // rebuild.
    if (m_cbFullPathEmbed->isChecked()) FillEmbedCode();
  });
  advanced->addWidget(Note(S("strEmbedAdvancedReminder", "2. Upload the embeded page together with the \"zembra\" folder"), this));
  auto* copy = new QPushButton(S("strEmbedCopy", "Copy to Clipboard"), this);
  copy->setObjectName(QStringLiteral("btnCopyClipboard"));
  connect(copy, &QPushButton::clicked, this, &TfrmPublishing::CopyToClipboard);
  advanced->addWidget(copy, 0, Qt::AlignLeft);
  halves->addLayout(advanced, 3);

  auto* beginner = new QVBoxLayout;
  beginner->addWidget(DialogSection(S("strEmbedBeginner", "Beginner"), this));
  beginner->addWidget(Note(S("strEmbedWizardGuide", "A step by step embed wizard adding embed code to html based webpage"), this));
  auto* wizardButton = new QPushButton(S("strEmbedWizardButton", "Embed Wizard >>"), this);
  wizardButton->setObjectName(QStringLiteral("btnEmbedWizard"));
  connect(wizardButton, &QPushButton::clicked, this, &TfrmPublishing::OpenEmbedWizard);
  beginner->addWidget(wizardButton, 0, Qt::AlignLeft);
  beginner->addWidget(Note(S("strEmbedWizardNote", "After generate the embeded page with embed wizard, click \"Upload\" to upload the embeded page together with the \"zembra\" folder."), this));
  beginner->addStretch();
  halves->addLayout(beginner, 2);
  layout->addLayout(halves, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  auto* close = new QPushButton(S("strClose", "Close"), this);
  close->setObjectName(QStringLiteral("btnClose"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  bottom->addWidget(close);
  layout->addLayout(bottom);
  resize(700, 560);
}

void TfrmPublishing::Load(const TEmbedValues& values) {
  m_values = values;
  // The label shows native separators, while m_values keeps the folder unchanged for opening and
  // for building paths.
  SetLinkText(m_lbPublishFolder, QDir::toNativeSeparators(values.PublishFolder));
  // Each showing starts without a prefix; the check box keeps its state, so the field is
  // emptied and the prefix rebuilt from the box (an empty address with the box on gives "/").
  {
    // Without the blocker, clearing would emit textChanged and, with the box on, rebuild the code
    // once before the explicit FillEmbedCode below.
    const QSignalBlocker block(m_edFullPathEmbed);
    m_edFullPathEmbed->clear();
  }
  FillEmbedCode();
}

int TfrmPublishing::ShowFor(const TEmbedValues& values) {
  Load(values);
  return exec();
}

// Combines the check box state and the address text; the same prefix is what FillEmbedCode passes
// to EmbedCode.
QString TfrmPublishing::FullPathPrefixInUse() const {
  return FullPathPrefix(m_cbFullPathEmbed->isChecked(), m_edFullPathEmbed->text());
}

void TfrmPublishing::FillEmbedCode() {
  m_mmoEmbedScript->clear();
  // Both are cleared before the attempt, so after an Error the memo and m_code are empty instead
  // of still holding the previous code, and a copy then works from an empty list.
  m_code.clear();
  try {
    m_code = EmbedCode(m_values, FullPathPrefixInUse());
  } catch (const Error& e) {
    m_interaction.ShowError(e.Text());
    return;
  }
  m_mmoEmbedScript->setPlainText(m_code.join(u'\n'));
  // Scrolls back to the first line, since setPlainText of a long script could leave the view
  // anywhere.
  m_mmoEmbedScript->moveCursor(QTextCursor::Start);
  m_mmoEmbedScript->ensureCursorVisible();
}

QString TfrmPublishing::EmbedCodeText() const { return m_mmoEmbedScript->toPlainText(); }

void TfrmPublishing::CopyToClipboard() {
  // The selection is only visible feedback; the clipboard text is built from m_code by
  // EmbedCodeClipboardText, not taken from the memo.
  m_mmoEmbedScript->selectAll();
  QApplication::clipboard()->setText(EmbedCodeClipboardText(m_code));
}

void TfrmPublishing::OpenEmbedWizard() {
  // Without a wizard the button does nothing; otherwise the wizard gets the values of the latest
  // Load.
  if (!m_wizard) return;
  m_wizard->ShowFor(m_values);
}

}  // namespace brivo::ui
