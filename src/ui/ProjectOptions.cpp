#include "ui/ProjectOptions.h"

#include "app/AppFolders.h"
#include "core/Helpers.h"
#include "core/Interaction.h"
#include "model/Project.h"
#include "model/Templates.h"
#include "model/TextFormat.h"
#include "ui/ColorButton.h"
#include "ui/DialogParts.h"
#include "ui/DialogRules.h"
#include "ui/GuiInteraction.h"
#include "ui/MainWindow.h"
#include "ui/SkinSelect.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace brivo::ui {

namespace {

// LogoFilterAll repeats the last entry of LogoFilter word for word. selectNameFilter matches by
// that text, so the two must stay identical for the combined filter to be preselected.
const QString LogoFilter = QStringLiteral(
    "GIF Image (*.gif);;JPEG Image (*.jpg);;PNG Image (*.png);;All Support Image (*.gif *.jpg *.png)");
const QString LogoFilterAll = QStringLiteral("All Support Image (*.gif *.jpg *.png)");

QString Percent(int value) { return FormatText(QStringLiteral("%d%%"), {QString::number(value)}); }

QSlider* PercentSlider(const QString& name, QWidget* parent) {
  // Every percentage slider shares this setup: values 0 to 100, page steps of 5, and ticks every
  // 10 on both sides.
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(name);
  slider->setRange(0, 100);
  slider->setPageStep(5);
  slider->setTickInterval(10);
  slider->setTickPosition(QSlider::TicksBothSides);
  return slider;
}

// A value label that follows its slider.
QLabel* PercentLabel(const QString& name, QSlider* slider, QWidget* parent) {
  // The label starts from the slider's current value and is then updated through valueChanged. Its
  // minimum width is that of "100%" plus 4 pixels, so the row does not shift as values grow from
  // one digit to three.
  auto* label = new QLabel(Percent(slider->value()), parent);
  label->setObjectName(name);
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 4);
  QObject::connect(slider, &QSlider::valueChanged, label, [label](int value) { label->setText(Percent(value)); });
  return label;
}

// Two radio buttons "Yes" and "No" in a titled box; ids 1 (yes) and 0 (no).
QGroupBox* YesNoGroup(const QString& title, const char* yesName, const char* noName, QButtonGroup** group,
                      QWidget* parent) {
  // The QButtonGroup is parented to the box, which owns it. It is returned through the
  // out-parameter so the caller keeps it for SetYesNo and IsYes, which depend on the ids 1 and 0.
  auto* box = new QGroupBox(title, parent);
  auto* layout = new QHBoxLayout(box);
  auto* yes = new QRadioButton(S("strYes", "Yes"), box);
  yes->setObjectName(QString::fromLatin1(yesName));
  auto* no = new QRadioButton(S("strNo", "No"), box);
  no->setObjectName(QString::fromLatin1(noName));
  *group = new QButtonGroup(box);
  (*group)->addButton(yes, 1);
  (*group)->addButton(no, 0);
  layout->addWidget(yes);
  layout->addWidget(no);
  layout->addStretch(1);
  return box;
}

// A spin edit's value as its text reads: text that is no number counts as the minimum.
int SpinValue(const QSpinBox* spin) {
  // The spin box's text is parsed rather than its value(). Examples for seCopyrightInterval (1 to
  // 3600): "90" gives 90, "9000" is clamped to 3600, and empty text gives 1.
  bool ok = false;
  const int value = spin->cleanText().trimmed().toInt(&ok);
  return ok ? std::clamp(value, spin->minimum(), spin->maximum()) : spin->minimum();
}

// true checks id 1 and false checks id 0, matching the ids YesNoGroup assigns.
void SetYesNo(QButtonGroup* group, bool yes) { CheckInGroup(group, yes ? 1 : 0); }
// With nothing checked, checkedId is -1, which reads as no.
bool IsYes(const QButtonGroup* group) { return group->checkedId() == 1; }

// The two pictures beside "Videos fit screen area": a video filling the screen, or a small
// video in the middle of it.
QPixmap ResizeIllustration(bool fit) {
  // A 96 x 72 dark frame stands for the screen. With fit, the video rectangle is inset 4 pixels on
  // every side (88 x 64). Without it, a 36 x 28 rectangle is centred, 30 pixels from left and
  // right and 22 from top and bottom.
  QPixmap picture(96, 72);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRect(0, 0, 96, 72), QColor(0x33, 0x33, 0x33));
  const QRect video = fit ? QRect(4, 4, 88, 64) : QRect(30, 22, 36, 28);
  painter.fillRect(video, QColor(0x66, 0x99, 0xCC));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 210));
  const QPointF c = QRectF(video).center();
  // s sizes the play triangle around the rectangle's centre c. Its flat side lies s/2 left of c
  // and reaches s above and below it, and its tip lies s right of c. With fit, s = 12 gives a
  // triangle 18 wide and 24 tall; without fit, 9 by 12.
  const qreal s = fit ? 12 : 6;
  const QPointF play[3] = {{c.x() - s / 2, c.y() - s}, {c.x() - s / 2, c.y() + s}, {c.x() + s, c.y()}};
  painter.drawPolygon(play, 3);
  return picture;
}

// One row of the Text Labels page: the edit's object name, the translation key and fallback text
// of its label, and the TvpCaptions member it loads from and stores to.
struct CaptionRow {
  const char* edit;
  const char* key;
  const char* label;
  QString TvpCaptions::*field;
  int group;   // 0 Button Hints, 1 Miscellaneous, 2 right column top, 3 Playlist Panel, 4 Time Display Hints
  bool hint;   // one of the twelve mouse-over hints
};

