#include "media/Library.h"

#include "app/AppFolders.h"
#include "app/Localization.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Interaction.h"
#include "core/Progress.h"
#include "model/Project.h"
#include "model/TextFormat.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <filesystem>

namespace brivo {

namespace {

QString FileNameOf(const QString& path) {
  const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  return path.mid(slash + 1);
}

bool IsFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// The file an entry names inside its list's folder; empty when the name leads out of it. A
// project or an archive index from elsewhere may name "../" paths, and the operations delete,
// overwrite and move the files their entries name.
QString InFolder(const QString& folder, const QString& relative) {
  if (folder.isEmpty() || relative.isEmpty()) return {};
  const QString root = WithSlash(QDir::cleanPath(folder));
  const QString path = QDir::cleanPath(root + relative);
  return path.startsWith(root) ? path : QString();
}

// Rows in ascending order, each once, inside the list.
QList<int> ValidRows(const QList<int>& rows, int count) {
  QList<int> result;
  for (int row : rows)
    if (row >= 0 && row < count && !result.contains(row)) result.append(row);
  std::sort(result.begin(), result.end());
  return result;
}

// Gives each item the position it has in `order` and sorts the list by it.
void Reorder(TvpVideoList& list, const std::vector<TvpVideoItem*>& order) {
  for (size_t i = 0; i < order.size(); ++i) order[i]->Id = int(i + 1);
  list.SortById();
}

}  // namespace

QString RelativeToFolder(const QString& path, const QString& folder) {
  const QString f = WithSlash(folder);
  if (!f.isEmpty() && path.startsWith(f, FileNameCaseSensitivity())) return path.mid(f.size());
  return path;
}

void SaveThumbnail(const QImage& picture, const QString& path) {
  if (picture.isNull()) throw Error(QStringLiteral("Cannot write file \"%1\": no picture").arg(path));
  const QImage image = picture.size() == QSize(ThumbnailWidth, ThumbnailHeight)
                           ? picture
                           : picture.scaled(ThumbnailWidth, ThumbnailHeight, Qt::IgnoreAspectRatio,
                                            Qt::SmoothTransformation);
  QDir().mkpath(QFileInfo(path).absolutePath());
  // Written beside and renamed, so a failed save never leaves a broken picture in place.
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
      throw Error(QStringLiteral("Cannot write file \"%1\": %2").arg(path, writer.errorString()));
  }
  WriteFileAtomically(path, bytes);
}

TvpLibrary::TvpLibrary(TvpVideoArchive& archive, Interaction& interaction)
    : m_archive(archive), m_interaction(interaction) {}

void TvpLibrary::SetArchiveFolder(const QString& folder) { m_archiveFolder = WithSlash(folder); }

QString TvpLibrary::FolderOf(TvpListKind kind) const {
  return kind == TvpListKind::Playlist ? Folders().WorkingFolder : m_archiveFolder;
}

void TvpLibrary::Release(const QString& path) {
  if (m_release) m_release(path);
}

QString TvpLibrary::VideoPath(TvpListKind kind, const TvpVideoItem& item) const {
  if (item.VideoRemote) return item.Url;
  return item.Url.isEmpty() ? QString() : FolderOf(kind) + item.Url;
}

QString TvpLibrary::ThumbnailPath(TvpListKind kind, const TvpVideoItem& item) const {
  return item.Thumbs.isEmpty() ? QString() : FolderOf(kind) + item.Thumbs;
}

// --- the archive index -------------------------------------------------------------------------

