/*
 * Encodes a short FLV clip frame by frame with libavcodec and muxes it with libavformat. Writer
 * holds the FFmpeg objects and frees them in its destructor, so a throwing Check anywhere leaves
 * nothing behind. Drain carries encoded packets from a codec into the file. WriteTestClip sets up
 * both encoders and streams, then opens the file and writes the header. It then sends all video
 * and then all sound, flushes each encoder with a null frame, and writes the trailer last.
 */
#include "MediaGenerator.h"

#include <cmath>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace brivo::test {

namespace {
// FFmpeg reports failure as a negative code; any negative rc becomes an exception with the step
// name and av_strerror's text.
void Check(int rc, const char* what) {
  if (rc < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(rc, text, sizeof text);
    throw std::runtime_error(std::string(what) + ": " + text);
  }
}

struct Writer {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();

  ~Writer() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format && !(format->oformat->flags & AVFMT_NOFILE)) avio_closep(&format->pb);
    avformat_free_context(format);
  }

  // One sent frame may yield zero or more packets, so receiving repeats until EAGAIN asks for more
  // input. A null input flushes the encoder, and then the loop ends on AVERROR_EOF.
  void Drain(AVCodecContext* codec, AVStream* stream, const AVFrame* input) {
    Check(avcodec_send_frame(codec, input), "send frame");
    for (;;) {
      const int rc = avcodec_receive_packet(codec, packet);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
      Check(rc, "receive packet");
      // Packets carry timestamps in the codec's time base. The muxer may change the stream's time
      // base when the header is written (FLV counts milliseconds), so every packet is rescaled.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      Check(av_interleaved_write_frame(format, packet), "write packet");
    }
  }
};

void Fill(AVFrame* frame, const QColor& colour) {
  // BT.601 limited range, as the encoder expects.
  const double r = colour.red(), g = colour.green(), b = colour.blue();
  // Values truncate toward zero; (220, 30, 30) gives Y 90, U 99, V 211.
  const int y = int(16 + 0.257 * r + 0.504 * g + 0.098 * b);
  const int u = int(128 - 0.148 * r - 0.291 * g + 0.439 * b);
  const int v = int(128 + 0.439 * r - 0.368 * g - 0.071 * b);
  // The encoder may still hold a reference to the previous frame's buffer, so a writable buffer is
  // ensured before any pixel changes.
  Check(av_frame_make_writable(frame), "writable frame");
  for (int row = 0; row < frame->height; ++row)
    for (int col = 0; col < frame->width; ++col) frame->data[0][row * frame->linesize[0] + col] = uint8_t(y);
  // In 4:2:0 each chroma sample covers a 2x2 block, so the U and V planes are half size in both
  // directions.
  for (int row = 0; row < frame->height / 2; ++row)
    for (int col = 0; col < frame->width / 2; ++col) {
      frame->data[1][row * frame->linesize[1] + col] = uint8_t(u);
      frame->data[2][row * frame->linesize[2] + col] = uint8_t(v);
    }
}
}  // namespace

