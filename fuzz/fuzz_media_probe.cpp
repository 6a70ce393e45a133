// Feeds arbitrary bytes as a media file to the probe: it must open the file and answer every
// query, or refuse with "File load error: ...", never crash or hang.

#include "core/Error.h"
#include "media/VideoInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/brivo-fuzz-XXXXXX"));
  const QString file = root.path() + QStringLiteral("/input.avi");
  {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) std::abort();
    out.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  brivo::TVideoInfo info;
  try {
    info.Open(file);
  } catch (const brivo::Error& e) {
    if (!e.Text().startsWith(QStringLiteral("File load error: "))) std::abort();
    return 0;
  }
  const int streams = info.StreamCount();
  if (info.VideoStreamIndex() >= streams || info.AudioStreamIndex() >= streams) std::abort();
  (void)info.Duration();
  (void)info.StartTime();
  (void)info.FileSize();
  (void)info.FormatName();
  for (int i = -1; i <= streams; ++i) {
    const brivo::TVideoStreamInfo v = info.VideoStream(i);
    const brivo::TAudioStreamInfo a = info.AudioStream(i);
    // A stream is of one kind only.
    if (i >= 0 && v.Index >= 0 && a.Index >= 0) std::abort();
    if (i == streams && (v.Index != -1 || a.Index != -1 || v.Width != -1 || a.Channels != -1)) std::abort();
  }
  return 0;
}
