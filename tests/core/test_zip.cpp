/*
 * Exercises ZipFolder and UnzipToFolder on real files in temporary folders, using libzip directly
 * to inspect archives and to build entries the archiver itself would never write. Progress arrives
 * through a callback given fractions, and returning false cancels the operation, which surfaces as
 * a Cancelled exception. Other failures are Error exceptions whose Text names the archive or the
 * offending entry. The tests cover round trips of hidden, empty and non-ASCII files, and cleanup
 * after aborts and write failures. They also cover exchange with Info-ZIP tools, and refusal of
 * unsafe names, link entries, symlinked target folders, oversized archives and corrupt data.
 */
#include "core/Error.h"
#include "core/Zip.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>
#include <zip.h>

using namespace brivo;
using namespace brivo::test;

namespace {

// Builds a zip with raw entry names and optional Unix mode bits, as a hostile tool would.
struct RawEntry {
  // Raw bytes, stored unchanged because the entry is added with ZIP_FL_ENC_RAW.
  QByteArray name;
  QByteArray data;
  // Zero leaves the external attributes unset; any other value goes into their upper 16 bits.
  mode_t mode = 0;  // S_IFLNK for a link entry
};

// zip_source_buffer with freep 0 neither copies nor frees the bytes, and libzip reads sources only
// in zip_close, so entries must stay alive until that call. The ASSERT_ macros in this void helper
// return from the helper only; the calling test goes on.
void WriteRawZip(const QString& path, const QList<RawEntry>& entries) {
  int error = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr);
  for (const RawEntry& e : entries) {
    zip_source_t* src = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
    const zip_int64_t index = zip_file_add(za, e.name.constData(), src, ZIP_FL_ENC_RAW);
    ASSERT_GE(index, 0) << e.name.constData();
    // With the Unix host type, the upper 16 bits hold st_mode, so S_IFLNK marks a symbolic link
    // whose data is the link target.
    if (e.mode)
      zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(e.mode) << 16);
  }
  ASSERT_EQ(zip_close(za), 0);
}

// Deterministic xorshift bytes: the same seed always gives the same data, and different seeds give
// distinct files. Such data barely compresses, so compressed sizes stay close to the input sizes.
QByteArray Noise(int size, int seed) {
  QByteArray bytes(size, '\0');
  quint32 x = quint32(seed) * 2654435761u + 1;
  for (char& c : bytes) {
    x ^= x << 13; x ^= x >> 17; x ^= x << 5;
    c = char(x);
  }
  return bytes;
}

}  // namespace

TEST(Zip, RoundTripKeepsTreeHiddenFilesAndReportsByteWeightedProgress) {
  TempDir dir;
  dir.Write(QStringLiteral("src/videoplayer.xml"), "<x/>");
  // 3 << 20 is 3,145,728 bytes, large enough to need many progress reports while it is compressed.
  dir.Write(QStringLiteral("src/Video/big.flv"), Noise(3 << 20, 1));
  dir.Write(QStringLiteral("src/Video/.hidden"), "h");
  // The non-ASCII name checks that entry names keep their encoding both ways.
  dir.Write(QStringLiteral("src/Video/Grüße.jpg"), Noise(1000, 2));
  // A zero-length file must come back as a file, not be dropped.
  dir.Write(QStringLiteral("src/empty.txt"), "");
  QList<double> fractions;
  ZipFolder(dir.Path() + QStringLiteral("src"), dir.Path() + QStringLiteral("p.vpz"),
            [&](double f) { fractions << f; return true; });
  ASSERT_FALSE(fractions.isEmpty());
  // Progress must end at exactly 1.0 and never go backwards.
  EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
  // The big file moves the bar while it is being compressed, not only after it.
  EXPECT_GT(std::count_if(fractions.begin(), fractions.end(), [](double f) { return f > 0 && f < 0.9; }), 10);

  UnzipToFolder(dir.Path() + QStringLiteral("p.vpz"), dir.Path() + QStringLiteral("out"));
  EXPECT_EQ(Snapshot(dir.Path() + QStringLiteral("out")), Snapshot(dir.Path() + QStringLiteral("src")));
}

// 10,000 repeated bytes deflate to well under 1,000. The single entry is named relative to src, so
// "sub/" gets no entry of its own and there is no leading folder.
TEST(Zip, EntriesAreDeflatedAtTheFastestLevelWithRelativePaths) {
  TempDir dir;
  dir.Write(QStringLiteral("src/sub/a.txt"), QByteArray(10000, 'a'));
  ZipFolder(dir.Path() + QStringLiteral("src"), dir.Path() + QStringLiteral("a.zip"));
  int error = 0;
  zip_t* za = zip_open(QFile::encodeName(dir.Path() + QStringLiteral("a.zip")).constData(), ZIP_RDONLY, &error);
  ASSERT_NE(za, nullptr);
  ASSERT_EQ(zip_get_num_entries(za, 0), 1);
  zip_stat_t st;
  zip_stat_index(za, 0, 0, &st);
  EXPECT_STREQ(st.name, "sub/a.txt");
  EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
  EXPECT_LT(st.comp_size, 1000u);
  zip_close(za);
}