// Order matters twice here. First, m_captionEdits is filled in this order, and LoadFromProject,
// StoreToProject, ClearAllHints and RestoreDefaultHints pair edit i with row i. Second, rows of
// one group must be adjacent, because a group heading is added whenever the group number changes.
// Groups 0 and 1 fill the left column and groups 2 to 4 the right. The hint flag is set on the
// nine rows of group 0 and the three of group 4.
const CaptionRow CaptionRows[] = {
    {"edCaptionsPlay", "strCaptionLabelPlay", "Play", &TvpCaptions::Play, 0, true},
    {"edCaptionsPause", "strCaptionLabelPause", "Pause", &TvpCaptions::Pause, 0, true},
    {"edCaptionsStop", "strCaptionLabelStop", "Stop", &TvpCaptions::Stop, 0, true},
    {"edCaptionsPrev", "strCaptionLabelPrev", "Play Previous", &TvpCaptions::Prev, 0, true},
    {"edCaptionsNext", "strCaptionLabelNext", "Play Next", &TvpCaptions::Next, 0, true},
    {"edCaptionsVolume", "strCaptionLabelVolume", "Volume Control", &TvpCaptions::Volume, 0, true},
    {"edCaptionsMute", "strCaptionLabelMute", "Mute", &TvpCaptions::Mute, 0, true},
    {"edCaptionsPlaylist", "strCaptionLabelPlaylist", "Playlist", &TvpCaptions::Playlist, 0, true},
    {"edCaptionsFullScreenBtn", "strCaptionLabelFullScreenBtn", "Full Screen", &TvpCaptions::FullScreenBtn, 0, true},
    {"edCaptionsLoading", "strCaptionLabelLoading", "Loading Text", &TvpCaptions::Loading, 1, false},
    {"edCaptionsProgress", "strCaptionLabelProgress", "Progress Bar", &TvpCaptions::Progress, 1, false},
    {"edCaptionsReplay", "strCaptionLabelReplay", "Replay Message", &TvpCaptions::Replay, 1, false},
    {"edCaptionsVideoError", "strCaptionLabelVideoError", "Error Message", &TvpCaptions::VideoError, 2, false},
    {"edCaptionsClickToPlay", "strCaptionLabelClickToPlay", "Click To Play", &TvpCaptions::ClickToPlay, 2, false},
    {"edCaptionsPlaylistTitle", "strCaptionLabelPlaylistTitle", "Panel Title", &TvpCaptions::PlaylistTitle, 3, false},
    {"edCaptionsPlayMode", "strCaptionLabelPlayMode", "Play Mode", &TvpCaptions::PlayMode, 3, false},
    {"edCaptionsPlayModeAll", "strCaptionLabelPlayModeAll", "Play Mode - Normal", &TvpCaptions::PlayModeAll, 3, false},
    {"edCaptionsPlayModeNone", "strCaptionLabelPlayModeNone", "Play Mode - Stop After Current",
     &TvpCaptions::PlayModeNone, 3, false},
    {"edCaptionsPlayModeShuffle", "strCaptionLabelPlayModeShuffle", "Play Mode - Shuffle",
     &TvpCaptions::PlayModeShuffle, 3, false},
    {"edCaptionsPlaylistClose", "strCaptionLabelPlaylistClose", "Close Button", &TvpCaptions::PlaylistClose, 3,
     false},
    {"edCaptionsTimeElapse", "strCaptionLabelTimeElapse", "Time Elapsed", &TvpCaptions::TimeElapse, 4, true},
    {"edCaptionsTimeRemain", "strCaptionLabelTimeRemain", "Time Remaining", &TvpCaptions::TimeRemain, 4, true},
    {"edCaptionsTimeTotal", "strCaptionLabelTimeTotal", "Total Time", &TvpCaptions::TimeTotal, 4, true},
};

// The picture chooser of the logo: it stays open while the chosen name clashes with a file
// of the working folder.
class TLogoFileDialog : public QFileDialog {
 public:
  // Starts in the documents folder. m_currentLogo is the logo name the project already has; it is
  // handed to LogoNameClashes together with the working folder.
  TLogoFileDialog(QWidget* parent, const QString& currentLogo)
      : QFileDialog(parent, S("strLogoDialogCaption", "Logo Image"), DocumentsFolder(), LogoFilter),
        m_currentLogo(currentLogo) {
    setOption(QFileDialog::DontUseNativeDialog);
    // ExistingFile lets only a file that exists be chosen, and the filter of all supported image
    // types is preselected.
    setFileMode(QFileDialog::ExistingFile);
    selectNameFilter(LogoFilterAll);
  }
  void accept() override {
    // On a clash the error is shown and the base accept is skipped, so the dialog stays open for
    // another choice. With no selection or no clash it closes as usual.
    const QStringList files = selectedFiles();
    if (!files.isEmpty() && LogoNameClashes(files.first(), m_currentLogo, Folders().WorkingFolder)) {
      TGuiInteraction(this).ShowError(
          FormatText(M("msgFileAlredyExistsRenameIt",
                       "File \"%s\" already exists in project folder. Please, rename it before or choose another one."),
                     {QFileInfo(files.first()).fileName()}));
      return;
    }
    QFileDialog::accept();
  }

 private:
  QString m_currentLogo;
};

}  // namespace

TfrmProjectOptions::TfrmProjectOptions(Interaction* interaction, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmProjectOptions"));
  // Without an interaction the dialog makes a TGuiInteraction of its own. Whether m_ownInteraction
  // is set is also what ChooseLogoFile tests to pick TLogoFileDialog over the interaction's
  // chooser.
  if (!interaction) {
    m_ownInteraction = std::make_unique<TGuiInteraction>(this);
    interaction = m_ownInteraction.get();
  }
  m_interaction = interaction;
  setWindowTitle(S("strProjectOptionsCaption", "Project Settings"));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 8, 8, 8);
  // The tab order is fixed: showEvent takes index 1 to be Appearance and index 0 to be Main.
  m_pages = new QTabWidget(this);
  m_pages->setObjectName(QStringLiteral("pcPages"));
  m_pages->addTab(CreateMainPage(), S("strProjectOptionsMainPage", "Main "));
  m_pages->addTab(CreateAppearancePage(), S("strProjectOptionsAppearancePage", "Appearance"));
  m_pages->addTab(CreateCopyrightPage(), S("strProjectOptionsCopyrightPage", "Copyright Labels"));
  m_pages->addTab(CreateTextLabelsPage(), S("strProjectOptionsTextLabelsPage", "Text Labels"));
  outer->addWidget(m_pages, 1);
  outer->addWidget(OkCancelButtons(this));
  // These two run only after all pages exist, since both read widgets made by the page builders.
  // LoadFromProject runs them again for the loaded values.
  UpdateCopyrightEnabling();
  UpdateResizeIllustration();
  setMinimumSize(680, 480);
}

TfrmProjectOptions::~TfrmProjectOptions() = default;

// --- pages ---------------------------------------------------------------------------------------

QWidget* TfrmProjectOptions::CreateMainPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("tsMain"));
  auto* columns = new QHBoxLayout(page);
  columns->setSpacing(12);
  auto* left = new QVBoxLayout;
  left->setSpacing(6);

  left->addWidget(DialogSection(S("strProjectOptionsTitles", "Titles"), page));
  auto* titles = new QFormLayout;
  m_edTextTitle = new QLineEdit(page);
  m_edTextTitle->setObjectName(QStringLiteral("edTextTitle"));
  m_edTextAuthor = new QLineEdit(page);
  m_edTextAuthor->setObjectName(QStringLiteral("edTextAuthor"));
  auto* titleLabel = new QLabel(S("strProjectOptionsPlayerTitle", "Player &Title"), page);
  titleLabel->setBuddy(m_edTextTitle);
  auto* authorLabel = new QLabel(S("strProjectOptionsAuthorName", "Author &Name"), page);
  authorLabel->setBuddy(m_edTextAuthor);
  titles->addRow(titleLabel, m_edTextTitle);
  titles->addRow(authorLabel, m_edTextAuthor);
  left->addLayout(titles);

  left->addWidget(DialogSection(S("strProjectOptionsPlaying", "Playing Options"), page));
  auto* playMode = new QGroupBox(S("strProjectOptionsPlayMode", "Play Mode"), page);
  auto* playModeLayout = new QHBoxLayout(playMode);
  m_grpPlayMode = new QButtonGroup(playMode);
  // Radio ids 0, 1 and 2 are the PlayMode values, read and written directly by LoadFromProject and
  // StoreToProject.
  const char* modeNames[] = {"radPlayPlaymodeAll", "radPlayPlaymodeNone", "radPlayPlaymodeShuffle"};
  const QString modeTexts[] = {S("strPlayModeNormal", "Normal"), S("strPlayModeStopAfterCurrent", "Stop After Current"),
                               S("strPlayModeShuffle", "Shuffle")};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(modeTexts[i], playMode);
    radio->setObjectName(QString::fromLatin1(modeNames[i]));
    m_grpPlayMode->addButton(radio, i);
    playModeLayout->addWidget(radio);
  }
  playModeLayout->addStretch(1);
  left->addWidget(playMode);
  auto* yesNoRow = new QHBoxLayout;
  yesNoRow->addWidget(YesNoGroup(S("strProjectOptionsAutoPlay", "Auto Play"), "radPlayAutoplayYes",
                                 "radPlayAutoplayNo", &m_grpAutoPlay, page));
  yesNoRow->addWidget(YesNoGroup(S("strProjectOptionsRepeat", "Repeat Playlist"), "radPlayLoopYes", "radPlayLoopNo",
                                 &m_grpLoop, page));
  left->addLayout(yesNoRow);

  left->addWidget(DialogSection(S("strProjectOptionsSound", "Sound"), page));
  auto* volumeRow = new QHBoxLayout;
  m_trkSoundVolume = PercentSlider(QStringLiteral("trkSoundVolume"), page);
  m_lblSoundVolume = PercentLabel(QStringLiteral("lblSoundVolume"), m_trkSoundVolume, page);
  auto* volumeLabel = new QLabel(S("strProjectOptionsVolume", "&Volume"), page);
  volumeLabel->setBuddy(m_trkSoundVolume);
  volumeRow->addWidget(volumeLabel);
  volumeRow->addWidget(m_trkSoundVolume, 1);
  volumeRow->addWidget(m_lblSoundVolume);
  left->addLayout(volumeRow);
  left->addWidget(YesNoGroup(S("strProjectOptionsMute", "Mute"), "radSoundMuteYes", "radSoundMuteNo", &m_grpMute, page));
  left->addStretch(1);
  columns->addLayout(left, 3);

  auto* right = new QVBoxLayout;
  right->addWidget(DialogSection(S("strProjectOptionsSkin", "Player Skin"), page));
  // The skin section has no templates until SetTemplates, which Edit calls before LoadFromProject.
  m_skin = new TSkinSection(false, page);
  m_skin->setObjectName(QStringLiteral("pnlSkin"));
  right->addWidget(m_skin);
  right->addStretch(1);
  columns->addLayout(right, 2);
  return page;
}

