/*
 * A modal dialog that edits a copy of the preferences: the archive, project and publish folders,
 * folder and publishing options, the default conversion quality with its options, and the
 * program's language. Edit is the entry point: it builds the dialog, loads the preferences and the
 * language choice kept in the user registry, runs it, and only on OK writes the fields back and
 * saves the language when it changed. Folder edits are read-only and change only through their
 * browse buttons, which ask through the Interaction. The quality radio buttons sit in a
 * QButtonGroup whose ids are the stored quality values.
 */
#include "ui/PreferencesDialog.h"

#include "app/AppFolders.h"
#include "app/Languages.h"
#include "core/Preferences.h"
#include "ui/DialogParts.h"
#include "ui/GuiInteraction.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace brivo::ui {

namespace {
// Found by the object name the constructor gives the group; null if that name changes.
QButtonGroup* QualityGroup(const QWidget* dialog) { return dialog->findChild<QButtonGroup*>(QStringLiteral("grpQuality")); }
}  // namespace

TfrmPreference::TfrmPreference(Interaction* interaction, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPreference"));
  // Without an interaction the dialog makes a GUI one and owns it for its lifetime.
  if (!interaction) {
    m_ownInteraction = std::make_unique<TGuiInteraction>(this);
    interaction = m_ownInteraction.get();
  }
  m_interaction = interaction;
  setWindowTitle(S("strPreferenceCaption", "Preference"));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 8);
  outer->setSpacing(8);
  outer->addWidget(DialogHeader(S("strPreferenceHeader", "Edit your software preference here"), this));
  auto* body = new QVBoxLayout;
  body->setContentsMargins(10, 0, 10, 0);
  body->setSpacing(8);

  // A read-only folder edit with its browse button, under a caption.
  auto folderRow = [&](QVBoxLayout* into, const char* name, const QString& caption, const QString& prompt) {
    auto* label = new QLabel(caption, this);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    auto* browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("btnBrowse") + QString::fromLatin1(name).mid(2));
    browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    browse->setToolTip(S("strBrowse", "Browse..."));
    // The caption's mnemonic goes to the browse button, since the edit itself is read-only.
    label->setBuddy(browse);
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(browse);
    into->addWidget(label);
    into->addLayout(row);
    // The edit pointer stays valid for the button's lifetime, both being children of the dialog.
    connect(browse, &QToolButton::clicked, this, [this, edit, prompt] { Browse(edit, prompt); });
    return edit;
  };

  auto* archive = new QGroupBox(S("strPreferenceArchive", "Video Archive"), this);
  auto* archiveLayout = new QVBoxLayout(archive);
  m_edVideoArchivePath = folderRow(archiveLayout, "edVideoArchivePath",
                                   S("strPreferenceArchivePath", "&Location of Video Archive:"),
                                   M("msgChooseVideoArchiveLocation", "Please, choose a location of Video Archive:"));
  body->addWidget(archive);

  auto* folders = new QGroupBox(S("strPreferenceFolders", "Folders"), this);
  auto* foldersLayout = new QVBoxLayout(folders);
  m_edDefaultProjectPath = folderRow(foldersLayout, "edDefaultProjectPath",
                                     S("strPreferenceProjectPath", "Default &Project Folder"),
                                     M("msgChooseDefaultProjectFolder", "Please, choose a default Project folder:"));
  m_cbUseLastSavedProjectPath = new QCheckBox(S("strPreferenceUseLastSaved", "&Use last folder I save project"), this);
  m_cbUseLastSavedProjectPath->setObjectName(QStringLiteral("cbUseLastSavedProjectPath"));
  foldersLayout->addWidget(m_cbUseLastSavedProjectPath);
  m_edDefaultPublishPath = folderRow(foldersLayout, "edDefaultPublishPath",
                                     S("strPreferencePublishPath", "Default P&ublish Folder"),
                                     M("msgChooseDefaultPublishFolder", "Please, choose a default Publish folder:"));
  m_cbUseLastPublishedProjectPath =
      new QCheckBox(S("strPreferenceUseLastPublished", "Use last &folder I publish my project"), this);
  m_cbUseLastPublishedProjectPath->setObjectName(QStringLiteral("cbUseLastPublishedProjectPath"));
  foldersLayout->addWidget(m_cbUseLastPublishedProjectPath);
  m_cbDoNotPromptOverwriteOnPublish =
      new QCheckBox(S("strPreferenceNoOverwritePrompt", "&Do not prompt overwrite on publish"), this);
  m_cbDoNotPromptOverwriteOnPublish->setObjectName(QStringLiteral("cbDoNotPromptOverwriteOnPublish"));
  foldersLayout->addWidget(m_cbDoNotPromptOverwriteOnPublish);
  body->addWidget(folders);

  auto* conversion = new QGroupBox(S("strPreferenceConversion", "Video Conversion"), this);
  auto* conversionLayout = new QVBoxLayout(conversion);
  conversionLayout->addWidget(new QLabel(S("strPreferenceQuality", "Default Convertion Quality:"), this));
  auto* qualityRow = new QHBoxLayout;
  auto* group = new QButtonGroup(this);
  group->setObjectName(QStringLiteral("grpQuality"));
  m_rbCompact = new QRadioButton(S("strVideoQualityCompact", "Compact"), this);
  m_rbCompact->setObjectName(QStringLiteral("rbCompact"));
  m_rbStandard = new QRadioButton(S("strVideoQualityStandard", "Standard"), this);
  m_rbStandard->setObjectName(QStringLiteral("rbStandard"));
  m_rbBest = new QRadioButton(S("strVideoQualityBest", "Best"), this);
  m_rbBest->setObjectName(QStringLiteral("rbBest"));
  // Ids 0, 1, 2 in the order Compact, Standard, Best; they are the values DefaultConvertionQuality
  // holds, through CheckInGroup on load and checkedId on store.
  int id = 0;
  for (QRadioButton* button : {m_rbCompact, m_rbStandard, m_rbBest}) {
    group->addButton(button, id++);
    qualityRow->addWidget(button);
  }
  qualityRow->addStretch(1);
  conversionLayout->addLayout(qualityRow);
  m_cbStoreConvertedVideoInArchive =
      new QCheckBox(S("strPreferenceStoreInArchive", "Store converted video in &Archive"), this);
  m_cbStoreConvertedVideoInArchive->setObjectName(QStringLiteral("cbStoreConvertedVideoInArchive"));
  m_cbCloseWindowAfterConvertion =
      new QCheckBox(S("strPreferenceAutoClose", "Auto &close window after convertion"), this);
  m_cbCloseWindowAfterConvertion->setObjectName(QStringLiteral("cbCloseWindowAfterConvertion"));
  conversionLayout->addWidget(m_cbStoreConvertedVideoInArchive);
  conversionLayout->addWidget(m_cbCloseWindowAfterConvertion);
  body->addWidget(conversion);

  auto* language = new QGroupBox(S("strPreferenceLanguage", "Language"), this);
  auto* languageLayout = new QGridLayout(language);
  m_cboLanguage = new QComboBox(this);
  m_cboLanguage->setObjectName(QStringLiteral("cboLanguage"));
  // The first entry, English, carries an empty code; ChosenLanguage answers that empty code when
  // it is selected.
  m_cboLanguage->addItem(QStringLiteral("English"), QString());
  for (const TLanguageInfo& l : TdsLocalization::ListLanguages(LanguagesFolder()))
    m_cboLanguage->addItem(LanguageCaption(l), l.Code);
  auto* languageLabel = new QLabel(S("strPreferenceLanguageLabel", "Language of the &program:"), this);
  languageLabel->setBuddy(m_cboLanguage);
  languageLayout->addWidget(languageLabel, 0, 0);
  languageLayout->addWidget(m_cboLanguage, 0, 1);
  languageLayout->setColumnStretch(2, 1);
  languageLayout->addWidget(Note(S("strPreferenceLanguageNote", "A new language applies when the program starts again."), this),
                            1, 0, 1, 3);
  body->addWidget(language);
  body->addStretch(1);
  outer->addLayout(body, 1);

  QDialogButtonBox* buttons = OkCancelButtons(this);
  buttons->setContentsMargins(10, 0, 10, 0);
  outer->addWidget(buttons);
  // Cancel takes the focus each time the dialog is shown; without a child named btnCancel nothing
  // changes.
  setMinimumSize(489, 475);
}

