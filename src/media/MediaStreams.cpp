#include "media/MediaStreams.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
}

namespace brivo {

int DefaultVideoStream(const AVFormatContext* format) {
  if (!format) return -1;
  const auto usable = [&](int index) {
    const AVStream* s = format->streams[index];
    return s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
           s->codecpar->width > 0 && s->codecpar->height > 0;
  };
  const int best = av_find_best_stream(const_cast<AVFormatContext*>(format), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (best >= 0 && usable(best)) return best;
  for (int i = 0; i < int(format->nb_streams); ++i)
    if (usable(i)) return i;
  return -1;
}

TOrientation StreamOrientation(const AVStream* stream) {
  TOrientation o;
  size_t size = 0;
  const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (!data || size < 9 * sizeof(int32_t)) return o;
  int32_t m[9];
  std::memcpy(m, data, sizeof m);
  // The matrix takes a coded point (x, y), y pointing down, to the shown point
  // (a x + c y, b x + d y); only the signs of the dominant terms matter.
  const int64_t a = m[0], b = m[1], c = m[3], d = m[4];
  if (std::llabs(a) + std::llabs(d) >= std::llabs(b) + std::llabs(c)) {
    if (a == 0 || d == 0) return o;
    if (a < 0 && d < 0) {
      o.Clockwise = 180;
      o.Filters = QStringLiteral("hflip,vflip");
    } else if (a < 0) {
      o.Mirrored = true;
      o.Filters = QStringLiteral("hflip");
    } else if (d < 0) {
      o.Clockwise = 180;
      o.Mirrored = true;
      o.Filters = QStringLiteral("vflip");
    }
    return o;
  }
  if (b == 0 || c == 0) return o;
  // A quarter turn: shown x = c y, shown y = b x.
  o.Clockwise = b > 0 ? 90 : 270;
  o.Mirrored = (b > 0) == (c > 0);
  o.Filters = b > 0 ? (o.Mirrored ? QStringLiteral("transpose=cclock_flip") : QStringLiteral("transpose=clock"))
                    : (o.Mirrored ? QStringLiteral("transpose=clock_flip") : QStringLiteral("transpose=cclock"));
  return o;
}

QSize ShownSize(int width, int height, AVRational sar, const TOrientation& orientation) {
  if (width <= 0 || height <= 0) return {};
  if (orientation.Transposed()) {
    std::swap(width, height);
    std::swap(sar.num, sar.den);
  }
  // Real pixel shapes lie well within 1:4 .. 4:1; anything beyond is a damaged header.
  if (sar.num > 0 && sar.den > 0 && sar.num != sar.den && sar.num <= 4 * int64_t(sar.den) &&
      sar.den <= 4 * int64_t(sar.num)) {
    const double shown = double(width) * sar.num / sar.den;
    width = std::max(2, int(std::lround(shown / 2)) * 2);
  }
  return {width, height};
}

}  // namespace brivo