void TvpLibrary::LoadArchive() {
  m_archive.Videos.Clear();
  const QString index = m_archiveFolder + VideoArchiveFileName;
  if (m_archiveFolder.isEmpty() || !QFileInfo::exists(index)) return;
  try {
    m_archive.LoadFromFile(index);
  } catch (const Error& e) {
    // The next change of the archive writes a new index: the unreadable one moves aside first,
    // so whatever it still holds can be recovered by hand.
    m_archive.Videos.Clear();
    const QString kept = m_archiveFolder + UniqueFileName(QStringLiteral("VideoArchive.unreadable.xml"), m_archiveFolder);
    if (!QFile::rename(index, kept)) throw;
    throw Error(e.Text() + QStringLiteral("\r\n") +
                FormatText(Msg(QStringLiteral("msgArchiveIndexKept"), QStringLiteral("The unreadable index was kept as %s.")),
                           {kept}));
  }
  const int before = m_archive.Videos.Count();
  for (int i = before - 1; i >= 0; --i)
    if (!IsFile(m_archiveFolder + m_archive.Videos.Items(i)->Url)) m_archive.Videos.Delete(i);
  if (m_archive.Videos.Count() == before) return;
  m_archive.Videos.Renumber();
  SaveArchiveIndex();
}

void TvpLibrary::SaveArchiveIndex() {
  if (m_archiveFolder.isEmpty()) return;
  QDir().mkpath(m_archiveFolder);
  m_archive.SaveToFile(m_archiveFolder + VideoArchiveFileName);
}

// --- imported items ------------------------------------------------------------------------------

namespace {
QList<int> Merge(TvpVideoList& list, const TvpVideoList& imported, const QString& folder) {
  std::vector<TvpVideoItem*> merged;
  for (int i = 0; i < imported.Count(); ++i) {
    const TvpVideoItem* source = imported.Items(i);
    const QString url = RelativeToFolder(source->Url, folder);
    TvpVideoItem* item = list.FindByUrl(url);
    if (!item) item = list.FindOrAdd(list.Count() + 1);
    item->Assign(source);
    item->Url = url;
    item->Thumbs = source->Thumbs.isEmpty() ? QString() : RelativeToFolder(source->Thumbs, folder);
    item->VideoRemote = false;
    merged.push_back(item);
  }
  QList<int> rows;
  for (int i = 0; i < list.Count(); ++i)
    if (std::find(merged.begin(), merged.end(), list.Items(i)) != merged.end()) rows.append(i);
  return rows;
}
}  // namespace

QList<int> TvpLibrary::MergeIntoPlaylist(TvpProject& project, const TvpVideoList& imported) {
  if (imported.Count() == 0) return {};
  const QList<int> rows = Merge(project.Videos, imported, Folders().WorkingFolder);
  project.Modified = true;
  return rows;
}

QList<int> TvpLibrary::MergeIntoArchive(const TvpVideoList& archived) {
  if (archived.Count() == 0) return {};
  const QList<int> rows = Merge(m_archive.Videos, archived, m_archiveFolder);
  SaveArchiveIndex();
  return rows;
}

// --- copies between the lists ---------------------------------------------------------------------

