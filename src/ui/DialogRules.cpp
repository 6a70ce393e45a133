/*
 * Holds the dialogs' rules as plain functions and one small class. TSkinPager keeps the gallery's
 * count, selection, page and first page label in step as the user pages and picks. The size
 * helpers map an edit's text to the pixel or percent value of a size and back, with -1 for an
 * empty edit. The time-display helpers turn three flags into one option and back. The logo helpers
 * keep the working folder's logo file in line with the project, and a last check decides whether a
 * project path may be opened.
 */
#include "ui/DialogRules.h"

#include "app/AppFolders.h"
#include "app/Identity.h"
#include "core/Helpers.h"
#include "model/Player.h"
#include "model/Templates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace brivo::ui {

// --- skin gallery ------------------------------------------------------------------------------

void TSkinPager::Reset(int count, int selected) {
  m_count = std::max(0, count);
  // A selection outside 0..count-1 becomes -1, so Reset(5, 7) leaves nothing selected and shows
  // page 0.
  m_selected = selected >= 0 && selected < m_count ? selected : -1;
  m_page = PageOf(m_selected);
  // Page labels come in rows of four: the row for page 5 starts at label 4.
  m_firstLabel = FirstLabelFor(m_page);
}

int TSkinPager::PageOf(int index) const {
  if (index < 0 || index >= m_count) return 0;
  return index / SkinsPerPage;
}

int TSkinPager::SlotTemplate(int slot) const {
  if (slot < 0 || slot >= SkinsPerPage) return -1;
  const int t = SkinsPerPage * m_page + slot;
  // With 6 skins on page 1, slots 0 and 1 show templates 4 and 5, and slots 2 and 3 are empty.
  return t < m_count ? t : -1;
}

// Nothing selected stays nothing selected: moving "no skin" by a page would pick a skin of
// another page than the one shown.
void TSkinPager::MoveSelection(int by) {
  if (m_selected < 0) return;
  // The new index is clamped to the last skin. With 6 skins, NextPage from selection 3 gives 7,
  // which becomes 5.
  m_selected = std::clamp(m_selected + by, 0, std::max(0, m_count - 1));
}

void TSkinPager::PrevPage() {
  if (!CanPrevPage()) return;
  --m_page;
  m_firstLabel = FirstLabelFor(m_page);
  MoveSelection(-SkinsPerPage);
}

void TSkinPager::NextPage() {
  if (!CanNextPage()) return;
  ++m_page;
  m_firstLabel = FirstLabelFor(m_page);
  MoveSelection(SkinsPerPage);
}

void TSkinPager::GoToPage(int page) {
  if (page < 0 || page >= PageCount()) return;
  // Going from page 0 to page 2 moves the selection by eight, clamped to the last skin; the label
  // row is not moved here.
  MoveSelection(SkinsPerPage * (page - m_page));
  m_page = page;
}

void TSkinPager::SelectSlot(int slot) {
  const int t = SlotTemplate(slot);
  // A click on an empty slot keeps the current selection.
  if (t >= 0) m_selected = t;
}

bool TSkinPager::PrevSkin() {
  if (!CanPrevSkin()) return false;
  --m_selected;
  // A step that stays on the shown page returns false, so the caller redraws only the selection.
  // Crossing to another page also moves the page and its label row and returns true.
  if (PageOf(m_selected) == m_page) return false;
  m_page = PageOf(m_selected);
  m_firstLabel = FirstLabelFor(m_page);
  return true;
}

bool TSkinPager::NextSkin() {
  if (!CanNextSkin()) return false;
  ++m_selected;
  if (PageOf(m_selected) == m_page) return false;
  m_page = PageOf(m_selected);
  m_firstLabel = FirstLabelFor(m_page);
  return true;
}

// --- player size edits -----------------------------------------------------------------------

