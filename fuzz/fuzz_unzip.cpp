// Feeds arbitrary bytes as a project file to the extraction path: it must refuse or extract,
// never crash, and never write outside its target folder.

#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/brivo-fuzz-XXXXXX"));
  const QString zipFile = root.path() + QStringLiteral("/input.zip");
  const QString target = root.path() + QStringLiteral("/inside/target/");
  {
    QFile file(zipFile);
    if (!file.open(QIODevice::WriteOnly)) std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  brivo::UnzipLimits limits;
  limits.maxTotalBytes = 64 << 20;
  limits.maxEntries = 1000;
  try {
    brivo::UnzipToFolder(zipFile, target, {}, limits);
  } catch (const brivo::Error&) {
  }
  // Nothing may appear beside the target folder.
  const QStringList outside = QDir(root.path() + QStringLiteral("/inside"))
                                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  if (outside.size() > 1 || (outside.size() == 1 && outside.first() != QStringLiteral("target"))) std::abort();
  if (QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size() > 2) std::abort();
  brivo::ClearFolder(root.path() + QStringLiteral("/inside"));
  return 0;
}
