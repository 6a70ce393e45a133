// Playlist and archive operations: copies with collisions and thumbnails, delete, order,
// thumbnails, details, relocation, and the archive index surviving a failed write.

#include "LibraryTestSupport.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Interaction.h"
#include "media/Library.h"
#include "model/Project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace brivo;
using namespace brivo::test;

namespace {

// Shares one archive between the test and the library, answers every question from a script, and
// records each path passed to the release callback.
class LibraryOps : public ::testing::Test {
 protected:
  TestFolders folders;
  TempDir archiveRoot;
  TvpVideoArchive archive;
  ScriptedInteraction interaction;
  // Members are constructed in declaration order, so archive and interaction exist before the
  // library receives them. Moving this line above them would hand it unconstructed objects.
  TvpLibrary library{archive, interaction};
  TvpProject project;
  // Paths the library asked to be released, in order.
  QStringList released;

  // Points the library at a folder under the temporary root and records releases. It also sets the
  // project title used in the delete questions and creates the working video folder that AddLocal
  // writes into.
  void SetUp() override {
    library.SetArchiveFolder(ArchiveFolder());
    library.SetReleaseMedia([this](const QString& path) { released << path; });
    project.Player.Settings.Text.Title = QStringLiteral("Holiday");
    QDir().mkpath(Folders().WorkingVideoFolder);
  }
  QString ArchiveFolder() const { return archiveRoot.Path() + QStringLiteral("archive/"); }
  QString Working() const { return Folders().WorkingFolder; }

  // A playlist item with a video (and thumbnail) file in the working folder.
  TvpVideoItem* AddLocal(const QString& name, bool thumb = false) {
    TvpVideoItem* item = project.Videos.FindOrAdd(project.Videos.Count() + 1);
    item->Title = RemoveFileExtension(name);
    item->Url = QStringLiteral("Video/") + name;
    WriteFile(Working() + item->Url, "video " + name.toUtf8());
    if (thumb) {
      item->Thumbs = QStringLiteral("Video/") + RemoveFileExtension(name) + QStringLiteral(".jpg");
      WriteFile(Working() + item->Thumbs, "thumb " + name.toUtf8());
    }
    item->Width = 320;
    return item;
  }
  // Appends an archive item whose Url is a bare file name relative to the archive folder, with
  // contents "archived " plus the name and an optional thumbnail beside it.
  TvpVideoItem* AddArchived(const QString& name, bool thumb = false) {
    TvpVideoItem* item = archive.Videos.FindOrAdd(archive.Videos.Count() + 1);
    item->Title = RemoveFileExtension(name);
    item->Url = name;
    WriteFile(ArchiveFolder() + name, "archived " + name.toUtf8());
    if (thumb) {
      item->Thumbs = RemoveFileExtension(name) + QStringLiteral(".jpg");
      WriteFile(ArchiveFolder() + item->Thumbs, "archived thumb " + name.toUtf8());
    }
    return item;
  }
  // Loads the index file from the folder into a separate archive, so a test can compare what was
  // saved with what is in memory.
  TvpVideoList IndexOnDisk(const QString& folder) const {
    TvpVideoArchive onDisk;
    onDisk.LoadFromFile(folder + VideoArchiveFileName);
    return onDisk.Videos;
  }
};

// Pins a file so that nobody, root included, can delete it (the immutable attribute).
bool SetImmutable(const QString& path, bool on) {
  // A read-only descriptor is enough for the flag ioctls.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  // The current flags are read first so that only the immutable bit changes.
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  // Setting or clearing the bit needs privilege and a file system that supports it. Any failure
  // makes the helper return false.
  ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}

QStringList Urls(const TvpVideoList& list) {
  QStringList urls;
  for (int i = 0; i < list.Count(); ++i) urls << list.Items(i)->Url;
  return urls;
}

QList<int> Ids(const TvpVideoList& list) {
  QList<int> ids;
  for (int i = 0; i < list.Count(); ++i) ids << list.Items(i)->Id;
  return ids;
}

}  // namespace

TEST_F(LibraryOps, CopyToArchiveAddAsNewMakesUniqueVideoAndThumbnailOnlyWhenTaken) {
  AddLocal(QStringLiteral("clip.flv"), true);
  AddLocal(QStringLiteral("other.flv"), true);
  AddArchived(QStringLiteral("clip.flv"), true);
  AddArchived(QStringLiteral("other.flv"));  // its thumbnail name other.jpg is free
  interaction.Then(CollisionChoice::AddNew).Then(CollisionChoice::AddNew);

  // Rows 0 and 1 of the project are copied. The returned list holds the archive rows of the new
  // entries, appended after the two existing ones.
  const QList<int> rows = library.CopyToArchive(project, {0, 1});

  ASSERT_EQ(interaction.EventsOf(QStringLiteral("Collision")).size(), 2);
  EXPECT_EQ(interaction.EventsOf(QStringLiteral("Collision"))[0].text,
            QStringLiteral("Item with filename \"clip.flv\" already exists in Video Archive. Overwrite?"));
  EXPECT_EQ(rows, (QList<int>{2, 3}));
  const TvpVideoItem* clip2 = archive.Videos.Items(2);
  // clip.jpg is taken in the archive, so the thumbnail also gets the numbered name. other.jpg was
  // free and keeps its name.
  EXPECT_EQ(clip2->Url, QStringLiteral("clip(2).flv"));
  EXPECT_EQ(clip2->Thumbs, QStringLiteral("clip(2).jpg"));
  EXPECT_EQ(clip2->Id, 3);
  EXPECT_EQ(clip2->Width, 320);
  // The added entry carries the project file's bytes and metadata, and the archived clip.jpg is
  // not overwritten.
  EXPECT_EQ(ReadAll(ArchiveFolder() + QStringLiteral("clip(2).flv")), QByteArray("video clip.flv"));
  EXPECT_EQ(ReadAll(ArchiveFolder() + QStringLiteral("clip.jpg")), QByteArray("archived thumb clip.flv"));
  const TvpVideoItem* other2 = archive.Videos.Items(3);
  EXPECT_EQ(other2->Url, QStringLiteral("other(2).flv"));
  EXPECT_EQ(other2->Thumbs, QStringLiteral("other.jpg"));
  // The index is saved after the copy and lists the same entries, in the same order, as memory.
  EXPECT_EQ(Urls(IndexOnDisk(ArchiveFolder())), Urls(archive.Videos));
}

