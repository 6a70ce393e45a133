/*
 * Writes small media files for tests with the FFmpeg libraries: Write sets up a container with an
 * optional video encoder and an optional audio encoder, then feeds them generated pictures and a
 * sine tone in time order and flushes both. The Writer struct owns every library object of one
 * write, so an exception thrown by Check partway through still frees them. WriteTestMedia and
 * WriteTestClip choose the picture filler and settings, RunFfmpeg runs the command-line tool, and
 * WriteTurned copies a file's streams into MP4 without re-encoding and marks the video streams
 * with a rotation and mirror display matrix.
 */
#include "MediaGenerator.h"

#include <QFile>
#include <QProcess>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

namespace brivo::test {

namespace {
// Any negative library return code becomes a runtime_error carrying the step name and the
// library's text for the code; zero and positive results pass through.
void Check(int rc, const char* what) {
  if (rc < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(rc, text, sizeof text);
    throw std::runtime_error(std::string(what) + ": " + text);
  }
}

// Holds one write's objects; the packet and both frames are allocated on construction, and the
// rest are filled in by Write as the streams are set up.
struct Writer {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  AVFrame* sound = av_frame_alloc();

  // Frees frames, packet and codecs before the container; the file is only closed when the format
  // has one and the format context exists.
  ~Writer() {
    av_frame_free(&frame);
    av_frame_free(&sound);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format && !(format->oformat->flags & AVFMT_NOFILE)) avio_closep(&format->pb);
    avformat_free_context(format);
  }

