/*
 * The side panel's preview player: a private Decoder wraps FFmpeg demuxing and decoding of one
 * file, handing out pictures already scaled into the player's box together with their time in
 * seconds, and collecting the sound, resampled to 16-bit stereo at 44100 Hz, in a byte queue. The
 * widget opens a Decoder in LoadVideo or Play and shows the first picture paused. While playing, a
 * 10 ms precise timer runs Tick, which compares picture times with an elapsed clock started at the
 * shown picture's time, swaps in each due picture, and then feeds queued sound to a QAudioSink or
 * throws it away. StopVideo drops the Decoder and with it the open file.
 */
#include "ui/MiniPlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <chrono>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace brivo::ui {

namespace {
// The one output sound format; with 16-bit samples one second takes 44100 * 2 * 2 = 176400 bytes.
constexpr int SoundRate = 44100;
constexpr int SoundChannels = 2;
// A web address that does not answer must not freeze the window for long.
constexpr auto OpenTimeout = std::chrono::seconds(5);

// The light grey shown while no video is loaded.
QColor StoppedColour() { return QColor(0xDD, 0xDD, 0xDD); }

// The frame fitted into the player's box with its proportions kept.
QSize FittedSize(int width, int height) {
  // A missing frame size takes the whole box. Example: 640 x 480 scales to 160 x 120 and 1920 x
  // 1080 to 160 x 90; a 10000 x 1 frame would scale to height 0, so expandedTo keeps at least 2 x
  // 2 for the scaler.
  if (width <= 0 || height <= 0) return {TPreviewMiniPlayer::PlayerWidth, TPreviewMiniPlayer::PlayerHeight};
  QSize size(width, height);
  size.scale(TPreviewMiniPlayer::PlayerWidth, TPreviewMiniPlayer::PlayerHeight, Qt::KeepAspectRatio);
  return size.expandedTo(QSize(2, 2));
}
}  // namespace