TEST_F(LibraryOps, CopyToArchiveReplaceAndAllAnswersAndRemoteItems) {
  AddLocal(QStringLiteral("a.flv"), true);
  // Row 1 is a remote item with a web address and no file, placed between a and b.
  TvpVideoItem* remote = project.Videos.FindOrAdd(2);
  remote->Url = QStringLiteral("http://example.com/r.flv");
  remote->VideoRemote = true;
  AddLocal(QStringLiteral("b.flv"));
  AddLocal(QStringLiteral("c.flv"));
  AddArchived(QStringLiteral("a.flv"))->Title = QStringLiteral("old a");
  AddArchived(QStringLiteral("b.flv"));
  AddArchived(QStringLiteral("c.flv"));
  // "Replace all" answers the later collisions of the same operation too.
  interaction.Then(CollisionChoice::ReplaceAll);

  // The remote row is skipped, so four selected rows give three archive rows. The replaced entries
  // keep rows 0 to 2, and the archive does not grow.
  const QList<int> rows = library.CopyToArchive(project, {0, 1, 2, 3});

  EXPECT_EQ(interaction.EventsOf(QStringLiteral("Collision")).size(), 1);
  EXPECT_EQ(rows, (QList<int>{0, 1, 2}));
  EXPECT_EQ(archive.Videos.Count(), 3);
  // Replace overwrites the entry's details with the project item's, title and thumbnail included,
  // and overwrites its file with the project's bytes.
  EXPECT_EQ(archive.Videos.Items(0)->Title, QStringLiteral("a"));
  EXPECT_EQ(archive.Videos.Items(0)->Thumbs, QStringLiteral("a.jpg"));
  EXPECT_EQ(ReadAll(ArchiveFolder() + QStringLiteral("a.flv")), QByteArray("video a.flv"));
  EXPECT_EQ(ReadAll(ArchiveFolder() + QStringLiteral("c.flv")), QByteArray("video c.flv"));
  // The archived a.flv was handed to the release callback before being overwritten.
  EXPECT_TRUE(released.contains(ArchiveFolder() + QStringLiteral("a.flv")));
  for (int i = 0; i < archive.Videos.Count(); ++i) EXPECT_FALSE(archive.Videos.Items(i)->VideoRemote);

  // Cancel skips the item and leaves the archive as it was.
  interaction.Then(CollisionChoice::Cancel);
  const TvpVideoList before = archive.Videos;
  // A cancelled copy returns no rows and leaves the archive list equal to its earlier copy.
  EXPECT_TRUE(library.CopyToArchive(project, {0}).isEmpty());
  EXPECT_EQ(archive.Videos, before);
}

TEST_F(LibraryOps, CopyToProjectAddsUnderVideoWithRelativePaths) {
  AddLocal(QStringLiteral("clip.flv"), true);
  AddArchived(QStringLiteral("clip.flv"), true);
  AddArchived(QStringLiteral("new.flv"));
  interaction.Then(CollisionChoice::AddNew);

  // Archive rows 0 and 1 are copied into the project. clip.flv collides and gets a numbered name;
  // new.flv is appended under Video/.
  const QList<int> rows = library.CopyToProject(project, {0, 1});

  EXPECT_EQ(interaction.EventsOf(QStringLiteral("Collision"))[0].text,
            QStringLiteral("Item with filename \"clip.flv\" already exists in project. Overwrite?"));
  // The returned rows are the project rows of the new items, after the one existing item.
  EXPECT_EQ(rows, (QList<int>{1, 2}));
  EXPECT_EQ(Urls(project.Videos),
            (QStringList{QStringLiteral("Video/clip.flv"), QStringLiteral("Video/clip(2).flv"), QStringLiteral("Video/new.flv")}));
  // Thumbnail names follow the numbered video name and are relative to the working folder, like
  // the Url.
  EXPECT_EQ(project.Videos.Items(1)->Thumbs, QStringLiteral("Video/clip(2).jpg"));
  EXPECT_EQ(ReadAll(Working() + QStringLiteral("Video/clip(2).flv")), QByteArray("archived clip.flv"));
  // Adding items marks the project modified.
  EXPECT_TRUE(project.Modified);
}