QList<int> TvpLibrary::CopyToArchive(const TvpProject& project, const QList<int>& rows) {
  const QString archive = m_archiveFolder;
  if (archive.isEmpty() || !QDir().mkpath(archive)) return {};
  const QString working = Folders().WorkingFolder;
  TCollisionAnswers flags;
  std::vector<TvpVideoItem*> touched;
  for (int row : ValidRows(rows, project.Videos.Count())) {
    const TvpVideoItem* item = project.Videos.Items(row);
    const QString sourceVideo = InFolder(working, item->Url);
    if (item->VideoRemote || sourceVideo.isEmpty()) continue;
    const QString sourceThumb = InFolder(working, item->Thumbs);
    const QString videoName = FileNameOf(item->Url);
    const QString thumbName = FileNameOf(item->Thumbs);
    flags.add = true;
    flags.replace = false;
    if (QFileInfo::exists(archive + videoName)) {
      const QString text = FormatText(
          Msg(QStringLiteral("msgVideoArchiveItemOverwriteConfirm"),
              QStringLiteral("Item with filename \"%s\" already exists in Video Archive. Overwrite?")),
          {videoName});
      if (!flags.Ask(m_interaction, text)) continue;
    }
    if (!flags.add && !flags.replace) continue;
    // A copy that cannot be written stops the operation with the file and the reason; what was
    // copied before stays listed.
    const QString target = flags.add ? UniqueFileName(videoName, archive) : videoName;
    if (flags.replace) Release(archive + target);
    CopyFileChecked(sourceVideo, archive + target);
    TvpVideoItem* entry = flags.add ? nullptr : m_archive.Videos.FindByUrl(videoName);
    // A replaced video lying in the folder without an entry gets one, or it would stay unlisted.
    if (!entry) entry = m_archive.Videos.FindOrAdd(m_archive.Videos.Count() + 1);
    entry->Assign(item);
    entry->AddDate = QDateTime::currentDateTime();
    entry->Url = target;
    entry->Thumbs.clear();
    touched.push_back(entry);
    if (IsFile(sourceThumb)) {
      const QString thumb = flags.add ? UniqueFileName(thumbName, archive) : thumbName;
      try {
        CopyFileChecked(sourceThumb, archive + thumb);
      } catch (const Error&) {
        SaveArchiveIndex();  // the video is in place: its entry is listed, without a thumbnail
        throw;
      }
      entry->Thumbs = thumb;
    }
    SaveArchiveIndex();
  }
  QList<int> result;
  for (int i = 0; i < m_archive.Videos.Count(); ++i)
    if (std::find(touched.begin(), touched.end(), m_archive.Videos.Items(i)) != touched.end()) result.append(i);
  return result;
}

QList<int> TvpLibrary::CopyToProject(TvpProject& project, const QList<int>& archiveRows) {
  const QString working = Folders().WorkingFolder;
  const QString videoFolder = Folders().WorkingVideoFolder;
  if (!QDir().mkpath(videoFolder)) return {};
  TCollisionAnswers flags;
  std::vector<TvpVideoItem*> touched;
  for (int row : ValidRows(archiveRows, m_archive.Videos.Count())) {
    const TvpVideoItem* item = m_archive.Videos.Items(row);
    const QString sourceVideo = InFolder(m_archiveFolder, item->Url);
    if (item->VideoRemote || sourceVideo.isEmpty()) continue;
    const QString sourceThumb = InFolder(m_archiveFolder, item->Thumbs);
    const QString videoName = FileNameOf(item->Url);
    const QString thumbName = FileNameOf(item->Thumbs);
    flags.add = true;
    flags.replace = false;
    if (QFileInfo::exists(videoFolder + videoName)) {
      const QString text =
          FormatText(Msg(QStringLiteral("msgProjectItemOverwriteConfirm"),
                         QStringLiteral("Item with filename \"%s\" already exists in project. Overwrite?")),
                     {videoName});
      if (!flags.Ask(m_interaction, text)) continue;
    }
    if (!flags.add && !flags.replace) continue;
    const QString target = videoFolder + (flags.add ? UniqueFileName(videoName, videoFolder) : videoName);
    if (flags.replace) Release(target);
    CopyFileChecked(sourceVideo, target);
    const QString url = RelativeToFolder(target, working);
    TvpVideoItem* entry = flags.add ? nullptr : project.Videos.FindByUrl(url);
    if (!entry) entry = project.Videos.FindOrAdd(project.Videos.Count() + 1);
    entry->Assign(item);
    entry->Url = url;
    entry->Thumbs.clear();
    entry->AddDate = QDateTime::currentDateTime();
    entry->VideoRemote = false;
    touched.push_back(entry);
    project.Modified = true;
    if (IsFile(sourceThumb)) {
      const QString thumb = videoFolder + (flags.add ? UniqueFileName(thumbName, videoFolder) : thumbName);
      CopyFileChecked(sourceThumb, thumb);
      entry->Thumbs = RelativeToFolder(thumb, working);
    }
  }
  QList<int> result;
  for (int i = 0; i < project.Videos.Count(); ++i)
    if (std::find(touched.begin(), touched.end(), project.Videos.Items(i)) != touched.end()) result.append(i);
  return result;
}