void WriteTestClip(const QString& path, int width, int height, double seconds, const QColor& first,
                   const QColor& second, bool withSound) {
  Writer w;
  const QByteArray name = path.toUtf8();
  Check(avformat_alloc_output_context2(&w.format, nullptr, "flv", name.constData()), "output");
  constexpr int fps = 25;

  const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_FLV1);
  if (!videoCodec) throw std::runtime_error("no flv encoder");
  w.video = avcodec_alloc_context3(videoCodec);
  w.video->width = width;
  w.video->height = height;
  w.video->pix_fmt = AV_PIX_FMT_YUV420P;
  w.video->time_base = {1, fps};
  w.video->framerate = {fps, 1};
  w.video->bit_rate = 400000;
  w.video->gop_size = 12;
  if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(w.video, videoCodec, nullptr), "open video encoder");
  w.videoStream = avformat_new_stream(w.format, nullptr);
  Check(avcodec_parameters_from_context(w.videoStream->codecpar, w.video), "video parameters");
  w.videoStream->time_base = w.video->time_base;

  if (withSound) {
    const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_MP3);
    if (!audioCodec) throw std::runtime_error("no mp3 encoder");
    w.audio = avcodec_alloc_context3(audioCodec);
    w.audio->sample_rate = 44100;
    // Uses the first sample format the encoder lists. The fill loop below handles float, 16-bit
    // and 32-bit forms.
    w.audio->sample_fmt = audioCodec->sample_fmts ? audioCodec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&w.audio->ch_layout, 1);
    w.audio->bit_rate = 64000;
    w.audio->time_base = {1, 44100};
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(w.audio, audioCodec, nullptr), "open audio encoder");
    w.audioStream = avformat_new_stream(w.format, nullptr);
    Check(avcodec_parameters_from_context(w.audioStream->codecpar, w.audio), "audio parameters");
    w.audioStream->time_base = w.audio->time_base;
  }

  // The file is opened only after both streams exist, because the header lists them.
  Check(avio_open(&w.format->pb, name.constData(), AVIO_FLAG_WRITE), "open file");
  Check(avformat_write_header(w.format, nullptr), "header");

  // At 25 fps, 0.4 s gives 10 frames, with the first 5 in first. 0.02 s rounds to 1 frame; then
  // frames/2 is 0, so that frame shows only second.
  const int frames = std::max(1, int(std::lround(seconds * fps)));
  w.frame->format = AV_PIX_FMT_YUV420P;
  w.frame->width = width;
  w.frame->height = height;
  Check(av_frame_get_buffer(w.frame, 0), "frame buffer");
  for (int i = 0; i < frames; ++i) {
    Fill(w.frame, i < frames / 2 ? first : second);
    w.frame->pts = i;
    w.Drain(w.video, w.videoStream, w.frame);
  }
  w.Drain(w.video, w.videoStream, nullptr);

  if (withSound) {
    AVFrame* sound = av_frame_alloc();
    sound->format = w.audio->sample_fmt;
    sound->nb_samples = w.audio->frame_size;
    av_channel_layout_copy(&sound->ch_layout, &w.audio->ch_layout);
    sound->sample_rate = 44100;
    Check(av_frame_get_buffer(sound, 0), "sound buffer");
    // Samples go out one whole frame at a time, so the last frame may run past total. With frames
    // of 1152, one second of 44100 samples takes 39 frames, or 44928 samples.
    const int total = int(seconds * 44100);
    for (int at = 0; at < total; at += sound->nb_samples) {
      Check(av_frame_make_writable(sound), "writable sound");
      for (int s = 0; s < sound->nb_samples; ++s) {
        // A 440 Hz sine at 0.3 of full scale. The phase comes from the absolute sample index, so
        // frames join without a jump.
        const double value = 0.3 * std::sin(2 * M_PI * 440 * (at + s) / 44100.0);
        if (sound->format == AV_SAMPLE_FMT_FLTP)
          reinterpret_cast<float*>(sound->data[0])[s] = float(value);
        else if (sound->format == AV_SAMPLE_FMT_S16P || sound->format == AV_SAMPLE_FMT_S16)
          reinterpret_cast<int16_t*>(sound->data[0])[s] = int16_t(value * 32767);
        else if (sound->format == AV_SAMPLE_FMT_S32P || sound->format == AV_SAMPLE_FMT_S32)
          reinterpret_cast<int32_t*>(sound->data[0])[s] = int32_t(value * 2147483647.0);
      }
      sound->pts = at;
      w.Drain(w.audio, w.audioStream, sound);
    }
    av_frame_free(&sound);
    w.Drain(w.audio, w.audioStream, nullptr);
  }
  Check(av_write_trailer(w.format), "trailer");
}

}  // namespace brivo::test