TEST_F(LibraryOps, DeleteRemovesFilesRenumbersAndKeepsWhatCannotGo) {
  for (const char* name : {"v1.flv", "v2.flv", "v3.flv", "v4.flv", "v5.flv"}) AddLocal(QString::fromLatin1(name), true);
  // v2's video is already gone: its item goes too, instead of staying as a ghost.
  QFile::remove(Working() + QStringLiteral("Video/v2.flv"));
  interaction.Then(true);

  // Rows 1 to 3 hold v2, v3 and v4, so v1 and v5 remain.
  ASSERT_TRUE(library.DeletePlaylistItems(project, {1, 2, 3}));

  // The question gives the number of selected items and the project title.
  EXPECT_EQ(interaction.EventsOf(QStringLiteral("YesNo"))[0].text,
            QStringLiteral("Delete selected 3 video(s) in project \"Holiday\"?"));
  EXPECT_EQ(Urls(project.Videos), (QStringList{QStringLiteral("Video/v1.flv"), QStringLiteral("Video/v5.flv")}));
  // Ids are renumbered to follow the remaining rows.
  EXPECT_EQ(Ids(project.Videos), (QList<int>{1, 2}));
  for (const char* gone : {"v3.flv", "v3.jpg", "v4.flv", "v4.jpg", "v2.jpg"})
    EXPECT_FALSE(QFileInfo::exists(Working() + QStringLiteral("Video/") + QString::fromLatin1(gone))) << gone;
  // Video files are handed to the release callback before deletion.
  EXPECT_TRUE(released.contains(Working() + QStringLiteral("Video/v3.flv")));

  // No keeps everything.
  interaction.Then(false);
  // A No answer returns false and deletes nothing. With a single selection the question names the
  // item by its title.
  EXPECT_FALSE(library.DeletePlaylistItems(project, {1}));
  EXPECT_EQ(interaction.EventsOf(QStringLiteral("YesNo")).back().text,
            QStringLiteral("Delete video \"v5\" in project \"Holiday\"?"));
  EXPECT_TRUE(QFileInfo::exists(Working() + QStringLiteral("Video/v5.flv")));
  // A video that cannot be deleted keeps its item and its thumbnail.
  const QString video = Working() + QStringLiteral("Video/v1.flv");
  // Pins v1.flv so its deletion fails. The message explains a failure on file systems without the
  // immutable attribute.
  ASSERT_TRUE(SetImmutable(video, true)) << "this file system cannot pin a file";
  interaction.Then(true);
  library.DeletePlaylistItems(project, {0});
  // Unpinned at once so the temporary folder can be removed after the test, whatever the checks
  // below find.
  SetImmutable(video, false);
  EXPECT_EQ(Urls(project.Videos), (QStringList{QStringLiteral("Video/v1.flv"), QStringLiteral("Video/v5.flv")}));
  EXPECT_TRUE(QFileInfo::exists(Working() + QStringLiteral("Video/v1.jpg")));
}

TEST_F(LibraryOps, DeleteArchiveItemsRewritesTheIndex) {
  AddArchived(QStringLiteral("a.flv"), true);
  AddArchived(QStringLiteral("b.flv"));
  AddArchived(QStringLiteral("c.flv"));
  interaction.Then(true);
  // Rows 0 and 2 hold a and c. The remaining b is renumbered to Id 1, the index on disk is
  // rewritten, and a's thumbnail is removed.
  ASSERT_TRUE(library.DeleteArchiveItems({0, 2}));
  EXPECT_EQ(Urls(archive.Videos), QStringList{QStringLiteral("b.flv")});
  EXPECT_EQ(archive.Videos.Items(0)->Id, 1);
  EXPECT_EQ(Urls(IndexOnDisk(ArchiveFolder())), Urls(archive.Videos));
  EXPECT_FALSE(QFileInfo::exists(ArchiveFolder() + QStringLiteral("a.jpg")));
}