int TvpLibrary::AddRemoteItem(TvpProject& project, const QString& title, const QString& comment,
                              const QString& url) {
  TvpVideoItem* item = project.Videos.FindOrAdd(project.Videos.Count() + 1);
  item->Url = url;
  item->Title = title;
  item->Comment = comment;
  item->VideoRemote = true;
  item->AddDate = QDateTime::currentDateTime();
  project.Modified = true;
  return project.Videos.Count() - 1;
}

// --- delete ---------------------------------------------------------------------------------------

namespace {
// Removes the rows' items whose videos are gone afterwards; the thumbnail goes with its item
// (deleting it first would strip an item that has to stay).
void DeleteRows(TvpVideoList& list, const QList<int>& rows, const QString& folder,
                const std::function<void(const QString&)>& release) {
  QList<int> valid = ValidRows(rows, list.Count());
  for (auto it = valid.rbegin(); it != valid.rend(); ++it) {
    const TvpVideoItem* item = list.Items(*it);
    if (!item->VideoRemote) {
      const QString video = InFolder(folder, item->Url);
      if (IsFile(video)) {
        release(video);
        if (!QFile::remove(video)) continue;
      }
    }
    const QString thumb = InFolder(folder, item->Thumbs);
    if (IsFile(thumb)) QFile::remove(thumb);
    list.Delete(*it);
  }
  list.Renumber();
}
}  // namespace

bool TvpLibrary::DeletePlaylistItems(TvpProject& project, const QList<int>& rows) {
  const QList<int> valid = ValidRows(rows, project.Videos.Count());
  if (valid.isEmpty()) return false;
  const QString text =
      valid.size() == 1
          ? FormatText(Msg(QStringLiteral("msgProjectDeleteItemConfirm"),
                           QStringLiteral("Delete video \"%s\" in project \"%s\"?")),
                       {project.Videos.Items(valid.first())->Title, project.Title()})
          : FormatText(Msg(QStringLiteral("msgProjectDeleteItemsConfirm"),
                           QStringLiteral("Delete selected %d video(s) in project \"%s\"?")),
                       {QString::number(valid.size()), project.Title()});
  if (!m_interaction.AskYesNo(text)) return false;
  DeleteRows(project.Videos, valid, Folders().WorkingFolder, [this](const QString& p) { Release(p); });
  project.Modified = true;
  return true;
}

bool TvpLibrary::DeleteArchiveItems(const QList<int>& rows) {
  const QList<int> valid = ValidRows(rows, m_archive.Videos.Count());
  if (valid.isEmpty()) return false;
  const QString text =
      valid.size() == 1
          ? FormatText(Msg(QStringLiteral("msgArchiveDeleteItemConfirm"), QStringLiteral("Delete video \"%s\" in Video Archive?")),
                       {m_archive.Videos.Items(valid.first())->Title})
          : FormatText(Msg(QStringLiteral("msgArchiveDeleteItemsConfirm"),
                           QStringLiteral("Delete selected %d video(s) in Video Archive?")),
                       {QString::number(valid.size())});
  if (!m_interaction.AskYesNo(text)) return false;
  DeleteRows(m_archive.Videos, valid, m_archiveFolder, [this](const QString& p) { Release(p); });
  SaveArchiveIndex();
  return true;
}

// --- order ----------------------------------------------------------------------------------------

