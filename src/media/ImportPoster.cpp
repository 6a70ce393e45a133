// The poster frame of a newly imported video: one decoded picture, saved as its thumbnail.

#include "core/Error.h"
#include "media/Import.h"
#include "media/Library.h"

#include <QFile>
#include <QImage>
#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace brivo {

namespace {

struct Decoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  AVFrame* kept = av_frame_alloc();
  bool haveKept = false;

  ~Decoder() {
    av_frame_free(&kept);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
};

// Seconds into the video the poster is taken: three, or the middle of a shorter video.
constexpr double PosterSeconds = 3.0;

QImage ToImage(const AVFrame* frame) {
  SwsContext* sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), ThumbnailWidth,
                                   ThumbnailHeight, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (!sws) return {};
  QImage image(ThumbnailWidth, ThumbnailHeight, QImage::Format_RGB32);
  uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
  int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
  sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
  sws_freeContext(sws);
  return image;
}

}  // namespace

bool WritePosterFrame(const QString& video, const QString& jpeg) {
  Decoder d;
  const QByteArray name = QFile::encodeName(video);
  if (avformat_open_input(&d.format, name.constData(), nullptr, nullptr) < 0) return false;
  if (avformat_find_stream_info(d.format, nullptr) < 0) return false;
  const AVCodec* decoder = nullptr;
  const int index = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (index < 0 || !decoder) return false;
  AVStream* stream = d.format->streams[index];
  d.codec = avcodec_alloc_context3(decoder);
  if (!d.codec || avcodec_parameters_to_context(d.codec, stream->codecpar) < 0 ||
      avcodec_open2(d.codec, decoder, nullptr) < 0)
    return false;

  const double duration = d.format->duration > 0 ? double(d.format->duration) / AV_TIME_BASE : 0.0;
  const double at = duration > 0 ? std::min(PosterSeconds, duration / 2) : 0.0;
  const int64_t wanted = av_rescale_q(int64_t(at * AV_TIME_BASE), AVRational{1, AV_TIME_BASE}, stream->time_base);
  if (at > 0 && av_seek_frame(d.format, index, wanted, AVSEEK_FLAG_BACKWARD) >= 0)
    avcodec_flush_buffers(d.codec);

  // Decode forward to the first picture at or after the wanted time; at the end of the file
  // the last picture serves.
  bool done = false, draining = false;
  while (!done) {
    if (!draining) {
      const int rc = av_read_frame(d.format, d.packet);
      if (rc < 0) {
        draining = true;
        avcodec_send_packet(d.codec, nullptr);
      } else {
        if (d.packet->stream_index == index) avcodec_send_packet(d.codec, d.packet);
        av_packet_unref(d.packet);
      }
    }
    for (;;) {
      const int rc = avcodec_receive_frame(d.codec, d.frame);
      if (rc == AVERROR(EAGAIN)) break;
      if (rc < 0) {
        done = true;
        break;
      }
      av_frame_unref(d.kept);
      av_frame_move_ref(d.kept, d.frame);
      d.haveKept = true;
      const int64_t pts = d.kept->best_effort_timestamp;
      if (pts == AV_NOPTS_VALUE || pts >= wanted) {
        done = true;
        break;
      }
    }
  }
  if (!d.haveKept) return false;
  const QImage image = ToImage(d.kept);
  if (image.isNull()) return false;
  try {
    SaveThumbnail(image, jpeg);
  } catch (const Error&) {
    return false;
  }
  return true;
}

}  // namespace brivo
