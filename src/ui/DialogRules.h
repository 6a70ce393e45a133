#pragma once

// The rules the settings dialogs, the skin gallery and the start wizard follow, free of
// widgets so that tests call them directly; the dialogs only bind them to controls.

#include <QString>
#include <optional>

namespace brivo {
class TvpCopyright;
class TvpDisplay;
class TvpWidthHeight;
}  // namespace brivo

namespace brivo::ui {

// --- skin gallery ------------------------------------------------------------------------------

// Which skins the gallery shows, four to a page, and which one is selected.
class TSkinPager {
 public:
  static constexpr int SkinsPerPage = 4;
  static constexpr int LabelsPerRow = 4;

  // Showing the gallery: the page of the selected skin (the first page when none is).
  void Reset(int count, int selected);

  int Count() const { return m_count; }
  int Selected() const { return m_selected; }
  int CurrentPage() const { return m_page; }
  int FirstPageLabel() const { return m_firstLabel; }
  int PageCount() const { return m_count / SkinsPerPage + (m_count % SkinsPerPage ? 1 : 0); }
  // 0 for an index outside the list.
  int PageOf(int index) const;
  static int FirstLabelFor(int page) { return page / LabelsPerRow * LabelsPerRow; }

  // The template a slot (0..3) of the current page shows, -1 for an empty slot.
  int SlotTemplate(int slot) const;
  // The 0-based page a page label (0..3) stands for; labels past the last page are hidden.
  int LabelPage(int label) const { return m_firstLabel + label; }
  bool LabelVisible(int label) const { return LabelPage(label) < PageCount(); }
  bool LabelIsCurrent(int label) const { return LabelPage(label) == m_page; }

  bool CanPrevPage() const { return m_page > 0; }
  bool CanNextPage() const { return m_page < PageCount() - 1; }
  bool CanPrevSkin() const { return m_selected > 0; }
  bool CanNextSkin() const { return m_selected < m_count - 1; }
  bool CanAccept() const { return m_selected != -1; }

  // "<" and ">": the selection keeps its slot where the new page has one, else the last skin.
  void PrevPage();
  void NextPage();
  // A page-number label.
  void GoToPage(int page);
  // A click on a filled slot.
  void SelectSlot(int slot);
  // The two arrows under the preview; true when the current page changed with the selection.
  bool PrevSkin();
  bool NextSkin();

 private:
  void MoveSelection(int by);
  int m_count = 0;
  int m_selected = -1;
  int m_page = 0;
  int m_firstLabel = 0;
};

// --- player size edits -----------------------------------------------------------------------

// The value for a size edit's text: -1 for an empty edit; nothing when the text is not a
// 32-bit number (the edit then goes back to its previous text).
std::optional<int> ParseSizeEdit(const QString& text);
// The value of the unit (0 pixels, 1 percent) and the text an edit shows for it (empty for a
// negative value).
int SizeValueOf(const TvpWidthHeight& size, int unit);
void SetSizeValue(TvpWidthHeight& size, int unit, int value);
QString SizeEditText(const TvpWidthHeight& size);
// Before a working copy is stored: an empty edit in the unit in use becomes 0.
void FinishSizeCopy(TvpWidthHeight& size);

// --- time display ------------------------------------------------------------------------------

enum TTimeDisplay : int {
  TimeElapsed = 0,
  TimeRemaining = 1,
  TimeElapsedTotal = 2,
  TimeRemainingTotal = 3,
  TimeNone = 4,
  TimeNoOption = -1  // flags no option stands for: only the total time
};
// The option a display loads into: the last of the five rows, in their order, whose
// condition holds.
int TimeDisplayOption(const TvpDisplay& display);
// Sets the three time flags from an option; TimeNoOption turns all three off.
void StoreTimeDisplay(TvpDisplay& display, int option);

// --- copyright logo ----------------------------------------------------------------------------

// Whether a chosen picture may not be copied into the working folder: a file of its name is
// there already and is not the current logo (names compared without letter case).
bool LogoNameClashes(const QString& chosenPath, const QString& currentLogo, const QString& workingFolder);
// The file a project's logo names inside the working folder, or empty when it names nothing
// there (also when the name would lead out of the folder).
QString LogoFileInFolder(const QString& logo, const QString& workingFolder);
// Stores a changed logo: the old file goes from the working folder (Logo emptied when it did),
// the picture chosen in the dialog is copied in under its own name (Logo becomes logoText when
// that worked).
void StoreLogo(TvpCopyright& copyright, const QString& logoText, const QString& pendingSource,
               const QString& workingFolder);

// --- start wizard ------------------------------------------------------------------------------

// "Open" is offered only for an existing file with the project extension, in any letter case.
bool CanOpenProjectPath(const QString& text);

}  // namespace brivo::ui
