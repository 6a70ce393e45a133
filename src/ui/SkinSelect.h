#pragma once

#include "ui/DialogRules.h"

#include <QDialog>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace brivo {
class TvpTemplateList;
}

namespace brivo::ui {

class TClickLabel;

// "Select Your Player Skin": the installed skins four to a page, with a large preview of the
// selected one. The caller sets the list and the selection, shows it modally and reads
// Selected() after OK.
class TfrmSkinSelect : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSkinSelect(QWidget* parent = nullptr);

  void SetTemplates(const TvpTemplateList* templates) { m_templates = templates; }
  void SetSelected(int index) { m_selected = index; }
  int Selected() const { return m_pager.Selected(); }
  const TSkinPager& Pager() const { return m_pager; }

  // Shows the gallery modally over the list; the chosen index, or nothing on Cancel.
  static std::optional<int> Choose(QWidget* parent, const TvpTemplateList& templates, int index);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowGallery();
  void RefreshLabels();
  void RefreshSlots();
  void RefreshHighlights();
  void RefreshPreview();
  void UpdateNavigation();
  // Runs a page step with the window disabled, then refreshes what it changed.
  void Step(const std::function<bool()>& step, bool alwaysRefreshPage);

  const TvpTemplateList* m_templates = nullptr;
  int m_selected = -1;
  TSkinPager m_pager;
  std::array<QFrame*, TSkinPager::SkinsPerPage> m_slots{};
  std::array<QLabel*, TSkinPager::SkinsPerPage> m_slotPictures{};
  std::array<TClickLabel*, TSkinPager::LabelsPerRow> m_pageLabels{};
  QToolButton* m_btnPagePrev = nullptr;
  QToolButton* m_btnPageNext = nullptr;
  QLabel* m_imgPreview = nullptr;
  QLabel* m_lblPreviewId = nullptr;
  QToolButton* m_btnSkinPrev = nullptr;
  QToolButton* m_btnSkinNext = nullptr;
  QPushButton* m_btnOK = nullptr;
};

// The "Player Skin" section of the settings dialog and the project wizard: the small preview
// of the skin at the index, its id, "Prev", "Next" and "Skin Gallery". Without a list (or
// without a skin in use) everything is empty and disabled.
class TSkinSection : public QWidget {
  Q_OBJECT
 public:
  // iconsOnly: "Prev" and "Next" show arrows with the captions as tooltips.
  explicit TSkinSection(bool iconsOnly, QWidget* parent = nullptr);

  void SetTemplates(const TvpTemplateList* templates, int index);
  int Index() const { return m_index; }
  void Refresh();

 signals:
  // After every refresh: the index may have changed.
  void Refreshed(int index);

 private:
  void StepIndex(int by);
  void OpenGallery();

  const TvpTemplateList* m_templates = nullptr;
  int m_index = -1;
  TClickLabel* m_imgSkin = nullptr;
  QLabel* m_lblSkinId = nullptr;
  QToolButton* m_btnPrev = nullptr;
  QToolButton* m_btnNext = nullptr;
  QPushButton* m_btnGallery = nullptr;
};

// The small preview of a skin scaled into a box, or a null picture when the file is missing.
QPixmap SkinPicture(const QString& file, const QSize& box);

}  // namespace brivo::ui
