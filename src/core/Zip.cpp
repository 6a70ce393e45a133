/*
 * Packs a folder into a zip and unpacks a zip into a folder through libzip, with progress weighted
 * by bytes and open to cancelling. ZipFolder lists the files, sums their sizes into one
 * ByteProgress, adds each through a FileSourceState whose callback reads the file and advances
 * that shared counter, and lets zip_close write a temporary archive that is then renamed over the
 * target. UnzipToFolder first checks every entry's name, type and stated size against the limits,
 * then creates folders and streams each file, counting the real bytes again. An abort from the
 * callback surfaces as Cancelled.
 */
#include "core/Zip.h"

#include "app/AppFolders.h"
#include "core/Error.h"
#include "core/Helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>
#include <QTemporaryFile>
#include <memory>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace brivo {

namespace {

QString ZipErrorText(zip_error_t* error) { return QString::fromUtf8(zip_error_strerror(error)); }

QString ArchiveErrorText(zip_t* za) { return QString::fromUtf8(zip_strerror(za)); }

// Shared byte counter of one zip/unzip run, so the bar moves with the bytes, not the entries.
struct ByteProgress {
  const ZipProgressFn* callback = nullptr;
  qint64 total = 0;
  qint64 done = 0;
  bool aborted = false;
  // Throttles the callback to one call per tenth of a percent; -1 makes the first Advance always
  // report.
  int lastPermille = -1;