namespace {
QList<int> Move(TvpProject& project, const QList<int>& rows, bool up) {
  TvpVideoList& list = project.Videos;
  const int n = list.Count();
  std::vector<TvpVideoItem*> order;
  std::vector<bool> selected(size_t(n), false);
  for (int i = 0; i < n; ++i) order.push_back(list.Items(i));
  for (int row : ValidRows(rows, n)) selected[size_t(row)] = true;
  bool moved = false;
  // A selected row trades places with the unselected row beside it; walking toward the far
  // end lets a block of selected rows follow its leading row.
  auto step = [&](int i, int j) {
    if (selected[size_t(i)] && !selected[size_t(j)]) {
      std::swap(order[size_t(i)], order[size_t(j)]);
      selected[size_t(i)] = false;
      selected[size_t(j)] = true;
      moved = true;
    }
  };
  if (up)
    for (int i = 1; i < n; ++i) step(i, i - 1);
  else
    for (int i = n - 2; i >= 0; --i) step(i, i + 1);
  Reorder(list, order);
  if (moved) project.Modified = true;
  QList<int> result;
  for (int i = 0; i < n; ++i)
    if (selected[size_t(i)]) result.append(i);
  return result;
}
}  // namespace

QList<int> TvpLibrary::MoveUp(TvpProject& project, const QList<int>& rows) { return Move(project, rows, true); }
QList<int> TvpLibrary::MoveDown(TvpProject& project, const QList<int>& rows) { return Move(project, rows, false); }

// --- thumbnails -----------------------------------------------------------------------------------

QString TvpLibrary::CaptureThumbnail(TvpListKind kind, TvpProject* project, int row, const QImage& picture) {
  const bool playlist = kind == TvpListKind::Playlist;
  if (playlist && !project) throw Error(QStringLiteral("No project is open"));
  TvpVideoList& list = playlist ? project->Videos : m_archive.Videos;
  TvpVideoItem* item = list.Items(row);
  if (!item) throw Error(QStringLiteral("No video item is selected"));
  const QString folder = FolderOf(kind);
  if (folder.isEmpty()) throw Error(QStringLiteral("The Video Archive folder is not set"));
  QString path;
  if (!item->VideoRemote) {
    path = item->Url.isEmpty() ? QString() : InFolder(folder, RemoveFileExtension(item->Url) + QStringLiteral(".jpg"));
    if (path.isEmpty()) throw Error(QStringLiteral("The video item names no file"));
  } else if (!InFolder(folder, item->Thumbs).isEmpty()) {
    path = InFolder(folder, item->Thumbs);
  } else {
    const QString videos = playlist ? Folders().WorkingVideoFolder : folder;
    QDir().mkpath(videos);
    path = videos + UniqueFileName(QStringLiteral("RemoteThumbs.jpg"), videos);
  }
  // Saved before Thumbs names it, so a failed save leaves no name of a missing picture.
  SaveThumbnail(picture, path);
  item->Thumbs = RelativeToFolder(path, folder);
  if (playlist)
    project->Modified = true;
  else
    SaveArchiveIndex();
  return path;
}

bool TvpLibrary::DeleteThumbnail(TvpListKind kind, TvpProject* project, int row) {
  const bool playlist = kind == TvpListKind::Playlist;
  if (playlist && !project) return false;
  TvpVideoList& list = playlist ? project->Videos : m_archive.Videos;
  TvpVideoItem* item = list.Items(row);
  if (!item || item->Thumbs.isEmpty()) return false;
  const QString path = InFolder(FolderOf(kind), item->Thumbs);
  // A name whose picture is already gone (or lies outside the folder) is cleared as well: it
  // would name nothing of this list.
  if (!path.isEmpty() && QFileInfo::exists(path) && !QFile::remove(path)) return false;
  item->Thumbs.clear();
  if (playlist)
    project->Modified = true;
  else
    SaveArchiveIndex();
  return true;
}

// --- details --------------------------------------------------------------------------------------