// A project or an archive index made elsewhere may name files outside its folder: no
// operation deletes, overwrites, copies or moves them.
TEST_F(LibraryOps, NamesLeadingOutOfTheFolderTouchNothingOutside) {
  TempDir outsideRoot;
  // Both files sit in a separate temporary folder, outside the working and archive folders. Their
  // contents must survive every step below.
  const QString video = outsideRoot.Write(QStringLiteral("victim.flv"), "precious");
  const QString thumb = outsideRoot.Write(QStringLiteral("victim.jpg"), "precious picture");
  const auto untouched = [&] {
    EXPECT_EQ(ReadAll(video), QByteArray("precious"));
    EXPECT_EQ(ReadAll(thumb), QByteArray("precious picture"));
  };
  TvpVideoItem* local = project.Videos.FindOrAdd(1);
  // Relative names that climb out of the working folder with "../", as a project made elsewhere
  // might hold.
  local->Url = QDir(Working()).relativeFilePath(video);
  local->Thumbs = QDir(Working()).relativeFilePath(thumb);
  ASSERT_TRUE(local->Url.startsWith(QStringLiteral("../")));
  // A remote item pointing at the same outside thumbnail, to check that capturing does not write
  // to it.
  const int remote = library.AddRemoteItem(project, QStringLiteral("Web"), QString(), QStringLiteral("http://h/x.flv"));
  project.Videos.Items(remote)->Thumbs = local->Thumbs;
  QImage picture(320, 240, QImage::Format_RGB32);
  picture.fill(Qt::red);

  // Capturing for the local item would write onto its outside thumbnail name, so it is refused
  // with an Error.
  EXPECT_THROW(library.CaptureThumbnail(TvpListKind::Playlist, &project, 0, picture), Error);
  // The remote capture ignores the outside name and writes into the working Video folder as
  // RemoteThumbs.jpg.
  EXPECT_EQ(library.CaptureThumbnail(TvpListKind::Playlist, &project, remote, picture),
            Folders().WorkingVideoFolder + QStringLiteral("RemoteThumbs.jpg"));
  // The outside video is not copied into the archive, and no row is returned.
  EXPECT_TRUE(library.CopyToArchive(project, {0}).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(ArchiveFolder() + QStringLiteral("victim.flv")));
  // Deleting the thumbnail reports success and clears the name, but leaves the outside file.
  EXPECT_TRUE(library.DeleteThumbnail(TvpListKind::Playlist, &project, 0));
  untouched();
  // The name is restored so the item delete below meets the outside thumbnail again.
  local->Thumbs = QDir(Working()).relativeFilePath(thumb);
  interaction.Then(true);
  ASSERT_TRUE(library.DeletePlaylistItems(project, {0}));
  untouched();

  TvpVideoItem* archived = AddArchived(QStringLiteral("kept.flv"));
  // Archive entries are given the same outside files through names relative to the archive folder.
  archived->Url = QDir(ArchiveFolder()).relativeFilePath(video);
  archived->Thumbs = QDir(ArchiveFolder()).relativeFilePath(thumb);
  interaction.Then(true);
  ASSERT_TRUE(library.DeleteArchiveItems({0}));
  untouched();

  // Moving the archive one level deeper would carry "../" names onto other files.
  archived = AddArchived(QStringLiteral("kept.flv"));
  archived->Url = QDir(ArchiveFolder()).relativeFilePath(video);
  RecordingProgress progress;
  interaction.Then(true);
  // The move is agreed to, yet no entry moves, because its name leads out of the folder.
  const TArchiveRelocation moved = library.RelocateArchive(ArchiveFolder() + QStringLiteral("deeper/"), progress);
  EXPECT_EQ(moved.Moved, 0);
  untouched();
}

TEST_F(LibraryOps, LoadingDropsEntriesWhoseVideosAreGone) {
  AddArchived(QStringLiteral("here.flv"));
  AddArchived(QStringLiteral("gone.flv"));
  AddArchived(QStringLiteral("last.flv"));
  // Saves an index listing all three entries before one video disappears.
  library.SaveArchiveIndex();
  QFile::remove(ArchiveFolder() + QStringLiteral("gone.flv"));
  // Memory is cleared so the entries come only from the index file.
  archive.Videos.Clear();
  library.LoadArchive();
  EXPECT_EQ(Urls(archive.Videos), (QStringList{QStringLiteral("here.flv"), QStringLiteral("last.flv")}));
  // The dropped entry leaves no gap: the rest are renumbered 1 and 2, and the index on disk is
  // rewritten to match.
  EXPECT_EQ(Ids(archive.Videos), (QList<int>{1, 2}));
  EXPECT_EQ(Urls(IndexOnDisk(ArchiveFolder())), Urls(archive.Videos));
  // No folder set or no index yet: an empty archive, nothing written.
  library.SetArchiveFolder(archiveRoot.Path() + QStringLiteral("none"));
  library.LoadArchive();
  EXPECT_EQ(archive.Videos.Count(), 0);
  EXPECT_FALSE(QFileInfo::exists(archiveRoot.Path() + QStringLiteral("none")));
}

TEST_F(LibraryOps, MoveUpAndDownCarrySelectedRowsAndBlocks) {
  struct Case {
    bool up;
    QList<int> selected;
    QString order;  // old positions 1-based, in the new order
    QList<int> selectedAfter;
  } cases[] = {
      {true, {1, 2}, QStringLiteral("2 3 1 4 5"), {0, 1}},
      {true, {1, 3}, QStringLiteral("2 1 4 3 5"), {0, 2}},
      {true, {0, 1, 4}, QStringLiteral("1 2 3 5 4"), {0, 1, 3}},  // the top block cannot move
      {false, {2, 3}, QStringLiteral("1 2 5 3 4"), {3, 4}},
      {false, {4}, QStringLiteral("1 2 3 4 5"), {4}},
  };
  for (const Case& c : cases) {
    TvpProject p;
    // Titles record the original positions, and the ids run 1 to 5.
    for (int i = 1; i <= 5; ++i) p.Videos.FindOrAdd(i)->Title = QString::number(i);
    // MoveUp and MoveDown are static and return the selection's rows after the move. Traced: up
    // with {1,3} swaps rows 1 and 0 and rows 3 and 2, giving "2 1 4 3 5" with selection {0,2}. Up
    // with {0,1,4} leaves the top block in place and moves row 4. Down with {4} changes nothing.
    const QList<int> after = c.up ? TvpLibrary::MoveUp(p, c.selected) : TvpLibrary::MoveDown(p, c.selected);
    QStringList order;
    for (int i = 0; i < p.Videos.Count(); ++i) order << p.Videos.Items(i)->Title;
    EXPECT_EQ(order.join(u' '), c.order) << (c.up ? "up " : "down ") << c.order.toStdString();
    EXPECT_EQ(after, c.selectedAfter);
    // Ids are renumbered to follow the rows, so they read 1 to 5 whatever the order.
    EXPECT_EQ(Ids(p.Videos), (QList<int>{1, 2, 3, 4, 5}));
    // The project is marked modified only when the order actually changed.
    EXPECT_EQ(p.Modified, c.order != QStringLiteral("1 2 3 4 5"));
  }
}

