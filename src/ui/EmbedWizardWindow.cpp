/*
 * Runs a four-page wizard that puts the player into a web page the user edits. Page 1 shows the
 * embed symbol to copy and paste; page 2 picks the edited page; page 3 shows that page with the
 * player code in blue; page 4 shows the written file and two sample folder layouts. The dialog
 * only presents: m_wizard holds the state and does the reading, splitting and writing, and
 * Interaction provides the file chooser and error windows. Load resets everything before exec, and
 * ShowPage sets the step texts and buttons for a page. Each step's handler catches Error and shows
 * its text, so a failure leaves the wizard where it was.
 */
#include "ui/EmbedWizardWindow.h"

#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Interaction.h"
#include "ui/DialogParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace brivo::ui {

namespace {
// Adds an empty page with a vertical layout to the stack. Pages are numbered in the order they are
// added, and ShowPage's table and button rules depend on that order.
QWidget* Page(QStackedWidget* pages) {
  auto* page = new QWidget(pages);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(8, 8, 8, 8);
  pages->addWidget(page);
  return page;
}
// Only for pages made by Page, whose layout is a QVBoxLayout.
QVBoxLayout* LayoutOf(QWidget* page) { return static_cast<QVBoxLayout*>(page->layout()); }

QTreeWidget* SampleTreeWidget(QWidget* parent) {
  auto* tree = new QTreeWidget(parent);
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(true);
  // The sample trees are only for showing: no selection and no focus.
  tree->setSelectionMode(QAbstractItemView::NoSelection);
  tree->setFocusPolicy(Qt::NoFocus);
  tree->setMinimumHeight(96);
  return tree;
}
}  // namespace

