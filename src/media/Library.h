#pragma once

#include "model/VideoList.h"

#include <QImage>
#include <QList>
#include <QString>
#include <functional>

namespace brivo {

class Interaction;
class Progress;
class TvpProject;

// The archive's index file inside the archive folder.
inline const QString VideoArchiveFileName = QStringLiteral("VideoArchive.xml");
// Thumbnails are pictures of the mini player's size.
constexpr int ThumbnailWidth = 160;
constexpr int ThumbnailHeight = 120;

// Which of the two lists an operation acts on.
enum class TvpListKind { Playlist, Archive };

// The texts of the details window of one item, ready to show.
struct TVideoDetails {
  QString Title, Comment;
  QString FileName;         // the file name of a local item, the address of a remote one
  QString FileSize;         // "%0.1f MB"
  QString Length;           // hh:mm:ss
  QString FrameSize;        // "%d x %d pixels"
  QString FrameRate;        // "%d fps"
  QString VideoBitRate;     // the number
  QString AudioSampleRate;  // "%d kHz"
  QString AudioBitRate;     // the number
  QString PlayingOrder;     // "#n" for a playlist item, empty for an archive item
  QString DateAdded;        // yyyy-mm-dd
  QString ThumbnailPath;    // the thumbnail file when it exists, else empty
  QString PreviewPath;      // what "Preview" plays: the local file, or the address of a remote item
};

// What an archive relocation did.
struct TArchiveRelocation {
  int Moved = 0;      // entries whose videos now lie in the new folder
  int LeftBehind = 0; // entries still listed in the old folder's index, beside their videos
  bool Cancelled = false;
  QString Problem;    // the first file that could not be moved, with the reason; empty if none
};

// The operations on the playlist and the video archive behind the main window's commands. They
// keep the list in memory, the files on disk and the archive's index in step; the index is
// rewritten atomically after every change of the archive. Rows are positions in a list (the
// views show the lists in order); operations that change rows return the rows to select.
class TvpLibrary {
 public:
  TvpLibrary(TvpVideoArchive& archive, Interaction& interaction);

  // The archive folder (the preference VideoArchivePath); stored with a trailing "/".
  void SetArchiveFolder(const QString& folder);
  const QString& ArchiveFolder() const { return m_archiveFolder; }
  TvpVideoArchive& Archive() { return m_archive; }
  // Called with a video file before it is deleted or replaced, so a player that shows it can
  // let go of it (the mini player).
  void SetReleaseMedia(std::function<void(const QString& path)> release) { m_release = std::move(release); }

  // Reads the archive folder's index; entries whose videos are gone drop out and the index is
  // rewritten. An absent index gives an empty archive. Throws Error for an unreadable index,
  // after moving it aside (VideoArchive.unreadable.xml) so that no later write replaces it.
  void LoadArchive();
  // Rewrites the index atomically (creating the folder); throws Error.
  void SaveArchiveIndex();

  // Merges items an import placed (full paths in Url and Thumbs) into the playlist, paths made
  // relative to the working folder: an item of the same Url is updated, else appended.
  // Marks the project modified. Returns the rows of the merged items.
  QList<int> MergeIntoPlaylist(TvpProject& project, const TvpVideoList& imported);
  // The same for the archive (paths relative to the archive folder); rewrites the index.
  QList<int> MergeIntoArchive(const TvpVideoList& archived);

  // Copies the local items of the playlist rows (remote ones are skipped) with their videos and
  // thumbnails into the archive, asking on each name collision; "all" answers hold for the
  // rest of the operation. Returns the archive rows added or replaced.
  QList<int> CopyToArchive(const TvpProject& project, const QList<int>& rows);
  // The mirror image: archive rows into the project's Video folder. Returns the playlist rows.
  QList<int> CopyToProject(TvpProject& project, const QList<int>& archiveRows);

  // Appends a remote item (nothing checked, an empty address included); returns its row.
  int AddRemoteItem(TvpProject& project, const QString& title, const QString& comment, const QString& url);

  // Asks, then deletes the rows' videos and thumbnails and removes their items. An item whose
  // video cannot be deleted stays (with its thumbnail); one whose video is already gone is
  // removed. Renumbers. Returns false when the user said No.
  bool DeletePlaylistItems(TvpProject& project, const QList<int>& rows);
  bool DeleteArchiveItems(const QList<int>& rows);

  // Every selected row moves one place (a block moves together); a row that cannot move stays.
  // Renumbers and marks the project modified. Returns the rows now selected.
  static QList<int> MoveUp(TvpProject& project, const QList<int>& rows);
  static QList<int> MoveDown(TvpProject& project, const QList<int>& rows);

  // Saves the picture (scaled to the thumbnail size when it differs) as a JPEG of quality 100
  // beside a local item's video, or for a remote item at its Thumbs or a new RemoteThumbs.jpg;
  // sets Thumbs. project is needed for the playlist. Returns the saved file; throws Error.
  QString CaptureThumbnail(TvpListKind kind, TvpProject* project, int row, const QImage& picture);
  // Deletes the thumbnail file and clears Thumbs; false when the file is absent or stays.
  bool DeleteThumbnail(TvpListKind kind, TvpProject* project, int row);

  TVideoDetails Details(TvpListKind kind, const TvpVideoItem& item) const;

  // Moves the archive to newFolder after the user changed its folder (asked first when the
  // archive holds items). Videos move with their thumbnails; the archive becomes the new
  // folder's list (entries already indexed there are kept). Entries whose videos did not move
  // (No, a refused overwrite, a failed move, cancel) stay listed in the old folder's index,
  // which is deleted only when it lists nothing more. Afterwards ArchiveFolder() is newFolder.
  TArchiveRelocation RelocateArchive(const QString& newFolder, Progress& progress);

  // Full path of a row's video or thumbnail ("" for an empty field; a remote Url as it is).
  QString VideoPath(TvpListKind kind, const TvpVideoItem& item) const;
  QString ThumbnailPath(TvpListKind kind, const TvpVideoItem& item) const;

 private:
  QString FolderOf(TvpListKind kind) const;
  void Release(const QString& path);

  TvpVideoArchive& m_archive;
  Interaction& m_interaction;
  QString m_archiveFolder;
  std::function<void(const QString&)> m_release;
};

// Writes a JPEG of quality 100 at the thumbnail size, replacing a file of that name.
void SaveThumbnail(const QImage& picture, const QString& path);
// path relative to folder (both with "/"), or path itself when it lies outside.
QString RelativeToFolder(const QString& path, const QString& folder);

}  // namespace brivo