TEST_F(LibraryOps, CaptureThumbnailWritesJpegAtPlayerSizeAndReusesRemoteName) {
  AddLocal(QStringLiteral("clip.flv"));
  const int remoteRow = library.AddRemoteItem(project, QStringLiteral("Web"), QString(), QStringLiteral("http://h/x.flv"));
  QImage picture(320, 240, QImage::Format_RGB32);
  picture.fill(Qt::red);

  // The local capture is written beside the video, under its name with .jpg. The item's Thumbs
  // holds the working-relative name.
  const QString local = library.CaptureThumbnail(TvpListKind::Playlist, &project, 0, picture);
  EXPECT_EQ(local, Working() + QStringLiteral("Video/clip.jpg"));
  EXPECT_EQ(project.Videos.Items(0)->Thumbs, QStringLiteral("Video/clip.jpg"));
  QImageReader reader(local);
  EXPECT_EQ(reader.format(), QByteArray("jpeg"));
  const QImage saved = reader.read();
  // The picture is scaled to the thumbnail constants. The red check allows for JPEG's loss instead
  // of requiring 255.
  EXPECT_EQ(saved.size(), QSize(ThumbnailWidth, ThumbnailHeight));
  EXPECT_GT(qRed(saved.pixel(80, 60)), 240);

  // A RemoteThumbs.jpg of someone else is left alone; the second capture reuses the name.
  WriteFile(Working() + QStringLiteral("Video/RemoteThumbs.jpg"), "taken");
  const QString first = library.CaptureThumbnail(TvpListKind::Playlist, &project, remoteRow, picture);
  // RemoteThumbs.jpg is taken, so the first capture uses the numbered name. The second capture
  // reuses the name the item now holds instead of numbering again.
  EXPECT_EQ(first, Working() + QStringLiteral("Video/RemoteThumbs(2).jpg"));
  const QString second = library.CaptureThumbnail(TvpListKind::Playlist, &project, remoteRow, picture);
  EXPECT_EQ(second, first);
  EXPECT_EQ(project.Videos.Items(remoteRow)->Thumbs, QStringLiteral("Video/RemoteThumbs(2).jpg"));
  EXPECT_EQ(ReadAll(Working() + QStringLiteral("Video/RemoteThumbs.jpg")), QByteArray("taken"));

  // Archive rows: beside the archived video, and the index follows.
  AddArchived(QStringLiteral("arch.flv"));
  // Archive captures need no project. The thumbnail goes beside the archived video, and the index
  // on disk is saved.
  library.CaptureThumbnail(TvpListKind::Archive, nullptr, 0, picture);
  EXPECT_EQ(IndexOnDisk(ArchiveFolder()).Items(0)->Thumbs, QStringLiteral("arch.jpg"));

  // Deleting the thumbnail removes the file and the name.
  EXPECT_TRUE(library.DeleteThumbnail(TvpListKind::Archive, nullptr, 0));
  EXPECT_FALSE(QFileInfo::exists(ArchiveFolder() + QStringLiteral("arch.jpg")));
  EXPECT_TRUE(IndexOnDisk(ArchiveFolder()).Items(0)->Thumbs.isEmpty());
  // An empty picture is refused with an Error.
  EXPECT_THROW(library.CaptureThumbnail(TvpListKind::Playlist, &project, 0, QImage()), Error);
}

TEST_F(LibraryOps, DetailsTexts) {
  TvpVideoItem item;
  item.Id = 3;
  item.Title = QStringLiteral("T");
  item.Url = QStringLiteral("Video/My_Clip.flv");
  // 3 MiB plus 104858 bytes, about 3.1 MiB, shown as "3.1 MB".
  item.Size = 3 * 1048576 + 104858;
  // 3725 seconds is 1 hour, 2 minutes and 5 seconds.
  item.Time = 3725;
  item.Width = 640;
  item.Height = 360;
  item.VideoFrameRate = 30;
  item.VideoBitRate = 768;
  item.AudioSampleRate = 44100;
  item.AudioBitRate = 96;
  item.AddDate = QDateTime(QDate(2026, 3, 4), QTime(10, 0));
  // Playlist details give the file name without its folder, sizes and rates as text, and the Id as
  // playing order. 44100 Hz is shown as "44 kHz".
  const TVideoDetails playlist = library.Details(TvpListKind::Playlist, item);
  EXPECT_EQ(playlist.FileName, QStringLiteral("My_Clip.flv"));
  EXPECT_EQ(playlist.FileSize, QStringLiteral("3.1 MB"));
  EXPECT_EQ(playlist.Length, QStringLiteral("01:02:05"));
  EXPECT_EQ(playlist.FrameSize, QStringLiteral("640 x 360 pixels"));
  EXPECT_EQ(playlist.FrameRate, QStringLiteral("30 fps"));
  EXPECT_EQ(playlist.AudioSampleRate, QStringLiteral("44 kHz"));
  EXPECT_EQ(playlist.PlayingOrder, QStringLiteral("#3"));
  EXPECT_EQ(playlist.DateAdded, QStringLiteral("2026-03-04"));
  // The preview path resolves the relative Url against the working folder.
  EXPECT_EQ(playlist.PreviewPath, Working() + QStringLiteral("Video/My_Clip.flv"));
  // Archive items have no playing order.
  EXPECT_TRUE(library.Details(TvpListKind::Archive, item).PlayingOrder.isEmpty());
  item.VideoRemote = true;
  item.Url = QStringLiteral("http://h/v.flv");
  // For a remote item, both the file name and the preview path are the full web address.
  EXPECT_EQ(library.Details(TvpListKind::Playlist, item).FileName, item.Url);
  EXPECT_EQ(library.Details(TvpListKind::Playlist, item).PreviewPath, item.Url);
}

