/*
 * Shows the skin gallery dialog and the smaller skin section that opens it, both drawing pictures
 * through SkinPicture. The gallery builds its slot frames and page labels once, and every later
 * change goes through m_pager. ShowGallery resets the pager each time the dialog is shown, and
 * Step runs one pager move and then repaints labels, slots, highlights, preview and button states
 * from it. SetTemplates and SetSelected must therefore come before the dialog is shown, because
 * the pager takes the count and selection only in showEvent. The section keeps its own index into
 * the same list, steps it within bounds and takes the gallery's answer from Choose.
 */
#include "ui/SkinSelect.h"

#include "model/Project.h"
#include "model/Templates.h"
#include "ui/DialogParts.h"
#include "ui/GuiInteraction.h"
#include "ui/MainWindow.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace brivo::ui {

namespace {
// The thumbnail box is shared by the gallery slots and the section's picture, and the frames
// around them are sized from it.
const QSize SlotPictureSize(160, 100);
const QSize PreviewSize(400, 320);
// Each style is a template whose %1 is filled with a slot frame's object name, so the rule styles
// only that frame and not the picture label inside it.
const QString EmptySlotStyle = QStringLiteral("QFrame#%1{background:#DDDDDD; border:1px solid #BBBBBB;}");
const QString SelectedSlotStyle = QStringLiteral("QFrame#%1{background:#FFFFCC; border:1px solid #E0C060;}");
}  // namespace