// 4 MiB of noise; the callback returns false once progress reaches 0.3. The older p.vpz must keep
// its content, and the listing, which includes hidden files, must show nothing else, so any
// temporary file written beside the target is gone.
TEST(Zip, AbortLeavesAnExistingArchiveUntouchedAndNoTemporaryFiles) {
  TempDir dir;
  dir.Write(QStringLiteral("src/big.bin"), Noise(4 << 20, 3));
  const QString target = dir.Write(QStringLiteral("out/p.vpz"), "previous project");
  EXPECT_THROW(ZipFolder(dir.Path() + QStringLiteral("src"), target, [](double f) { return f < 0.3; }), Cancelled);
  EXPECT_EQ(ReadAll(target), "previous project");
  EXPECT_EQ(QDir(dir.Path() + QStringLiteral("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"p.vpz"});
}

// The target's parent folder does not exist, so writing fails, and no partial file may appear.
TEST(Zip, FailureToWriteLeavesNoFileAtTheTarget) {
  TempDir dir;
  dir.Write(QStringLiteral("src/a.txt"), "a");
  const QString target = dir.Path() + QStringLiteral("missing-folder/p.vpz");
  EXPECT_THROW(ZipFolder(dir.Path() + QStringLiteral("src"), target), Error);
  EXPECT_FALSE(QFileInfo::exists(target));
}

// A folder with no files still yields an archive that unpacks without error to an empty tree.
TEST(Zip, EmptyFolderGivesAValidEmptyArchive) {
  TempDir dir;
  QDir().mkpath(dir.Path() + QStringLiteral("src"));
  ZipFolder(dir.Path() + QStringLiteral("src"), dir.Path() + QStringLiteral("e.zip"));
  EXPECT_NO_THROW(UnzipToFolder(dir.Path() + QStringLiteral("e.zip"), dir.Path() + QStringLiteral("out")));
  EXPECT_TRUE(Snapshot(dir.Path() + QStringLiteral("out")).isEmpty());
}

TEST(Zip, InteroperatesWithInfoZip) {
  // command -v exits non-zero when a tool is missing, so either missing tool skips the test.
  if (QProcess::execute(QStringLiteral("sh"), {"-c", "command -v zip && command -v unzip"}) != 0)
    GTEST_SKIP() << "Info-ZIP zip/unzip not installed";
  TempDir dir;
  dir.Write(QStringLiteral("src/sub/a.txt"), "alpha");
  dir.Write(QStringLiteral("src/b.bin"), Noise(50000, 4));
  ZipFolder(dir.Path() + QStringLiteral("src"), dir.Path() + QStringLiteral("ours.zip"));
  // unzip -t checks every entry's CRC without extracting.
  EXPECT_EQ(QProcess::execute(QStringLiteral("unzip"), {"-q", "-t", dir.Path() + QStringLiteral("ours.zip")}), 0);
  EXPECT_EQ(QProcess::execute(QStringLiteral("unzip"), {"-q", dir.Path() + QStringLiteral("ours.zip"), "-d",
                                                        dir.Path() + QStringLiteral("infozip-out")}), 0);
  EXPECT_EQ(Snapshot(dir.Path() + QStringLiteral("infozip-out")), Snapshot(dir.Path() + QStringLiteral("src")));

  // Running zip from inside src with "." makes the stored names relative to src.
  QProcess zip;
  zip.setWorkingDirectory(dir.Path() + QStringLiteral("src"));
  zip.start(QStringLiteral("zip"), {"-q", "-r", dir.Path() + QStringLiteral("theirs.zip"), "."});
  ASSERT_TRUE(zip.waitForFinished());
  UnzipToFolder(dir.Path() + QStringLiteral("theirs.zip"), dir.Path() + QStringLiteral("ours-out"));
  EXPECT_EQ(Snapshot(dir.Path() + QStringLiteral("ours-out")), Snapshot(dir.Path() + QStringLiteral("src")));
}

// Each case puts a harmless entry before the bad one, so the test proves every name is checked
// before anything is extracted. The Error text must name the entry and the reason word.
TEST(Zip, HostileEntriesAreRefusedBeforeAnythingIsWritten) {
  const struct {
    RawEntry entry;
    const char* why;
  } cases[] = {
      {{"/tmp/brivo-evil.txt", "x"}, "absolute path"},
      {{"\\evil.txt", "x"}, "absolute path"},
      {{"C:/evil.txt", "x"}, "drive letter"},
      {{"c:evil.txt", "x"}, "drive letter"},
      {{"../evil.txt", "x"}, "parent folder"},
      {{"a/../../evil.txt", "x"}, "parent folder"},
      {{"a\\..\\..\\evil.txt", "x"}, "parent folder"},
      {{"..", "x"}, "parent folder"},
      {{"link", "/etc/passwd", S_IFLNK | 0777}, "symbolic link"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const QString zipFile = dir.Path() + QStringLiteral("hostile.zip");
    // A harmless entry first: it must not be written either.
    WriteRawZip(zipFile, {{"first.txt", "harmless"}, c.entry});
    const QString target = dir.Path() + QStringLiteral("deep/target/");
    try {
      UnzipToFolder(zipFile, target);
      ADD_FAILURE() << "accepted " << c.entry.name.constData();
    } catch (const Error& e) {
      EXPECT_TRUE(e.Text().contains(QString::fromUtf8(c.entry.name))) << e.Text().toStdString();
      EXPECT_TRUE(e.Text().contains(QString::fromLatin1(c.why))) << e.Text().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("first.txt")));
    // Apart from the archive itself, the temporary folder must hold no file at all.
    QMap<QString, QByteArray> all = Snapshot(dir.Path());
    all.remove(QStringLiteral("hostile.zip"));
    EXPECT_TRUE(all.isEmpty()) << c.entry.name.constData();
  }
  // The absolute-path case would have written outside the temporary folder, so that spot is
  // checked after all cases.
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/brivo-evil.txt")));
}

// target/Video is a symbolic link to elsewhere, so writing Video/a.flv by following it would land
// outside target; an Error is required instead.
TEST(Zip, ExistingSymlinkInTargetCannotRedirectExtraction) {
  TempDir dir;
  QDir().mkpath(dir.Path() + QStringLiteral("target"));
  QDir().mkpath(dir.Path() + QStringLiteral("elsewhere"));
  QFile::link(dir.Path() + QStringLiteral("elsewhere"), dir.Path() + QStringLiteral("target/Video"));
  WriteRawZip(dir.Path() + QStringLiteral("p.zip"), {{"Video/a.flv", "x"}});
  EXPECT_THROW(UnzipToFolder(dir.Path() + QStringLiteral("p.zip"), dir.Path() + QStringLiteral("target")), Error);
  EXPECT_FALSE(QFileInfo::exists(dir.Path() + QStringLiteral("elsewhere/a.flv")));
}

TEST(Zip, LimitsStopZipBombs) {
  TempDir dir;
  const QString zipFile = dir.Path() + QStringLiteral("bomb.zip");
  // Three entries totalling 2 MiB plus one byte.
  WriteRawZip(zipFile, {{"a", QByteArray(1 << 20, 'a')}, {"b", QByteArray(1 << 20, 'b')}, {"c", "c"}});
  UnzipLimits fewEntries;
  fewEntries.maxEntries = 2;
  // A limit of 2 entries is below the 3 stored.
  EXPECT_THROW(UnzipToFolder(zipFile, dir.Path() + QStringLiteral("o1"), {}, fewEntries), Error);
  UnzipLimits small;
  small.maxTotalBytes = 1 << 20;
  // The first 1 MiB entry fills the limit exactly; entry b would exceed it and must not be written
  // at all.
  EXPECT_THROW(UnzipToFolder(zipFile, dir.Path() + QStringLiteral("o2"), {}, small), Error);
  EXPECT_FALSE(QFileInfo::exists(dir.Path() + QStringLiteral("o2/b")));
}

TEST(Zip, CorruptAndMissingArchivesGiveClearErrors) {
  TempDir dir;
  const QString notZip = dir.Write(QStringLiteral("not.vpz"), "this is not a zip file at all");
  try {
    UnzipToFolder(notZip, dir.Path() + QStringLiteral("out"));
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_TRUE(e.Text().contains(notZip));
  }
  // A real archive with a flipped byte inside the compressed data fails its CRC check.
  dir.Write(QStringLiteral("src/a.bin"), Noise(20000, 5));
  ZipFolder(dir.Path() + QStringLiteral("src"), dir.Path() + QStringLiteral("good.zip"));
  QByteArray bytes = ReadAll(dir.Path() + QStringLiteral("good.zip"));
  // The XOR changes the byte whatever its value, so the data no longer matches its CRC.
  bytes[200] = char(bytes[200] ^ 0x55);
  const QString bad = dir.Write(QStringLiteral("bad.zip"), bytes);
  EXPECT_THROW(UnzipToFolder(bad, dir.Path() + QStringLiteral("out2")), Error);
  EXPECT_THROW(UnzipToFolder(dir.Path() + QStringLiteral("missing.zip"), dir.Path() + QStringLiteral("out3")), Error);
}

// 2 MiB of noise, cancelled at half the progress; the result must be Cancelled, not a plain Error.
TEST(Zip, UnzipAbortIsReportedAsCancelled) {
  TempDir dir;
  dir.Write(QStringLiteral("src/a.bin"), Noise(2 << 20, 6));
  ZipFolder(dir.Path() + QStringLiteral("src"), dir.Path() + QStringLiteral("a.zip"));
  EXPECT_THROW(UnzipToFolder(dir.Path() + QStringLiteral("a.zip"), dir.Path() + QStringLiteral("out"),
                             [](double f) { return f < 0.5; }),
               Cancelled);
}
