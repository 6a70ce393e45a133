/*
 * Shows the getting-started dialog and stores the user's pick in m_result instead of acting on it.
 * Run fills the dialog from a request (skin list, whether Create is allowed, recent paths, start
 * folder) and returns the result after exec, whatever exec returned. Create runs the project
 * wizard and keeps its options, Open keeps the path typed or chosen in the combo, and Exit only
 * records the choice. Skip goes through reject, which clears the result. RecentChanged keeps the
 * Open button in step with the combo text.
 */
#include "ui/StartWizard.h"

#include "app/Identity.h"
#include "core/RecentItems.h"
#include "ui/DialogParts.h"
#include "ui/DialogRules.h"
#include "ui/GuiInteraction.h"
#include "ui/ProjectWizard.h"

#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace brivo::ui {

namespace {
// Builds a bordered panel with a bold heading and wrapped text, and hands its layout back through
// body so the caller can add its own rows below. The style is keyed to the panel's object name, so
// the child labels get no border.
QFrame* Panel(const QString& name, const QString& title, const QString& text, QWidget* parent, QVBoxLayout** body) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setStyleSheet(QStringLiteral("QFrame#%1{border:1px solid #BBBBBB; background:#F6F6F6;}").arg(name));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(12, 8, 12, 10);
  layout->setSpacing(6);
  auto* heading = new QLabel(title, panel);
  heading->setStyleSheet(QStringLiteral("font-weight:bold; font-size:13pt;"));
  auto* description = new QLabel(text, panel);
  description->setWordWrap(true);
  layout->addWidget(heading);
  layout->addWidget(description);
  *body = layout;
  return panel;
}
}  // namespace

TfrmStartWizard::TfrmStartWizard(Interaction* interaction, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmStartWizard"));
  // Without a caller's interaction the wizard makes its own, which m_ownInteraction owns and frees
  // with the dialog. m_interaction points to whichever one is in use.
  if (!interaction) {
    m_ownInteraction = std::make_unique<TGuiInteraction>(this);
    interaction = m_ownInteraction.get();
  }
  m_interaction = interaction;
  setWindowTitle(S("strStartWizardCaption", "Getting Started"));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 14, 16, 12);
  outer->setSpacing(10);
  auto* header = new QLabel(S("strStartWizardHeader", "Getting Started with Brivo Flash Video Player"), this);
  header->setObjectName(QStringLiteral("lblHeader"));
  header->setStyleSheet(QStringLiteral("font-weight:bold; font-size:18pt;"));
  outer->addWidget(header);
  outer->addWidget(new QLabel(S("strStartWizardQuestion", "What would you like to do?"), this));

  QVBoxLayout* createBody = nullptr;
  outer->addWidget(Panel(QStringLiteral("pnlCreate"), S("strStartWizardCreateTitle", "Create New Video Project"),
                         S("strStartWizardCreateText", "Create a Flash Video Player and share videos online."), this,
                         &createBody));
  auto* createRow = new QHBoxLayout;
  createRow->addStretch(1);
  m_btnCreate = new QPushButton(S("strStartWizardCreate", "&Create"), this);
  m_btnCreate->setObjectName(QStringLiteral("btnCreate"));
  m_btnCreate->setMinimumWidth(90);
  // Create starts disabled and is enabled only through SetCreateEnabled.
  m_btnCreate->setEnabled(false);
  createRow->addWidget(m_btnCreate);
  createBody->addLayout(createRow);

  QVBoxLayout* openBody = nullptr;
  outer->addWidget(Panel(QStringLiteral("pnlOpen"), S("strStartWizardOpenTitle", "Open Previous Video Project"),
                         S("strStartWizardOpenText",
                           "Browse for a saved project or select recent projects to open from the list below."),
                         this, &openBody));
  auto* openRow = new QHBoxLayout;
  m_cbRecent = new QComboBox(this);
  m_cbRecent->setObjectName(QStringLiteral("cbRecent"));
  m_cbRecent->setEditable(true);
  // NoInsert keeps typed paths from being added to the list.
  m_cbRecent->setInsertPolicy(QComboBox::NoInsert);
  m_cbRecent->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_cbRecent->setMinimumContentsLength(30);
  // Paths differ by letter case here: a typed path must not turn into a recent entry that
  // merely looks the same.
  if (QCompleter* completer = m_cbRecent->completer()) completer->setCaseSensitivity(Qt::CaseSensitive);
  m_btnBrowse = new QToolButton(this);
  m_btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
  m_btnBrowse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  m_btnBrowse->setToolTip(S("strStartWizardBrowse", "Browse.."));
  m_btnOpen = new QPushButton(S("strStartWizardOpen", "&Open"), this);
  m_btnOpen->setObjectName(QStringLiteral("btnOpen"));
  m_btnOpen->setMinimumWidth(90);
  // Open starts disabled; RecentChanged enables it once CanOpenProjectPath accepts the combo text.
  m_btnOpen->setEnabled(false);
  openRow->addWidget(m_cbRecent, 1);
  openRow->addWidget(m_btnBrowse);
  openRow->addWidget(m_btnOpen);
  openBody->addLayout(openRow);

  outer->addStretch(1);
  auto* bottom = new QHBoxLayout;
  m_btnExit = new QPushButton(S("strStartWizardExit", "E&xit"), this);
  m_btnExit->setObjectName(QStringLiteral("btnExit"));
  m_btnSkip = new QPushButton(S("strStartWizardSkip", "&Skip"), this);
  m_btnSkip->setObjectName(QStringLiteral("btnSkip"));
  m_btnSkip->setToolTip(S("strStartWizardSkipHint", "Return to main window"));
  // Auto-default is turned off for all four, so none of them becomes the dialog's default button
  // just by taking focus.
  for (QPushButton* b : {m_btnCreate, m_btnOpen, m_btnExit, m_btnSkip}) b->setAutoDefault(false);
  bottom->addWidget(m_btnExit);
  bottom->addStretch(1);
  bottom->addWidget(m_btnSkip);
  outer->addLayout(bottom);

  // Both signals lead to RecentChanged, so a typed path and a chosen list entry are checked the
  // same way.
  connect(m_cbRecent, &QComboBox::editTextChanged, this, &TfrmStartWizard::RecentChanged);
  connect(m_cbRecent, &QComboBox::currentIndexChanged, this, &TfrmStartWizard::RecentChanged);
  connect(m_btnBrowse, &QToolButton::clicked, this, &TfrmStartWizard::Browse);
  connect(m_btnCreate, &QPushButton::clicked, this, &TfrmStartWizard::Create);
  connect(m_btnOpen, &QPushButton::clicked, this, &TfrmStartWizard::Open);
  connect(m_btnExit, &QPushButton::clicked, this, &TfrmStartWizard::Exit);
  // Skip goes through the overridden reject, which clears the result.
  connect(m_btnSkip, &QPushButton::clicked, this, &TfrmStartWizard::reject);
  setTabOrder(m_btnCreate, m_cbRecent);
  setTabOrder(m_cbRecent, m_btnBrowse);
  setTabOrder(m_btnBrowse, m_btnOpen);
  setTabOrder(m_btnOpen, m_btnExit);
  setTabOrder(m_btnExit, m_btnSkip);
  setMinimumWidth(540);
}

