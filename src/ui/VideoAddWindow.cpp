/*
 * Holds the video import dialog, the item-overwrite question and the video open-file filter.
 * TfrmVideoAdd is a four-page stack. The Choose page is turned into a TImportRequest by Request,
 * and Import passes that request to RunImport together with the dialog itself. The dialog's
 * RunStarted, FileChanged, ProgressChanged, ProcessEvents and RunFinished update the Progress,
 * Complete and Error pages. While a run is going, m_canClose is false, so Escape, the close box
 * and a second Import are refused and only Abort acts. TCollisionDialogInteraction shows
 * TfrmItemOverwriteConfirm when it is asked about an item collision.
 */
#include "ui/VideoAddWindow.h"

#include "core/Error.h"
#include "media/QualityPresets.h"
#include "ui/DialogParts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace brivo::ui {

// --- collision ------------------------------------------------------------------------------

TfrmItemOverwriteConfirm::TfrmItemOverwriteConfirm(const QString& message, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmItemOverwriteConfirm"));
  setWindowTitle(S("strItemOverwriteCaption", "Confirm"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* picture = new QLabel(this);
  picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(40, 40));
  top->addWidget(picture, 0, Qt::AlignTop);
  QLabel* lbMessage = Note(message, this);
  lbMessage->setObjectName(QStringLiteral("lbMessage"));
  top->addWidget(lbMessage, 1);
  layout->addLayout(top);
  auto* buttons = new QGridLayout;
  struct Button {
    const char* name;
    const char* key;
    const char* text;
    CollisionChoice choice;
  };
  const Button list[] = {
      {"btnReplace", "strCollisionReplaceCurrent", "&Replace current item", CollisionChoice::Replace},
      {"btnReplaceAll", "strCollisionReplaceAllItems", "Re&place all items", CollisionChoice::ReplaceAll},
      {"btnAdd", "strCollisionAddNewItem", "&Add as new item", CollisionChoice::AddNew},
      {"btnAddAll", "strCollisionAddAllNewItems", "A&dd all as new items", CollisionChoice::AddAllNew},
  };
  int i = 0;
  for (const Button& b : list) {
    auto* button = new QPushButton(S(b.key, b.text), this);
    button->setObjectName(QString::fromLatin1(b.name));
    const CollisionChoice choice = b.choice;
    // Each button stores its choice before accepting, so Choice() tells which one closed the
    // dialog.
    connect(button, &QPushButton::clicked, this, [this, choice] {
      m_choice = choice;
      accept();
    });
    // Buttons go two per row by i/2 and i%2: Replace at 0,0, Replace all at 0,1, Add at 1,0, Add
    // all at 1,1. Cancel goes below at 2,1.
    buttons->addWidget(button, i / 2, i % 2);
    // The first button, Replace, is the default and takes focus, so Enter replaces the current
    // item.
    if (i == 0) {
      button->setDefault(true);
      button->setFocus();
    }
    ++i;
  }
  auto* cancel = new QPushButton(S("strCancelAmp", "&Cancel"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  // Cancel rejects without setting m_choice.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(cancel, 2, 1);
  layout->addLayout(buttons);
  resize(420, 170);
}

CollisionChoice TCollisionDialogInteraction::AskItemCollision(const QString& text) {
  // Import pushes a wait cursor onto the override stack. Pushing an arrow for the question and
  // popping it afterwards returns to the wait cursor.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  TfrmItemOverwriteConfirm dialog(text, m_parent);
  dialog.exec();
  QApplication::restoreOverrideCursor();
  // Choice() is returned whether the dialog was accepted or cancelled.
  return dialog.Choice();
}

// Builds the filter string for a video open dialog: translated descriptions with their patterns,
// entries joined by ";;".
QString VideoOpenFilter() {
  const QStringList pairs = {
      S("strVideoFilterSupported", "Supported Video Files") +
          QStringLiteral(" (*.flv *.rm *.rmvb *.avi *.mpg *.mpeg *.vob *.dat *.ts *.tp *.wmv *.asf *.mov *.qt *.m4v "
                         "*.m2v *.3gp *.3g2 *.mp4 *.mkv *.nsv)"),
      S("strVideoFilterFlv", "Flash Video Files (*.flv)"),
      S("strVideoFilterRm", "Real Media Files (*.rm; *.rmvb)"),
      S("strVideoFilterAvi", "AVI Files (*.avi)"),
      S("strVideoFilterMpeg", "MPEG Files (*.mpg; *.mpeg; *.vob; *.dat)"),
      S("strVideoFilterTs", "MPEG 2 Transport Stream Files (*.ts;*.tp)"),
      S("strVideoFilterWmv", "Windows Media Files (*.wmv; *.asf)"),
      S("strVideoFilterMov", "QuickTime Files (*.mov; *.qt; *.m4v; *.m2v)"),
      S("strVideoFilter3gp", "3GP Files (*.3gp;*.3g2)"),
      S("strVideoFilterMp4", "MP4 Video Files (*.mp4)"),
      S("strVideoFilterMkv", "Matroska Files (*.mkv)"),
      S("strVideoFilterNsv", "Nullsoft Streaming Video Files (*.nsv)"),
      S("strVideoFilterAll", "All Files (*.*)"),
  };
  // The chooser reads the patterns from the parentheses and splits them at blanks; the
  // descriptions keep their "; " between patterns, which it does not understand.
  QStringList filters;
  for (QString pair : pairs) {
    // lastIndexOf takes the last parenthesis. "Real Media Files (*.rm; *.rmvb)" becomes "Real
    // Media Files (*.rm *.rmvb)", and "3GP Files (*.3gp;*.3g2)" becomes "3GP Files (*.3gp *.3g2)".
    // "; " is replaced before ";" so it turns into one blank, not two. An entry without a
    // parenthesis is passed through unchanged.
    const qsizetype open = pair.lastIndexOf(u'(');
    if (open >= 0) {
      QString patterns = pair.mid(open);
      patterns.replace(QStringLiteral("; "), QStringLiteral(" ")).replace(u';', u' ');
      // "(*.*)" becomes "(*)", so files without a dot in their name are listed too.
      if (patterns == u"(*.*)") patterns = QStringLiteral("(*)");
      pair = pair.left(open) + patterns;
    }
    filters << pair;
  }
  return filters.join(QStringLiteral(";;"));
}

// --- import ---------------------------------------------------------------------------------

namespace {
// The names follow the enum and the order the pages are added below, so PageName can index them by
// the stack's current index.
const char* const PageNames[] = {"Choose", "Progress", "Complete", "Error"};
enum { PgChoose, PgProgress, PgComplete, PgError };

QLabel* Title(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setStyleSheet(QStringLiteral("font-weight:bold; font-size:15px;"));
  return label;
}
}  // namespace

TfrmVideoAdd::TfrmVideoAdd(const TImportRequest& request, bool autoClose, Interaction& interaction,
                           std::function<void(const QString&)> releaseMedia, QWidget* parent)
    : QDialog(parent), m_request(request), m_interaction(interaction, this), m_releaseMedia(std::move(releaseMedia)) {
  setObjectName(QStringLiteral("frmVideoAdd"));
  setWindowTitle(S("strVideoAddCaption", "Importing Videos"));
  auto* layout = new QVBoxLayout(this);
  m_pages = new QStackedWidget(this);
  layout->addWidget(m_pages);
  // Each call adds one page to the stack, in the order the enum expects, and returns that page's
  // layout.
  auto page = [&] {
    auto* p = new QWidget(m_pages);
    auto* l = new QVBoxLayout(p);
    m_pages->addWidget(p);
    return l;
  };

  // Choose
  QVBoxLayout* choose = page();
  choose->addWidget(Title(S("strVideoAddSelectQuality", "Select Video Quality"), this));
  auto* quality = new QGridLayout;
  // The quality and the size buttons end up on one page: without groups of their own, Qt would
  // make all eight one exclusive set, and picking a size would clear the quality.
  auto* qualityGroup = new QButtonGroup(this);
  // Makes a radio button in qualityGroup at the given row, with an optional hint label beside it.
  // Every toggle re-checks whether Import may be enabled.
  auto preset = [&](int row, const char* name, TQualityPreset which, const char* hintKey, const char* hint) {
    auto* button = new QRadioButton(QualityPresetName(which), this);
    button->setObjectName(QString::fromLatin1(name));
    qualityGroup->addButton(button);
    quality->addWidget(button, row, 0);
    if (hintKey) quality->addWidget(new QLabel(S(hintKey, hint), this), row, 1);
    connect(button, &QRadioButton::toggled, this, &TfrmVideoAdd::UpdateImportEnabled);
    return button;
  };
  m_rbCompact = preset(0, "rbChooseQualityCompact", TQualityPreset::Compact, "strVideoQualityCompactHint",
                       "Faster download/upload, lower quality");
  m_rbStandard = preset(1, "rbChooseQualityStandard", TQualityPreset::Standard, "strVideoQualityStandardHint",
                        "Standard download/upload speed and quality");
  m_rbBest = preset(2, "rbChooseQualityBest", TQualityPreset::Best, "strVideoQualityBestHint",
                    "Best quality, slower download/upload");
  m_rbCustom = preset(3, "rbChooseQualityCustom", TQualityPreset::Custom, nullptr, nullptr);
  auto* custom = new QHBoxLayout;
  m_cboVideoBitrate = new QComboBox(this);
  m_cboVideoBitrate->setObjectName(QStringLiteral("cboVideoBitrate"));
  // Each bitrate is stored as item data, so Request reads the number rather than the text.
  for (int kbps : CustomVideoBitRates()) m_cboVideoBitrate->addItem(QString::number(kbps), kbps);
  custom->addWidget(m_cboVideoBitrate);
  custom->addWidget(new QLabel(S("strVideoKbps", "kbps"), this));
  custom->addStretch();
  quality->addLayout(custom, 3, 1);
  quality->setColumnStretch(1, 1);
  choose->addLayout(quality);
  // When the request has no preset, no quality button is checked.
  if (request.Quality) {
    switch (*request.Quality) {
      case TQualityPreset::Compact: m_rbCompact->setChecked(true); break;
      case TQualityPreset::Standard: m_rbStandard->setChecked(true); break;
      case TQualityPreset::Best: m_rbBest->setChecked(true); break;
      case TQualityPreset::Custom: m_rbCustom->setChecked(true); break;
    }
  }
  // A bitrate not in the list falls back to the first entry.
  const int customIndex = m_cboVideoBitrate->findData(request.CustomVideoKbps);
  m_cboVideoBitrate->setCurrentIndex(customIndex < 0 ? 0 : customIndex);

  choose->addWidget(Title(S("strVideoAddSelectSize", "Select Video Size"), this));
  auto* sizes = new QGridLayout;
  auto* sizeGroup = new QButtonGroup(this);
  const struct {
    const char *name, *key, *text;
  } sizeChoices[] = {{"rbOriginalSize", "strVideoSizeOriginal", "Original Size"},
                     {"rbOriginal75Size", "strVideoSize75", "75% of Original Size"},
                     {"rbOriginal50Size", "strVideoSize50", "50% of Original Size"},
                     {"rbOriginal25Size", "strVideoSize25", "25% of Original Size"}};
  for (int i = 0; i < 4; ++i) {
    auto* button = new QRadioButton(S(sizeChoices[i].key, sizeChoices[i].text), this);
    button->setObjectName(QString::fromLatin1(sizeChoices[i].name));
    sizeGroup->addButton(button);
    sizes->addWidget(button, i / 2, i % 2);
    m_sizes << button;
  }
  // Button i stands for SizePercents()[i] percent, and the one whose fraction equals SizeFactor
  // under qFuzzyCompare is checked. If none matches, the next step checks the first button.
  for (int i = 0; i < 4; ++i)
    if (qFuzzyCompare(request.SizeFactor, SizePercents()[i] / 100.0)) m_sizes[i]->setChecked(true);
  if (!std::any_of(m_sizes.begin(), m_sizes.end(), [](QRadioButton* b) { return b->isChecked(); }))
    m_sizes[0]->setChecked(true);
  choose->addLayout(sizes);
  m_chkSkipConversionFLV = new QCheckBox(S("strVideoSkipFlv", "Skip Conversion for FLV Format Video"), this);
  m_chkSkipConversionFLV->setObjectName(QStringLiteral("chkSkipConversionFLV"));
  m_chkSkipConversionFLV->setChecked(request.SkipConversionFLV);
  choose->addWidget(m_chkSkipConversionFLV);
  m_chkStoreVideosInArchive = new QCheckBox(S("strVideoStoreInArchive", "Store video(s) in Video Archive"), this);
  m_chkStoreVideosInArchive->setObjectName(QStringLiteral("chkStoreVideosInArchive"));
  // The archive box is shown only when the request has an archive folder. Otherwise it is hidden
  // and unchecked, so StoreInArchive() reports false whatever the request held.
  const bool projectMode = !request.ArchiveFolder.isEmpty();
  m_chkStoreVideosInArchive->setChecked(projectMode && request.StoreInArchive);
  m_chkStoreVideosInArchive->setVisible(projectMode);
  choose->addWidget(m_chkStoreVideosInArchive);
  choose->addStretch();
  auto* chooseButtons = new QHBoxLayout;
  chooseButtons->addStretch();
  m_bbChooseImport = new QPushButton(S("strVideoImport", "Import"), this);
  m_bbChooseImport->setObjectName(QStringLiteral("bbChooseImport"));
  m_bbChooseImport->setDefault(true);
  auto* cancel = new QPushButton(S("strCancel", "Cancel"), this);
  cancel->setObjectName(QStringLiteral("bbChooseCancel"));
  connect(m_bbChooseImport, &QPushButton::clicked, this, &TfrmVideoAdd::Import);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  chooseButtons->addWidget(m_bbChooseImport);
  chooseButtons->addWidget(cancel);
  choose->addLayout(chooseButtons);

  // Progress
  QVBoxLayout* progress = page();
  progress->addWidget(Title(S("strVideoConverting", "Converting..."), this));
  auto* fileGrid = new QGridLayout;
  auto value = [&](int row, const char* name, const char* key, const char* text) {
    fileGrid->addWidget(new QLabel(S(key, text), this), row, 0);
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    // Plain text keeps file names from being read as markup, and mouse selection lets the values
    // be copied.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fileGrid->addWidget(label, row, 1);
    return label;
  };
  m_lblFileName = value(0, "lblProgressFileName", "strVideoFileName", "File Name:");
  m_lblFolder = value(1, "lblProgressFolder", "strVideoFolder", "Folder:");
  m_lblDimension = value(2, "lblProgressDimension", "strVideoDimension", "Dimension:");
  m_lblLength = value(3, "lblProgressLength", "strVideoLength", "Length:");
  m_lblSize = value(4, "lblProgressSize", "strVideoSize", "Size:");
  fileGrid->setColumnStretch(1, 1);
  progress->addLayout(fileGrid);
  auto* counts = new QHBoxLayout;
  m_lbProgressQuality = new QLabel(this);
  m_lbProgressQuality->setObjectName(QStringLiteral("lbProgressQuality"));
  m_lbProgressCount = new QLabel(this);
  m_lbProgressCount->setObjectName(QStringLiteral("lbProgressCount"));
  counts->addWidget(m_lbProgressQuality);
  counts->addStretch();
  counts->addWidget(m_lbProgressCount);
  progress->addLayout(counts);
  m_pbProgress = new QProgressBar(this);
  m_pbProgress->setObjectName(QStringLiteral("pbProgress"));
  progress->addWidget(m_pbProgress);
  progress->addStretch();
  auto* abortRow = new QHBoxLayout;
  abortRow->addStretch();
  m_btnProgressAbort = new QPushButton(S("strVideoAbort", "Abort"), this);
  m_btnProgressAbort->setObjectName(QStringLiteral("btnProgressAbort"));
  connect(m_btnProgressAbort, &QPushButton::clicked, this, &TfrmVideoAdd::Abort);
  abortRow->addWidget(m_btnProgressAbort);
  progress->addLayout(abortRow);

  // Complete
  QVBoxLayout* complete = page();
  complete->addWidget(Title(S("strVideoDone", "Done !"), this));
  complete->addWidget(Note(S("strVideoAdded", "Your video(s) have been added to project/archive."), this));
  complete->addWidget(Note(S("strVideoClickClose", "Click Close to continue."), this));
  complete->addStretch();
  m_cbCompleteAutoClose = new QCheckBox(S("strVideoAutoClose", "Automatically close this dialog after complete"), this);
  m_cbCompleteAutoClose->setObjectName(QStringLiteral("cbCompleteAutoClose"));
  m_cbCompleteAutoClose->setChecked(autoClose);
  auto* completeRow = new QHBoxLayout;
  completeRow->addWidget(m_cbCompleteAutoClose, 1);
  auto* completeClose = new QPushButton(S("strClose", "Close"), this);
  completeClose->setObjectName(QStringLiteral("btnCompleteClose"));
  // Close on the Complete page accepts, while Close on the Error page rejects.
  connect(completeClose, &QPushButton::clicked, this, &QDialog::accept);
  completeRow->addWidget(completeClose);
  complete->addLayout(completeRow);

  // Error
  QVBoxLayout* error = page();
  error->addWidget(Title(S("strVideoError", "Error"), this));
  error->addWidget(Note(S("strVideoErrorIntro", "Unable to convert one of the video files."), this));
  auto* errorGrid = new QGridLayout;
  errorGrid->addWidget(new QLabel(S("strVideoFileName", "File Name:"), this), 0, 0);
  m_lblErrorFilenameValue = new QLabel(this);
  m_lblErrorFilenameValue->setObjectName(QStringLiteral("lblErrorFilenameValue"));
  m_lblErrorFilenameValue->setTextFormat(Qt::PlainText);
  errorGrid->addWidget(m_lblErrorFilenameValue, 0, 1);
  errorGrid->addWidget(new QLabel(S("strVideoFolder", "Folder:"), this), 1, 0);
  m_lblErrorFileLocation = new QLabel(this);
  m_lblErrorFileLocation->setObjectName(QStringLiteral("lblErrorFileLocation"));
  m_lblErrorFileLocation->setTextFormat(Qt::PlainText);
  errorGrid->addWidget(m_lblErrorFileLocation, 1, 1);
  errorGrid->setColumnStretch(1, 1);
  error->addLayout(errorGrid);
  m_lblErrorMessageValue = Note(QString(), this, QStringLiteral("red"));
  m_lblErrorMessageValue->setObjectName(QStringLiteral("lblErrorMessageValue"));
  error->addWidget(m_lblErrorMessageValue);
  error->addStretch();
  auto* errorRow = new QHBoxLayout;
  errorRow->addStretch();
  auto* errorClose = new QPushButton(S("strClose", "Close"), this);
  errorClose->setObjectName(QStringLiteral("btnErrorClose"));
  connect(errorClose, &QPushButton::clicked, this, &QDialog::reject);
  errorRow->addWidget(errorClose);
  error->addLayout(errorRow);

  // The dialog opens on Choose. UpdateImportEnabled runs here because the toggles fired during
  // construction returned early.
  m_pages->setCurrentIndex(PgChoose);
  UpdateImportEnabled();
  resize(460, 400);
}

QString TfrmVideoAdd::PageName() const { return QString::fromLatin1(PageNames[m_pages->currentIndex()]); }
bool TfrmVideoAdd::AutoClose() const { return m_cbCompleteAutoClose->isChecked(); }
bool TfrmVideoAdd::StoreInArchive() const { return m_chkStoreVideosInArchive->isChecked(); }

TImportRequest TfrmVideoAdd::Request() const {
  // Starts from a copy of the caller's request, so fields the form does not show are kept. Quality
  // is rebuilt from the checked button and stays empty when none is checked.
  TImportRequest request = m_request;
  request.Quality.reset();
  if (m_rbCompact->isChecked()) request.Quality = TQualityPreset::Compact;
  if (m_rbStandard->isChecked()) request.Quality = TQualityPreset::Standard;
  if (m_rbBest->isChecked()) request.Quality = TQualityPreset::Best;
  if (m_rbCustom->isChecked()) request.Quality = TQualityPreset::Custom;
  request.CustomVideoKbps = m_cboVideoBitrate->currentData().toInt();
  for (int i = 0; i < m_sizes.size(); ++i)
    if (m_sizes[i]->isChecked()) request.SizeFactor = SizePercents()[i] / 100.0;
  request.SkipConversionFLV = m_chkSkipConversionFLV->isChecked();
  request.StoreInArchive = StoreInArchive();
  return request;
}

void TfrmVideoAdd::UpdateImportEnabled() {
  // Without a preset (a preference of another value) there is nothing to convert with.
  if (!m_bbChooseImport) return;  // the buttons are being made
  m_bbChooseImport->setEnabled(CanImport(Request()));
}

void TfrmVideoAdd::Import() {
  const TImportRequest request = Request();
  // A second Import while a run is going (m_canClose false) and a request CanImport refuses are
  // both ignored.
  if (!CanImport(request) || !m_canClose) return;
  m_aborted = false;
  m_canClose = false;
  m_result = {};
  // Labels from an earlier run are cleared, so stale file and error text cannot show.
  for (QLabel* label : {m_lblFileName, m_lblFolder, m_lblDimension, m_lblLength, m_lblSize, m_lbProgressQuality,
                        m_lbProgressCount, m_lblErrorFilenameValue, m_lblErrorFileLocation, m_lblErrorMessageValue})
    label->clear();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    m_result = RunImport(request, m_interaction, *this, m_releaseMedia);
  } catch (const Error& e) {
    m_result.Error = TImportErrorKind::Placing;
    m_result.ErrorMessage = e.Text();
    RunFinished(m_result);
  }
  QApplication::restoreOverrideCursor();
  m_canClose = true;
  // An aborted run closes as Rejected through the base class. A completed run closes as Accepted
  // only when auto-close is ticked; otherwise the page chosen by RunFinished stays up.
  if (m_result.Aborted) {
    QDialog::reject();
    return;
  }
  if (m_result.Completed() && AutoClose()) accept();
}

void TfrmVideoAdd::Abort() {
  // Ignored when no run is going or an abort is already confirmed. The question is shown with an
  // arrow cursor over the wait cursor, and m_aborted is set only when the user confirms.
  if (m_canClose || m_aborted) return;
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  if (ConfirmImportAbort(m_interaction)) m_aborted = true;
  QApplication::restoreOverrideCursor();
}

void TfrmVideoAdd::RunStarted(const QString& qualityText) {
  m_lbProgressQuality->setText(qualityText);
  m_pbProgress->setValue(0);
  m_pages->setCurrentIndex(PgProgress);
  // Events are processed so the Progress page is painted before the work goes on.
  QApplication::processEvents();
}

void TfrmVideoAdd::FileChanged(const TImportFileReport& report) {
  m_lblFileName->setText(report.FileName);
  m_lblFolder->setText(QDir::toNativeSeparators(report.Folder));
  m_lblDimension->setText(report.Dimension);
  m_lblLength->setText(report.Length);
  m_lblSize->setText(report.Size);
  m_lbProgressCount->setText(report.Count);
}

void TfrmVideoAdd::ProgressChanged(int percent) { m_pbProgress->setValue(percent); }

void TfrmVideoAdd::ProcessEvents() { QApplication::processEvents(); }

void TfrmVideoAdd::RunFinished(const TImportResult& result) {
  // An aborted run changes no page, because Import closes the dialog. A completed run with
  // auto-close also stays on Progress, because Import accepts right after.
  if (result.Aborted) return;
  if (result.Completed()) {
    if (!AutoClose()) m_pages->setCurrentIndex(PgComplete);
    return;
  }
  m_lblErrorFilenameValue->setText(result.ErrorFileName);
  m_lblErrorFileLocation->setText(QDir::toNativeSeparators(result.ErrorFolder));
  m_lblErrorMessageValue->setText(result.ErrorMessage);
  m_pages->setCurrentIndex(PgError);
  // The Error page is painted before the beep sounds.
  QApplication::processEvents();
  QApplication::beep();
}

void TfrmVideoAdd::reject() {
  // Escape and the title bar cannot leave a run behind; Abort ends it.
  if (m_canClose) QDialog::reject();
}

// Like reject, closing from the title bar is ignored while a run is going.
void TfrmVideoAdd::closeEvent(QCloseEvent* event) {
  if (!m_canClose) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace brivo::ui