TfrmPreference::~TfrmPreference() = default;

void TfrmPreference::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (QWidget* cancel = findChild<QWidget*>(QStringLiteral("btnCancel"))) cancel->setFocus();
}

// The language is not part of these preferences; Edit loads it separately.
void TfrmPreference::LoadPreferences(const TvpPreferences& p) {
  m_edVideoArchivePath->setText(p.VideoArchivePath);
  m_edDefaultProjectPath->setText(p.DefaultProjectPath);
  m_cbUseLastSavedProjectPath->setChecked(p.UseLastSavedProjectPath);
  m_edDefaultPublishPath->setText(p.DefaultPublishPath);
  m_cbUseLastPublishedProjectPath->setChecked(p.UseLastPublishedProjectPath);
  // The checkbox states the opposite of PromptOverwriteOnPublish, so it is inverted here and again
  // in StorePreferences.
  m_cbDoNotPromptOverwriteOnPublish->setChecked(!p.PromptOverwriteOnPublish);
  CheckInGroup(QualityGroup(this), p.DefaultConvertionQuality);
  m_cbStoreConvertedVideoInArchive->setChecked(p.StoreConvertedVideoInArchive);
  m_cbCloseWindowAfterConvertion->setChecked(p.AutoCloseConvertionWindow);
}

