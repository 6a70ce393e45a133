// Feeds arbitrary bytes as a media file to the probe: it must open the file and answer every
// query, or refuse with "File load error: \"FILE\" ...", never crash or hang; a video's shown size
// must follow from its stored size, turn and pixel shape.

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
    if (!e.Text().startsWith(QStringLiteral("File load error: \"") + file + u'"')) std::abort();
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
    if (v.Width > 0) {
      if (v.Rotation % 90 != 0 || v.Rotation < 0 || v.Rotation >= 360) std::abort();
      // Lines are kept (after the turn); only the width follows the pixel shape, within 1:4..4:1.
      const bool turned = v.Rotation == 90 || v.Rotation == 270;
      const int lines = turned ? v.CodedWidth : v.CodedHeight, across = turned ? v.CodedHeight : v.CodedWidth;
      if (v.Height != lines || v.Width > 4 * across + 2 || 4 * v.Width + 2 < across) std::abort();
    }
    if (i == streams && (v.Index != -1 || a.Index != -1 || v.Width != -1 || a.Channels != -1)) std::abort();
  }
  return 0;
}
