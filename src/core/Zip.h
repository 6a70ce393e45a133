#pragma once

#include <QString>
#include <functional>

namespace brivo {

// Told the overall fraction done (0..1, weighted by bytes); returns false to abort.
using ZipProgressFn = std::function<bool(double fraction)>;

// Guards against archives that unpack to absurd sizes (zip bombs).
struct UnzipLimits {
  qint64 maxEntries = 100000;
  qint64 maxTotalBytes = qint64(64) << 30;  // 64 GiB unpacked
};

// Zips every file under folder (hidden ones too) with paths relative to it, deflate at the
// fastest level. The archive is written beside zipFile under a temporary name and renamed over
// it only when complete: a failure or abort leaves an existing zipFile untouched. Throws Error
// (Cancelled on abort).
void ZipFolder(const QString& folder, const QString& zipFile, const ZipProgressFn& progress = {});

// Extracts every entry under folder, re-creating sub-folders and overwriting files. Every entry
// name is checked before anything is written: an absolute path, a drive letter, a ".." part
// (with either slash) or a symbolic link is refused with an Error naming the entry, as are
// archives over the limits. Throws Error (Cancelled on abort); files already extracted stay.
void UnzipToFolder(const QString& zipFile, const QString& folder,
                   const ZipProgressFn& progress = {}, const UnzipLimits& limits = {});

}  // namespace brivo