TVideoDetails TvpLibrary::Details(TvpListKind kind, const TvpVideoItem& item) const {
  TVideoDetails d;
  d.Title = item.Title;
  d.Comment = item.Comment;
  d.FileName = item.VideoRemote ? item.Url : FileNameOf(item.Url);
  d.FileSize = QString::number(double(item.Size) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
  d.Length = FormatDuration(item.Time);
  d.FrameSize = FormatText(Str(QStringLiteral("strVideoSizeStrFormat"), QStringLiteral("%d x %d pixels")),
                           {QString::number(item.Width), QString::number(item.Height)});
  d.FrameRate = FormatText(Str(QStringLiteral("strVideoVFRStrFormat"), QStringLiteral("%d fps")),
                           {QString::number(item.VideoFrameRate)});
  d.VideoBitRate = QString::number(item.VideoBitRate);
  // The rate is stored in hertz; the format counts kilohertz.
  d.AudioSampleRate = FormatText(Str(QStringLiteral("strVideoASRStrFormat"), QStringLiteral("%d kHz")),
                                 {QString::number(qRound(item.AudioSampleRate / 1000.0))});
  d.AudioBitRate = QString::number(item.AudioBitRate);
  d.PlayingOrder = kind == TvpListKind::Playlist ? QStringLiteral("#") + QString::number(item.Id) : QString();
  d.DateAdded = FormatDate(item.AddDate.date());
  const QString thumb = ThumbnailPath(kind, item);
  d.ThumbnailPath = IsFile(thumb) ? thumb : QString();
  d.PreviewPath = VideoPath(kind, item);
  return d;
}

// --- relocation -----------------------------------------------------------------------------------

namespace {
// Renames within a file system; across file systems copies (through a temporary file, so a disk
// that fills up keeps no half video) and then deletes the source. A failure is told in *problem
// (the first one only), naming the file and the reason.
bool MoveOver(const QString& source, const QString& target, QString* problem) {
  try {
    QFile old(target);
    if (old.exists() && !old.remove())
      throw Error(QStringLiteral("Cannot write file \"%1\": %2").arg(target, old.errorString()));
    MakeFolder(QFileInfo(target).absolutePath());
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(source).toStdString(), QFile::encodeName(target).toStdString(), error);
    if (error == std::errc::cross_device_link) {
      CopyFileChecked(source, target);
      QFile::remove(source);
    } else if (error) {
      throw Error(QStringLiteral("Cannot move \"%1\" to \"%2\": %3")
                      .arg(source, target, QString::fromLocal8Bit(error.message().c_str())));
    }
    return true;
  } catch (const Error& e) {
    if (problem->isEmpty()) *problem = e.Text();
    return false;
  }
}
}  // namespace