  // Sends one frame, or nullptr to flush, then writes every packet the encoder has ready. EAGAIN
  // means it needs more input and EOF means it is fully flushed.
  void Drain(AVCodecContext* codec, AVStream* stream, const AVFrame* input) {
    Check(avcodec_send_frame(codec, input), "send frame");
    for (;;) {
      const int rc = avcodec_receive_packet(codec, packet);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
      Check(rc, "receive packet");
      // Whole frames, so that containers work out the frame rate from the durations.
      if (packet->duration == 0 && codec->codec_type == AVMEDIA_TYPE_VIDEO) packet->duration = 1;
      // The stream's time base can be changed by the muxer when it writes the header, so packets
      // are converted from the encoder's base to it.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      Check(av_interleaved_write_frame(format, packet), "write packet");
    }
  }
};

// Fills a YUV 4:2:0 frame with one colour: white (255,255,255) gives Y 235, U 128, V 128 and black
// gives 16, 128, 128; the chroma planes are half size, rounded up.
void FillColour(AVFrame* frame, const QColor& colour) {
  // BT.601 limited range, as the encoder expects.
  const double r = colour.red(), g = colour.green(), b = colour.blue();
  const int y = int(16 + 0.257 * r + 0.504 * g + 0.098 * b);
  const int u = int(128 - 0.148 * r - 0.291 * g + 0.439 * b);
  const int v = int(128 + 0.439 * r - 0.368 * g - 0.071 * b);
  // Luma covers every pixel; chroma covers (height+1)/2 rows of (width+1)/2 columns, so a 5-row
  // frame gets 3 chroma rows.
  for (int row = 0; row < frame->height; ++row)
    for (int col = 0; col < frame->width; ++col) frame->data[0][row * frame->linesize[0] + col] = uint8_t(y);
  for (int row = 0; row < (frame->height + 1) / 2; ++row)
    for (int col = 0; col < (frame->width + 1) / 2; ++col) {
      frame->data[1][row * frame->linesize[1] + col] = uint8_t(u);
      frame->data[2][row * frame->linesize[2] + col] = uint8_t(v);
    }
}

// Draws a diagonal ramp that shifts 3 luma steps per frame (pixel col 10, row 5 in frame 2 gets
// 21, wrapping at 256), with chroma bands that move too, so successive frames differ.
void FillMoving(AVFrame* frame, int index) {
  for (int row = 0; row < frame->height; ++row)
    for (int col = 0; col < frame->width; ++col)
      frame->data[0][row * frame->linesize[0] + col] = uint8_t((col + row + index * 3) & 0xFF);
  for (int row = 0; row < (frame->height + 1) / 2; ++row)
    for (int col = 0; col < (frame->width + 1) / 2; ++col) {
      // Chroma stays within 64 of the neutral 128 because of the 0x3F mask.
      frame->data[1][row * frame->linesize[1] + col] = uint8_t(128 + ((row + index) & 0x3F));
      frame->data[2][row * frame->linesize[2] + col] = uint8_t(128 - ((col + index) & 0x3F));
    }
}

// Pairs the media settings with the callback that paints frame index of frames total.
struct Spec {
  TestMediaSpec media;
  std::function<void(AVFrame*, int index, int frames)> fill;
};

// Opens and writes the whole file at path; any library failure throws, and the Writer frees what
// was made so far.
void Write(const QString& path, const Spec& spec) {
  const TestMediaSpec& s = spec.media;
  // The encoders' statistics are noise in a test's output.
  if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
  Writer w;
  const QByteArray name = QFile::encodeName(path);
  // The container is chosen by name and the output path is encoded for the file system.
  Check(avformat_alloc_output_context2(&w.format, nullptr, s.container.toLatin1().constData(), name.constData()),
        "output");
  // An empty encoder name leaves that kind of stream out.
  const bool withVideo = !s.videoEncoder.isEmpty();
  const bool withSound = !s.audioEncoder.isEmpty();

  if (withVideo) {
    const AVCodec* codec = avcodec_find_encoder_by_name(s.videoEncoder.toLatin1().constData());
    if (!codec) throw std::runtime_error("no video encoder " + s.videoEncoder.toStdString());
    w.video = avcodec_alloc_context3(codec);
    w.video->width = s.width;
    w.video->height = s.height;
    w.video->pix_fmt = AV_PIX_FMT_YUV420P;
    // A time base of 1/fps makes each video pts equal to its frame index.
    w.video->time_base = {1, s.fps};
    w.video->framerate = {s.fps, 1};
    w.video->bit_rate = s.videoBitRate;
    w.video->gop_size = 12;
    w.video->thread_count = 1;
    // Only H.264 gets the fastest preset.
    if (codec->id == AV_CODEC_ID_H264) av_opt_set(w.video->priv_data, "preset", "ultrafast", 0);
    // Containers that want codec headers out of band need this flag before the encoder is opened,
    // so the parameters copied below include them.
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(w.video, codec, nullptr), "open video encoder");
    w.videoStream = avformat_new_stream(w.format, nullptr);
    Check(avcodec_parameters_from_context(w.videoStream->codecpar, w.video), "video parameters");
    w.videoStream->time_base = w.video->time_base;
  }
  if (withSound) {
    const AVCodec* codec = avcodec_find_encoder_by_name(s.audioEncoder.toLatin1().constData());
    if (!codec) throw std::runtime_error("no audio encoder " + s.audioEncoder.toStdString());
    w.audio = avcodec_alloc_context3(codec);
    w.audio->sample_rate = s.sampleRate;
    // Uses the encoder's first listed sample format, or planar float when it lists none; the fill
    // loop below handles only float, 16-bit and 32-bit samples.
    w.audio->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&w.audio->ch_layout, s.channels);
    w.audio->bit_rate = s.audioBitRate;
    // A time base of 1/sampleRate makes each sound pts its sample count.
    w.audio->time_base = {1, s.sampleRate};
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(w.audio, codec, nullptr), "open audio encoder");
    w.audioStream = avformat_new_stream(w.format, nullptr);
    Check(avcodec_parameters_from_context(w.audioStream->codecpar, w.audio), "audio parameters");
    w.audioStream->time_base = w.audio->time_base;
  }

  // The file is opened after the streams are added and before the header is written.
  Check(avio_open(&w.format->pb, name.constData(), AVIO_FLAG_WRITE), "open file");
  Check(avformat_write_header(w.format, nullptr), "header");

  // Pictures and sound interleaved in time order, so every muxer takes them.
  const int frames = withVideo ? std::max(1, int(std::lround(s.seconds * s.fps))) : 0;
  // 2 seconds at 44100 Hz gives 88200 samples; 2 seconds at 25 fps gives 50 frames, and a very
  // short clip still gets one frame because of the max(1, …).
  const int64_t totalSamples = withSound ? int64_t(s.seconds * s.sampleRate) : 0;
  if (withVideo) {
    w.frame->format = AV_PIX_FMT_YUV420P;
    w.frame->width = s.width;
    w.frame->height = s.height;
    Check(av_frame_get_buffer(w.frame, 0), "frame buffer");
  }
  // Encoders that report no fixed frame size get chunks of 1024 samples.
  const int chunk = withSound && w.audio->frame_size > 0 ? w.audio->frame_size : 1024;
  if (withSound) {
    w.sound->format = w.audio->sample_fmt;
    w.sound->nb_samples = chunk;
    av_channel_layout_copy(&w.sound->ch_layout, &w.audio->ch_layout);
    w.sound->sample_rate = s.sampleRate;
    Check(av_frame_get_buffer(w.sound, 0), "sound buffer");
  }
  int frame = 0;
  int64_t sample = 0;
  // Each turn writes whichever stream is earlier in time; an exhausted stream counts as 1e18
  // seconds so the other one finishes. At 25 fps and 1024-sample chunks at 44100 Hz, about two
  // sound chunks go out between frames.
  while (frame < frames || sample < totalSamples) {
    const double videoTime = frame < frames ? double(frame) / s.fps : 1e18;
    const double soundTime = sample < totalSamples ? double(sample) / s.sampleRate : 1e18;
    // On a tie the picture goes first.
    if (videoTime <= soundTime) {
      Check(av_frame_make_writable(w.frame), "writable frame");
      spec.fill(w.frame, frame, frames);
      // The fill callback sees the index before it is advanced.
      w.frame->pts = frame++;
      w.Drain(w.video, w.videoStream, w.frame);
    } else {
      Check(av_frame_make_writable(w.sound), "writable sound");
      // Planar formats keep one buffer per channel; packed formats interleave the channels in
      // buffer 0.
      const bool planar = av_sample_fmt_is_planar(AVSampleFormat(w.sound->format));
      const int channels = s.channels;
      for (int i = 0; i < chunk; ++i)
        for (int c = 0; c < channels; ++c) {
          // A tone of amplitude 0.3 with 440 Hz on channel 0 and 110 Hz more on each further
          // channel; in 16-bit that peaks near 9830.
          const double value = 0.3 * std::sin(2 * M_PI * (440 + 110 * c) * double(sample + i) / s.sampleRate);
          const int plane = planar ? c : 0;
          const int at = planar ? i : i * channels + c;
          switch (w.sound->format) {
            case AV_SAMPLE_FMT_FLTP:
            case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*>(w.sound->data[plane])[at] = float(value); break;
            case AV_SAMPLE_FMT_S16P:
            case AV_SAMPLE_FMT_S16: reinterpret_cast<int16_t*>(w.sound->data[plane])[at] = int16_t(value * 32767); break;
            case AV_SAMPLE_FMT_S32P:
            case AV_SAMPLE_FMT_S32: reinterpret_cast<int32_t*>(w.sound->data[plane])[at] = int32_t(value * 2147483647.0); break;
            default: throw std::runtime_error("unexpected sample format");
          }
        }
      // The last chunk is always written whole, so the sound can run up to chunk-1 samples past
      // totalSamples.
      w.sound->pts = sample;
      sample += chunk;
      w.Drain(w.audio, w.audioStream, w.sound);
    }
  }
  // Both encoders are flushed before the trailer, so no buffered packet is lost.
  if (withVideo) w.Drain(w.video, w.videoStream, nullptr);
  if (withSound) w.Drain(w.audio, w.audioStream, nullptr);
  Check(av_write_trailer(w.format), "trailer");
}
}  // namespace

