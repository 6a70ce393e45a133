#pragma once

#include "model/Player.h"

#include <QDialog>
#include <array>
#include <memory>
#include <optional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace brivo {
class Interaction;
class TvpProject;
class TvpTemplateList;
}  // namespace brivo

namespace brivo::ui {

class TClickLabel;
class TColorButton;
class TSkinSection;

// "Project Settings": every player setting of the open project on four pages. Loaded from
// the project before it is shown; nothing reaches the project before StoreToProject, which
// the caller runs on OK only.
class TfrmProjectOptions : public QDialog {
  Q_OBJECT
 public:
  // interaction: questions, errors and the logo chooser; nullptr uses message boxes and the
  // platform's file dialog.
  explicit TfrmProjectOptions(Interaction* interaction = nullptr, QWidget* parent = nullptr);
  ~TfrmProjectOptions() override;

  // Opened from the "Color..." button or the player size value: the "Appearance" page comes
  // first, with the width selected.
  void SetOpenedForSize(bool forSize) { m_openedForSize = forSize; }
  // The project's template list and its skin index.
  void SetTemplates(const TvpTemplateList* templates, int skinIndex);
  int SkinIndex() const;

  void LoadFromProject(const TvpProject& project);
  void StoreToProject(TvpProject& project);

  // The whole round: create, load, show modally, store on OK. True when stored.
  static bool Edit(TvpProject& project, bool fromColorButton, bool fromSize, Interaction* interaction,
                   QWidget* parent);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* CreateMainPage();
  QWidget* CreateAppearancePage();
  QWidget* CreateCopyrightPage();
  QWidget* CreateTextLabelsPage();

  // Player size.
  void SizeUnitChanged(int which);
  void SizeEdited(int which);
  void OriginalSize();
  void FullSize();
  void UpdateCopyrightEnabling();
  void UpdateResizeIllustration();
  void BrowseLogo();
  std::optional<QString> ChooseLogoFile();
  void DeleteLogo();
  void ChooseMessageFont();
  void ChooseMessageColor();
  void ClearAllHints();
  void RestoreDefaultHints();

  std::unique_ptr<Interaction> m_ownInteraction;
  Interaction* m_interaction = nullptr;
  bool m_openedForSize = false;
  const TvpTemplateList* m_templates = nullptr;

  // Working copies of the player size (a negative value stands for an empty edit) and the
  // player's native size.
  std::array<TvpWidthHeight, 2> m_sizeCopies;
  int m_nativeWidth = 0;
  int m_nativeHeight = 0;
  // The copyright font and colour as the dialogs left them.
  QString m_fontFace;
  int m_fontSize = 12;
  QColor m_fontColor;
  // The logo: the project's when loaded, a picture chosen here, whether either changed.
  QString m_currentLogo;
  QString m_pendingLogoSource;
  bool m_logoChanged = false;

  QTabWidget* m_pages = nullptr;
  // Main.
  QLineEdit* m_edTextTitle = nullptr;
  QLineEdit* m_edTextAuthor = nullptr;
  QButtonGroup* m_grpPlayMode = nullptr;
  QButtonGroup* m_grpAutoPlay = nullptr;
  QButtonGroup* m_grpLoop = nullptr;
  QButtonGroup* m_grpMute = nullptr;
  QSlider* m_trkSoundVolume = nullptr;
  QLabel* m_lblSoundVolume = nullptr;
  TSkinSection* m_skin = nullptr;
  // Appearance.
  std::array<QLineEdit*, 2> m_edSize{};
  std::array<QComboBox*, 2> m_cbSize{};
  std::array<TColorButton*, 4> m_cpbColor{};
  std::array<QSlider*, 4> m_tbColorOpacity{};
  std::array<QLabel*, 4> m_lblColorOpacity{};
  QCheckBox* m_chkTransparent = nullptr;
  QCheckBox* m_chkVideoResize = nullptr;
  TClickLabel* m_imgResizeOn = nullptr;
  TClickLabel* m_imgResizeOff = nullptr;
  QButtonGroup* m_grpTime = nullptr;
  QCheckBox* m_chkShowFullScreen = nullptr;
  QCheckBox* m_chkShowClickToPlay = nullptr;
  QCheckBox* m_chkShowCurrentVideoDesc = nullptr;
  // Copyright Labels.
  QCheckBox* m_chkCopyrightEnable = nullptr;
  QLineEdit* m_edCopyrightMessage = nullptr;
  QAction* m_miBold = nullptr;
  QAction* m_miItalic = nullptr;
  QAction* m_miUnderline = nullptr;
  QLineEdit* m_edCopyrightUrl = nullptr;
  QLineEdit* m_edCopyrightLogo = nullptr;
  QButtonGroup* m_grpHorz = nullptr;
  QButtonGroup* m_grpVert = nullptr;
  QSlider* m_tbCopyrightOpacity = nullptr;
  QLabel* m_lblCopyrightOpacity = nullptr;
  QCheckBox* m_chkCopyrightInterval = nullptr;
  QSpinBox* m_seCopyrightInterval = nullptr;
  QSpinBox* m_seCopyrightDuration = nullptr;
  QSpinBox* m_seCopyrightMargin = nullptr;
  QList<QWidget*> m_copyrightControls;  // all but the enable check box
  QList<QWidget*> m_intervalControls;   // the two spin edits and their four labels
  // Text Labels: the 23 caption edits in table order.
  QList<QLineEdit*> m_captionEdits;
};

}  // namespace brivo::ui