QWidget* TfrmProjectOptions::CreateAppearancePage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("tsAppearance"));
  auto* columns = new QHBoxLayout(page);
  columns->setSpacing(12);
  auto* left = new QVBoxLayout;
  left->setSpacing(6);

  left->addWidget(DialogSection(S("strProjectOptionsPlayerSize", "Player Size"), page));
  auto* size = new QGridLayout;
  const QString captions[] = {S("strProjectOptionsWidth", "&Width"), S("strProjectOptionsHeight", "&Height")};
  const char* editNames[] = {"edSizeWidth", "edSizeHeight"};
  const char* unitNames[] = {"cbSizeWidth", "cbSizeHeight"};
  for (int i = 0; i < 2; ++i) {
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QString::fromLatin1(editNames[i]));
    edit->setMaximumWidth(90);
    // The dialog's eventFilter lets only digits and non-printing keys into the width and height
    // edits.
    edit->installEventFilter(this);
    auto* unit = new QComboBox(page);
    unit->setObjectName(QString::fromLatin1(unitNames[i]));
    // Unit index 0 means pixels and 1 means percent; SizeUnitChanged, LoadFromProject,
    // OriginalSize and FullSize all read the index that way.
    unit->addItems({S("strSizeUnitPixels", "Pixels"), S("strSizeUnitPercent", "% ")});
    auto* label = new QLabel(captions[i], page);
    label->setBuddy(edit);
    size->addWidget(label, i, 0);
    size->addWidget(edit, i, 1);
    size->addWidget(unit, i, 2);
    // Index 0 is the width and 1 the height, in every size array and in SizeEdited and
    // SizeUnitChanged. The lambdas capture i by value so each edit keeps its own index.
    m_edSize[size_t(i)] = edit;
    m_cbSize[size_t(i)] = unit;
    connect(edit, &QLineEdit::textChanged, this, [this, i] { SizeEdited(i); });
    // currentIndexChanged fires on the user's choice and on setCurrentIndex alike. Code that sets
    // the index itself blocks the combo and then calls SizeUnitChanged once directly.
    connect(unit, &QComboBox::currentIndexChanged, this, [this, i] { SizeUnitChanged(i); });
  }
  auto* original = new QPushButton(S("strProjectOptionsOriginalSize", "&Original Size"), page);
  original->setObjectName(QStringLiteral("btnOriginalSize"));
  auto* full = new QPushButton(S("strProjectOptionsFullSize", "&Full Size"), page);
  full->setObjectName(QStringLiteral("btnFullSize"));
  size->addWidget(original, 0, 3);
  size->addWidget(full, 1, 3);
  size->setColumnStretch(4, 1);
  connect(original, &QPushButton::clicked, this, &TfrmProjectOptions::OriginalSize);
  connect(full, &QPushButton::clicked, this, &TfrmProjectOptions::FullSize);
  left->addLayout(size);

  left->addWidget(DialogSection(S("strProjectOptionsColors", "Color Settings"), page));
  auto* colors = new QGridLayout;
  const QString rowCaptions[] = {S("strProjectOptionsColor1", "Primary Color"),
                                 S("strProjectOptionsColor2", "Secondary Color"),
                                 S("strProjectOptionsColor3", "Screen Area"),
                                 S("strProjectOptionsColor4", "Text/Icon Color")};
  // Row i edits player.Style.Colors[i], so the four pickers follow the order of that array.
  for (int i = 0; i < 4; ++i) {
    auto* picker = new TColorButton(page);
    picker->setObjectName(QStringLiteral("cpbColor%1").arg(i + 1));
    QSlider* slider = PercentSlider(QStringLiteral("tbColor%1Opacity").arg(i + 1), page);
    QLabel* value = PercentLabel(QStringLiteral("lblColor%1Opacity").arg(i + 1), slider, page);
    colors->addWidget(new QLabel(rowCaptions[i], page), i, 0);
    colors->addWidget(picker, i, 1);
    colors->addWidget(new QLabel(S("strProjectOptionsOpacity", "Opacity"), page), i, 2);
    colors->addWidget(slider, i, 3);
    colors->addWidget(value, i, 4);
    m_cpbColor[size_t(i)] = picker;
    m_tbColorOpacity[size_t(i)] = slider;
    m_lblColorOpacity[size_t(i)] = value;
  }
  colors->setColumnStretch(3, 1);
  left->addLayout(colors);
  m_chkTransparent = new QCheckBox(S("strProjectOptionsTransparent", "Transparent background"), page);
  m_chkTransparent->setObjectName(QStringLiteral("chkTransparent"));
  // The transparency box is never shown, yet Load and Store still pass its state, so the project's
  // WModeTransparent comes back unchanged.
  m_chkTransparent->hide();

  left->addWidget(DialogSection(S("strProjectOptionsVideoSize", "Video Size"), page));
  auto* resize = new QHBoxLayout;
  m_chkVideoResize = new QCheckBox(S("strProjectOptionsVideoResize", "Videos fit &screen area"), page);
  m_chkVideoResize->setObjectName(QStringLiteral("chkVideoResize"));
  m_imgResizeOn = new TClickLabel(page);
  m_imgResizeOn->setObjectName(QStringLiteral("imgResizeOn"));
  m_imgResizeOn->setPixmap(ResizeIllustration(true));
  m_imgResizeOff = new TClickLabel(page);
  m_imgResizeOff->setObjectName(QStringLiteral("imgResizeOff"));
  m_imgResizeOff->setPixmap(ResizeIllustration(false));
  // Clicking whichever picture is visible toggles the checkbox, and its toggled signal swaps the
  // pictures. Until UpdateResizeIllustration first runs in the constructor, both pictures are
  // shown.
  for (TClickLabel* picture : {m_imgResizeOn, m_imgResizeOff}) {
    picture->setCursor(Qt::PointingHandCursor);
    connect(picture, &TClickLabel::clicked, m_chkVideoResize, &QCheckBox::toggle);
  }
  connect(m_chkVideoResize, &QCheckBox::toggled, this, &TfrmProjectOptions::UpdateResizeIllustration);
  resize->addWidget(m_chkVideoResize);
  resize->addStretch(1);
  resize->addWidget(m_imgResizeOn);
  resize->addWidget(m_imgResizeOff);
  left->addLayout(resize);
  left->addStretch(1);
  columns->addLayout(left, 3);

  auto* right = new QVBoxLayout;
  right->setSpacing(6);
  right->addWidget(DialogSection(S("strProjectOptionsTimeDisplay", "Time Display"), page));
  m_grpTime = new QButtonGroup(page);
  const char* timeNames[] = {"radTimeElapsed", "radTimeRemaining", "radTimeElapsedTotal", "radTimeRemainingTotal",
                             "radTimeNone"};
  const QString timeTexts[] = {S("strTimeShowElapsed", "Show Elapsed"), S("strTimeShowRemaining", "Show Remaining"),
                               S("strTimeElapsedTotal", "Elapsed and Total"),
                               S("strTimeRemainingTotal", "Remaining and Total"),
                               S("strTimeDoNotDisplay", "Do Not Display")};
  // The id of the checked radio is handed to StoreTimeDisplay, and LoadFromProject checks the id
  // TimeDisplayOption returns, so the order of these five buttons is the order of those ids.
  for (int i = 0; i < 5; ++i) {
    auto* radio = new QRadioButton(timeTexts[i], page);
    radio->setObjectName(QString::fromLatin1(timeNames[i]));
    m_grpTime->addButton(radio, i);
    right->addWidget(radio);
  }
  right->addWidget(DialogSection(S("strProjectOptionsOther", "Other Setting"), page));
  m_chkShowFullScreen = new QCheckBox(S("strProjectOptionsShowFullScreen", "Show Full Screen Button"), page);
  m_chkShowFullScreen->setObjectName(QStringLiteral("chkShowFullScreen"));
  m_chkShowClickToPlay = new QCheckBox(S("strProjectOptionsShowClickToPlay", "Show Click To Play Message"), page);
  m_chkShowClickToPlay->setObjectName(QStringLiteral("chkShowClickToPlay"));
  m_chkShowCurrentVideoDesc =
      new QCheckBox(S("strProjectOptionsShowDescription", "Show Current Video Description"), page);
  m_chkShowCurrentVideoDesc->setObjectName(QStringLiteral("chkShowCurrentVideoDesc"));
  right->addWidget(m_chkShowFullScreen);
  right->addWidget(m_chkShowClickToPlay);
  right->addWidget(m_chkShowCurrentVideoDesc);
  right->addStretch(1);
  columns->addLayout(right, 2);
  return page;
}