std::optional<int> ParseSizeEdit(const QString& text) {
  // -1 marks an empty edit, which is not the same as an entered 0; FinishSizeCopy turns it into 0
  // later. Base 10 reads "08" as 8.
  if (text.isEmpty()) return -1;
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

int SizeValueOf(const TvpWidthHeight& size, int unit) {
  // Any unit other than Percent reads the pixel value.
  return unit == TvpWidthHeight::Percent ? size.PercentValue : size.PixelValue;
}

void SetSizeValue(TvpWidthHeight& size, int unit, int value) {
  (unit == TvpWidthHeight::Percent ? size.PercentValue : size.PixelValue) = value;
}

QString SizeEditText(const TvpWidthHeight& size) {
  const int value = SizeValueOf(size, size.SizeUnit);
  return value < 0 ? QString() : QString::number(value);
}

void FinishSizeCopy(TvpWidthHeight& size) {
  // Only the unit in use is changed; a -1 in the other unit stays.
  if (SizeValueOf(size, size.SizeUnit) < 0) SetSizeValue(size, size.SizeUnit, 0);
}

// --- time display ------------------------------------------------------------------------------

int TimeDisplayOption(const TvpDisplay& display) {
  const bool e = display.ShowElapseTime, r = display.ShowRemainTime, t = display.ShowTotalTime;
  // The rows follow the TTimeDisplay order, and a later true row wins. Elapsed and total on makes
  // rows 0 and 2 true, giving 2 (TimeElapsedTotal). With only total on, no row holds and the
  // result is TimeNoOption.
  const bool rows[] = {e, r, e && t, r && t, !e && !r && !t};
  int option = TimeNoOption;
  for (int i = 0; i < 5; ++i)
    if (rows[i]) option = i;
  return option;
}

void StoreTimeDisplay(TvpDisplay& display, int option) {
  // TimeNone and TimeNoOption match none of the three tests, so every flag is cleared.
  display.ShowElapseTime = option == TimeElapsed || option == TimeElapsedTotal;
  display.ShowRemainTime = option == TimeRemaining || option == TimeRemainingTotal;
  display.ShowTotalTime = option == TimeElapsedTotal || option == TimeRemainingTotal;
}

// --- copyright logo ----------------------------------------------------------------------------

bool LogoNameClashes(const QString& chosenPath, const QString& currentLogo, const QString& workingFolder) {
  const QString name = QFileInfo(chosenPath).fileName();
  // No file of that name in the working folder means no clash.
  if (!QFileInfo::exists(WithSlash(workingFolder) + name)) return false;
  // A file of that name that is itself the current logo is not counted as a clash.
  return !SamePath(name, currentLogo);
}

QString LogoFileInFolder(const QString& logo, const QString& workingFolder) {
  if (logo.trimmed().isEmpty()) return {};
  // The name comes from a project file: it must not reach a file outside the folder.
  const QString folder = QDir::cleanPath(QFileInfo(workingFolder).absoluteFilePath());
  const QString local = QString(logo).replace(u'\\', u'/');
  // Absolute names are refused outright.
  if (QDir::isAbsolutePath(local)) return {};
  const QString path = QDir::cleanPath(folder + u'/' + local);
  // After cleanPath, "../x.png" leads out of the folder and fails this prefix test. The trailing
  // "/" also keeps a sibling such as "work2" from passing for "work".
  if (!path.startsWith(folder + u'/')) return {};
  return QFileInfo(path).isFile() ? path : QString();
}

void StoreLogo(TvpCopyright& copyright, const QString& logoText, const QString& pendingSource,
               const QString& workingFolder) {
  const QString old = LogoFileInFolder(copyright.Logo, workingFolder);
  const bool sameFile = !old.isEmpty() && !pendingSource.isEmpty() &&
                        QFileInfo(old).canonicalFilePath() == QFileInfo(pendingSource).canonicalFilePath();
  if (sameFile) {
    copyright.Logo = logoText;
    return;
  }
  // A logo whose file is gone is emptied as well: a deleted logo must not stay named.
  if (old.isEmpty() || QFile::remove(old)) copyright.Logo.clear();
  if (!pendingSource.isEmpty() && QFileInfo(pendingSource).isFile()) {
    const QString target = WithSlash(workingFolder) + QFileInfo(pendingSource).fileName();
    // A failed copy leaves Logo as the removal step left it.
    if (CopyFileOver(pendingSource, target)) copyright.Logo = logoText;
  }
}

// --- start wizard ------------------------------------------------------------------------------

bool CanOpenProjectPath(const QString& text) {
  const QFileInfo info(text);
  // isFile is false for folders and missing paths, so a folder whose name ends in the extension is
  // refused too.
  return !text.isEmpty() && info.isFile() && text.endsWith(ProjectFileExtension, Qt::CaseInsensitive);
}

}  // namespace brivo::ui