// An import's items update the entry of their own file and append the rest; clip.flv and
// Clip.flv are two files on this file system, so they stay two entries (one used to overwrite
// the other's entry and leave its file unlisted).
TEST_F(LibraryOps, MergeImportedUpdatesSameUrlAndKeepsNamesDifferingInCaseApart) {
  AddLocal(QStringLiteral("clip.flv"))->Title = QStringLiteral("old");
  TvpVideoList imported;
  TvpVideoItem* same = imported.FindOrAdd(1);
  // Imported items carry absolute paths. The merge stores them relative to the working folder,
  // under Video/.
  same->Url = Working() + QStringLiteral("Video/clip.flv");
  same->Title = QStringLiteral("new");
  same->Thumbs = Working() + QStringLiteral("Video/clip.jpg");
  imported.FindOrAdd(2)->Url = Working() + QStringLiteral("Video/Clip.flv");
  // The returned rows are 0 for the updated existing item and 1 for the appended one. The existing
  // item takes the new title and thumbnail.
  EXPECT_EQ(library.MergeIntoPlaylist(project, imported), (QList<int>{0, 1}));
  EXPECT_EQ(Urls(project.Videos), (QStringList{"Video/clip.flv", "Video/Clip.flv"}));
  EXPECT_EQ(project.Videos.Items(0)->Title, QStringLiteral("new"));
  EXPECT_EQ(project.Videos.Items(0)->Thumbs, QStringLiteral("Video/clip.jpg"));

  AddArchived(QStringLiteral("My Clip.flv"));
  TvpVideoList archived;
  archived.FindOrAdd(1)->Url = ArchiveFolder() + QStringLiteral("My Clip.flv");
  archived.FindOrAdd(2)->Url = ArchiveFolder() + QStringLiteral("my clip.flv");
  // The archive merge works alike: "My Clip.flv" updates its entry, "my clip.flv" is appended, and
  // the index on disk is saved.
  EXPECT_EQ(library.MergeIntoArchive(archived), (QList<int>{0, 1}));
  EXPECT_EQ(Urls(IndexOnDisk(ArchiveFolder())), (QStringList{"My Clip.flv", "my clip.flv"}));
}

// Copying into an archive on a disk that fills up: the error names the file and the reason, the
// items copied before it are listed in the index, and no half file stays behind.
TEST_F(LibraryOps, CopyToArchiveOntoAFullDiskStopsNamingTheFile) {
  // A small file system of 128 KiB. When it cannot be mounted here, the test is skipped and gives
  // the reason.
  SmallDisk disk(128 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  library.SetArchiveFolder(disk.Path());
  AddLocal(QStringLiteral("small.flv"), true);
  TvpVideoItem* big = AddLocal(QStringLiteral("big.flv"));
  // 512 KiB of content, larger than the whole disk, so its copy fails partway.
  WriteFile(Working() + big->Url, QByteArray(512 * 1024, 'v'));
  AddLocal(QStringLiteral("later.flv"));
  try {
    library.CopyToArchive(project, {0, 1, 2});
    // Reaching this line means the copy returned normally, which fails the test.
    FAIL() << "a copy onto a full disk reported success";
  } catch (const Error& e) {
    // The error names the target file and the system's reason.
    EXPECT_EQ(e.Text(), QStringLiteral("Cannot write file \"%1big.flv\": No space left on device").arg(disk.Path()));
  }
  // small.flv, copied before the failure, stays listed in memory and on disk with its thumbnail.
  // later.flv is never attempted.
  EXPECT_EQ(Urls(archive.Videos), QStringList{"small.flv"});
  EXPECT_EQ(Urls(IndexOnDisk(disk.Path())), QStringList{"small.flv"});
  EXPECT_EQ(IndexOnDisk(disk.Path()).Items(0)->Thumbs, u"small.jpg");
  // The disk holds only the first item's files and the index, with no part of big.flv.
  EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files), (QStringList{"small.flv", "small.jpg", "VideoArchive.xml"}));
}

// --- relocation -------------------------------------------------------------------------------

class Relocation : public LibraryOps {
 protected:
  // Records the captions, texts and positions reported during a relocation.
  RecordingProgress progress;
};

