#pragma once

// The texts and enabled states the main window shows, computed without any widget so that the
// rules are tested on their own.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace brivo {
class TvpSize;
class TvpVideoItem;
class TvpVideoList;
}  // namespace brivo

namespace brivo::ui {

// Fills a printf-style format from a translation: %s, %d and %[width][.precision]f take the
// next argument, %% is a percent sign. A translation may carry a wrong or extra specifier: it
// is left as it stands, and missing arguments read as empty, so a bad language file can never
// read beyond the arguments given.
QString FormatValues(const QString& format, const QList<QVariant>& args);

// Cell texts of a list row, in column order: the playlist (No., Title, Comments, Length, Size,
// Filename, Date Added, Width, Height) or the archive (Title, Comments, Length, Size, Filename,
// Width, Height).
QStringList PlaylistCellTexts(const TvpVideoItem& item);
QStringList ArchiveCellTexts(const TvpVideoItem& item);
QStringList PlaylistColumnTitles();
QStringList ArchiveColumnTitles();

// "340pixels x 280pixels", "100% x 280pixels"; "0 x 0" without a player.
QString PlayerSizeText(const TvpSize* size);
// "Total %d Videos, %0.1f MB, %d min %d sec"; all zero without a playlist.
QString ProjectSummaryText(const TvpVideoList* videos);
// "%d items selected" while rows are selected, else empty.
QString EditorStatusText(bool projectOpen, int selectedRows);
// "Total %d videos of %0.1fMB for %dh%dm%ds in Archive" for a non-empty archive, else empty.
QString ArchiveStatusText(const TvpVideoList& archive);

// What UpdateActionStates needs to know of the window.
struct TActionContext {
  bool projectOpen = false;
  bool projectModified = false;
  int templateCount = 0;
  int recentCount = 0;
  bool editorPage = true;  // else the archive page shows
  int playlistRows = 0;
  QList<int> playlistSelected;  // selected row indexes, any order
  int archiveSelected = 0;
};

struct TActionStates {
  bool PlaylistView = false, ArchiveView = true;
  bool FileNew = false, FileOpen = true, FileOpenRecent = false, FileSave = false, FileSaveAs = false;
  bool SaveButton = false, FileClose = false, FilePublish = false, UpdatePlayer = false;
  bool PreviewProject = false, FileExit = true;
  bool AddItem = false, AddFromArchive = false, ChangePlayerSkin = false, ProjectSettings = false;
  bool AddToArchive = false, EditItem = false, DeleteItem = false, MoveUp = false, MoveDown = false;
  bool VideoItemMenu = false;
  bool ArchiveAdd = false, ArchiveEdit = false, ArchiveDelete = false, ArchiveAddToProject = false;
  bool operator==(const TActionStates&) const = default;
};

TActionStates ComputeActionStates(const TActionContext& context);

}  // namespace brivo::ui