QWidget* TfrmProjectOptions::CreateCopyrightPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("tsCopyright"));
  auto* layout = new QVBoxLayout(page);
  layout->setSpacing(6);
  layout->addWidget(DialogSection(S("strProjectOptionsCopyrightSettings", "Settings"), page));
  // The enable box itself stays out of m_copyrightControls, so it remains usable when everything
  // else on the page is disabled.
  m_chkCopyrightEnable = new QCheckBox(S("strProjectOptionsCopyrightEnable", "&Enable Copyright Label"), page);
  m_chkCopyrightEnable->setObjectName(QStringLiteral("chkCopyrightEnable"));
  layout->addWidget(m_chkCopyrightEnable);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  // Every label made here, with or without a buddy, joins m_copyrightControls and is greyed out
  // with the rest.
  auto label = [&](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, page);
    if (buddy) l->setBuddy(buddy);
    m_copyrightControls << l;
    return l;
  };
  auto toolButton = [&](const char* name, QStyle::StandardPixmap icon, const QString& tip) {
    auto* b = new QToolButton(page);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(style()->standardIcon(icon));
    b->setToolTip(tip);
    m_copyrightControls << b;
    return b;
  };

  // Message with its font, colour and style buttons.
  m_edCopyrightMessage = new QLineEdit(page);
  m_edCopyrightMessage->setObjectName(QStringLiteral("edCopyrightMessage"));
  m_copyrightControls << m_edCopyrightMessage;
  auto* font = new QToolButton(page);
  font->setObjectName(QStringLiteral("btnCopyrightFont"));
  font->setText(QStringLiteral("F"));
  font->setStyleSheet(QStringLiteral("font-family:serif; font-weight:bold;"));
  font->setToolTip(S("strProjectOptionsFont", "Font"));
  m_copyrightControls << font;
  auto* color = new QToolButton(page);
  color->setObjectName(QStringLiteral("btnCopyrightColor"));
  color->setToolTip(S("strProjectOptionsFontColor", "Color"));
  m_copyrightControls << color;
  auto* styleButton = new QToolButton(page);
  styleButton->setObjectName(QStringLiteral("btnCopyrightStyle"));
  styleButton->setText(QStringLiteral("B I U"));
  styleButton->setToolTip(S("strProjectOptionsFontStyle", "Style"));
  styleButton->setPopupMode(QToolButton::InstantPopup);
  // The three style actions only toggle their checked state; StoreToProject reads them into Bold,
  // Italic and Underline.
  auto* styleMenu = new QMenu(styleButton);
  styleMenu->setObjectName(QStringLiteral("pmCopyrightStyle"));
  m_miBold = styleMenu->addAction(S("strFontBold", "Bold"));
  m_miItalic = styleMenu->addAction(S("strFontItalic", "Italic"));
  m_miUnderline = styleMenu->addAction(S("strFontUnderline", "Underline"));
  m_miBold->setObjectName(QStringLiteral("miBold"));
  m_miItalic->setObjectName(QStringLiteral("miItalic"));
  m_miUnderline->setObjectName(QStringLiteral("miUnderline"));
  for (QAction* a : {m_miBold, m_miItalic, m_miUnderline}) a->setCheckable(true);
  styleButton->setMenu(styleMenu);
  m_copyrightControls << styleButton;
  // The chosen font and colour are kept in m_fontFace, m_fontSize and m_fontColor until OK. The
  // message edit's own font is never changed.
  connect(font, &QToolButton::clicked, this, &TfrmProjectOptions::ChooseMessageFont);
  connect(color, &QToolButton::clicked, this, &TfrmProjectOptions::ChooseMessageColor);
  grid->addWidget(label(S("strProjectOptionsMessage", "&Message"), m_edCopyrightMessage), 0, 0);
  auto* messageRow = new QHBoxLayout;
  messageRow->addWidget(m_edCopyrightMessage, 1);
  messageRow->addWidget(font);
  messageRow->addWidget(color);
  messageRow->addWidget(styleButton);
  grid->addLayout(messageRow, 0, 1);

  m_edCopyrightUrl = new QLineEdit(page);
  m_edCopyrightUrl->setObjectName(QStringLiteral("edCopyrightUrl"));
  m_copyrightControls << m_edCopyrightUrl;
  QToolButton* go = toolButton("btnCopyrightUrlGo", QStyle::SP_ArrowRight, S("strProjectOptionsGo", "Go"));
  // Opens the trimmed text through OpenDocument; an empty or blank edit does nothing.
  connect(go, &QToolButton::clicked, this, [this] {
    if (!m_edCopyrightUrl->text().trimmed().isEmpty()) OpenDocument(m_edCopyrightUrl->text().trimmed());
  });
  grid->addWidget(label(S("strProjectOptionsUrl", "&URL Link"), m_edCopyrightUrl), 1, 0);
  auto* urlRow = new QHBoxLayout;
  urlRow->addWidget(m_edCopyrightUrl, 1);
  urlRow->addWidget(go);
  grid->addLayout(urlRow, 1, 1);

  m_edCopyrightLogo = new QLineEdit(page);
  m_edCopyrightLogo->setObjectName(QStringLiteral("edCopyrightLogo"));
  // The logo edit is read-only, so the logo changes only through Browse and Delete, the two paths
  // that set m_logoChanged.
  m_edCopyrightLogo->setReadOnly(true);
  m_copyrightControls << m_edCopyrightLogo;
  QToolButton* browse =
      toolButton("btnCopyrightLogoBrowse", QStyle::SP_DirOpenIcon, S("strProjectOptionsLogoBrowse", "Browse.."));
  QToolButton* remove =
      toolButton("btnCopyrightLogoDelete", QStyle::SP_TrashIcon, S("strProjectOptionsLogoDelete", "Delete"));
  connect(browse, &QToolButton::clicked, this, &TfrmProjectOptions::BrowseLogo);
  connect(remove, &QToolButton::clicked, this, &TfrmProjectOptions::DeleteLogo);
  // The label's buddy is the Browse button, since the read-only edit takes no typing.
  grid->addWidget(label(S("strProjectOptionsLogo", "&Logo Image"), browse), 2, 0);
  auto* logoRow = new QHBoxLayout;
  logoRow->addWidget(m_edCopyrightLogo, 1);
  logoRow->addWidget(browse);
  logoRow->addWidget(remove);
  grid->addLayout(logoRow, 2, 1);

  // Alignment toggles.
  auto alignRow = [&](int row, const QString& caption, QButtonGroup** group, const char* const names[3],
                      const QString texts[3]) {
    *group = new QButtonGroup(page);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    // QButtonGroup is exclusive by default, so the three checkable tool buttons behave as radio
    // buttons. Their ids 0 to 2 are stored as AlignHorz or AlignVert.
    for (int i = 0; i < 3; ++i) {
      auto* b = new QToolButton(page);
      b->setObjectName(QString::fromLatin1(names[i]));
      b->setText(texts[i]);
      b->setCheckable(true);
      b->setMinimumWidth(64);
      (*group)->addButton(b, i);
      buttons->addWidget(b);
      m_copyrightControls << b;
    }
    buttons->addStretch(1);
    grid->addWidget(label(caption, nullptr), row, 0);
    grid->addLayout(buttons, row, 1);
  };
  const char* horzNames[] = {"tbCopyrightHorzLeft", "tbCopyrightHorzCenter", "tbCopyrightHorzRight"};
  const QString horzTexts[] = {S("strAlignLeft", "Left"), S("strAlignCenter", "Center"), S("strAlignRight", "Right")};
  const char* vertNames[] = {"tbCopyrightVertTop", "tbCopyrightVertMiddle", "tbCopyrightVertBottom"};
  const QString vertTexts[] = {S("strAlignTop", "Top"), S("strAlignMiddle", "Middle"), S("strAlignBottom", "Bottom")};
  alignRow(3, S("strProjectOptionsHorzAlign", "Horizontal Align"), &m_grpHorz, horzNames, horzTexts);
  alignRow(4, S("strProjectOptionsVertAlign", "Vertical Align"), &m_grpVert, vertNames, vertTexts);

  m_tbCopyrightOpacity = PercentSlider(QStringLiteral("tbCopyrightOpacity"), page);
  m_lblCopyrightOpacity = PercentLabel(QStringLiteral("lblCopyrightOpacity"), m_tbCopyrightOpacity, page);
  m_copyrightControls << m_tbCopyrightOpacity << m_lblCopyrightOpacity;
  grid->addWidget(label(S("strProjectOptionsCopyrightOpacity", "&Opacity"), m_tbCopyrightOpacity), 5, 0);
  auto* opacityRow = new QHBoxLayout;
  opacityRow->addWidget(m_tbCopyrightOpacity, 1);
  opacityRow->addWidget(m_lblCopyrightOpacity);
  grid->addLayout(opacityRow, 5, 1);

  m_chkCopyrightInterval = new QCheckBox(S("strProjectOptionsInterval", "Show &between intervals"), page);
  m_chkCopyrightInterval->setObjectName(QStringLiteral("chkCopyrightInterval"));
  m_copyrightControls << m_chkCopyrightInterval;
  grid->addWidget(m_chkCopyrightInterval, 6, 0, 1, 2);
  auto spin = [&](const char* name, int minimum, int maximum, int value) {
    auto* s = new QSpinBox(page);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(minimum, maximum);
    s->setValue(value);
    s->setMinimumWidth(70);
    m_copyrightControls << s;
    return s;
  };
  // The ranges bound what SpinValue returns on OK: interval and duration 1 to 3600 seconds, margin
  // 0 to 99. LoadFromProject replaces the initial values.
  m_seCopyrightInterval = spin("seCopyrightInterval", 1, 3600, 60);
  m_seCopyrightDuration = spin("seCopyrightDuration", 1, 3600, 10);
  m_seCopyrightMargin = spin("seCopyrightMargin", 0, 99, 10);
  auto* intervalRow = new QHBoxLayout;
  QLabel* every = label(S("strProjectOptionsShowEvery", "Show e&very "), m_seCopyrightInterval);
  QLabel* seconds1 = label(S("strProjectOptionsSeconds", "seconds"), nullptr);
  QLabel* lastFor = label(S("strProjectOptionsLastFor", "Last &for "), m_seCopyrightDuration);
  QLabel* seconds2 = label(S("strProjectOptionsSeconds", "seconds"), nullptr);
  intervalRow->addSpacing(20);
  intervalRow->addWidget(every);
  intervalRow->addWidget(m_seCopyrightInterval);
  intervalRow->addWidget(seconds1);
  intervalRow->addSpacing(16);
  intervalRow->addWidget(lastFor);
  intervalRow->addWidget(m_seCopyrightDuration);
  intervalRow->addWidget(seconds2);
  intervalRow->addStretch(1);
  grid->addLayout(intervalRow, 7, 0, 1, 2);
  // The interval row's six widgets sit in both lists. UpdateCopyrightEnabling first sets the whole
  // page, then these six by the interval box, so the second setting wins.
  m_intervalControls = {every, m_seCopyrightInterval, seconds1, lastFor, m_seCopyrightDuration, seconds2};
  grid->addWidget(label(S("strProjectOptionsMargins", "M&argins"), m_seCopyrightMargin), 8, 0);
  auto* marginRow = new QHBoxLayout;
  marginRow->addWidget(m_seCopyrightMargin);
  marginRow->addStretch(1);
  grid->addLayout(marginRow, 8, 1);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  layout->addStretch(1);

  // clicked fires on user action and not on setChecked, so the loading in LoadFromProject does not
  // trigger this; LoadFromProject calls UpdateCopyrightEnabling itself afterwards.
  connect(m_chkCopyrightEnable, &QCheckBox::clicked, this, &TfrmProjectOptions::UpdateCopyrightEnabling);
  connect(m_chkCopyrightInterval, &QCheckBox::clicked, this, &TfrmProjectOptions::UpdateCopyrightEnabling);
  return page;
}

