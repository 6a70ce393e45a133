// Feeds messages to the parser of the hand-over socket, which any process of the user can
// write to: whatever it accepts is a short list of absolute local paths that encode back to the
// same message.

#include "app/InstanceChannel.h"

#include <QDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray message(reinterpret_cast<const char*>(data), qsizetype(size));
  const std::optional<QStringList> files = brivo::DecodeHandOver(message);
  if (!files) return 0;
  if (files->size() > 64) __builtin_trap();
  for (const QString& file : *files)
    if (!QDir::isAbsolutePath(file) || file.contains(QChar(0))) __builtin_trap();
  if (brivo::DecodeHandOver(brivo::EncodeHandOver(*files)) != files) __builtin_trap();
  return 0;
}