// Moving pictures with the caller's full settings.
void WriteTestMedia(const QString& path, const TestMediaSpec& spec) {
  Write(path, Spec{spec, [](AVFrame* frame, int index, int) { FillMoving(frame, index); }});
}

// An FLV clip at 25 fps that shows first for the first half of its frames and second for the rest;
// with 50 frames indices 0 to 24 are first, and a single-frame clip shows only second because 1/2
// is 0.
void WriteTestClip(const QString& path, int width, int height, double seconds, const QColor& first,
                   const QColor& second, bool withSound) {
  TestMediaSpec media;
  media.container = QStringLiteral("flv");
  media.videoEncoder = QStringLiteral("flv");
  media.width = width;
  media.height = height;
  media.fps = 25;
  media.videoBitRate = 400000;
  media.audioEncoder = withSound ? QStringLiteral("libmp3lame") : QString();
  media.sampleRate = 44100;
  media.channels = 1;
  media.audioBitRate = 64000;
  media.seconds = seconds;
  Write(path, Spec{media, [first, second](AVFrame* frame, int index, int frames) {
                     FillColour(frame, index < frames / 2 ? first : second);
                   }});
}

// Runs the ffmpeg program with errors-only logging, no stdin and overwrite on, in front of the
// caller's arguments.
void RunFfmpeg(const QStringList& args) {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                                                     QStringLiteral("-y")} + args);
  // A run that does not finish within 120000 ms (two minutes), crashes or exits non-zero throws,
  // with the arguments, the tool's stderr and the process error text.
  if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
    throw std::runtime_error("ffmpeg " + args.join(u' ').toStdString() + ": " +
                             ffmpeg.readAllStandardError().toStdString() + ffmpeg.errorString().toStdString());
}