// The destructor is defined here rather than in the header, because destroying the unique_ptr
// needs Interaction as a complete type, which the header only forward-declares.
TfrmStartWizard::~TfrmStartWizard() = default;

void TfrmStartWizard::SetCreateEnabled(bool enabled) { m_btnCreate->setEnabled(enabled); }

void TfrmStartWizard::FillRecent(const TRecentItems& recent) {
  {
    // Signals are blocked while the list is rebuilt, so RecentChanged does not run for each added
    // item. It runs once after the blocker's scope ends.
    const QSignalBlocker blocker(m_cbRecent);
    m_cbRecent->clear();
    for (int i = 0; i < recent.Count(); ++i) m_cbRecent->addItem(recent.Path(i));
    m_cbRecent->setCurrentIndex(recent.Count() > 0 ? 0 : -1);
    // An empty list leaves no entry chosen and an empty edit field.
    if (recent.Count() == 0) m_cbRecent->setEditText(QString());
  }
  RecentChanged();
}

void TfrmStartWizard::RecentChanged() {
  const QString text = m_cbRecent->currentText();
  // The tooltip shows the full path, which may be wider than the box.
  m_cbRecent->setToolTip(text);
  m_btnOpen->setEnabled(CanOpenProjectPath(text));
}

void TfrmStartWizard::Browse() {
  // The chooser opens in m_projectFolder and filters on *.vpz; cancelling it leaves the combo as
  // it was.
  const std::optional<QString> path =
      m_interaction->ChooseOpenFile(S("strStartWizardOpenCaption", "Open Project"), m_projectFolder,
                                    S("strStartWizardProjectFilter", "Flash Video Projects") +
                                        QStringLiteral(" (*.vpz)"));
  if (!path) return;
  m_cbRecent->setEditText(*path);
  // RecentChanged is called directly, so the tooltip and Open follow the chosen path.
  RecentChanged();
}

void TfrmStartWizard::Create() {
  TfrmProjectWizard wizard(this);
  // The project wizard always starts at the first skin, index 0. If it is cancelled, nothing is
  // recorded.
  wizard.SetTemplates(m_templates, 0);
  // A cancelled wizard leaves the start wizard open.
  if (wizard.exec() != QDialog::Accepted) return;
  m_result.Choice = TStartWizardResult::Create;
  m_result.Options = wizard.Options();
  accept();
}

void TfrmStartWizard::Open() {
  // The path is recorded only when CanOpenProjectPath accepts it; the dialog then closes as
  // Accepted.
  if (!CanOpenProjectPath(m_cbRecent->currentText())) return;
  m_result.Choice = TStartWizardResult::Open;
  m_result.Path = m_cbRecent->currentText();
  accept();
}

void TfrmStartWizard::Exit() {
  // Exit also closes as Accepted, so callers tell Exit from Create or Open only by Choice.
  m_result.Choice = TStartWizardResult::Exit;
  accept();
}

void TfrmStartWizard::reject() {
  // Escape, the title bar and Skip all end here, replacing any earlier choice with a
  // default-constructed result.
  m_result = TStartWizardResult{};
  QDialog::reject();
}

TStartWizardResult TfrmStartWizard::Run(const TStartWizardRequest& request, Interaction* interaction,
                                        QWidget* parent) {
  TfrmStartWizard wizard(interaction, parent);
  wizard.SetTemplates(request.Templates);
  wizard.SetCreateEnabled(request.CreateEnabled);
  if (request.Recent) wizard.FillRecent(*request.Recent);
  wizard.SetProjectFolder(request.ProjectFolder);
  // The value returned by exec is ignored, so Result() alone carries the answer. Without Recent,
  // the combo stays empty.
  wizard.exec();
  return wizard.Result();
}

}  // namespace brivo::ui
