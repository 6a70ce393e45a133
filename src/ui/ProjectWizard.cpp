/*
 * Builds the modal dialog that gathers the first values of a new project: title, author, auto
 * play, play mode, a primary colour and a skin from the installed template list. The controls
 * start from a default-constructed TvpSettings and TvpStyle. SetTemplates has to run before the
 * dialog is shown, so the skin section has a list to offer. Each time that section reports a
 * refresh, SkinRefreshed copies the chosen skin's colour 1 into the colour button, until the user
 * has picked a colour there. Options() reads the controls back into a TvpNewProjectOptions, and
 * Ask runs the whole round of create, set, show and read.
 */
#include "ui/ProjectWizard.h"

#include "model/Player.h"
#include "model/Project.h"
#include "model/Templates.h"
#include "ui/ColorButton.h"
#include "ui/DialogParts.h"
#include "ui/SkinSelect.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace brivo::ui {

TfrmProjectWizard::TfrmProjectWizard(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmProjectWizard"));
  setWindowTitle(S("strProjectWizardCaption", "Project Wizard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 8);
  outer->setSpacing(6);
  QLabel* header = DialogHeader(
      S("strProjectWizardHeader", "Enter key information of your project, and you can add your videos instantly."),
      this);
  header->setWordWrap(true);
  outer->addWidget(header);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(10, 0, 10, 0);
  body->setSpacing(6);
  body->addWidget(DialogSection(S("strProjectWizardMain", "Main Settings"), this));
  auto* form = new QFormLayout;
  form->setContentsMargins(6, 0, 6, 0);
  // A default-constructed settings object supplies the starting title, author and auto play
  // choice, so the wizard opens with the same values a fresh settings object holds.
  const TvpSettings defaults;
  m_edTitle = new QLineEdit(defaults.Text.Title, this);
  m_edTitle->setObjectName(QStringLiteral("edTitle"));
  m_edAuthor = new QLineEdit(defaults.Text.Author, this);
  m_edAuthor->setObjectName(QStringLiteral("edAuthor"));
  auto* titleLabel = new QLabel(S("strProjectWizardTitle", "Player &Title"), this);
  titleLabel->setBuddy(m_edTitle);
  auto* authorLabel = new QLabel(S("strProjectWizardAuthor", "&Author"), this);
  authorLabel->setBuddy(m_edAuthor);
  form->addRow(titleLabel, m_edTitle);
  form->addRow(authorLabel, m_edAuthor);

  auto* autoPlay = new QHBoxLayout;
  m_radAutoPlayYes = new QRadioButton(S("strAutoPlayYes", "&Yes"), this);
  m_radAutoPlayYes->setObjectName(QStringLiteral("radAutoPlayYes"));
  m_radAutoPlayNo = new QRadioButton(S("strAutoPlayNo", "&No"), this);
  m_radAutoPlayNo->setObjectName(QStringLiteral("radAutoPlayNo"));
  (defaults.Play.IsAutoPlay ? m_radAutoPlayYes : m_radAutoPlayNo)->setChecked(true);
  autoPlay->addWidget(m_radAutoPlayYes);
  autoPlay->addWidget(m_radAutoPlayNo);
  autoPlay->addStretch(1);
  form->addRow(S("strProjectWizardAutoPlay", "Auto Play"), autoPlay);

  m_cbPlayMode = new QComboBox(this);
  m_cbPlayMode->setObjectName(QStringLiteral("cbPlayMode"));
  m_cbPlayMode->addItems({S("strPlayModeNormal", "Normal"), S("strPlayModeStopAfterCurrent", "Stop After Current"),
                          S("strPlayModeShuffle", "Shuffle")});
  // Options() stores currentIndex() directly as PlayMode, so the three items must stay in play
  // mode order, and PlayModeAll must be a position in this list.
  m_cbPlayMode->setCurrentIndex(PlayModeAll);
  auto* playModeLabel = new QLabel(S("strProjectWizardPlayMode", "&Play Mode"), this);
  playModeLabel->setBuddy(m_cbPlayMode);
  form->addRow(playModeLabel, m_cbPlayMode);

  m_cpbPrimaryColor = new TColorButton(this);
  m_cpbPrimaryColor->setObjectName(QStringLiteral("cpbPrimaryColor"));
  // Colour slot 1 of a default style is the starting primary colour; SkinRefreshed reads the same
  // slot from each template's player style.
  m_cpbPrimaryColor->SetColor(TvpStyle().Color(1).Value);
  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(m_cpbPrimaryColor);
  colorRow->addStretch(1);
  form->addRow(S("strProjectWizardPrimaryColor", "Primary Color"), colorRow);
  body->addLayout(form);

  body->addWidget(DialogSection(S("strProjectWizardSkin", "Select Player Skin"), this));
  m_skin = new TSkinSection(true, this);
  m_skin->setObjectName(QStringLiteral("pnlSkin"));
  body->addWidget(m_skin);
  outer->addLayout(body, 1);

  QDialogButtonBox* buttons = OkCancelButtons(this);
  buttons->setContentsMargins(10, 0, 10, 0);
  outer->addWidget(buttons);

  // The flag is never reset, so after the first user choice no later skin change overwrites the
  // colour for the rest of the dialog's life.
  connect(m_cpbPrimaryColor, &TColorButton::ColorChosen, this, [this] { m_colorChosenByUser = true; });
  connect(m_skin, &TSkinSection::Refreshed, this, &TfrmProjectWizard::SkinRefreshed);
  m_edTitle->setFocus();
  setMinimumWidth(420);
}

void TfrmProjectWizard::SetTemplates(const TvpTemplateList* templates, int skinIndex) {
  m_templates = templates;
  m_skin->SetTemplates(templates, skinIndex);
}

// When there is no list, or Items yields null for the index, the colour stays as it is.
void TfrmProjectWizard::SkinRefreshed(int index) {
  const TvpTemplateItem* item = m_templates ? m_templates->Items(index) : nullptr;
  // Until the user picks a colour, the primary colour follows the skin.
  if (item && !m_colorChosenByUser) m_cpbPrimaryColor->SetColor(item->Project->Player.Style.Color(1).Value);
}

// Reads the live controls on each call: TemplateIndex is the skin section's index and PlayMode the
// combo box position.
TvpNewProjectOptions TfrmProjectWizard::Options() const {
  TvpNewProjectOptions options;
  options.TemplateIndex = m_skin->Index();
  options.Title = m_edTitle->text();
  options.Author = m_edAuthor->text();
  options.AutoPlay = m_radAutoPlayYes->isChecked();
  options.PlayMode = m_cbPlayMode->currentIndex();
  options.PrimaryColor = m_cpbPrimaryColor->Color();
  return options;
}

std::optional<TvpNewProjectOptions> TfrmProjectWizard::Ask(QWidget* parent, const TvpTemplateList& installed,
                                                           int skinIndex) {
  TfrmProjectWizard wizard(parent);
  wizard.SetTemplates(&installed, skinIndex);
  // The dialog lives on the stack, so Options() has to be read before returning; Cancel or closing
  // the window gives nullopt.
  if (wizard.exec() != QDialog::Accepted) return std::nullopt;
  return wizard.Options();
}

}  // namespace brivo::ui