TArchiveRelocation TvpLibrary::RelocateArchive(const QString& newFolder, Progress& progress) {
  TArchiveRelocation result;
  const QString from = m_archiveFolder;
  const QString to = WithSlash(newFolder);
  if (SamePath(from, to)) return result;
  const QString newIndex = to + VideoArchiveFileName, oldIndex = from + VideoArchiveFileName;

  // The new folder may hold an archive of its own: its entries stay.
  TvpVideoArchive arrived;
  if (QFileInfo::exists(newIndex)) arrived.LoadFromFile(newIndex);
  const TvpVideoList items = m_archive.Videos;
  TvpVideoList stayed;

  // The old index lists what stayed and what is still to come; empty, it goes.
  auto writeOld = [&](int next) {
    TvpVideoArchive old;
    old.Videos.Assign(&stayed);
    for (int k = next; k < items.Count(); ++k) old.Videos.FindOrAdd(old.Videos.Count() + 1)->Assign(items.Items(k));
    old.Videos.Renumber();
    if (old.Videos.Count() > 0)
      old.SaveToFile(oldIndex);
    else if (QFileInfo::exists(oldIndex))
      QFile::remove(oldIndex);
  };

  const bool move =
      items.Count() > 0 && !from.isEmpty() &&
      m_interaction.AskYesNo(Msg(QStringLiteral("msgArchiveMoveFilesConfirm"),
                                 QStringLiteral("Video Archive directory was changed. Move files to new location?")));
  const bool created = !to.isEmpty() && QDir().mkpath(to);
  if (move && created) {
    ProgressSession session(progress, Str(QStringLiteral("strMovingVideoArchiveFormCaption"), QStringLiteral("Moving Video Archive")),
                            QString());
    const int n = items.Count();
    bool stop = false;
    for (int i = 0; i < n; ++i) {
      const TvpVideoItem* item = items.Items(i);
      if (!stop && progress.CancelRequested()) result.Cancelled = stop = true;
      if (stop) {
        stayed.FindOrAdd(stayed.Count() + 1)->Assign(item);
        continue;
      }
      progress.SetText(FormatText(
          Str(QStringLiteral("strMovingVideoArchiveProgressCaption"), QStringLiteral("Moving file \"%s\" ...")), {item->Url}));
      progress.ProcessEvents();
      const QString source = InFolder(from, item->Url), target = InFolder(to, item->Url);
      bool go = !item->VideoRemote && !target.isEmpty() && IsFile(source);
      if (go && QFileInfo::exists(target))
        go = m_interaction.AskYesNo(FormatText(
            Msg(QStringLiteral("msgOverwriteFileConfirm"), QStringLiteral("File \"%s\" already exists. Overwrite ?")), {item->Url}));

      // Each step leaves the entry listed beside its video: first the new index names it,
      // then the video moves, then the old index lets it go. A crash anywhere between lists it
      // twice at worst, and loading drops the copy whose video is elsewhere.
      const TvpVideoList before = arrived.Videos;
      QString thumb;
      if (IsFile(InFolder(from, item->Thumbs)) && !InFolder(to, item->Thumbs).isEmpty()) {
        const QString name = FileNameOf(item->Thumbs);
        const QString dir = item->Thumbs.left(item->Thumbs.size() - name.size());
        thumb = QFileInfo::exists(to + item->Thumbs) ? dir + UniqueFileName(name, to + dir) : item->Thumbs;
      }
      if (go) {
        TvpVideoItem* entry = arrived.Videos.FindByUrl(item->Url);
        if (!entry) entry = arrived.Videos.FindOrAdd(arrived.Videos.Count() + 1);
        entry->Assign(item);
        entry->Thumbs = thumb;
        try {
          arrived.SaveToFile(newIndex);
        } catch (const Error& e) {
          if (result.Problem.isEmpty()) result.Problem = e.Text();
          stop = true;  // the new folder takes no index: move nothing more
          go = false;
        }
      }
      if (go) {
        Release(source);
        Release(target);
        go = MoveOver(source, target, &result.Problem);
      }
      if (!go) {
        if (!(arrived.Videos == before)) {
          arrived.Videos.Assign(&before);
          try {
            arrived.SaveToFile(newIndex);
          } catch (const Error&) {
          }
        }
        stayed.FindOrAdd(stayed.Count() + 1)->Assign(item);
      } else {
        try {
          if (!thumb.isEmpty() && !MoveOver(from + item->Thumbs, to + thumb, &result.Problem)) {
            arrived.Videos.FindByUrl(item->Url)->Thumbs.clear();
            arrived.SaveToFile(newIndex);
          }
          writeOld(i + 1);
        } catch (const Error&) {
          // Both indexes are written once more at the end, which reports a lasting failure.
        }
        ++result.Moved;
      }
      progress.SetPosition(int(std::lround((i + 1) * 100.0 / n)));
    }
  } else {
    stayed.Assign(&items);
  }
  stayed.Renumber();
  result.LeftBehind = stayed.Count();

  m_archive.Videos.Assign(&arrived.Videos);
  m_archiveFolder = to;
  if (created) SaveArchiveIndex();
  if (!from.isEmpty()) writeOld(items.Count());
  return result;
}

}  // namespace brivo