// Demuxes and decodes one file: pictures scaled to the box, sound resampled to 16-bit stereo.
class TPreviewMiniPlayer::Decoder {
 public:
  // Also runs for a Decoder whose Open stopped halfway, so any of these pointers may still be
  // null.
  ~Decoder() {
    sws_freeContext(m_sws);
    swr_free(&m_swr);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_video);
    avcodec_free_context(&m_audio);
    avformat_close_input(&m_format);
  }

  bool Open(const QString& path, int width, int height, bool wantSound) {
    // The deadline lets Interrupt abort a blocking open or stream probe, such as a web address
    // that never answers, after five seconds.
    m_deadline = std::chrono::steady_clock::now() + OpenTimeout;
    m_format = avformat_alloc_context();
    if (!m_format) return false;
    m_format->interrupt_callback.callback = &Decoder::Interrupt;
    m_format->interrupt_callback.opaque = this;
    const QByteArray name = path.toUtf8();
    // On failure FFmpeg frees the context and nulls m_format, so the destructor has nothing left
    // to close.
    if (avformat_open_input(&m_format, name.constData(), nullptr, nullptr) < 0) return false;
    if (avformat_find_stream_info(m_format, nullptr) < 0) return false;
    m_videoIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // A video stream is required; without one, or without a decoder for it, the file counts as
    // unopenable.
    if (m_videoIndex < 0 || !OpenCodec(m_videoIndex, &m_video)) return false;
    if (wantSound) {
      // Passing the video index as the related stream picks the audio that belongs to the chosen
      // video. A sound stream that cannot be opened only makes the video silent.
      m_audioIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, m_videoIndex, nullptr, 0);
      if (m_audioIndex >= 0 && !OpenSound()) m_audioIndex = -1;
    }
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (!m_packet || !m_frame) return false;
    // Example: an item size of 0 x 0 with a 320 x 240 stream gives a 160 x 120 box.
    m_box = FittedSize(width > 0 ? width : m_video->width, height > 0 ? height : m_video->height);
    // The default time point means no deadline, so reads during playback are never interrupted.
    m_deadline = {};
    return true;
  }

  bool HasSound() const { return m_audioIndex >= 0; }

  // The next picture in presentation order; false at the end of the stream or on a fault.
  bool NextPicture(QImage* picture, double* seconds) {
    // Frames are taken out first; EAGAIN means the decoder wants input, so a packet is read. Sound
    // packets are decoded on the way so the sound queue keeps pace with the pictures, and packets
    // of other streams are dropped. Frames that Convert refuses are skipped.
    for (;;) {
      const int got = avcodec_receive_frame(m_video, m_frame);
      if (got == 0) {
        const bool ok = Convert(picture, seconds);
        av_frame_unref(m_frame);
        if (ok) return true;
        continue;
      }
      // Any result other than EAGAIN, end of stream included, ends the pictures.
      if (got == AVERROR_EOF || got != AVERROR(EAGAIN)) return false;
      // After the null packet there is nothing more to read, so waiting for input would never end.
      if (m_drained) return false;
      const int read = av_read_frame(m_format, m_packet);
      if (read < 0) {
        // The null packet puts the decoder into drain mode, so the frames it still holds come out
        // before AVERROR_EOF.
        avcodec_send_packet(m_video, nullptr);  // drain the frames still held
        m_drained = true;
        continue;
      }
      if (m_packet->stream_index == m_videoIndex)
        avcodec_send_packet(m_video, m_packet);
      else if (m_packet->stream_index == m_audioIndex)
        DecodeSound();
      av_packet_unref(m_packet);
    }
  }

  // Sound decoded so far and not yet handed out.
  QByteArray& Sound() { return m_sound; }

 private:
  // FFmpeg polls this during blocking I/O and aborts when it returns nonzero; it only fires while
  // a deadline is set, that is during Open.
  static int Interrupt(void* opaque) {
    const auto* self = static_cast<const Decoder*>(opaque);
    return self->m_deadline != std::chrono::steady_clock::time_point{} &&
           std::chrono::steady_clock::now() > self->m_deadline;
  }

  bool OpenCodec(int index, AVCodecContext** context) {
    const AVCodecParameters* parameters = m_format->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) return false;
    *context = avcodec_alloc_context3(codec);
    if (!*context || avcodec_parameters_to_context(*context, parameters) < 0) return false;
    (*context)->pkt_timebase = m_format->streams[index]->time_base;
    return avcodec_open2(*context, codec, nullptr) >= 0;
  }

  // The resampler goes from the stream's own layout, sample format and rate to stereo S16 at
  // SoundRate; a false result makes Open drop the sound stream.
  bool OpenSound() {
    if (!OpenCodec(m_audioIndex, &m_audio)) return false;
    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, SoundChannels);
    const int rc = swr_alloc_set_opts2(&m_swr, &stereo, AV_SAMPLE_FMT_S16, SoundRate, &m_audio->ch_layout,
                                       m_audio->sample_fmt, m_audio->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&stereo);
    return rc >= 0 && swr_init(m_swr) >= 0;
  }

  // Sends the current packet and takes out every frame it yields. Example: 1024 samples at 48000
  // Hz give about 941 output samples (1024 * 44100 / 48000), 3764 bytes. The queue grows by the
  // upper bound from swr_get_out_samples and is then cut back to what swr_convert produced; a
  // failed conversion adds nothing.
  void DecodeSound() {
    if (avcodec_send_packet(m_audio, m_packet) < 0) return;
    AVFrame* frame = av_frame_alloc();
    while (frame && avcodec_receive_frame(m_audio, frame) == 0) {
      const int room = swr_get_out_samples(m_swr, frame->nb_samples);
      if (room > 0) {
        const qsizetype at = m_sound.size();
        m_sound.resize(at + qsizetype(room) * SoundChannels * 2);
        auto* out = reinterpret_cast<uint8_t*>(m_sound.data() + at);
        const int done = swr_convert(m_swr, &out, room, const_cast<const uint8_t**>(frame->extended_data),
                                     frame->nb_samples);
        m_sound.resize(at + qsizetype(std::max(done, 0)) * SoundChannels * 2);
      }
      av_frame_unref(frame);
    }
    av_frame_free(&frame);
  }

  bool Convert(QImage* picture, double* seconds) {
    if (m_frame->width <= 0 || m_frame->height <= 0) return false;
    // The cached context is rebuilt only when the frame size or pixel format changes, and scales
    // straight into the box size.
    m_sws = sws_getCachedContext(m_sws, m_frame->width, m_frame->height, AVPixelFormat(m_frame->format),
                                 m_box.width(), m_box.height(), AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr,
                                 nullptr, nullptr);
    if (!m_sws) return false;
    QImage image(m_box, QImage::Format_RGB32);
    uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    // Example of the time below: time base 1/90000, stream start 90000 and timestamp 180000 give
    // 2.0 - 1.0 = 1.0 second. Negative results are clamped to 0.
    if (sws_scale(m_sws, m_frame->data, m_frame->linesize, 0, m_frame->height, planes, strides) <= 0) return false;
    const int64_t pts = m_frame->best_effort_timestamp;
    const AVRational base = m_format->streams[m_videoIndex]->time_base;
    double at = pts == AV_NOPTS_VALUE ? m_lastSeconds : pts * av_q2d(base);
    if (const int64_t start = m_format->streams[m_videoIndex]->start_time; start != AV_NOPTS_VALUE)
      at -= start * av_q2d(base);
    m_lastSeconds = std::max(at, 0.0);
    *picture = std::move(image);
    *seconds = m_lastSeconds;
    return true;
  }

  AVFormatContext* m_format = nullptr;
  AVCodecContext* m_video = nullptr;
  AVCodecContext* m_audio = nullptr;
  SwsContext* m_sws = nullptr;
  SwrContext* m_swr = nullptr;
  AVPacket* m_packet = nullptr;
  AVFrame* m_frame = nullptr;
  int m_videoIndex = -1;
  int m_audioIndex = -1;
  // Set once the null packet was sent; no more reads after that.
  bool m_drained = false;
  QSize m_box;
  double m_lastSeconds = 0;
  // 16-bit stereo bytes, 4 per sample frame, appended by DecodeSound and taken from the front by
  // FeedAudio.
  QByteArray m_sound;
  // The default value means no deadline, which Interrupt checks.
  std::chrono::steady_clock::time_point m_deadline{};
};