TEST_F(Relocation, MovesVideosAndThumbnailsAndWritesBothIndexes) {
  // /dev/shm is another file system here, so the move there is a copy and a delete.
  for (const QString& base : {archiveRoot.Path() + QStringLiteral("moved/"), QStringLiteral("/dev/shm/")}) {
    SCOPED_TRACE(base.toStdString());
    QDir().mkpath(base);
    // The target folder is removed again when each round ends.
    QTemporaryDir target(base + QStringLiteral("brivo-archive-XXXXXX"));
    ASSERT_TRUE(target.isValid());
    library.SetArchiveFolder(ArchiveFolder());
    archive.Videos.Clear();
    QDir(ArchiveFolder()).removeRecursively();
    AddArchived(QStringLiteral("one.flv"), true);
    AddArchived(QStringLiteral("two.flv"));
    library.SaveArchiveIndex();
    // A stale file of the same name in the new folder is replaced once the user agrees.
    WriteFile(WithSlash(target.path()) + QStringLiteral("two.flv"), "stale");
    // The first Yes agrees to the move; the second agrees to overwriting the stale two.flv.
    interaction.Then(true).Then(true);

    const TArchiveRelocation r = library.RelocateArchive(target.path(), progress);

    EXPECT_EQ(r.Moved, 2);
    EXPECT_EQ(r.LeftBehind, 0);
    const QString to = WithSlash(target.path());
    // The library now points at the new folder, with a trailing separator added.
    EXPECT_EQ(library.ArchiveFolder(), to);
    EXPECT_EQ(ReadAll(to + QStringLiteral("one.flv")), QByteArray("archived one.flv"));
    EXPECT_EQ(ReadAll(to + QStringLiteral("one.jpg")), QByteArray("archived thumb one.flv"));
    EXPECT_EQ(ReadAll(to + QStringLiteral("two.flv")), QByteArray("archived two.flv"));
    EXPECT_EQ(interaction.EventsOf(QStringLiteral("YesNo")).back().text,
              QStringLiteral("File \"two.flv\" already exists. Overwrite ?"));
    EXPECT_FALSE(QFileInfo::exists(ArchiveFolder() + QStringLiteral("one.flv")));
    // The moved video and the old index are gone from the old folder.
    EXPECT_FALSE(QFileInfo::exists(ArchiveFolder() + VideoArchiveFileName));
    const TvpVideoList written = IndexOnDisk(to);
    EXPECT_EQ(Urls(written), (QStringList{QStringLiteral("one.flv"), QStringLiteral("two.flv")}));
    // Ids in the written index run 1 and 2.
    EXPECT_EQ(Ids(written), (QList<int>{1, 2}));
    EXPECT_EQ(Urls(written), Urls(archive.Videos));
    EXPECT_EQ(written.Items(0)->Thumbs, QStringLiteral("one.jpg"));
    // Progress ends at 100 under the caption shown during the move, with a text for each file.
    EXPECT_EQ(progress.positions.back(), 100);
    EXPECT_EQ(progress.captions.back(), QStringLiteral("Moving Video Archive"));
    EXPECT_TRUE(progress.texts.contains(QStringLiteral("Moving file \"two.flv\" ...")));
  }
}

TEST_F(Relocation, CancelRefusalsAndExistingTargetsLoseNothing) {
  for (const char* name : {"a.flv", "b.flv", "c.flv", "d.flv"}) AddArchived(QString::fromLatin1(name));
  library.SaveArchiveIndex();
  const QString to = archiveRoot.Path() + QStringLiteral("new/");
  // The new folder already holds an archive of its own, one name of which collides.
  WriteFile(to + QStringLiteral("b.flv"), "theirs");
  WriteFile(to + QStringLiteral("z.flv"), "z");
  TvpVideoArchive theirs;
  // Their index lists z.flv and b.flv, in that order.
  theirs.Videos.FindOrAdd(1)->Url = QStringLiteral("z.flv");
  theirs.Videos.FindOrAdd(2)->Url = QStringLiteral("b.flv");
  theirs.SaveToFile(to + VideoArchiveFileName);
  // Move a; refuse to overwrite b; cancel before c.
  interaction.Then(true).Then(false);
  int steps = 0;
  // Counts reported positions and asks to cancel once two files are done: a moved and b refused.
  // So c and d are never reached.
  struct CancelAfterTwo : RecordingProgress {
    int* steps;
    bool CancelRequested() override { return *steps >= 2; }
    void SetPosition(int p) override { ++*steps; RecordingProgress::SetPosition(p); }
  } cancelling;
  cancelling.steps = &steps;

  const TArchiveRelocation r = library.RelocateArchive(to, cancelling);

  EXPECT_TRUE(r.Cancelled);
  EXPECT_EQ(r.Moved, 1);
  // a is moved; b, c and d stay behind.
  EXPECT_EQ(r.LeftBehind, 3);
  EXPECT_EQ(ReadAll(to + QStringLiteral("b.flv")), QByteArray("theirs"));
  // The new index keeps its own entries and gains the moved one.
  EXPECT_EQ(Urls(IndexOnDisk(to)), (QStringList{QStringLiteral("z.flv"), QStringLiteral("b.flv"), QStringLiteral("a.flv")}));
  // The old index lists exactly the entries whose videos are still there.
  const TvpVideoList old = IndexOnDisk(ArchiveFolder());
  EXPECT_EQ(Urls(old), (QStringList{QStringLiteral("b.flv"), QStringLiteral("c.flv"), QStringLiteral("d.flv")}));
  EXPECT_EQ(Ids(old), (QList<int>{1, 2, 3}));
  // Each entry left in the old index still has its video in the old folder.
  for (const QString& url : Urls(old)) EXPECT_TRUE(QFileInfo::exists(ArchiveFolder() + url)) << url.toStdString();

  // Answering No to moving at all keeps every entry where it was.
  interaction.Then(false);
  const QString third = archiveRoot.Path() + QStringLiteral("third/");
  library.SetArchiveFolder(ArchiveFolder());
  // Reloading the old folder gives back the three entries left behind.
  library.LoadArchive();
  ASSERT_EQ(archive.Videos.Count(), 3);
  // The move question is answered No, so nothing moves and the old index keeps all three. The
  // library's own list is left empty afterwards.
  const TArchiveRelocation none = library.RelocateArchive(third, cancelling);
  EXPECT_EQ(none.Moved, 0);
  EXPECT_EQ(none.LeftBehind, 3);
  EXPECT_EQ(Urls(IndexOnDisk(ArchiveFolder())).size(), 3);
  EXPECT_EQ(archive.Videos.Count(), 0);
}