// Returns a null pixmap when the name is empty, names no regular file or cannot be decoded. A
// picture that already fits comes back unscaled, so small pictures are never enlarged. A larger
// one shrinks keeping its aspect ratio: 320x200 into the 160x100 slot box gives 160x100, and
// 400x100 gives 160x40.
QPixmap SkinPicture(const QString& file, const QSize& box) {
  if (file.isEmpty() || !QFileInfo(file).isFile()) return {};
  const QPixmap picture(file);
  if (picture.isNull()) return {};
  if (picture.width() <= box.width() && picture.height() <= box.height()) return picture;
  return picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// --- gallery -------------------------------------------------------------------------------------

TfrmSkinSelect::TfrmSkinSelect(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSkinSelect"));
  setWindowTitle(S("strSkinSelectCaption", "Select Your Player Skin"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 8, 8, 8);
  outer->setSpacing(6);
  auto* columns = new QHBoxLayout;
  columns->setSpacing(10);

  auto* left = new QVBoxLayout;
  left->setSpacing(4);
  left->addWidget(DialogSection(S("strSkinSelectSkins", "Player Skins"), this));
  // Each slot frame is 176x106, the 160x100 picture box plus padding. The event filter goes on
  // both the frame and its picture label, so a click on either one reaches eventFilter.
  for (int i = 0; i < TSkinPager::SkinsPerPage; ++i) {
    auto* slot = new QFrame(this);
    slot->setObjectName(QStringLiteral("pnlSkin%1").arg(i + 1));
    slot->setFixedSize(SlotPictureSize + QSize(16, 6));
    auto* slotLayout = new QVBoxLayout(slot);
    slotLayout->setContentsMargins(3, 3, 3, 3);
    auto* picture = new QLabel(slot);
    picture->setObjectName(QStringLiteral("imgSkin%1").arg(i + 1));
    picture->setAlignment(Qt::AlignCenter);
    slotLayout->addWidget(picture);
    slot->installEventFilter(this);
    picture->installEventFilter(this);
    m_slots[size_t(i)] = slot;
    m_slotPictures[size_t(i)] = picture;
    left->addWidget(slot);
  }
  auto* pageRow = new QHBoxLayout;
  pageRow->setSpacing(6);
  pageRow->addWidget(new QLabel(S("strSkinSelectGalleryPage", "Gallery Page"), this));
  pageRow->addStretch(1);
  m_btnPagePrev = new QToolButton(this);
  m_btnPagePrev->setObjectName(QStringLiteral("btnPagePrev"));
  m_btnPagePrev->setText(QStringLiteral(" <"));
  m_btnPagePrev->setAutoRaise(true);
  pageRow->addWidget(m_btnPagePrev);
  for (int i = 0; i < TSkinPager::LabelsPerRow; ++i) {
    auto* label = new TClickLabel(this);
    label->setObjectName(QStringLiteral("lblPage%1").arg(i + 1));
    label->setMinimumWidth(14);
    label->setAlignment(Qt::AlignCenter);
    // A click on a hidden label or on the current page does nothing. Any other label jumps to its
    // page, and the page parts are redrawn unconditionally.
    connect(label, &TClickLabel::clicked, this, [this, i] {
      if (!m_pager.LabelVisible(i) || m_pager.LabelIsCurrent(i)) return;
      const int page = m_pager.LabelPage(i);
      Step([this, page] {
        m_pager.GoToPage(page);
        return true;
      }, true);
    });
    m_pageLabels[size_t(i)] = label;
    pageRow->addWidget(label);
  }
  m_btnPageNext = new QToolButton(this);
  m_btnPageNext->setObjectName(QStringLiteral("btnPageNext"));
  m_btnPageNext->setText(QStringLiteral(">"));
  m_btnPageNext->setAutoRaise(true);
  pageRow->addWidget(m_btnPageNext);
  left->addLayout(pageRow);
  left->addStretch(1);
  columns->addLayout(left);

  auto* right = new QVBoxLayout;
  right->setSpacing(4);
  right->addWidget(DialogSection(S("strSkinSelectPreview", "Preview"), this));
  auto* previewFrame = new QFrame(this);
  previewFrame->setObjectName(QStringLiteral("pnlPreview"));
  previewFrame->setStyleSheet(QStringLiteral("QFrame#pnlPreview{background:white; border:1px solid #BBBBBB;}"));
  previewFrame->setMinimumSize(PreviewSize + QSize(8, 8));
  auto* previewGrid = new QGridLayout(previewFrame);
  previewGrid->setContentsMargins(4, 4, 4, 4);
  m_imgPreview = new QLabel(previewFrame);
  m_imgPreview->setObjectName(QStringLiteral("imgPreview"));
  m_imgPreview->setAlignment(Qt::AlignCenter);
  m_lblPreviewId = new QLabel(previewFrame);
  m_lblPreviewId->setObjectName(QStringLiteral("lblPreviewId"));
  m_lblPreviewId->setStyleSheet(QStringLiteral("font-weight:bold; color:#333333; background:transparent;"));
  previewGrid->addWidget(m_imgPreview, 0, 0);
  // The id label shares grid cell 0,0 with the picture, aligned top-left, so it is drawn over the
  // preview's corner.
  previewGrid->addWidget(m_lblPreviewId, 0, 0, Qt::AlignLeft | Qt::AlignTop);
  right->addWidget(previewFrame, 1);
  auto* arrows = new QHBoxLayout;
  arrows->addStretch(1);
  m_btnSkinPrev = new QToolButton(this);
  m_btnSkinPrev->setObjectName(QStringLiteral("btnSkinPrev"));
  m_btnSkinPrev->setArrowType(Qt::LeftArrow);
  m_btnSkinPrev->setToolTip(S("strSkinSelectPrevSkin", "Previous skin"));
  m_btnSkinNext = new QToolButton(this);
  m_btnSkinNext->setObjectName(QStringLiteral("btnSkinNext"));
  m_btnSkinNext->setArrowType(Qt::RightArrow);
  m_btnSkinNext->setToolTip(S("strSkinSelectNextSkin", "Next skin"));
  arrows->addWidget(m_btnSkinPrev);
  arrows->addWidget(m_btnSkinNext);
  arrows->addStretch(1);
  right->addLayout(arrows);
  columns->addLayout(right, 1);
  outer->addLayout(columns, 1);

  QDialogButtonBox* buttons = OkCancelButtons(this);
  // The OK button is looked up by its object name so UpdateNavigation can enable it only while the
  // pager allows accepting.
  m_btnOK = buttons->findChild<QPushButton*>(QStringLiteral("btnOK"));
  outer->addWidget(buttons);

  connect(m_btnPagePrev, &QToolButton::clicked, this, [this] {
    Step([this] {
      m_pager.PrevPage();
      return true;
    }, true);
  });
  connect(m_btnPageNext, &QToolButton::clicked, this, [this] {
    Step([this] {
      m_pager.NextPage();
      return true;
    }, true);
  });
  // The skin arrows pass the pager's return value to Step as its page-changed flag, so slot
  // pictures and page labels are reloaded only when the pager reports true.
  connect(m_btnSkinPrev, &QToolButton::clicked, this, [this] { Step([this] { return m_pager.PrevSkin(); }, false); });
  connect(m_btnSkinNext, &QToolButton::clicked, this, [this] { Step([this] { return m_pager.NextSkin(); }, false); });
  setMaximumHeight(556);
  // Keyboard focus runs from the page arrows to the skin arrows, then to OK.
  setTabOrder(m_btnPagePrev, m_btnPageNext);
  setTabOrder(m_btnPageNext, m_btnSkinPrev);
  setTabOrder(m_btnSkinPrev, m_btnSkinNext);
  setTabOrder(m_btnSkinNext, m_btnOK);
}

// Both Cancel and an accepted dialog whose pager selection is negative give nullopt; otherwise the
// pager's selected index is returned.
std::optional<int> TfrmSkinSelect::Choose(QWidget* parent, const TvpTemplateList& templates, int index) {
  TfrmSkinSelect gallery(parent);
  gallery.SetTemplates(&templates);
  gallery.SetSelected(index);
  if (gallery.exec() != QDialog::Accepted || gallery.Selected() < 0) return std::nullopt;
  return gallery.Selected();
}

// The base handler runs first, then the gallery is rebuilt each time the dialog is shown.
void TfrmSkinSelect::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ShowGallery();
}

// Resets the pager from the list size and m_selected, then repaints every part. Without a list the
// size counts as zero. Button states are set only after the busy scope has closed.
void TfrmSkinSelect::ShowGallery() {
  {
    TBusyGuard busy(this);
    m_pager.Reset(m_templates ? m_templates->Count() : 0, m_selected);
    RefreshLabels();
    RefreshSlots();
    RefreshHighlights();
    RefreshPreview();
  }
  UpdateNavigation();
}

// The step returns whether the page changed. Labels and slot pictures are redrawn only then, or
// when alwaysRefreshPage is set. Highlights and the preview are always redrawn, since any step may
// move the selection.
void TfrmSkinSelect::Step(const std::function<bool()>& step, bool alwaysRefreshPage) {
  {
    TBusyGuard busy(this);
    const bool pageChanged = step();
    if (alwaysRefreshPage || pageChanged) {
      RefreshLabels();
      RefreshSlots();
    }
    RefreshHighlights();
    RefreshPreview();
  }
  UpdateNavigation();
}

void TfrmSkinSelect::RefreshLabels() {
  for (int i = 0; i < TSkinPager::LabelsPerRow; ++i) {
    TClickLabel* label = m_pageLabels[size_t(i)];
    // Pager pages count from zero, so page 0 is shown as "1".
    label->setText(QString::number(m_pager.LabelPage(i) + 1));
    label->setVisible(m_pager.LabelVisible(i));
    // The current page is red with an arrow cursor, because clicks on it are ignored. The other
    // pages are underlined with a hand cursor.
    if (m_pager.LabelIsCurrent(i)) {
      label->setStyleSheet(QStringLiteral("color:red; font-weight:bold;"));
      label->setCursor(Qt::ArrowCursor);
    } else {
      label->setStyleSheet(QStringLiteral("color:black; font-weight:bold; text-decoration:underline;"));
      label->setCursor(Qt::PointingHandCursor);
    }
  }
}

void TfrmSkinSelect::RefreshSlots() {
  for (int i = 0; i < TSkinPager::SkinsPerPage; ++i) {
    // A negative template index marks an empty slot, whose picture and tooltips are cleared.
    const int t = m_pager.SlotTemplate(i);
    const TvpTemplateItem* item = t >= 0 && m_templates ? m_templates->Items(t) : nullptr;
    QLabel* picture = m_slotPictures[size_t(i)];
    if (item) {
      const QPixmap pixmap = SkinPicture(item->ThumbFile, SlotPictureSize);
      // A skin whose thumbnail file is missing gets an empty picture but still has its id as
      // tooltip.
      if (pixmap.isNull()) picture->clear();
      else picture->setPixmap(pixmap);
    } else {
      picture->clear();
    }
    const QString tip = item ? item->PlayerId() : QString();
    picture->setToolTip(tip);
    m_slots[size_t(i)]->setToolTip(tip);
  }
}

void TfrmSkinSelect::RefreshHighlights() {
  for (int i = 0; i < TSkinPager::SkinsPerPage; ++i) {
    QFrame* slot = m_slots[size_t(i)];
    const int t = m_pager.SlotTemplate(i);
    // The t >= 0 test keeps empty slots unhighlighted even when the selection is negative too:
    // with t = -1 and Selected() = -1, the equality alone would match.
    const bool selected = t >= 0 && t == m_pager.Selected();
    slot->setStyleSheet((selected ? SelectedSlotStyle : EmptySlotStyle).arg(slot->objectName()));
    // The hand cursor appears only where a click acts, matching the checks in eventFilter.
    const Qt::CursorShape shape = t >= 0 && !selected ? Qt::PointingHandCursor : Qt::ArrowCursor;
    slot->setCursor(shape);
    m_slotPictures[size_t(i)]->setCursor(shape);
  }
}

void TfrmSkinSelect::RefreshPreview() {
  // Shows the selected skin's id and its preview scaled into 400x320. With no list, no item or a
  // missing file, the preview stays empty.
  const TvpTemplateItem* item = m_templates ? m_templates->Items(m_pager.Selected()) : nullptr;
  m_lblPreviewId->setText(item ? item->PlayerId() : QString());
  const QPixmap pixmap = item ? SkinPicture(item->PreviewFile, PreviewSize) : QPixmap();
  if (pixmap.isNull()) m_imgPreview->clear();
  else m_imgPreview->setPixmap(pixmap);
}

void TfrmSkinSelect::UpdateNavigation() {
  m_btnPagePrev->setEnabled(m_pager.CanPrevPage());
  m_btnPageNext->setEnabled(m_pager.CanNextPage());
  m_btnSkinPrev->setEnabled(m_pager.CanPrevSkin());
  m_btnSkinNext->setEnabled(m_pager.CanNextSkin());
  m_btnOK->setEnabled(m_pager.CanAccept());
}

// Only left-button releases are handled, and only on slot frames or their pictures; every other
// event goes to the base filter.
bool TfrmSkinSelect::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (int i = 0; i < TSkinPager::SkinsPerPage; ++i) {
      if (watched != m_slots[size_t(i)] && watched != m_slotPictures[size_t(i)]) continue;
      const int t = m_pager.SlotTemplate(i);
      // Empty slots and the selected one are inert.
      if (t >= 0 && t != m_pager.Selected())
        Step([this, i] {
          // Selecting a slot stays on the current page, so the step returns false and only
          // highlights, preview and buttons are redrawn.
          m_pager.SelectSlot(i);
          return false;
        }, false);
      // The release is consumed for every slot, inert or not, so it never reaches the base
      // handler.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// --- skin section --------------------------------------------------------------------------------

TSkinSection::TSkinSection(bool iconsOnly, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  // The picture is clickable and opens the gallery just like the gallery button.
  m_imgSkin = new TClickLabel(this);
  m_imgSkin->setObjectName(QStringLiteral("imgSkin"));
  m_imgSkin->setFixedSize(SlotPictureSize + QSize(4, 4));
  m_imgSkin->setAlignment(Qt::AlignCenter);
  m_imgSkin->setCursor(Qt::PointingHandCursor);
  m_imgSkin->setStyleSheet(QStringLiteral("background:#DDDDDD; border:1px solid #BBBBBB;"));
  m_lblSkinId = new QLabel(this);
  m_lblSkinId->setObjectName(QStringLiteral("lblSkinId"));
  m_lblSkinId->setAlignment(Qt::AlignCenter);
  m_lblSkinId->setStyleSheet(QStringLiteral("font-weight:bold;"));
  auto* pictureRow = new QHBoxLayout;
  pictureRow->addStretch(1);
  pictureRow->addWidget(m_imgSkin);
  pictureRow->addStretch(1);
  layout->addLayout(pictureRow);
  layout->addWidget(m_lblSkinId);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(4);
  m_btnPrev = new QToolButton(this);
  m_btnPrev->setObjectName(QStringLiteral("btnSkinPrev"));
  m_btnNext = new QToolButton(this);
  m_btnNext->setObjectName(QStringLiteral("btnSkinNext"));
  const QString prev = S("strSkinPrev", "Prev"), next = S("strSkinNext", "Next");
  m_btnPrev->setArrowType(Qt::LeftArrow);
  m_btnNext->setArrowType(Qt::RightArrow);
  if (iconsOnly) {
    m_btnPrev->setToolTip(prev);
    m_btnNext->setToolTip(next);
  } else {
    m_btnPrev->setText(prev);
    m_btnNext->setText(next);
    // Without iconsOnly, the captions are shown as text beside the arrows.
    m_btnPrev->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_btnNext->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  }
  m_btnGallery = new QPushButton(S("strSkinGallery", "Skin &Gallery"), this);
  m_btnGallery->setObjectName(QStringLiteral("btnSkinGallery"));
  buttons->addStretch(1);
  buttons->addWidget(m_btnPrev);
  buttons->addWidget(m_btnNext);
  buttons->addWidget(m_btnGallery);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  connect(m_btnPrev, &QToolButton::clicked, this, [this] { StepIndex(-1); });
  connect(m_btnNext, &QToolButton::clicked, this, [this] { StepIndex(1); });
  connect(m_btnGallery, &QPushButton::clicked, this, &TSkinSection::OpenGallery);
  connect(m_imgSkin, &TClickLabel::clicked, this, &TSkinSection::OpenGallery);
  // Refresh runs once here, so a new section starts empty and disabled until SetTemplates supplies
  // a list.
  Refresh();
}

void TSkinSection::SetTemplates(const TvpTemplateList* templates, int index) {
  m_templates = templates;
  m_index = index;
  Refresh();
}

void TSkinSection::Refresh() {
  const TvpTemplateItem* item = m_templates ? m_templates->Items(m_index) : nullptr;
  {
    // The busy guard covers only the thumbnail load and the id text, not the enable states set
    // below.
    TBusyGuard busy(window());
    const QPixmap picture = item ? SkinPicture(item->ThumbFile, SlotPictureSize) : QPixmap();
    if (picture.isNull()) m_imgSkin->clear();
    else m_imgSkin->setPixmap(picture);
    m_lblSkinId->setText(item ? item->PlayerId() : QString());
  }
  const int count = m_templates ? m_templates->Count() : 0;
  m_imgSkin->setEnabled(item != nullptr);
  m_btnGallery->setEnabled(item != nullptr);
  // Prev needs an index above 0 and Next one below count - 1. With 3 skins, index 2 disables Next
  // and index 0 disables Prev. Without an item, both stay disabled.
  m_btnPrev->setEnabled(item && m_index > 0);
  m_btnNext->setEnabled(item && m_index < count - 1);
  // Emitted on every refresh, also when the index did not change.
  emit Refreshed(m_index);
}

// Steps that would leave 0..count-1 are dropped with no refresh or signal. With index 0,
// StepIndex(-1) gives -1 and returns. With no list, count is 0 and every step is dropped.
void TSkinSection::StepIndex(int by) {
  const int count = m_templates ? m_templates->Count() : 0;
  const int index = m_index + by;
  if (index < 0 || index >= count) return;
  m_index = index;
  Refresh();
}

// Without a list nothing opens. On Cancel the index stays and no refresh runs, so Refreshed is
// emitted only when a skin was chosen.
void TSkinSection::OpenGallery() {
  if (!m_templates) return;
  if (const std::optional<int> chosen = TfrmSkinSelect::Choose(window(), *m_templates, m_index)) {
    m_index = *chosen;
    Refresh();
  }
}

}  // namespace brivo::ui