TPreviewMiniPlayer::TPreviewMiniPlayer(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("swfMiniPlayer"));
  setFixedSize(PlayerWidth, PlayerHeight);
  setCursor(Qt::PointingHandCursor);
  // Tick runs every 10 ms while playing, precise so picture times are kept closely.
  m_timer.setInterval(10);
  m_timer.setTimerType(Qt::PreciseTimer);
  connect(&m_timer, &QTimer::timeout, this, &TPreviewMiniPlayer::Tick);
}

TPreviewMiniPlayer::~TPreviewMiniPlayer() { StopVideo(); }

// Sound is decoded only when a default audio output exists. The first picture goes straight into
// m_shown so a loaded player shows it; a file with no decodable picture counts as a failure and
// leaves no Decoder.
bool TPreviewMiniPlayer::OpenDecoder() {
  auto decoder = std::make_unique<Decoder>();
  // Without an audio device there is nothing to decode sound for: the video plays silently.
  const bool sound = !QMediaDevices::defaultAudioOutput().isNull();
  if (!decoder->Open(m_videoPath, m_videoWidth, m_videoHeight, sound)) return false;
  m_decoder = std::move(decoder);
  m_atEnd = false;
  m_hasNext = false;
  if (!m_decoder->NextPicture(&m_shown, &m_shownPts)) {
    m_decoder.reset();
    return false;
  }
  return true;
}

// The path and size are kept even when opening fails, so a later Play tries again. processEvents
// lets the scheduled repaint be handled before the caller goes on.
void TPreviewMiniPlayer::LoadVideo(const QString& videoPath, int width, int height) {
  StopVideo();
  m_videoPath = videoPath;
  m_videoWidth = width;
  m_videoHeight = height;
  if (!videoPath.isEmpty()) OpenDecoder();
  update();
  QCoreApplication::processEvents();
}

// Keeps the path and size, so Play can reopen the file; PlayingChanged is sent only if playback
// really stopped.
void TPreviewMiniPlayer::StopVideo() {
  const bool wasPlaying = m_playing;
  m_timer.stop();
  m_playing = false;
  StopSound();
  m_decoder.reset();  // closes the file
  m_shown = QImage();
  m_next = QImage();
  m_hasNext = false;
  m_shownPts = 0;
  m_atEnd = false;
  update();
  if (wasPlaying) emit PlayingChanged(false);
}

void TPreviewMiniPlayer::Play() {
  // Nothing happens without a path or while already playing.
  if (m_playing || m_videoPath.isEmpty()) return;
  // After the last picture a click starts the video again from its beginning.
  if (m_atEnd || !m_decoder) {
    const QString path = m_videoPath;
    const int width = m_videoWidth, height = m_videoHeight;
    StopVideo();
    m_videoPath = path;
    m_videoWidth = width;
    m_videoHeight = height;
    // A failed reopen leaves the player stopped and empty.
    if (!OpenDecoder()) return;
  }
  m_playing = true;
  // The clock starts at the time of the picture on screen, so a resume after Pause continues from
  // there and a restart from the first picture.
  m_startPts = m_shownPts;
  m_clock.start();
  StartSound();
  m_timer.start();
  update();
  emit PlayingChanged(true);
}

// Keeps the Decoder and pictures so Play resumes; the sink is dropped and a fresh one starts on
// the next Play.
void TPreviewMiniPlayer::Pause() {
  if (!m_playing) return;
  m_playing = false;
  m_timer.stop();
  StopSound();
  update();
  emit PlayingChanged(false);
}

void TPreviewMiniPlayer::StartSound() {
  if (!m_decoder || !m_decoder->HasSound()) return;
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return;
  QAudioFormat format;
  format.setSampleRate(SoundRate);
  format.setChannelCount(SoundChannels);
  format.setSampleFormat(QAudioFormat::Int16);
  // The format asked for is exactly what the Decoder resamples to; a device that cannot take it
  // leaves the video silent.
  if (!device.isFormatSupported(format)) return;
  auto sink = std::make_unique<QAudioSink>(device, format);
  QIODevice* out = sink->start();
  // A device that exists but cannot be opened (no sound server) leaves the video silent.
  if (!out || sink->error() != QAudio::NoError) return;
  m_sink = std::move(sink);
  m_audioOut = out;
  // What was decoded before this start belongs to pictures already shown.
  m_decoder->Sound().clear();
}

