// Fuzzes the readers of videoplayer.xml and VideoArchive.xml, and checks that whatever they
// accept is written back in a form that reads back to the same bytes.

#include "core/Error.h"
#include "model/Project.h"
#include "model/VideoList.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

using namespace brivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString name = QStringLiteral("fuzz.xml");

  TvpProject project;
  try {
    project.LoadFromBytes(bytes, name);
  } catch (const Error&) {
  }
  const QByteArray saved = project.SaveToBytes();
  TvpProject again;
  again.LoadFromBytes(saved, name);  // must be well-formed: throws (and fails) otherwise
  if (again.SaveToBytes() != saved) std::abort();

  TvpVideoArchive archive;
  try {
    archive.LoadFromBytes(bytes, name);
  } catch (const Error&) {
  }
  const QByteArray archived = archive.SaveToBytes();
  TvpVideoArchive archiveAgain;
  archiveAgain.LoadFromBytes(archived, name);
  if (archiveAgain.SaveToBytes() != archived) std::abort();
  return 0;
}