QWidget* TfrmProjectOptions::CreateTextLabelsPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("tsTextLabels"));
  auto* layout = new QVBoxLayout(page);
  layout->setSpacing(6);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(S("strProjectOptionsTextNote", "You can customize any text in your video player at below."),
                            page), 1);
  // The links are TClickLabel so that a click on the text can run a slot; both slots ask for
  // confirmation first.
  auto link = [&](const char* name, const QString& text) {
    auto* l = new TClickLabel(text, page);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("color:#0645AD; text-decoration:underline;"));
    l->setCursor(Qt::PointingHandCursor);
    top->addWidget(l);
    return l;
  };
  TClickLabel* clear = link("lblClearAllHints", S("strProjectOptionsClearHints", "Clear All Hints"));
  top->addSpacing(12);
  TClickLabel* restore = link("lblRestoreDefault", S("strProjectOptionsRestoreDefault", "Restore Default"));
  connect(clear, &TClickLabel::clicked, this, &TfrmProjectOptions::ClearAllHints);
  connect(restore, &TClickLabel::clicked, this, &TfrmProjectOptions::RestoreDefaultHints);
  layout->addLayout(top);

  // One grid per column, so that the edits of all its groups line up.
  auto* columns = new QHBoxLayout;
  columns->setSpacing(12);
  // rows[c] holds the next free row of column c.
  std::array<QGridLayout*, 2> grids{new QGridLayout, new QGridLayout};
  std::array<int, 2> rows{0, 0};
  for (QGridLayout* grid : grids) {
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 1);
    columns->addLayout(grid, 1);
  }
  const QString groupTitles[] = {S("strCaptionGroupButtonHints", "Button Hints"),
                                 S("strCaptionGroupMiscellaneous", "Miscellaneous"), QString(),
                                 S("strCaptionGroupPlaylistPanel", "Playlist Panel"),
                                 S("strCaptionGroupTimeHints", "Time Display Hints")};
  int group = -1;
  for (const CaptionRow& row : CaptionRows) {
    // Example: Loading (group 1) follows the nine rows of group 0, so the left grid already holds
    // a heading and nine rows (rows 0 to 9). Loading gets a Miscellaneous heading in row 10 and
    // its own row 11.
    const size_t column = row.group < 2 ? 0 : 1;
    QGridLayout* grid = grids[column];
    int& r = rows[column];
    if (row.group != group) {
      group = row.group;
      // Group 2 has an empty title, so Error Message and Click To Play open the right column
      // without a heading.
      if (!groupTitles[group].isEmpty()) grid->addWidget(DialogSection(groupTitles[group], page), r++, 0, 1, 2);
    }
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QString::fromLatin1(row.edit));
    // Str looks up the row's key, with the table's label text as fallback.
    auto* label = new QLabel(Str(QString::fromLatin1(row.key), QString::fromUtf8(row.label)), page);
    label->setBuddy(edit);
    grid->addWidget(label, r, 0);
    // r is a reference into rows, so r++ advances this column's counter.
    grid->addWidget(edit, r++, 1);
    m_captionEdits << edit;
  }
  // A stretch under the last row keeps each column's rows packed at the top.
  for (size_t c = 0; c < grids.size(); ++c) grids[c]->setRowStretch(rows[c], 1);
  layout->addLayout(columns, 1);
  return page;
}

