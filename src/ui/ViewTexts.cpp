/*
 * Turns model data into display strings. FormatValues is a small printf-style formatter that fills
 * translated patterns with values. On top of it sit the table cell texts, the column titles, the
 * size and summary texts, and the status bar texts. ComputeActionStates derives which actions are
 * enabled from a snapshot of the window state. Cell lists and title lists must stay in the same
 * column order, and ArchiveColumnTitles is the playlist list with two entries removed.
 */
#include "ui/ViewTexts.h"

#include "app/Localization.h"
#include "core/Helpers.h"
#include "model/Player.h"
#include "model/VideoList.h"

#include <algorithm>

namespace brivo::ui {

QString FormatValues(const QString& format, const QList<QVariant>& args) {
  QString out;
  out.reserve(format.size() + 16);
  qsizetype next = 0;
  // Arguments are consumed in order, one per recognised placeholder. Once they run out, each
  // further placeholder gets an invalid QVariant.
  auto arg = [&]() -> QVariant { return next < args.size() ? args.at(next++) : QVariant(); };
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    // A '%' that is the last character is copied as it stands.
    if (c != u'%' || i + 1 >= format.size()) {
      out += c;
      continue;
    }
    if (format.at(i + 1) == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    // %[0][width][.precision](s|d|f); anything else is copied as it stands.
    qsizetype j = i + 1;
    bool zeroPad = false;
    if (j < format.size() && format.at(j) == u'0') {
      zeroPad = true;
      ++j;
    }
    int width = 0, precision = -1;
    // Widths and precisions are capped, however many digits a translation carries.
    while (j < format.size() && format.at(j).isDigit()) width = std::min(width * 10 + format.at(j++).digitValue(), 100);
    if (j < format.size() && format.at(j) == u'.') {
      precision = 0;
      ++j;
      while (j < format.size() && format.at(j).isDigit())
        precision = std::min(precision * 10 + format.at(j++).digitValue(), 20);
    }
    // A specification cut off by the end of the string, such as "%5", is copied verbatim from the
    // '%' onward, and formatting stops.
    if (j >= format.size()) {
      out += format.mid(i);
      break;
    }
    const QChar kind = format.at(j);
    // Only the '%' is copied here, and no argument is consumed. The loop then copies the following
    // characters one by one, so "%x" comes out unchanged.
    if (kind != u's' && kind != u'd' && kind != u'f') {
      out += c;
      continue;
    }
    // A placeholder beyond the arguments reads as nothing.
    const QVariant value = arg();
    QString piece;
    if (!value.isValid()) piece.clear();
    else if (kind == u's') piece = value.toString();
    else if (kind == u'd') piece = QString::number(value.toLongLong());
    else piece = QString::number(value.toDouble(), 'f', precision < 0 ? 6 : precision);
    // Padding always goes on the left, and strings are never padded with zeros. A piece longer
    // than the width is not cut.
    const QChar pad = zeroPad && kind != u's' ? u'0' : u' ';
    if (piece.size() < width) piece = QString(width - piece.size(), pad) + piece;
    out += piece;
    // Setting i to j makes the loop's ++i resume after the kind character.
    i = j;
  }
  return out;
}

namespace {
QString SizeText(qint64 bytes) {
  // Bytes are divided by 1024*1024, so 1572864 bytes gives "1.5 MB".
  return FormatValues(QStringLiteral("%0.1f MB"), {double(bytes) / 1048576.0});
}

QString FileNamePart(const QString& url) {
  // The cut is after the last slash or backslash, so "C:\v\a.flv" gives "a.flv". With neither
  // character present, both searches return -1 and the whole string is kept.
  const qsizetype cut = std::max(url.lastIndexOf(u'/'), url.lastIndexOf(u'\\'));
  return url.mid(cut + 1);
}

QString DateText(const QDateTime& date) { return date.isValid() ? FormatDate(date.date()) : QString(); }
}  // namespace

// The nine texts follow the order of PlaylistColumnTitles. A remote item shows its whole Url, and
// a local item shows only the file name.
QStringList PlaylistCellTexts(const TvpVideoItem& item) {
  return {QString::number(item.Id),
          item.Title,
          item.Comment,
          FormatDuration(item.Time),
          SizeText(item.Size),
          item.VideoRemote ? item.Url : FileNamePart(item.Url),
          DateText(item.AddDate),
          QString::number(item.Width),
          QString::number(item.Height)};
}

// The seven texts follow the order of ArchiveColumnTitles. The file name part is taken here even
// for remote items.
QStringList ArchiveCellTexts(const TvpVideoItem& item) {
  return {item.Title,
          item.Comment,
          FormatDuration(item.Time),
          SizeText(item.Size),
          FileNamePart(item.Url),
          QString::number(item.Width),
          QString::number(item.Height)};
}

QStringList PlaylistColumnTitles() {
  return {Str(QStringLiteral("strColumnNo"), QStringLiteral("No.")),
          Str(QStringLiteral("strColumnTitle"), QStringLiteral("Title")),
          Str(QStringLiteral("strColumnComments"), QStringLiteral("Comments")),
          Str(QStringLiteral("strColumnLength"), QStringLiteral("Length")),
          Str(QStringLiteral("strColumnSize"), QStringLiteral("Size")),
          Str(QStringLiteral("strColumnFilename"), QStringLiteral("Filename")),
          Str(QStringLiteral("strColumnDateAdded"), QStringLiteral("Date Added")),
          Str(QStringLiteral("strColumnWidth"), QStringLiteral("Width")),
          Str(QStringLiteral("strColumnHeight"), QStringLiteral("Height"))};
}

QStringList ArchiveColumnTitles() {
  QStringList titles = PlaylistColumnTitles();
  // Index 6 is removed first so that index 0 still names "No." afterwards. In the opposite order,
  // the second removal would take Width instead of Date Added.
  titles.removeAt(6);  // Date Added
  titles.removeAt(0);  // No.
  return titles;
}

QString PlayerSizeText(const TvpSize* size) {
  // "%%" prints one '%', so a percent value of 50 gives "50%". A null size gives "0 x 0".
  const QString pixels = Str(QStringLiteral("strProjectSizeStrPixels"), QStringLiteral("%dpixels"));
  const QString percent = Str(QStringLiteral("strProjectSizeStrPercent"), QStringLiteral("%d%%"));
  const QString format = Str(QStringLiteral("strProjectSizeStrFormat"), QStringLiteral("%s x %s"));
  auto dimension = [&](const TvpWidthHeight& value) {
    return value.SizeUnit == TvpWidthHeight::Pixels ? FormatValues(pixels, {value.PixelValue})
                                                     : FormatValues(percent, {value.PercentValue});
  };
  if (!size) return FormatValues(format, {QStringLiteral("0"), QStringLiteral("0")});
  return FormatValues(format, {dimension(size->Width), dimension(size->Height)});
}

QString ProjectSummaryText(const TvpVideoList* videos) {
  const QString format = Str(QStringLiteral("strProjectSummaryStrFormat"),
                             QStringLiteral("Total %d Videos, %0.1f MB, %d min %d sec"));
  // A null list gives zeros, for example "Total 0 Videos, 0.0 MB, 0 min 0 sec".
  const qint64 count = videos ? videos->Count() : 0;
  const qint64 bytes = videos ? videos->TotalSize() : 0;
  const qint64 seconds = videos ? videos->TotalTime() : 0;
  // Minutes are not capped at 59 here, so 125 seconds gives 2 min 5 sec and 3725 seconds gives 62
  // min 5 sec.
  return FormatValues(format, {count, double(bytes) / 1048576.0, seconds / 60, seconds % 60});
}

QString EditorStatusText(bool projectOpen, int selectedRows) {
  // The text is empty when no project is open or no rows are selected.
  if (!projectOpen || selectedRows <= 0) return {};
  return FormatValues(Str(QStringLiteral("strProjectStatusBarStrFormat"), QStringLiteral("%d items selected")),
                    {selectedRows});
}

QString ArchiveStatusText(const TvpVideoList& archive) {
  if (archive.Count() <= 0) return {};
  const qint64 seconds = archive.TotalTime();
  // Hours, minutes and seconds are split out, so 3725 seconds gives 1h2m5s.
  return FormatValues(Str(QStringLiteral("strArchiveStatusBarStrFormat"),
                        QStringLiteral("Total %d videos of %0.1fMB for %dh%dm%ds in Archive")),
                    {archive.Count(), double(archive.TotalSize()) / 1048576.0, seconds / 3600, (seconds / 60) % 60,
                     seconds % 60});
}

TActionStates ComputeActionStates(const TActionContext& c) {
  TActionStates s;
  const bool project = c.projectOpen;
  const bool editor = project && c.editorPage;
  // Any page that is not the editor counts as the archive page, even when no project is open.
  const bool archivePage = !c.editorPage;
  const bool playlistSelection = editor && !c.playlistSelected.isEmpty();
  s.PlaylistView = project;
  s.ArchiveView = true;
  s.FileNew = c.templateCount > 0;
  s.FileOpen = s.FileExit = true;
  s.FileOpenRecent = c.recentCount > 0;
  s.FileClose = s.FileSaveAs = s.FilePublish = s.UpdatePlayer = s.PreviewProject = project;
  s.FileSave = project && c.projectModified;
  s.SaveButton = s.FileSave || s.FileSaveAs;
  s.AddItem = s.AddFromArchive = s.ChangePlayerSkin = s.ProjectSettings = editor;
  s.AddToArchive = s.EditItem = s.DeleteItem = playlistSelection;
  // Without a playlist selection, MoveUp and MoveDown keep their TActionStates defaults. For
  // example, selected rows {0,3} of 5 give MoveUp false, because the smallest row is 0, and
  // MoveDown true, because 3 is below 4.
  if (playlistSelection) {
    const auto [first, last] = std::minmax_element(c.playlistSelected.begin(), c.playlistSelected.end());
    s.MoveUp = *first > 0;
    s.MoveDown = *last < c.playlistRows - 1;
  }
  s.VideoItemMenu = s.EditItem || s.MoveUp || s.MoveDown || s.DeleteItem;
  s.ArchiveAdd = archivePage;
  s.ArchiveEdit = s.ArchiveDelete = archivePage && c.archiveSelected > 0;
  // Unlike ArchiveEdit, this action also needs an open project to add into.
  s.ArchiveAddToProject = project && archivePage && c.archiveSelected > 0;
  return s;
}

}  // namespace brivo::ui