TEST_F(Relocation, ACrashMidwayLosesNoEntry) {
  // Crash points: just before the second video moves (the new index already names it), and
  // just after the second item is done.
  for (int crashAt : {0, 1}) {
    SCOPED_TRACE(crashAt);
    // Each crash point gets separate folders, so the second round does not see the first round's
    // files.
    const QString from = archiveRoot.Path() + QStringLiteral("from%1/").arg(crashAt);
    const QString to = archiveRoot.Path() + QStringLiteral("to%1/").arg(crashAt);
    library.SetArchiveFolder(from);
    archive.Videos.Clear();
    for (const char* name : {"a.flv", "b.flv", "c.flv"}) {
      archive.Videos.FindOrAdd(archive.Videos.Count() + 1)->Url = QString::fromLatin1(name);
      WriteFile(from + QString::fromLatin1(name), name);
    }
    library.SaveArchiveIndex();

    // The relocation runs in a child process, so _exit stops it abruptly as a crash would while
    // the parent examines the folders.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Crash point 0 triggers when b.flv in the old folder is handed over for release.
      library.SetReleaseMedia([&](const QString& path) {
        if (crashAt == 0 && path == from + QStringLiteral("b.flv")) _exit(7);
      });
      // Crash point 1 triggers on the second position report.
      struct Crashing : RecordingProgress {
        int crashAt = 0, done = 0;
        void SetPosition(int p) override {
          if (crashAt == 1 && ++done == 2) _exit(7);
          RecordingProgress::SetPosition(p);
        }
      } crashing;
      crashing.crashAt = crashAt;
      // Every question is answered Yes.
      interaction.SetFallback(true);
      library.RelocateArchive(to, crashing);
      // Exit code 1 means the relocation ran to the end without the planned crash; the parent
      // requires 7.
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << "the relocation did not stop where planned";

    // What the program finds on its next start, in either folder: every entry exactly once.
    QStringList found;
    for (const QString& folder : {from, to}) {
      TvpVideoArchive seen;
      // A fresh library loads each folder, as the program would on its next start.
      TvpLibrary reader(seen, interaction);
      reader.SetArchiveFolder(folder);
      reader.LoadArchive();
      found += Urls(seen.Videos);
    }
    found.sort();
    // Across both folders every entry must appear exactly once, neither lost nor doubled.
    EXPECT_EQ(found, (QStringList{QStringLiteral("a.flv"), QStringLiteral("b.flv"), QStringLiteral("c.flv")}));
  }
}

// --- the index survives a failed write ---------------------------------------------------------

TEST_F(LibraryOps, ArchiveIndexSurvivesAWriteThatDiesMidway) {
  AddArchived(QStringLiteral("keep.flv"));
  library.SaveArchiveIndex();
  // The saved index bytes, to compare against after the failed writes.
  const QByteArray before = ReadAll(ArchiveFolder() + VideoArchiveFileName);
  // An index far larger than the file-size limit below, so the write breaks off in the middle.
  for (int i = 0; i < 400; ++i) {
    TvpVideoItem* item = archive.Videos.FindOrAdd(archive.Videos.Count() + 1);
    item->Url = QStringLiteral("v%1.flv").arg(i);
    item->Comment = QString(200, u'c');
  }

  // A child process killed by the kernel in the middle of the write (SIGXFSZ at the limit).
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Soft and hard limits of 8192 bytes on any file this process writes.
    rlimit limit{8192, 8192};
    setrlimit(RLIMIT_FSIZE, &limit);
    // An exception from the save is swallowed, so only the signal can end the child. A child that
    // reaches _exit(0) fails the check below.
    try {
      library.SaveArchiveIndex();
    } catch (...) {
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the write was expected to be killed midway";
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  // The killed write left the index file with its earlier bytes.
  EXPECT_EQ(ReadAll(ArchiveFolder() + VideoArchiveFileName), before);

  // In this process the same limit fails the write with an error; the old index stays whole.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // With SIGXFSZ ignored, a write beyond the limit fails with an error instead of killing the
  // process.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. The hard limit stays, so the saved limits can be restored; an
  // unprivileged process cannot raise its hard limit again once lowered.
  rlimit limit{8192, saved.rlim_max};
  setrlimit(RLIMIT_FSIZE, &limit);
  EXPECT_THROW(library.SaveArchiveIndex(), Error);
  // Limits and handler are restored before the checks, so later code in this process runs without
  // them.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(ReadAll(ArchiveFolder() + VideoArchiveFileName), before);
  TvpVideoArchive reread;
  reread.LoadFromFile(ArchiveFolder() + VideoArchiveFileName);
  // The old index still loads with its single entry.
  EXPECT_EQ(Urls(reread.Videos), QStringList{QStringLiteral("keep.flv")});
}