// Copies every stream of source into an MP4 without re-encoding, then gives each video stream a
// display matrix of clockwise degrees and an optional horizontal mirror.
void WriteTurned(const QString& source, const QString& mp4, int clockwise, bool mirrored) {
  AVFormatContext* in = nullptr;
  AVFormatContext* out = nullptr;
  AVPacket* packet = av_packet_alloc();
  const auto cleanUp = [&] {
    av_packet_free(&packet);
    avformat_close_input(&in);
    if (out && out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
  };
  try {
    Check(avformat_open_input(&in, QFile::encodeName(source).constData(), nullptr, nullptr), "open source");
    Check(avformat_find_stream_info(in, nullptr), "read source");
    const QByteArray name = QFile::encodeName(mp4);
    Check(avformat_alloc_output_context2(&out, nullptr, "mp4", name.constData()), "output");
    for (unsigned i = 0; i < in->nb_streams; ++i) {
      AVStream* stream = avformat_new_stream(out, nullptr);
      if (!stream) throw std::runtime_error("no stream");
      Check(avcodec_parameters_copy(stream->codecpar, in->streams[i]->codecpar), "stream parameters");
      // The source container's codec tag is cleared so the MP4 muxer picks its own.
      stream->codecpar->codec_tag = 0;
      stream->time_base = in->streams[i]->time_base;
      if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) continue;
      // The matrix is nine 32-bit values attached to the video stream as side data.
      auto* matrix = reinterpret_cast<int32_t*>(av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
      if (!matrix) throw std::runtime_error("no side data");
      // The library's angle turns clockwise; its flip mirrors the shown picture.
      av_display_rotation_set(matrix, clockwise);
      av_display_matrix_flip(matrix, mirrored, 0);
    }
    Check(avio_open(&out->pb, name.constData(), AVIO_FLAG_WRITE), "open file");
    Check(avformat_write_header(out, nullptr), "header");
    while (av_read_frame(in, packet) >= 0) {
      // Packets are converted between the input's and the output's stream time bases, since the
      // MP4 header may change the latter.
      av_packet_rescale_ts(packet, in->streams[packet->stream_index]->time_base, out->streams[packet->stream_index]->time_base);
      Check(av_interleaved_write_frame(out, packet), "write packet");
    }
    Check(av_write_trailer(out), "trailer");
  } catch (...) {
    // Frees everything before passing the failure on.
    cleanUp();
    throw;
  }
  cleanUp();
}

}  // namespace brivo::test
