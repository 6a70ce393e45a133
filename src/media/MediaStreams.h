#pragma once

// What the probe and the transcoder must read alike from an opened file: which stream is the
// video, and how its pictures are meant to be shown (turned, mirrored, pixel shape). Inside the
// media module only: it speaks libav* types.

#include <QSize>
#include <QString>

extern "C" {
#include <libavutil/rational.h>
}

struct AVFormatContext;
struct AVStream;

namespace brivo {

// The default video stream, -1 when none: a cover picture (attached picture) or a stream whose
// picture size is unknown is no video.
int DefaultVideoStream(const AVFormatContext* format);

// How a player turns the coded pictures to show them upright, from the stream's display matrix
// (phone clips). Any matrix is taken to the nearest quarter turn.
struct TOrientation {
  int Clockwise = 0;      // 0, 90, 180 or 270: the turn applied to the coded picture
  bool Mirrored = false;  // mirrored left to right after the turn
  QString Filters;        // the filter chain that does it; empty for an upright picture
  bool Transposed() const { return Clockwise == 90 || Clockwise == 270; }
};
TOrientation StreamOrientation(const AVStream* stream);

// The size a picture of width x height with pixels of shape `sar` is shown at: turned as
// `orientation` says, in square pixels. The lines stay; a width that has to be computed from the
// pixel shape is made even. A missing or unusable shape counts as square.
QSize ShownSize(int width, int height, AVRational sar, const TOrientation& orientation);

}  // namespace brivo
