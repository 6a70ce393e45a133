/*
 * Exercises the file and text helpers on real temporary folders. A failure must surface as an
 * Error whose text names the file and, where there is one, the operating system's reason. A failed
 * write must leave the earlier file intact, with no temporary left behind. Tests that need a small
 * disk or a read-only mount skip themselves when the machine cannot provide one.
 */
#include "core/Error.h"
#include "core/Helpers.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

using namespace brivo;
using namespace brivo::test;

TEST(Helpers, FormatDuration) {
  // Times wrap at a day: 86400 seconds gives 00:00:00, and 90000 (a day plus 3600) gives 01:00:00.
  // Negative input reads as zero.
  const std::pair<qint64, const char*> cases[] = {
      {0, "00:00:00"}, {-5, "00:00:00"}, {59, "00:00:59"}, {3661, "01:01:01"},
      {86399, "23:59:59"}, {86400, "00:00:00"}, {90000, "01:00:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatDuration(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(Helpers, DatesRoundTripAndParseOnlyYearMonthDay) {
  EXPECT_EQ(FormatDate(QDate(2009, 3, 7)), u"2009-03-07");
  QDate d(2000, 1, 1);
  EXPECT_TRUE(ParseDate(QStringLiteral("2009-03-07"), &d));
  EXPECT_EQ(d, QDate(2009, 3, 7));
  // Each rejected text must leave the target date as it was, so a caller can pre-fill a default
  // and pass it in.
  for (const char* bad : {"07-03-2009x", "2009/03/07", "2009-13-01", "", "abc"}) {
    QDate keep(2000, 1, 1);
    EXPECT_FALSE(ParseDate(QString::fromLatin1(bad), &keep)) << bad;
    EXPECT_EQ(keep, QDate(2000, 1, 1));
  }
}

TEST(Helpers, FileNameOperations) {
  EXPECT_EQ(RemoveFileExtension(QStringLiteral("clip.flv")), u"clip");
  // Only a dot in the last path part counts: "a.b/noext" keeps its dot, "C:name" is untouched, and
  // "x.tar.gz" loses only ".gz".
  EXPECT_EQ(RemoveFileExtension(QStringLiteral("a.b/noext")), u"a.b/noext");
  EXPECT_EQ(RemoveFileExtension(QStringLiteral("C:name")), u"C:name");
  EXPECT_EQ(RemoveFileExtension(QStringLiteral("x.tar.gz")), u"x.tar");
  EXPECT_EQ(SanitizeFileName(QStringLiteral("a/b:c?")), u"abc");
  // Every character of this set is dropped, so a name made only of them comes back empty. Accented
  // letters and spaces stay.
  EXPECT_EQ(SanitizeFileName(QStringLiteral("/\\<>*?:|\"")), u"");
  EXPECT_EQ(SanitizeFileName(QStringLiteral("Mein Vidéo")), u"Mein Vidéo");
}

TEST(Helpers, UniqueFileNameCountsOnlyFiles) {
  TempDir dir;
  EXPECT_EQ(UniqueFileName(QStringLiteral("clip.flv"), dir.Path()), u"clip.flv");
  dir.Write(QStringLiteral("clip.flv"), "a");
  dir.Write(QStringLiteral("clip(2).flv"), "b");
  // With clip.flv and clip(2).flv present, the next free name is clip(3).flv. Numbering starts at
  // 2 and goes before the extension, or at the end when there is none.
  EXPECT_EQ(UniqueFileName(QStringLiteral("clip.flv"), dir.Path()), u"clip(3).flv");
  dir.Write(QStringLiteral("noext"), "c");
  EXPECT_EQ(UniqueFileName(QStringLiteral("noext"), dir.Path()), u"noext(2)");
  // A folder of the same name does not count as taken, so the plain name is returned.
  QDir().mkpath(dir.Path() + QStringLiteral("folder.flv"));
  EXPECT_EQ(UniqueFileName(QStringLiteral("folder.flv"), dir.Path()), u"folder.flv");
}

TEST(Helpers, FileSizeOf) {
  TempDir dir;
  EXPECT_EQ(FileSizeOf(dir.Write(QStringLiteral("f"), QByteArray(1234, 'x'))), 1234);
  // A missing file reports -1 rather than 0, so callers can tell an absent file from an empty one.
  EXPECT_EQ(FileSizeOf(dir.Path() + QStringLiteral("missing")), -1);
}

TEST(Helpers, ClearFolderRemovesReadOnlyFilesAndNestedFoldersButKeepsTheFolder) {
  TempDir dir;
  const QString top = dir.Path() + QStringLiteral("top/");
  const QString ro = dir.Write(QStringLiteral("top/a/b/readonly.txt"), "x");
  QDir().mkpath(top + QStringLiteral("empty/deeper"));
  dir.Write(QStringLiteral("top/.hidden"), "h");
  // The read-only file sits in a folder without write permission. ClearFolder must still empty the
  // whole tree, hidden files included, while the top folder itself stays.
  QFile::setPermissions(ro, QFile::ReadOwner);
  QFile::setPermissions(top + QStringLiteral("a/b"), QFile::ReadOwner | QFile::ExeOwner);
  ClearFolder(top);
  EXPECT_TRUE(QFileInfo(top).isDir());
  EXPECT_TRUE(QDir(top).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

TEST(Helpers, ListFolderFilesIsDepthFirstWithFolderLines) {
  TempDir dir;
  dir.Write(QStringLiteral("src/sub/inner.txt"), "1");
  QStringList list;
  ListFolderFiles(dir.Path() + QStringLiteral("src"), list, true);
  // Each folder appears as a line ending in a slash, and its contents follow directly after it.
  const qsizetype sub = list.indexOf(dir.Path() + QStringLiteral("src/sub/"));
  ASSERT_GE(sub, 0);
  EXPECT_EQ(list.value(sub + 1), dir.Path() + QStringLiteral("src/sub/inner.txt"));
}

TEST(Helpers, CopyFolderCopiesTreeOverwritesAndMovesTheBar) {
  TempDir dir;
  dir.Write(QStringLiteral("src/a.txt"), "new");
  dir.Write(QStringLiteral("src/sub/b.txt"), "bbb");
  QDir().mkpath(dir.Path() + QStringLiteral("src/empty"));
  dir.Write(QStringLiteral("dst/a.txt"), "old");
  RecordingProgress progress;
  // The bar moves between 10 and 50 over four entries, folders counted as well as files, and ends
  // exactly at 50.
  CopyFolder(dir.Path() + QStringLiteral("src"), dir.Path() + QStringLiteral("dst"), &progress, 10, 50);
  EXPECT_EQ(ReadAll(dir.Path() + QStringLiteral("dst/a.txt")), "new");
  EXPECT_EQ(ReadAll(dir.Path() + QStringLiteral("dst/sub/b.txt")), "bbb");
  EXPECT_TRUE(QFileInfo(dir.Path() + QStringLiteral("dst/empty")).isDir());
  ASSERT_EQ(progress.positions.size(), 4);  // a.txt, sub/, sub/b.txt, empty/
  EXPECT_EQ(progress.positions.back(), 50);
  EXPECT_EQ(progress.events, 4);

  RecordingProgress untouched;
  QDir().mkpath(dir.Path() + QStringLiteral("nothing"));
  // An empty source reports no progress at all.
  CopyFolder(dir.Path() + QStringLiteral("nothing"), dir.Path() + QStringLiteral("dst2"), &untouched);
  EXPECT_TRUE(untouched.positions.isEmpty());
}

TEST(Helpers, CopyFolderCancellableStopsBeforeTheNextEntry) {
  TempDir dir;
  for (int i = 0; i < 5; ++i) dir.Write(QStringLiteral("src/f%1.txt").arg(i), "x");
  int asked = 0;
  // The callback answers true on its third call, so two files are copied and the result is false.
  // A second run with a callback that never cancels completes the copy, and the count reaches 5.
  const bool complete = CopyFolderCancellable(dir.Path() + QStringLiteral("src"),
                                              dir.Path() + QStringLiteral("dst"),
                                              [&] { return ++asked > 2; });
  EXPECT_FALSE(complete);
  EXPECT_EQ(Snapshot(dir.Path() + QStringLiteral("dst")).size(), 2);
  EXPECT_TRUE(CopyFolderCancellable(dir.Path() + QStringLiteral("src"), dir.Path() + QStringLiteral("dst"),
                                    [] { return false; }));
  EXPECT_EQ(Snapshot(dir.Path() + QStringLiteral("dst")).size(), 5);
}

TEST(Helpers, WriteUtf8TextFileWritesBomAndThrowsOnUncreatableFile) {
  TempDir dir;
  const QString path = dir.Path() + QStringLiteral("t.txt");
  EXPECT_TRUE(WriteUtf8TextFile(path, QStringLiteral("Grüße")));
  // The file must start with the three bytes EF BB BF, which the test name calls the BOM, followed
  // by the UTF-8 text.
  EXPECT_EQ(ReadAll(path), QByteArray("\xEF\xBB\xBF") + QStringLiteral("Grüße").toUtf8());
  EXPECT_THROW(WriteUtf8TextFile(dir.Path() + QStringLiteral("no/such/folder/t.txt"), QStringLiteral("x")), Error);
}

TEST(Helpers, WriteFileAtomicallyKeepsTheOldFileWhenItCannotWrite) {
  TempDir dir;
  const QString path = dir.Write(QStringLiteral("index.xml"), "old");
  WriteFileAtomically(path, "new");
  EXPECT_EQ(ReadAll(path), "new");
  // A read-only folder refuses the temporary file: the old content must survive untouched.
  if (geteuid() != 0) {
    QFile::setPermissions(dir.Path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(WriteFileAtomically(path, "newer"), Error);
    // Write permission is restored before the content check, so the folder is writable again for
    // clean-up.
    QFile::setPermissions(dir.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadAll(path), "new");
  }
}

// A copy onto a full disk: the file it could not write is named with the kernel's reason, the
// copy stops there, the earlier version of that file is kept whole and no temporary is left.
TEST(Helpers, CopyFolderOntoAFullDiskNamesTheFileAndKeepsItsOldVersion) {
  // A 128 KiB disk cannot take the 512 KiB video, so big.flv is the file whose write fails.
  SmallDisk disk(128 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  TempDir dir;
  dir.Write(QStringLiteral("src/a.txt"), "small");
  dir.Write(QStringLiteral("src/b/big.flv"), QByteArray(512 * 1024, 'v'));
  dir.Write(QStringLiteral("src/c.txt"), "after");
  const QString target = disk.Path() + QStringLiteral("site/");
  QDir().mkpath(target + QStringLiteral("b"));
  QFile old(target + QStringLiteral("b/big.flv"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old published video");
  old.close();
  try {
    CopyFolder(dir.Path() + QStringLiteral("src"), target);
    FAIL() << "a copy onto a full disk reported success";
  } catch (const Error& e) {
    // The message carries the full target path and the kernel's reason for the full disk.
    EXPECT_EQ(e.Text(), QStringLiteral("Cannot write file \"%1b/big.flv\": No space left on device").arg(target));
  }
  EXPECT_EQ(ReadAll(target + QStringLiteral("b/big.flv")), "old published video");
  // The new content goes first to a name ending in .copying, and that temporary must be gone after
  // the failure.
  EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("b/big.flv.copying")));
}

// Read-only targets, as root meets them too (a read-only bind mount), and a folder where a file
// should go: each refusal names what could not be written.
TEST(Helpers, CopyIntoReadOnlyOrBlockedPlacesThrowsWithTheReason) {
  TempDir dir;
  const QString source = dir.Write(QStringLiteral("src/a.txt"), "new");
  dir.Write(QStringLiteral("ro/a.txt"), "old");
  {
    // The folder is made read-only in a way that holds for root as well. The test is skipped when
    // the machine cannot do that.
    ReadOnlyFolder readOnly(dir.Path() + QStringLiteral("ro"));
    if (!readOnly.Active()) GTEST_SKIP() << readOnly.Why();
    try {
      CopyFolder(dir.Path() + QStringLiteral("src"), dir.Path() + QStringLiteral("ro"));
      FAIL() << "a copy into a read-only folder reported success";
    } catch (const Error& e) {
      EXPECT_TRUE(e.Text().startsWith(QStringLiteral("Cannot write file \"%1ro/a.txt\": ").arg(dir.Path())))
          << e.Text().toStdString();
    }
    EXPECT_THROW(MakeFolder(dir.Path() + QStringLiteral("ro/new")), Error);
  }
  // Once the read-only scope has ended, the old content is still there.
  EXPECT_EQ(ReadAll(dir.Path() + QStringLiteral("ro/a.txt")), "old");
  // A folder in the way of a file, a file in the way of a folder, a source that is gone.
  QDir().mkpath(dir.Path() + QStringLiteral("dst/a.txt"));
  // A folder standing under the target's name makes CopyFileChecked throw.
  EXPECT_THROW(CopyFileChecked(source, dir.Path() + QStringLiteral("dst/a.txt")), Error);
  dir.Write(QStringLiteral("blocked"), "x");
  // MakeFolder throws when a file stands where a parent folder should be.
  EXPECT_THROW(MakeFolder(dir.Path() + QStringLiteral("blocked/sub")), Error);
  try {
    CopyFileChecked(dir.Path() + QStringLiteral("gone.txt"), dir.Path() + QStringLiteral("dst/b.txt"));
    FAIL();
  } catch (const Error& e) {
    // A missing source is reported as a read failure that names the source.
    EXPECT_TRUE(e.Text().startsWith(QStringLiteral("Cannot read file \"%1gone.txt\"").arg(dir.Path())));
  }
}

// Names are compared as this file system compares them: letter case makes two files.
TEST(Helpers, FileNamesCompareAsTheFileSystemDoes) {
  EXPECT_TRUE(SamePath(QStringLiteral("/a/clip.flv"), QStringLiteral("/a/clip.flv")));
  // The comparison is case-sensitive, and the two names below are indeed written as two separate
  // files.
  EXPECT_FALSE(SamePath(QStringLiteral("/a/clip.flv"), QStringLiteral("/a/Clip.flv")));
  TempDir dir;
  const QString lower = dir.Write(QStringLiteral("clip.flv"), "a");
  const QString upper = dir.Write(QStringLiteral("Clip.flv"), "b");
  EXPECT_EQ(ReadAll(lower), "a");  // the file system agrees: two files
  EXPECT_FALSE(IsSameFile(lower, upper));
  // Differently spelled paths to one file, such as one with "./", must match.
  EXPECT_TRUE(IsSameFile(lower, dir.Path() + QStringLiteral("./clip.flv")));
  // One file under two names (a link) is still one file.
  ASSERT_EQ(link(QFile::encodeName(lower).constData(), QFile::encodeName(dir.Path() + QStringLiteral("linked.flv")).constData()), 0);
  // A hard link to the file counts as the same file. An absent path never matches.
  EXPECT_TRUE(IsSameFile(lower, dir.Path() + QStringLiteral("linked.flv")));
  EXPECT_FALSE(IsSameFile(lower, dir.Path() + QStringLiteral("absent.flv")));
}