void TfrmPreference::StorePreferences(TvpPreferences& p) const {
  p.VideoArchivePath = m_edVideoArchivePath->text();
  p.DefaultProjectPath = m_edDefaultProjectPath->text();
  p.UseLastSavedProjectPath = m_cbUseLastSavedProjectPath->isChecked();
  p.DefaultPublishPath = m_edDefaultPublishPath->text();
  p.UseLastPublishedProjectPath = m_cbUseLastPublishedProjectPath->isChecked();
  p.PromptOverwriteOnPublish = !m_cbDoNotPromptOverwriteOnPublish->isChecked();
  // With no radio button checked checkedId is -1 and the stored quality stays as it was.
  if (const int quality = QualityGroup(this)->checkedId(); quality >= 0) p.DefaultConvertionQuality = quality;
  p.StoreConvertedVideoInArchive = m_cbStoreConvertedVideoInArchive->isChecked();
  p.AutoCloseConvertionWindow = m_cbCloseWindowAfterConvertion->isChecked();
}

// Cancelling the folder choice leaves the edit unchanged. Example: a chosen "C:\Videos" becomes
// "C:/Videos" before WithSlash.
void TfrmPreference::Browse(QLineEdit* edit, const QString& prompt) {
  if (const std::optional<QString> folder = m_interaction->ChooseFolder(prompt, edit->text()))
    edit->setText(WithSlash(QDir::fromNativeSeparators(*folder)));
}

QString TfrmPreference::ChosenLanguage() const { return m_cboLanguage->currentData().toString(); }

// A code not in the list selects the first entry, English.
void TfrmPreference::SetChosenLanguage(const QString& code) {
  const int index = m_cboLanguage->findData(code);
  m_cboLanguage->setCurrentIndex(index < 0 ? 0 : index);
}

// The preferences are changed only on OK, so Cancel leaves the caller's copy as it was. The
// registry stays open across exec and is written only when the language choice differs from the
// loaded one.
bool TfrmPreference::Edit(TvpPreferences& preferences, Interaction* interaction, QWidget* parent) {
  TfrmPreference dialog(interaction, parent);
  dialog.LoadPreferences(preferences);
  const std::unique_ptr<QSettings> registry = OpenUserRegistry();
  const QString language = LoadLanguageChoice(*registry);
  dialog.SetChosenLanguage(language);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.StorePreferences(preferences);
  if (dialog.ChosenLanguage() != language) SaveLanguageChoice(*registry, dialog.ChosenLanguage());
  return true;
}

}  // namespace brivo::ui