TfrmEmbedWizard::TfrmEmbedWizard(Interaction& interaction, QWidget* parent)
    : QDialog(parent), m_interaction(interaction) {
  setObjectName(QStringLiteral("frmEmbedWizard"));
  setWindowTitle(S("strEmbedWizardCaption", "Embed Wizard"));
  auto* layout = new QVBoxLayout(this);
  auto* titleBar = new QWidget(this);
  titleBar->setStyleSheet(QStringLiteral("background:#999999; color:white;"));
  auto* titleLayout = new QVBoxLayout(titleBar);
  m_lblStep = new QLabel(titleBar);
  m_lblStep->setStyleSheet(QStringLiteral("font-weight:bold; font-size:15px;"));
  m_lblStepTitle = new QLabel(titleBar);
  titleLayout->addWidget(m_lblStep);
  titleLayout->addWidget(m_lblStepTitle);
  layout->addWidget(titleBar);

  m_pages = new QStackedWidget(this);
  m_pages->setObjectName(QStringLiteral("pcWizard"));
  layout->addWidget(m_pages, 1);

  // 1 Preparation
  QWidget* preparation = Page(m_pages);
  QVBoxLayout* p1 = LayoutOf(preparation);
  p1->addWidget(Note(S("strEmbedStep1Copy", "1. Copy the following embed symbol to the clipboard"), preparation));
  auto* symbolRow = new QHBoxLayout;
  m_edSymbol = new QLineEdit(preparation);
  m_edSymbol->setObjectName(QStringLiteral("edSymbol"));
  // Read-only but still selectable, so the user can also copy the symbol by hand.
  m_edSymbol->setReadOnly(true);
  auto* copy = new QPushButton(S("strEmbedCopySymbol", "Copy"), preparation);
  copy->setObjectName(QStringLiteral("btnCopy"));
  connect(copy, &QPushButton::clicked, this, &TfrmEmbedWizard::CopySymbol);
  symbolRow->addWidget(m_edSymbol, 1);
  symbolRow->addWidget(copy);
  p1->addLayout(symbolRow);
  m_lblCopied = Note(S("strEmbedSymbolCopied", "Embed symbol copied to the clipboard"), preparation, QStringLiteral("green"));
  m_lblCopied->setObjectName(QStringLiteral("lblCopied"));
  p1->addWidget(m_lblCopied);
  p1->addWidget(Note(S("strEmbedStep1Open", "2. Open your target web page with any html editor (e.g. Frontpage, Dreamweaver)"), preparation));
  p1->addWidget(Note(S("strEmbedStep1Paste", "3. Locate the place in your target web page for embedding the video player. Paste the embed symbol to the specific place of the source code."), preparation));
  p1->addWidget(Note(S("strEmbedStep1Save", "4. Save and close your target web page file."), preparation));
  p1->addStretch();

  // 2 Configuration
  QWidget* configuration = Page(m_pages);
  QVBoxLayout* p2 = LayoutOf(configuration);
  p2->addWidget(Note(S("strEmbedStep2Browse", "1. Browse the target web page again:"), configuration));
  auto* pathRow = new QHBoxLayout;
  m_edPagePath = new QLineEdit(configuration);
  m_edPagePath->setObjectName(QStringLiteral("edPagePath"));
  m_edPagePath->setReadOnly(true);
  // Disabled as well as read-only: the path changes only through Browse, and it is empty until a
  // page is accepted.
  m_edPagePath->setEnabled(false);
  auto* browse = new QPushButton(S("strBrowse", "Browse..."), configuration);
  browse->setObjectName(QStringLiteral("btnBrowse"));
  connect(browse, &QPushButton::clicked, this, &TfrmEmbedWizard::BrowsePage);
  pathRow->addWidget(m_edPagePath, 1);
  pathRow->addWidget(browse);
  p2->addLayout(pathRow);
  m_chkFullSize = new QCheckBox(S("strEmbedFullSize", "Full Size (100% x 100%)"), configuration);
  m_chkFullSize->setObjectName(QStringLiteral("chkFullSize"));
  // The box only forwards its state to the wizard; Load blocks this signal while it resets the
  // box.
  connect(m_chkFullSize, &QCheckBox::toggled, this, [this](bool on) { m_wizard.SetFullSize(on); });
  p2->addWidget(m_chkFullSize);
  p2->addStretch();

  // 3 Process
  QWidget* process = Page(m_pages);
  QVBoxLayout* p3 = LayoutOf(process);
  p3->addWidget(Note(S("strEmbedStep3Info", "Video Player code (text in blue) will be inserted into your target web page."), process));
  p3->addWidget(Note(S("strEmbedStep3Click", "Click \"Process\" to continue."), process));
  m_reCode = new QTextEdit(process);
  m_reCode->setObjectName(QStringLiteral("reCode"));
  m_reCode->setReadOnly(true);
  // No wrapping, so each line of the page stays on one row as it is in the file.
  m_reCode->setLineWrapMode(QTextEdit::NoWrap);
  m_reCode->setAcceptRichText(false);
  p3->addWidget(m_reCode, 1);

  // 4 Finish
  QWidget* finish = Page(m_pages);
  QVBoxLayout* p4 = LayoutOf(finish);
  p4->addWidget(Note(S("strEmbedStep4Added", "Video Player has been added to your target web page:"), finish));
  // Empty until Process sets the path of the written file.
  m_lblWritten = Note(QString(), finish, QStringLiteral("#0645AD"), true);
  m_lblWritten->setObjectName(QStringLiteral("lblWritten"));
  p4->addWidget(m_lblWritten);
  p4->addWidget(Note(S("strEmbedStep4Upload", "Please upload your files online to share with others."), finish));
  p4->addWidget(Note(S("strEmbedStep4Same", "Make sure the target web page and \"zembra\" folder are placed in the same directory, like the following examples:"), finish));
  auto* samples = new QHBoxLayout;
  auto* sample1 = new QVBoxLayout;
  sample1->addWidget(Note(S("strEmbedSample1", "Sample 1"), finish, {}, true));
  m_tvSample1 = SampleTreeWidget(finish);
  m_tvSample1->setObjectName(QStringLiteral("tvSample1"));
  sample1->addWidget(m_tvSample1);
  sample1->addWidget(Note(S("strEmbedSample1Caption", "Target web page and \"zembra\" folder are placed under root directory of your site."), finish));
  auto* sample2 = new QVBoxLayout;
  sample2->addWidget(Note(S("strEmbedSample2", "Sample 2"), finish, {}, true));
  m_tvSample2 = SampleTreeWidget(finish);
  m_tvSample2->setObjectName(QStringLiteral("tvSample2"));
  sample2->addWidget(m_tvSample2);
  sample2->addWidget(Note(S("strEmbedSample2Caption", "Target web page and \"zembra\" folder are placed under a subfolder of your site."), finish));
  samples->addLayout(sample1);
  samples->addLayout(sample2);
  p4->addLayout(samples);
  p4->addStretch();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto button = [&](const char* name, const char* key, const char* text) {
    auto* b = new QPushButton(S(key, text), this);
    b->setObjectName(QString::fromLatin1(name));
    // Auto-default is off, so Enter is answered only by the button ShowPage makes the default.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  m_btnPrevious = button("btnPrevious", "strEmbedPrevious", "&Previous");
  m_btnNext = button("btnNext", "strEmbedNext", "&Next");
  m_btnProcess = button("btnProcess", "strEmbedProcess", "Pro&cess");
  m_btnPreview = button("btnPreview", "strEmbedPreview", "&Preview");
  m_btnClose = button("btnClose", "strEmbedClose", "&Close");
  connect(m_btnPrevious, &QPushButton::clicked, this, &TfrmEmbedWizard::Previous);
  connect(m_btnNext, &QPushButton::clicked, this, &TfrmEmbedWizard::Next);
  connect(m_btnProcess, &QPushButton::clicked, this, &TfrmEmbedWizard::Process);
  connect(m_btnPreview, &QPushButton::clicked, this, &TfrmEmbedWizard::Preview);
  // Close rejects the dialog on every page, the finish page included.
  connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
  layout->addLayout(buttons);
  resize(560, 440);
  // Starts on the first page so the buttons are already set before Load runs.
  ShowPage(0);
}

void TfrmEmbedWizard::Load(const TEmbedValues& values, bool fullSizeVisible) {
  // Begin resets the wizard's state with the new values before the controls are refreshed.
  m_wizard.Begin(values);
  {
    // The blocker keeps the uncheck from calling SetFullSize while the box is being reset.
    const QSignalBlocker block(m_chkFullSize);
    m_chkFullSize->setChecked(false);
  }
  // Hidden when the caller says full size does not apply; the box is unchecked either way.
  m_chkFullSize->setVisible(fullSizeVisible);
  m_edSymbol->setText(values.Symbol);
  // The "copied" note shows only after Copy is pressed in this run.
  m_lblCopied->hide();
  ShowPage(0);
}

int TfrmEmbedWizard::ShowFor(const TEmbedValues& values, bool fullSizeVisible) {
  Load(values, fullSizeVisible);
  return exec();
}

int TfrmEmbedWizard::PageIndex() const { return m_pages->currentIndex(); }

// Finds a button by its object name, such as "btnNext".
QPushButton* TfrmEmbedWizard::Button(const QString& name) const { return findChild<QPushButton*>(name); }

void TfrmEmbedWizard::ShowPage(int page) {
  // For each step: the key and English for the step label, then the key and English for its title.
  // The table is indexed by page, so page must be 0..3.
  static const char* const steps[][4] = {
      {"strEmbedStep1", "Step 1", "strEmbedStep1Title", "Add an embed symbol to your target web page"},
      {"strEmbedStep2", "Step 2", "strEmbedStep2Title", "Load your target web page"},
      {"strEmbedStep3", "Step 3", "strEmbedStep3Title", "Preview Coding"},
      {"strEmbedStep4", "Step 4", "strEmbedStep4Title", "Finish"},
  };
  m_pages->setCurrentIndex(page);
  m_lblStep->setText(S(steps[page][0], steps[page][1]));
  m_lblStepTitle->setText(S(steps[page][2], steps[page][3]));
  // Previous shows on pages 1 and 2, Next on 0 and 1, Process only on 2 and Preview only on 3;
  // Close shows on every page.
  m_btnPrevious->setVisible(page == 1 || page == 2);
  m_btnNext->setVisible(page == 0 || page == 1);
  // On page 1, Next waits until the wizard has a target page; on page 0 it is always enabled.
  m_btnNext->setEnabled(page == 0 || m_wizard.CanGoNext());
  m_btnProcess->setVisible(page == 2);
  m_btnPreview->setVisible(page == 3);
  // The step's main button becomes the default, so Enter moves on: Next, then Process, then Close.
  QPushButton* main = page == 2 ? m_btnProcess : page == 3 ? m_btnClose : m_btnNext;
  main->setDefault(true);
}

void TfrmEmbedWizard::CopySymbol() {
  // Selecting the text shows the user what was copied.
  m_edSymbol->selectAll();
  QApplication::clipboard()->setText(m_edSymbol->text());
  m_lblCopied->show();
}

void TfrmEmbedWizard::BrowsePage() {
  const std::optional<QString> path = m_interaction.ChooseOpenFile(
      S("strEmbedBrowseTitle", "Open"), m_wizard.TargetPagePath(),
      QStringLiteral("Webpages (*.htm *.html *.php *.asp);;All Files (*)"));
  // A cancelled or empty choice keeps the current page and path.
  if (!path || path->isEmpty()) return;
  ChoosePage(*path);
}

void TfrmEmbedWizard::ChoosePage(const QString& path) {
  bool found = false;
  try {
    // An error is shown and counts as not found: the path box is cleared and Next is disabled.
    found = m_wizard.ChooseTargetPage(path, m_interaction);
  } catch (const Error& e) {
    m_interaction.ShowError(e.Text());
  }
  m_edPagePath->setText(found ? QDir::toNativeSeparators(path) : QString());
  m_btnNext->setEnabled(found);
}

void TfrmEmbedWizard::Next() {
  if (PageIndex() == 0) {
    ShowPage(1);
    return;
  }
  // Next does nothing on page 1 until a page is chosen, and nothing on pages 2 and 3.
  if (PageIndex() != 1 || !m_wizard.CanGoNext()) return;
  // The page changes before the code is built, so a read error is shown over an empty view on the
  // preview step, and Process prepares the page again.
  ShowPage(2);
  m_reCode->clear();
  try {
    const TEmbedPageSplit& split = m_wizard.Prepare();
    // The page is rebuilt line by line: the upper and lower parts in the default format, the
    // player code in blue, each line ending with a new block.
    QTextCursor cursor(m_reCode->document());
    QTextCharFormat plain;
    QTextCharFormat code;
    code.setForeground(Qt::blue);
    auto add = [&](const QStringList& lines, const QTextCharFormat& format) {
      for (const QString& line : lines) {
        cursor.insertText(line, format);
        cursor.insertBlock();
      }
    };
    add(split.UpperPart, plain);
    add(split.PlayerCode, code);
    add(split.LowerPart, plain);
    // Back to the top, so the view opens at the page's first line.
    m_reCode->moveCursor(QTextCursor::Start);
  } catch (const Error& e) {
    m_interaction.ShowError(e.Text());
  }
}

void TfrmEmbedWizard::Previous() {
  // Only pages 1 and 2 step back; the first page has nothing before it and the finish page comes
  // after the write.
  if (PageIndex() == 1 || PageIndex() == 2) ShowPage(PageIndex() - 1);
}

void TfrmEmbedWizard::Process() {
  if (PageIndex() != 2) return;
  try {
    // A page that could not be read on Next has no player code: writing it would drop the
    // symbol and put nothing in its place.
    if (m_wizard.Split().PlayerCode.isEmpty()) m_wizard.Prepare();
    // Process returns the path of the file it wrote, shown here with native separators.
    const QString written = m_wizard.Process();
    m_lblWritten->setText(QDir::toNativeSeparators(written));
  } catch (const Error& e) {
    m_interaction.ShowError(e.Text());
    // On failure the wizard stays on the preview step, so Process can be tried again.
    return;
  }
  // The trees are filled only after a successful write, from the names the wizard reports then.
  FillSampleTrees();
  ShowPage(3);
}

void TfrmEmbedWizard::FillSampleTrees() {
  const QString page = m_wizard.TargetPageName();
  const QString folder = m_wizard.SampleFolderName();
  const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
  auto fill = [&](QTreeWidget* tree, bool inSubfolder) {
    tree->clear();
    // Sample 1 puts the page and the folder under the site root; Sample 2 puts the same pair one
    // level down, in "subfolder".
    auto* root = new QTreeWidgetItem(tree, {S("strEmbedSampleRoot", "Root of your site")});
    root->setIcon(0, folderIcon);
    QTreeWidgetItem* parent = root;
    if (inSubfolder) {
      parent = new QTreeWidgetItem(root, {QStringLiteral("subfolder")});
      parent->setIcon(0, folderIcon);
    }
    (new QTreeWidgetItem(parent, {page}))->setIcon(0, fileIcon);
    (new QTreeWidgetItem(parent, {folder}))->setIcon(0, folderIcon);
    tree->expandAll();
  };
  fill(m_tvSample1, false);
  fill(m_tvSample2, true);
}

void TfrmEmbedWizard::Preview() {
  // PreviewPath may return nothing, and then no document is opened.
  if (const std::optional<QString> path = m_wizard.PreviewPath(m_interaction)) OpenDocument(*path);
}

}  // namespace brivo::ui