  bool Advance(qint64 bytes) {
    done += bytes;
    // Without a callback bytes are still counted, but nothing can abort.
    if (!callback || !*callback) return true;
    // With nothing to count the run counts as finished; e.g. 300 of 1200 bytes gives 0.25 and
    // permille 250.
    const double fraction = total > 0 ? double(done) / double(total) : 1.0;
    const int permille = int(fraction * 1000);
    // An unchanged permille skips the callback but repeats an earlier abort, so every later call
    // keeps returning false.
    if (permille == lastPermille) return !aborted;
    lastPermille = permille;
    if (!(*callback)(fraction)) aborted = true;
    return !aborted;
  }
};

// A zip source that reads one file itself, so that compression reports progress in bytes and
// can be aborted in the middle of a large file.
struct FileSourceState {
  // size and mtime come from the folder listing and are what STAT reports; progress is the run's
  // shared counter.
  QFile file;
  qint64 size = 0;
  time_t mtime = 0;
  ByteProgress* progress = nullptr;
  zip_error_t error{};
};

// Serves the libzip source-function commands OPEN, READ, CLOSE, STAT, ERROR and FREE, lists them
// under SUPPORTS, and fails any other command as unsupported.
zip_int64_t FileSourceCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* st = static_cast<FileSourceState*>(userdata);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      if (!st->file.open(QIODevice::ReadOnly)) {
        zip_error_set(&st->error, ZIP_ER_OPEN, 0);
        return -1;
      }
      return 0;
    case ZIP_SOURCE_READ: {
      const qint64 n = st->file.read(static_cast<char*>(data), qint64(len));
      if (n < 0) {
        zip_error_set(&st->error, ZIP_ER_READ, 0);
        return -1;
      }
      // Each chunk read moves the bar; a false from Advance becomes a cancelled-read error, which
      // makes zip_close fail.
      if (!st->progress->Advance(n)) {
        zip_error_set(&st->error, ZIP_ER_CANCELLED, 0);
        return -1;
      }
      return n;
    }
    case ZIP_SOURCE_CLOSE:
      st->file.close();
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* stat = static_cast<zip_stat_t*>(data);
      zip_stat_init(stat);
      stat->size = zip_uint64_t(st->size);
      stat->mtime = st->mtime;
      stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      // After a -1 libzip asks for the error, which is copied out of the state.
      return zip_error_to_data(&st->error, data, len);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&st->error);
      delete st;  // owned by libzip from zip_source_function on
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                            ZIP_SOURCE_SUPPORTS, -1);
    default:
      zip_error_set(&st->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

struct ArchiveCloser {
  void operator()(zip_t* za) const {
    // zip_discard drops an archive without writing it, so an exception before zip_close leaves
    // nothing of libzip's behind.
    if (za) zip_discard(za);
  }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

}  // namespace

void ZipFolder(const QString& folder, const QString& zipFile, const ZipProgressFn& progress) {
  const QString root = WithSlash(QDir(folder).absolutePath());
  QStringList entries;
  ListFolderFiles(root, entries, true);

  ByteProgress bytes;
  bytes.callback = &progress;
  std::vector<std::pair<QString, QFileInfo>> files;
  for (const QString& entry : entries) {
    // Folder entries and anything that is not a regular file are skipped, so only files enter the
    // archive and the byte total.
    if (entry.endsWith(u'/')) continue;
    const QFileInfo info(entry);
    if (!info.isFile()) continue;
    // root ends in a slash, so the rest of each path is the entry name relative to the folder.
    files.emplace_back(entry.mid(root.size()), info);
    bytes.total += info.size();
  }

  // libzip writes its own temporary file on close; ours keeps the target intact until the
  // archive is complete, also when libzip's rename cannot replace across file systems.
  QString tempPath;
  {
    // The block only takes a unique name beside zipFile: the QTemporaryFile removes its own file
    // when it goes out of scope, and libzip creates the archive under that name.
    QTemporaryFile temp(zipFile + QStringLiteral(".XXXXXX.tmp"));
    if (!temp.open())
      throw Error(QStringLiteral("Cannot create file \"%1\": %2").arg(zipFile, temp.errorString()));
    tempPath = temp.fileName();
  }
  // Deletes the temporary archive on every failure or cancel; it is dismissed only after the
  // rename.
  auto removeTemp = qScopeGuard([&] { QFile::remove(tempPath); });

  int errorCode = 0;
  // ZIP_TRUNCATE makes libzip start from an empty archive whatever is found under the name.
  ArchivePtr za(zip_open(QFile::encodeName(tempPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode));
  if (!za) {
    zip_error_t error;
    zip_error_init_with_code(&error, errorCode);
    const QString text = ZipErrorText(&error);
    zip_error_fini(&error);
    throw Error(QStringLiteral("Cannot create archive \"%1\": %2").arg(zipFile, text));
  }

  for (const auto& [name, info] : files) {
    // The state lives on the heap because libzip owns it once zip_source_function succeeds; if
    // that call fails it is still ours and is freed right here.
    auto* state = new FileSourceState;
    state->file.setFileName(info.absoluteFilePath());
    state->size = info.size();
    state->mtime = info.lastModified().toSecsSinceEpoch();
    state->progress = &bytes;
    zip_error_init(&state->error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function(za.get(), FileSourceCallback, state);
    if (!source) {
      zip_error_fini(&state->error);
      delete state;
      throw Error(QStringLiteral("Cannot add \"%1\" to \"%2\": %3")
                      .arg(name, zipFile, ArchiveErrorText(za.get())));
    }
    // Names are stored as UTF-8 and flagged so; ZIP_FL_OVERWRITE lets a repeated name replace the
    // earlier entry.
    const zip_int64_t index =
        zip_file_add(za.get(), name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      // A source that zip_file_add did not take is freed here, which runs FREE and deletes the
      // state.
      zip_source_free(source);
      throw Error(QStringLiteral("Cannot add \"%1\" to \"%2\": %3")
                      .arg(name, zipFile, ArchiveErrorText(za.get())));
    }
    // Level 1 is deflate's fastest setting.
    zip_set_file_compression(za.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
  }

  // File data is read and compressed only inside zip_close, so progress, cancelling and read
  // failures all happen during this call.
  if (zip_close(za.get()) != 0) {
    const QString text = ArchiveErrorText(za.get());
    // A failure caused by the callback's abort is reported as Cancelled, not as a write error.
    if (bytes.aborted) throw Cancelled();
    throw Error(QStringLiteral("Cannot write archive \"%1\": %2").arg(zipFile, text));
  }
  za.release();  // closed and freed by zip_close
  if (files.empty()) {
    // libzip writes no file for an empty archive; a valid empty zip is 22 bytes of end record.
    QFile empty(tempPath);
    if (!empty.open(QIODevice::WriteOnly) ||
        empty.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')) != 22)
      throw Error(QStringLiteral("Cannot write archive \"%1\": %2").arg(zipFile, empty.errorString()));
  }
  // Advance(0) adds nothing but reports completion if the bar has not reached it yet; a cancel
  // given there or earlier still stops before the target is replaced.
  if (!bytes.Advance(0)) throw Cancelled();
  // The old target goes first because QFile::rename does not replace an existing file.
  QFile::remove(zipFile);
  if (!QFile::rename(tempPath, zipFile))
    throw Error(QStringLiteral("Cannot write archive \"%1\": the finished archive could not be moved into place")
                    .arg(zipFile));
  // Only after a successful rename is the temporary file kept from deletion.
  removeTemp.dismiss();
}

namespace {

// One checked entry of the unzip plan: archive index, cleaned relative path, folder or file, and
// stated size.
struct PlannedEntry {
  zip_uint64_t index;
  QString relative;  // "/"-separated, never empty, never escaping
  bool isFolder;
  qint64 size;
};

// Refuses names that would land outside the target or mean something else on some platform.
QString CheckEntryName(const QString& rawName, const QString& zipFile) {
  const auto refuse = [&](const QString& why) {
    return Error(QStringLiteral("Unsafe entry \"%1\" in archive \"%2\": %3").arg(rawName, zipFile, why));
  };
  QString name = rawName;
  // Backslashes count as separators, so a name like "..\x" meets the same checks as "../x".
  name.replace(u'\\', u'/');
  if (name.isEmpty()) throw refuse(QStringLiteral("empty name"));
  if (name.startsWith(u'/')) throw refuse(QStringLiteral("absolute path"));
  // A name like "C:x" is refused as a drive letter even without a slash after the colon.
  if (name.size() >= 2 && name[1] == u':' && name[0].isLetter())
    throw refuse(QStringLiteral("drive letter"));
  if (name.contains(QChar(0))) throw refuse(QStringLiteral("invalid character"));
  // Empty parts are dropped, so "a//b" becomes "a/b"; any ".." part is refused outright, never
  // resolved.
  const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
  for (const QString& part : parts)
    if (part == QStringLiteral("..")) throw refuse(QStringLiteral("parent folder reference"));
  QStringList clean;
  for (const QString& part : parts)
    if (part != QStringLiteral(".")) clean << part;
  if (clean.isEmpty()) throw refuse(QStringLiteral("empty name"));
  return clean.join(u'/');
}

bool IsSymlinkEntry(zip_t* za, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
  // Only entries made on Unix carry a mode, with its file-type bits in the upper 16 bits of the
  // external attributes; unreadable attributes count as no link.
  return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

}  // namespace

void UnzipToFolder(const QString& zipFile, const QString& folder, const ZipProgressFn& progress,
                   const UnzipLimits& limits) {
  int errorCode = 0;
  // ZIP_CHECKCONS has libzip check the archive's consistency on open, so a damaged archive fails
  // here.
  ArchivePtr za(zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &errorCode));
  if (!za) {
    zip_error_t error;
    zip_error_init_with_code(&error, errorCode);
    const QString text = ZipErrorText(&error);
    zip_error_fini(&error);
    throw Error(QStringLiteral("Cannot open archive \"%1\": %2").arg(zipFile, text));
  }

  const zip_int64_t count = zip_get_num_entries(za.get(), 0);
  // A negative count is libzip's failure and is refused like an archive over the entry limit.
  if (count < 0 || count > limits.maxEntries)
    throw Error(QStringLiteral("Archive \"%1\" holds too many entries (%2)").arg(zipFile).arg(count));

  // Plan and check every entry before writing a single byte.
  std::vector<PlannedEntry> plan;
  ByteProgress bytes;
  bytes.callback = &progress;
  for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
    zip_stat_t st;
    // ZIP_FL_ENC_GUESS has libzip convert names not flagged as UTF-8 before they are read as
    // UTF-8.
    if (zip_stat_index(za.get(), i, ZIP_FL_ENC_GUESS, &st) != 0)
      throw Error(QStringLiteral("Cannot read archive \"%1\": %2").arg(zipFile, ArchiveErrorText(za.get())));
    const QString raw = QString::fromUtf8(st.name);
    const QString relative = CheckEntryName(raw, zipFile);
    if (IsSymlinkEntry(za.get(), i))
      throw Error(QStringLiteral("Unsafe entry \"%1\" in archive \"%2\": symbolic link").arg(raw, zipFile));
    // Whether an entry is a folder comes from the trailing slash of its raw name, either kind of
    // slash.
    const bool isFolder = raw.endsWith(u'/') || raw.endsWith(u'\\');
    // An entry without a stated size counts as 0 here; the real bytes are limited again while
    // extracting.
    const qint64 size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
    // Comparing against the remaining allowance instead of adding first keeps the sum from
    // overflowing; e.g. with 60 GiB planned and the 64 GiB default, a 5 GiB entry is refused.
    if (size < 0 || size > limits.maxTotalBytes - bytes.total)
      throw Error(QStringLiteral("Archive \"%1\" unpacks to more than the allowed size").arg(zipFile));
    bytes.total += size;
    plan.push_back({i, relative, isFolder, size});
  }

  const QString root = WithSlash(QDir(folder).absolutePath());
  if (!QDir().mkpath(root))
    throw Error(QStringLiteral("Cannot create folder \"%1\"").arg(root));
  // The canonical root resolves any links in the target folder itself, so containment is compared
  // between resolved paths.
  const QString canonicalRoot = WithSlash(QFileInfo(root).canonicalFilePath());

  qint64 written = 0;
  std::vector<char> buffer(1 << 16);
  for (const PlannedEntry& entry : plan) {
    const QString target = root + entry.relative;
    // For a file the folder to create and check is its parent; for a folder entry it is the
    // entry's own path.
    const QString parent = entry.isFolder ? target : QFileInfo(target).absolutePath();
    if (!QDir().mkpath(parent))
      throw Error(QStringLiteral("Cannot create folder \"%1\"").arg(parent));
    // A symbolic link already inside the target could still lead elsewhere.
    if (!WithSlash(QFileInfo(parent).canonicalFilePath()).startsWith(canonicalRoot))
      throw Error(QStringLiteral("Unsafe entry \"%1\" in archive \"%2\": leads outside the folder")
                      .arg(entry.relative, zipFile));
    // A folder entry is finished once it exists and passed the check.
    if (entry.isFolder) continue;

    zip_file_t* zf = zip_fopen_index(za.get(), entry.index, 0);
    if (!zf)
      throw Error(QStringLiteral("Cannot read \"%1\" from archive \"%2\": %3")
                      .arg(entry.relative, zipFile, ArchiveErrorText(za.get())));
    // Closes the archive entry on every exit from this iteration, throws included.
    auto closeEntry = qScopeGuard([&] { zip_fclose(zf); });
    // A link standing in the file's place is removed, so writing replaces the link instead of
    // following it.
    if (QFileInfo(target).isSymLink()) QFile::remove(target);
    QFile out(target);
    // An existing read-only file gets owner write permission so it can be overwritten.
    if (QFileInfo::exists(target))
      QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw Error(QStringLiteral("Cannot create file \"%1\": %2").arg(target, out.errorString()));
    for (;;) {
      const zip_int64_t n = zip_fread(zf, buffer.data(), buffer.size());
      if (n < 0)
        throw Error(QStringLiteral("Cannot read \"%1\" from archive \"%2\": %3")
                        .arg(entry.relative, zipFile, QString::fromUtf8(zip_error_strerror(zip_file_get_error(zf)))));
      if (n == 0) break;
      // The stored size may lie; count what really comes out.
      written += n;
      // The limit is on the sum over all files, so an entry whose data outgrows its stated size is
      // stopped mid-stream.
      if (written > limits.maxTotalBytes)
        throw Error(QStringLiteral("Archive \"%1\" unpacks to more than the allowed size").arg(zipFile));
      if (out.write(buffer.data(), n) != n)
        throw Error(QStringLiteral("Cannot write file \"%1\": %2").arg(target, out.errorString()));
      // The bar moves with the real bytes written, against a total made of the stated sizes.
      if (!bytes.Advance(n)) throw Cancelled();
    }
    // A failed flush is reported for this file before the next entry starts.
    if (!out.flush())
      throw Error(QStringLiteral("Cannot write file \"%1\": %2").arg(target, out.errorString()));
  }
  // Reports completion and lets a last cancel take effect once every entry is written.
  if (!bytes.Advance(0)) throw Cancelled();
}

}  // namespace brivo