// --- template list and opening -------------------------------------------------------------------

void TfrmProjectOptions::SetTemplates(const TvpTemplateList* templates, int skinIndex) {
  // Only the pointer is kept, so the list must outlive the dialog; Edit passes the project's own
  // list.
  m_templates = templates;
  m_skin->SetTemplates(templates, skinIndex);
}

int TfrmProjectOptions::SkinIndex() const { return m_skin->Index(); }

void TfrmProjectOptions::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Each showing starts with no pending logo, so a logo chosen in an earlier showing that was
  // cancelled is never stored later.
  m_pendingLogoSource.clear();
  m_logoChanged = false;
  // Edit sets this for the colour button and the size request alike, so both open on Appearance
  // with the width edit focused and its text selected. Otherwise Main opens with focus on the
  // child named btnCancel.
  if (m_openedForSize) {
    m_pages->setCurrentIndex(1);
    m_edSize[0]->setFocus();
    m_edSize[0]->selectAll();
  } else {
    m_pages->setCurrentIndex(0);
    findChild<QWidget*>(QStringLiteral("btnCancel"))->setFocus();
  }
}

// --- load and store ------------------------------------------------------------------------------

void TfrmProjectOptions::LoadFromProject(const TvpProject& project) {
  const TvpPlayer& player = project.Player;
  const TvpSettings& s = player.Settings;
  // Main.
  m_edTextTitle->setText(s.Text.Title);
  m_edTextAuthor->setText(s.Text.Author);
  // A stored PlayMode outside 0 to 2 checks PlayModeAll instead, since only ids 0 to 2 exist.
  CheckInGroup(m_grpPlayMode, s.Play.PlayMode >= 0 && s.Play.PlayMode <= 2 ? s.Play.PlayMode : PlayModeAll);
  SetYesNo(m_grpAutoPlay, s.Play.IsAutoPlay);
  SetYesNo(m_grpLoop, s.Play.IsLoop);
  m_trkSoundVolume->setValue(s.Sound.Volume);
  // The label is set directly as well, whether or not setValue emitted valueChanged.
  m_lblSoundVolume->setText(Percent(m_trkSoundVolume->value()));
  SetYesNo(m_grpMute, s.Sound.IsMute);

  // Appearance.
  m_sizeCopies[0].Assign(&s.Size.Width);
  m_sizeCopies[1].Assign(&s.Size.Height);
  // The player's native size is what Original Size restores.
  m_nativeWidth = player.Information.PlayerWidth;
  m_nativeHeight = player.Information.PlayerHeight;
  for (int i = 0; i < 2; ++i) {
    // Blocking the combo keeps setCurrentIndex from calling SizeUnitChanged, so the direct call
    // that follows runs it exactly once. It fills the edit under its own blocker, so SizeEdited
    // does not parse the loaded text.
    const QSignalBlocker blocker(m_cbSize[size_t(i)]);
    m_cbSize[size_t(i)]->setCurrentIndex(m_sizeCopies[size_t(i)].SizeUnit == TvpWidthHeight::Percent ? 1 : 0);
    SizeUnitChanged(i);
  }
  for (int i = 0; i < 4; ++i) {
    const TvpColor& color = player.Style.Colors[size_t(i)];
    m_cpbColor[size_t(i)]->SetColor(color.Value);
    // The colour's name is shown only as the picker's tooltip; it is not stored back.
    m_cpbColor[size_t(i)]->setToolTip(color.Name);
    m_tbColorOpacity[size_t(i)]->setValue(color.Opacity);
  }
  m_chkTransparent->setChecked(player.Style.WModeTransparent);
  m_chkVideoResize->setChecked(s.Display.ResizeVideo);
  UpdateResizeIllustration();
  CheckInGroup(m_grpTime, TimeDisplayOption(s.Display));
  m_chkShowFullScreen->setChecked(s.Display.ShowFullScreen);
  m_chkShowClickToPlay->setChecked(s.Display.ShowClickToPlay);
  m_chkShowCurrentVideoDesc->setChecked(s.Display.ShowCurrentVideoDesc);

  // Copyright Labels.
  const TvpCopyright& c = s.Copyright;
  const TvpCopyrightMessage& font = player.Style.CopyrightMessage;
  m_chkCopyrightEnable->setChecked(c.Enable);
  m_edCopyrightMessage->setText(c.Message);
  m_fontFace = font.Face;
  m_fontSize = font.Size;
  m_fontColor = font.Color;
  m_miBold->setChecked(font.Bold);
  m_miItalic->setChecked(font.Italic);
  m_miUnderline->setChecked(font.Underline);
  m_edCopyrightUrl->setText(c.Url);
  m_edCopyrightLogo->setText(c.Logo);
  // m_currentLogo is handed to LogoNameClashes by both logo choosers.
  m_currentLogo = c.Logo;
  CheckInGroup(m_grpHorz, c.AlignHorz);
  CheckInGroup(m_grpVert, c.AlignVert);
  m_tbCopyrightOpacity->setValue(c.Opacity);
  m_chkCopyrightInterval->setChecked(c.ShowBetweenIntervals);
  m_seCopyrightInterval->setValue(c.Interval);
  m_seCopyrightDuration->setValue(c.Duration);
  m_seCopyrightMargin->setValue(c.Margin);
  UpdateCopyrightEnabling();
  // The swatch shows m_fontColor, the value StoreToProject writes back as the message colour.
  findChild<QToolButton*>(QStringLiteral("btnCopyrightColor"))->setIcon(ColorSwatch(m_fontColor, QSize(16, 16)));

  // Text Labels.
  for (int i = 0; i < m_captionEdits.size(); ++i) m_captionEdits.at(i)->setText(player.Captions.*CaptionRows[i].field);
}