// Resets the sink and the write device together, so FeedAudio sees no sink afterwards.
void TPreviewMiniPlayer::StopSound() {
  if (m_sink) m_sink->stop();
  m_sink.reset();
  m_audioOut = nullptr;
}

void TPreviewMiniPlayer::FeedAudio() {
  if (!m_sink || !m_audioOut || !m_decoder) return;
  QByteArray& sound = m_decoder->Sound();
  // A device that stops taking sound must not make the queue grow with the video: beyond two
  // seconds the oldest sound is dropped, it is late anyway.
  constexpr qsizetype MaxQueued = qsizetype(SoundRate) * SoundChannels * 2 * 2;
  // MaxQueued is 44100 * 2 * 2 * 2 = 352800 bytes. The excess is rounded down to a multiple of 4
  // so only whole stereo sample frames are dropped.
  if (sound.size() > MaxQueued) sound.remove(0, (sound.size() - MaxQueued) & ~qsizetype(3));
  const qsizetype room = std::min<qsizetype>(m_sink->bytesFree(), sound.size());
  if (room <= 0) return;
  // Only whole sample frames are written: room 1001 writes 1000 bytes and the last byte waits.
  const qint64 written = m_audioOut->write(sound.constData(), room & ~qsizetype(3));
  if (written > 0) {
    sound.remove(0, written);
    m_soundWritten += written;
  }
}

void TPreviewMiniPlayer::Tick() {
  if (!m_playing || !m_decoder) return;
  // Example: started at 2.0 s with 0.5 s elapsed, now is 2.5; with pictures at 2.48 and 2.52 the
  // first is shown and the second waits in m_next.
  const double now = m_startPts + m_clock.nsecsElapsed() / 1e9;
  for (;;) {
    if (!m_hasNext) {
      // At the end the player pauses with m_atEnd set, so the next Play starts the video again
      // from its beginning.
      if (!m_decoder->NextPicture(&m_next, &m_nextPts)) {
        m_atEnd = true;
        Pause();
        return;
      }
      m_hasNext = true;
    }
    // Each due picture replaces the last, so late pictures are skipped instead of slowing
    // playback.
    if (m_nextPts > now) break;
    m_shown = std::move(m_next);
    m_shownPts = m_nextPts;
    m_hasNext = false;
    update();
  }
  // Without a sink the decoded sound is thrown away so the queue does not grow.
  if (m_sink) FeedAudio();
  else m_decoder->Sound().clear();
}

void TPreviewMiniPlayer::PaintPicture(QPainter& painter) const {
  // The grey fill covers the case where nothing is loaded; a loaded video gets black bars around
  // its picture.
  if (!m_decoder && m_shown.isNull()) {
    painter.fillRect(QRect(0, 0, PlayerWidth, PlayerHeight), StoppedColour());
    return;
  }
  painter.fillRect(QRect(0, 0, PlayerWidth, PlayerHeight), Qt::black);
  if (!m_shown.isNull()) {
    // Example: a 160 x 90 picture is drawn at (0, 15), with 15 pixel bars above and below.
    const QPoint at((PlayerWidth - m_shown.width()) / 2, (PlayerHeight - m_shown.height()) / 2);
    painter.drawImage(at, m_shown);
  }
}

// The whole 160 x 120 box, bars included; the play mark is not in it, since paintEvent draws that
// separately.
QImage TPreviewMiniPlayer::CurrentPicture() const {
  if (!m_decoder) return {};
  QImage picture(PlayerWidth, PlayerHeight, QImage::Format_RGB32);
  QPainter painter(&picture);
  PaintPicture(painter);
  return picture;
}

void TPreviewMiniPlayer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintPicture(painter);
  // The play mark is shown only when a video is loaded and paused.
  if (m_decoder && !m_playing) {
    // A small play mark tells that a click starts the video; it is not part of the picture.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 170));
    const QPointF mark[3] = {{6, PlayerHeight - 18.0}, {6, PlayerHeight - 6.0}, {16, PlayerHeight - 12.0}};
    painter.drawPolygon(mark, 3);
  }
}

void TPreviewMiniPlayer::mousePressEvent(QMouseEvent* event) {
  // A left click toggles playback; the base handler still receives the event.
  if (event->button() == Qt::LeftButton) TogglePlay();
  QWidget::mousePressEvent(event);
}

}  // namespace brivo::ui
