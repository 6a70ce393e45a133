// Feeds server replies to the parsers of the FTP module: the detailed listing (split into lines
// as the client splits them), the PWD reply, and the address proposal with a typed address.

#include "ftp/FtpListing.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QStringList lines;
  for (QByteArray line : bytes.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (!line.trimmed().isEmpty()) lines << QString::fromUtf8(line);
  }
  const QList<brivo::TFtpListEntry> entries = brivo::ParseFtpListing(lines);
  // Nothing but real entries, folders first.
  bool seenFile = false;
  for (const brivo::TFtpListEntry& entry : entries) {
    if (entry.Caption == u"." || entry.Caption == u"..") __builtin_trap();
    if (entry.IsDirectory && seenFile) __builtin_trap();
    seenFile = seenFile || !entry.IsDirectory;
  }
  if (entries.size() > lines.size()) __builtin_trap();
  for (const QString& line : lines) brivo::SplitListingFields(line);
  brivo::ParseFtpPwdReply(bytes);
  const QString text = QString::fromUtf8(bytes);
  brivo::NormalizeRemoteFolder(text);
  brivo::ProposePublishAddress(text, size % 2 == 0, QStringLiteral("example.org"), QStringLiteral("/"));
  return 0;
}