void TfrmProjectOptions::StoreToProject(TvpProject& project) {
  TvpPlayer& player = project.Player;
  TvpSettings& s = player.Settings;
  // Main first.
  s.Text.Title = m_edTextTitle->text();
  s.Text.Author = m_edTextAuthor->text();
  // checkedId is -1 when no button is checked, and the stored value then stays as it was. The same
  // holds for both alignments below.
  if (m_grpPlayMode->checkedId() >= 0) s.Play.PlayMode = m_grpPlayMode->checkedId();
  s.Play.IsAutoPlay = IsYes(m_grpAutoPlay);
  s.Play.IsLoop = IsYes(m_grpLoop);
  s.Sound.Volume = m_trkSoundVolume->value();
  s.Sound.IsMute = IsYes(m_grpMute);

  // Then the skin, on every OK; a failure here leaves the other pages to be stored.
  try {
    // ApplySkin gets the section's index, and TemplateIndex follows only when Items returns
    // something for that index. Any std::exception is swallowed so the remaining pages are still
    // stored. The appearance fields are written after this, so whatever ApplySkin put into them is
    // replaced by the dialog's values.
    ApplySkin(project, SkinIndex());
    if (project.Templates.Items(SkinIndex())) project.TemplateIndex = SkinIndex();
  } catch (const std::exception&) {
  }

  // Appearance.
  for (TvpWidthHeight& copy : m_sizeCopies) FinishSizeCopy(copy);
  // FinishSizeCopy has run on both copies just above, before they are assigned back into the
  // project.
  s.Size.Width.Assign(&m_sizeCopies[0]);
  s.Size.Height.Assign(&m_sizeCopies[1]);
  for (int i = 0; i < 4; ++i) {
    TvpColor& color = player.Style.Colors[size_t(i)];
    color.Value = m_cpbColor[size_t(i)]->Color();
    color.Opacity = m_tbColorOpacity[size_t(i)]->value();
  }
  player.Style.WModeTransparent = m_chkTransparent->isChecked();
  s.Display.ResizeVideo = m_chkVideoResize->isChecked();
  // checkedId is -1 if no time radio is checked; StoreTimeDisplay receives it as it is.
  StoreTimeDisplay(s.Display, m_grpTime->checkedId());
  s.Display.ShowFullScreen = m_chkShowFullScreen->isChecked();
  s.Display.ShowClickToPlay = m_chkShowClickToPlay->isChecked();
  s.Display.ShowCurrentVideoDesc = m_chkShowCurrentVideoDesc->isChecked();

  // Copyright Labels.
  TvpCopyright& c = s.Copyright;
  TvpCopyrightMessage& font = player.Style.CopyrightMessage;
  c.Enable = m_chkCopyrightEnable->isChecked();
  c.Message = m_edCopyrightMessage->text();
  font.Face = m_fontFace;
  font.Size = m_fontSize;
  font.Color = m_fontColor;
  font.Bold = m_miBold->isChecked();
  font.Italic = m_miItalic->isChecked();
  font.Underline = m_miUnderline->isChecked();
  c.Url = m_edCopyrightUrl->text();
  // The logo is touched only after Browse or Delete in this showing. StoreLogo then gets the shown
  // name and the full source path, both empty after Delete. Otherwise the project's Logo stays as
  // loaded.
  if (m_logoChanged) StoreLogo(c, m_edCopyrightLogo->text(), m_pendingLogoSource, Folders().WorkingFolder);
  if (m_grpHorz->checkedId() >= 0) c.AlignHorz = m_grpHorz->checkedId();
  if (m_grpVert->checkedId() >= 0) c.AlignVert = m_grpVert->checkedId();
  c.Opacity = m_tbCopyrightOpacity->value();
  c.ShowBetweenIntervals = m_chkCopyrightInterval->isChecked();
  // Spin values are read from their text through SpinValue, clamped to each box's range.
  c.Interval = SpinValue(m_seCopyrightInterval);
  c.Duration = SpinValue(m_seCopyrightDuration);
  c.Margin = SpinValue(m_seCopyrightMargin);

  // Text Labels.
  for (int i = 0; i < m_captionEdits.size(); ++i) player.Captions.*CaptionRows[i].field = m_captionEdits.at(i)->text();
}

bool TfrmProjectOptions::Edit(TvpProject& project, bool fromColorButton, bool fromSize, Interaction* interaction,
                              QWidget* parent) {
  // The dialog lives on the stack, and any interaction it created lives and dies with it.
  // SetTemplates comes before LoadFromProject, since loading reads the skin section. The project
  // is written only when the dialog is accepted, so Cancel or closing leaves it unchanged.
  TfrmProjectOptions dialog(interaction, parent);
  dialog.SetOpenedForSize(fromColorButton || fromSize);
  dialog.SetTemplates(&project.Templates, project.TemplateIndex);
  dialog.LoadFromProject(project);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.StoreToProject(project);
  return true;
}

// --- player size ---------------------------------------------------------------------------------

void TfrmProjectOptions::SizeUnitChanged(int which) {
  // which is 0 for the width and 1 for the height. The edit is refilled from the copy in the new
  // unit under a blocker, so that text change does not reach SizeEdited.
  TvpWidthHeight& copy = m_sizeCopies[size_t(which)];
  copy.SizeUnit = m_cbSize[size_t(which)]->currentIndex() == 1 ? TvpWidthHeight::Percent : TvpWidthHeight::Pixels;
  const QSignalBlocker blocker(m_edSize[size_t(which)]);
  m_edSize[size_t(which)]->setText(SizeEditText(copy));
}

void TfrmProjectOptions::SizeEdited(int which) {
  TvpWidthHeight& copy = m_sizeCopies[size_t(which)];
  QLineEdit* edit = m_edSize[size_t(which)];
  // Text that ParseSizeEdit rejects, such as pasted letters, is replaced by the copy's previous
  // text, selected, and answered with a beep. The blocker keeps that restore from re-entering this
  // method. An accepted number goes into the copy in its current unit.
  const std::optional<int> value = ParseSizeEdit(edit->text());
  if (!value) {
    const QSignalBlocker blocker(edit);
    edit->setText(SizeEditText(copy));
    edit->selectAll();
    QApplication::beep();
    return;
  }
  SetSizeValue(copy, copy.SizeUnit, *value);
}

void TfrmProjectOptions::OriginalSize() {
  // Both pixel values come from the player's native size and both combos switch to Pixels. Each
  // combo is blocked, so SizeUnitChanged runs once, directly.
  m_sizeCopies[0].PixelValue = m_nativeWidth;
  m_sizeCopies[1].PixelValue = m_nativeHeight;
  for (int i = 0; i < 2; ++i) {
    const QSignalBlocker blocker(m_cbSize[size_t(i)]);
    m_cbSize[size_t(i)]->setCurrentIndex(0);
    SizeUnitChanged(i);
  }
}

void TfrmProjectOptions::FullSize() {
  for (int i = 0; i < 2; ++i) {
    // Both dimensions become 100 in percent, shown through the same blocked switch as
    // OriginalSize.
    m_sizeCopies[size_t(i)].PercentValue = 100;
    const QSignalBlocker blocker(m_cbSize[size_t(i)]);
    m_cbSize[size_t(i)]->setCurrentIndex(1);
    SizeUnitChanged(i);
  }
}

bool TfrmProjectOptions::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses in the two size edits are filtered; every other event goes to the base class.
  if ((watched == m_edSize[0] || watched == m_edSize[1]) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Digits and control keys only; shortcuts such as Ctrl+V pass to the edit's own checks.
    const bool printable = !text.isEmpty() && text.at(0).isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Examples: "7" passes, while "a" or "-" beeps and is eaten. Backspace, Delete and the arrows
    // carry no printable text and pass. Ctrl+V passes, and the pasted text then meets
    // ParseSizeEdit in SizeEdited. Printable text longer than one character is eaten.
    if (printable && !(text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9')) {
      QApplication::beep();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// --- appearance and copyright enabling -----------------------------------------------------------

void TfrmProjectOptions::UpdateResizeIllustration() {
  // Exactly one of the two pictures is visible: the one matching the box.
  m_imgResizeOn->setVisible(m_chkVideoResize->isChecked());
  m_imgResizeOff->setVisible(!m_chkVideoResize->isChecked());
}

void TfrmProjectOptions::UpdateCopyrightEnabling() {
  const bool enabled = m_chkCopyrightEnable->isChecked();
  for (QWidget* w : m_copyrightControls) w->setEnabled(enabled);
  // The interval box's isEnabled is false once the enable box has switched the page off, so the
  // interval controls go off even if Show between intervals is checked. Example: with Enable on
  // and the interval box off, everything except the six interval widgets is enabled.
  const bool intervalsOn = m_chkCopyrightInterval->isEnabled() && m_chkCopyrightInterval->isChecked();
  for (QWidget* w : m_intervalControls) w->setEnabled(intervalsOn);
}

void TfrmProjectOptions::ChooseMessageFont() {
  bool ok = false;
  // Starts from the stored face and size; only those members change, never the message edit.
  const QFont font = QFontDialog::getFont(&ok, QFont(m_fontFace, m_fontSize), this,
                                          S("strProjectOptionsFontCaption", "Font"),
                                          QFontDialog::DontUseNativeDialog);
  if (!ok) return;
  m_fontFace = font.family();
  // pointSize is -1 for a font given in pixels, and the old size is kept then.
  if (font.pointSize() > 0) m_fontSize = font.pointSize();
}

void TfrmProjectOptions::ChooseMessageColor() {
  const std::optional<QColor> color = AskColor(this, m_fontColor);
  if (!color) return;
  m_fontColor = *color;
  // The swatch is refreshed here just as LoadFromProject sets it.
  findChild<QToolButton*>(QStringLiteral("btnCopyrightColor"))->setIcon(ColorSwatch(m_fontColor, QSize(16, 16)));
}

// --- logo ----------------------------------------------------------------------------------------

std::optional<QString> TfrmProjectOptions::ChooseLogoFile() {
  // With the dialog's own interaction, TLogoFileDialog refuses a clashing name while it is still
  // open.
  if (m_ownInteraction) {
    TLogoFileDialog dialog(this, m_currentLogo);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
  }
  // Through an interaction the chooser closes before the check: ask again until the name is
  // free or the user gives up, as the picture dialog staying open would.
  for (;;) {
    const std::optional<QString> path =
        m_interaction->ChooseOpenFile(S("strLogoDialogCaption", "Logo Image"), DocumentsFolder(), LogoFilter);
    // Returns at once on cancel (nullopt) or on a free name. A clashing name shows the error and
    // opens the chooser again, from the documents folder each time.
    if (!path || !LogoNameClashes(*path, m_currentLogo, Folders().WorkingFolder)) return path;
    m_interaction->ShowError(FormatText(
        M("msgFileAlredyExistsRenameIt",
          "File \"%s\" already exists in project folder. Please, rename it before or choose another one."),
        {QFileInfo(*path).fileName()}));
  }
}

void TfrmProjectOptions::BrowseLogo() {
  const std::optional<QString> path = ChooseLogoFile();
  if (!path) return;
  // The edit shows only the file name; the full path waits in m_pendingLogoSource until
  // StoreToProject hands both to StoreLogo.
  m_edCopyrightLogo->setText(QFileInfo(*path).fileName());
  m_pendingLogoSource = *path;
  m_logoChanged = true;
}

void TfrmProjectOptions::DeleteLogo() {
  // Clearing the edit and marking the logo changed makes StoreToProject pass an empty name and an
  // empty source to StoreLogo.
  m_edCopyrightLogo->clear();
  m_pendingLogoSource.clear();
  m_logoChanged = true;
}

// --- text labels ---------------------------------------------------------------------------------

void TfrmProjectOptions::ClearAllHints() {
  // Only the twelve rows flagged as hints are cleared, and the other captions keep their text.
  // Nothing reaches the project before OK.
  if (!m_interaction->AskOkCancel(M("msgProjectSettingsClearHintsConfirm",
                                    "This will clear all mouse-over hint captions.\r\nContinue?")))
    return;
  for (int i = 0; i < m_captionEdits.size(); ++i)
    if (CaptionRows[i].hint) m_captionEdits.at(i)->clear();
}

void TfrmProjectOptions::RestoreDefaultHints() {
  if (!m_interaction->AskOkCancel(M("msgProjectSettingsRestDefsHintsConfirm",
                                    "This will restore all captions to default setting.\r\nContinue?")))
    return;
  // A default-constructed TvpCaptions supplies the defaults. Only the hint rows are refilled from
  // it; the other captions keep their current text.
  const TvpCaptions defaults;
  for (int i = 0; i < m_captionEdits.size(); ++i)
    if (CaptionRows[i].hint) m_captionEdits.at(i)->setText(defaults.*CaptionRows[i].field);
}

}  // namespace brivo::ui
