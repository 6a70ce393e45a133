#include "media/Transcoder.h"

#include "core/Error.h"
#include "core/Helpers.h"
#include "media/MediaStreams.h"
#include "media/VideoInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <chrono>
#include <climits>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
}

namespace brivo {

namespace {

// AV_TIME_BASE_Q is a C compound literal.
constexpr AVRational kMicroseconds{1, AV_TIME_BASE};

QString AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return QString::fromUtf8(text);
}

// The libraries' latest complaint on this thread: it names the cause that an error code
// alone does not ("bitrate below min bitrate").
thread_local QString t_lastLogLine;

void LogCallback(void* object, int level, const char* format, va_list arguments) {
  if (level > AV_LOG_ERROR) return;
  char line[1024];
  int prefix = 0;
  av_log_format_line2(object, level, format, arguments, line, sizeof line, &prefix);
  QString text = QString::fromUtf8(line).trimmed();
  // Drop the "[codec @ 0x...] " prefix: addresses mean nothing to a user.
  if (text.startsWith(u'[')) text = text.mid(text.indexOf(QStringLiteral("] ")) + 2);
  if (!text.isEmpty()) t_lastLogLine = text;
}

// A task's failure, carried to the one place that cleans up.
struct TaskFailure {
  QString text;
};

[[noreturn]] void Fail(const QString& text) { throw TaskFailure{text}; }
void Check(int rc, const QString& what) {
  if (rc >= 0) return;
  QString text = what + QStringLiteral(": ") + AvError(rc);
  if (!t_lastLogLine.isEmpty()) text += QStringLiteral(" (") + t_lastLogLine + QStringLiteral(")");
  Fail(text);
}

// "name=value" lines, CR LF or LF ended.
QList<QPair<QString, QString>> OptionLines(const QString& text) {
  QList<QPair<QString, QString>> lines;
  for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts)) {
    const int eq = line.indexOf(u'=');
    if (eq > 0) lines.append({line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed()});
  }
  return lines;
}

// The settings a disc target brings, as the standard tool's -target does; values the record
// sets itself win.
struct TargetPreset {
  const char* format = nullptr;
  AVCodecID video = AV_CODEC_ID_NONE, audio = AV_CODEC_ID_NONE;
  int width = 0, height = 0;
  AVRational rate{0, 1};
  int gop = 0, bitRate = 0, maxRate = 0, minRate = 0, bufferSize = 0;
  int audioBitRate = 0, sampleRate = 0, channels = 0, packetSize = 0, muxRate = 0;
};

TargetPreset MakeTarget(int target, bool pal) {
  TargetPreset t;
  t.rate = pal ? AVRational{25, 1} : AVRational{30000, 1001};
  switch (target) {
    case 1:
      t.format = "vcd";
      t.video = AV_CODEC_ID_MPEG1VIDEO;
      t.audio = AV_CODEC_ID_MP2;
      t.width = 352;
      t.height = pal ? 288 : 240;
      t.gop = pal ? 15 : 18;
      t.bitRate = t.maxRate = t.minRate = 1150000;
      t.bufferSize = 40 * 1024 * 8;
      t.audioBitRate = 224000;
      t.sampleRate = 44100;
      t.channels = 2;
      t.packetSize = 2324;
      t.muxRate = 1411200;
      break;
    case 2:
      t.format = "svcd";
      t.video = AV_CODEC_ID_MPEG2VIDEO;
      t.audio = AV_CODEC_ID_MP2;
      t.width = 480;
      t.height = pal ? 576 : 480;
      t.gop = pal ? 15 : 18;
      t.bitRate = 2040000;
      t.maxRate = 2516000;
      t.bufferSize = 224 * 1024 * 8;
      t.audioBitRate = 224000;
      t.sampleRate = 44100;
      t.packetSize = 2324;
      break;
    case 3:
      t.format = "dvd";
      t.video = AV_CODEC_ID_MPEG2VIDEO;
      t.audio = AV_CODEC_ID_AC3;
      t.width = 720;
      t.height = pal ? 576 : 480;
      t.gop = pal ? 15 : 18;
      t.bitRate = 6000000;
      t.maxRate = 9000000;
      t.bufferSize = 224 * 1024 * 8;
      t.audioBitRate = 448000;
      t.sampleRate = 48000;
      t.packetSize = 2048;
      t.muxRate = 10080000;
      break;
    default: break;
  }
  return t;
}

// Times this far from zero come only from damaged files; arithmetic on them could overflow.
bool Sane(int64_t time) { return time > -(int64_t(1) << 60) && time < (int64_t(1) << 60); }

int InterruptCallback(void* opaque) {
  const auto* stop = static_cast<const std::atomic<bool>*>(opaque);
  return stop && stop->load() ? 1 : 0;
}

// One mapped stream: decoder, filter graph, encoder.
struct StreamPipe {
  AVStream* in = nullptr;
  AVStream* out = nullptr;
  AVCodecContext* dec = nullptr;
  AVCodecContext* enc = nullptr;
  AVFilterGraph* graph = nullptr;
  AVFilterContext* src = nullptr;
  AVFilterContext* sink = nullptr;
  bool video = false;
  bool done = false;  // the recording time is reached
  TOrientation orientation;  // how the pictures are turned to be shown upright
  // What the current graph was built for (a change of the decoded frames rebuilds it).
  int inWidth = 0, inHeight = 0, inFormat = -1;
  int inRate = 0;
  AVChannelLayout inLayout{};
  // Stream time of the next frame, for frames that come without one; end of the latest frame in
  // the graph's time, so the graph knows how long the last one lasts.
  int64_t nextPts = AV_NOPTS_VALUE;
  int64_t endPts = AV_NOPTS_VALUE;
  // Input decoding times in microseconds, to find the jumps of formats that allow them.
  int64_t lastDts = AV_NOPTS_VALUE, nextDts = AV_NOPTS_VALUE;
  // A frame rate applied as a ceiling: the next output tick, and a frame's length in ticks.
  int64_t nextTick = 0;
  double tickLength = 1.0;
  int64_t lastOutDts = AV_NOPTS_VALUE;  // the latest decoding time written

  ~StreamPipe() {
    av_channel_layout_uninit(&inLayout);
    avfilter_graph_free(&graph);
    avcodec_free_context(&dec);
    avcodec_free_context(&enc);
  }
};

class Transcode {
 public:
  Transcode(const QString& inputFile, const TInputOptions& in, const QString& outputFile, const TOutputOptions& out,
            const std::atomic<bool>* stop, const std::function<void(int64_t, int64_t)>& progress)
      : m_inputFile(inputFile), m_in(in), m_outputFile(outputFile), m_out(out), m_stop(stop), m_progress(progress) {}

  ~Transcode() {
    m_pipes.clear();
    av_frame_free(&m_frame);
    av_frame_free(&m_filtered);
    av_packet_free(&m_packet);
    av_packet_free(&m_encoded);
    avformat_close_input(&m_ic);
    if (m_oc) {
      if (m_fileOpen) avio_closep(&m_oc->pb);
      avformat_free_context(m_oc);
    }
    av_dict_free(&m_muxerOptions);
    // A task that did not complete leaves nothing behind.
    if (m_fileOpen && !m_succeeded) QFile::remove(m_outputFile);
  }

  QString Run() {
    t_lastLogLine.clear();
    try {
      Open();
      Loop();
      Finish();
      m_succeeded = true;
      return QString();
    } catch (const TaskFailure& f) {
      return Stopped() ? QStringLiteral("Conversion stopped") : NamingTheFile(f.text);
    } catch (const std::exception& e) {
      // Out of memory and the like end this task, not the program.
      return NamingTheFile(QString::fromLocal8Bit(e.what()));
    }
  }

  bool Stopped() const { return m_stop && m_stop->load(); }

 private:
  // The decoded pictures as they are shown: the coded size and pixel shape after the turn, and
  // the size in square pixels.
  struct UprightPicture {
    int width = 0, height = 0;
    AVRational sar{0, 1};
    QSize shown;
  };

  QString NamingTheFile(const QString& reason) const;
  void Open();
  void OpenInput();
  void ChooseStreams(std::vector<int>& chosen);
  void SetUpVideo(StreamPipe& p);
  void SetUpAudio(StreamPipe& p);
  UprightPicture Upright(const StreamPipe& p) const;
  AVRational ChooseFrameRate(StreamPipe& p, const AVCodec* codec) const;
  void BuildVideoGraph(StreamPipe& p, int width, int height, int format, AVRational sar);
  void BuildAudioGraph(StreamPipe& p, int rate, int format, const AVChannelLayout& layout);
  void BuildGraph(StreamPipe& p, const QString& chain, const char* source, const QString& sourceArgs,
                  const char* sink);
  const AVCodec* FindEncoder(AVMediaType type, const QString& named, AVCodecID targetCodec);
  void Loop();
  void Rebase(AVPacket* packet, StreamPipe* p);
  void Decode(StreamPipe& p, const AVPacket* packet);
  void Filter(StreamPipe& p, AVFrame* frame);
  int64_t StreamTime(StreamPipe& p, const AVFrame* frame, int64_t* length);
  bool SoundChanged(const StreamPipe& p, AVFrame* frame) const;
  void Drain(StreamPipe& p);
  bool TakeTick(StreamPipe& p, AVFrame* frame) const;
  void KeepMonotonic(StreamPipe& p, AVPacket* packet) const;
  void Encode(StreamPipe& p, AVFrame* frame);
  void Finish();
  void Report();

  QString m_inputFile;
  TInputOptions m_in;
  QString m_outputFile;
  TOutputOptions m_out;
  const std::atomic<bool>* m_stop;
  std::function<void(int64_t, int64_t)> m_progress;

  AVFormatContext* m_ic = nullptr;
  AVFormatContext* m_oc = nullptr;
  AVDictionary* m_muxerOptions = nullptr;
  bool m_fileOpen = false, m_succeeded = false;
  std::vector<std::unique_ptr<StreamPipe>> m_pipes;
  std::vector<StreamPipe*> m_byInput;  // input stream index -> pipe
  AVFrame* m_frame = av_frame_alloc();
  AVFrame* m_filtered = av_frame_alloc();
  AVPacket* m_packet = av_packet_alloc();
  AVPacket* m_encoded = av_packet_alloc();
  TargetPreset m_target;
  bool m_skipVideo = false;
  bool m_variableRate = false;  // the container keeps each frame's time: the rate is a ceiling
  bool m_discontinuous = false; // the input format allows time jumps (MPEG-TS)
  int64_t m_jumpOffset = 0;     // microseconds added to input times after such jumps
  int64_t m_startOffset = 0;    // microseconds subtracted from input times
  int64_t m_dropBefore = AV_NOPTS_VALUE;  // output microseconds: frames before are dropped (a cut)
  int64_t m_recordingTime = AV_NOPTS_VALUE;
  int64_t m_total = 0;          // microseconds to convert, for progress
  int64_t m_written = 0;        // packets written
  int64_t m_outputTime = 0;     // latest output time, microseconds
};

// Every failure names the file: a user who converts many needs to know which one failed.
QString Transcode::NamingTheFile(const QString& reason) const {
  if (reason.contains(m_inputFile) || reason.contains(m_outputFile)) return reason;
  return QStringLiteral("Cannot convert \"%1\": %2").arg(m_inputFile, reason);
}

const AVCodec* Transcode::FindEncoder(AVMediaType type, const QString& named, AVCodecID targetCodec) {
  const char* kind = type == AVMEDIA_TYPE_VIDEO ? "video" : "audio";
  QString name = named;
  if (name.isEmpty() && targetCodec != AV_CODEC_ID_NONE) name = QString::fromLatin1(avcodec_get_name(targetCodec));
  if (name.isEmpty()) {
    const AVCodecID id = av_guess_codec(m_oc->oformat, nullptr, QFile::encodeName(m_outputFile).constData(), nullptr, type);
    if (id == AV_CODEC_ID_NONE) return nullptr;
    if (const AVCodec* c = avcodec_find_encoder(id)) return c;
    name = QString::fromLatin1(avcodec_get_name(id));
  }
  const QString resolved = ResolveEncoderName(name);
  if (resolved.isEmpty())
    Fail(QStringLiteral("The %1 encoder \"%2\" is not available").arg(QLatin1String(kind), name));
  const AVCodec* codec = avcodec_find_encoder_by_name(resolved.toLatin1().constData());
  if (!codec) {
    // A codec name (such as "amr_nb") rather than an encoder name.
    const AVCodecDescriptor* d = avcodec_descriptor_get_by_name(resolved.toLatin1().constData());
    codec = d ? avcodec_find_encoder(d->id) : nullptr;
  }
  if (!codec || codec->type != type)
    Fail(QStringLiteral("The %1 encoder \"%2\" is not available").arg(QLatin1String(kind), name));
  return codec;
}

void Transcode::OpenInput() {
  const AVInputFormat* format = nullptr;
  if (!m_in.InputFormat.isEmpty()) format = av_find_input_format(m_in.InputFormat.toLatin1().constData());
  m_ic = avformat_alloc_context();
  if (!m_ic) Fail(QStringLiteral("Out of memory"));
  m_ic->interrupt_callback = {InterruptCallback, const_cast<std::atomic<bool>*>(m_stop)};
  const QByteArray name = QFile::encodeName(m_inputFile);
  int rc = avformat_open_input(&m_ic, name.constData(), format, nullptr);
  if (rc < 0 && format) {
    // The probe's name may not name a demuxer of its own: let the data decide.
    m_ic = avformat_alloc_context();
    m_ic->interrupt_callback = {InterruptCallback, const_cast<std::atomic<bool>*>(m_stop)};
    rc = avformat_open_input(&m_ic, name.constData(), nullptr, nullptr);
  }
  Check(rc, QStringLiteral("Cannot open \"%1\"").arg(m_inputFile));
  Check(avformat_find_stream_info(m_ic, nullptr), QStringLiteral("Cannot read the streams of \"%1\"").arg(m_inputFile));
  for (const auto& [name2, value] : OptionLines(m_in.ExtraOptions))
    if (name2 == QLatin1String("vn") && value != QLatin1String("0")) m_skipVideo = true;
  m_discontinuous = (m_ic->iformat->flags & AVFMT_TS_DISCONT) && !m_out.CopyTimestamp;
}

void Transcode::ChooseStreams(std::vector<int>& chosen) {
  const AVOutputFormat* of = m_oc->oformat;
  const bool videoAllowed = !m_out.DisableVideo && !m_skipVideo &&
                            (of->video_codec != AV_CODEC_ID_NONE || !m_out.VideoCodec.isEmpty()) &&
                            !(of->audio_codec != AV_CODEC_ID_NONE && of->video_codec == AV_CODEC_ID_PNG);
  const bool audioAllowed = !m_out.DisableAudio && (of->audio_codec != AV_CODEC_ID_NONE || !m_out.AudioCodec.isEmpty());
  const auto usable = [&](int index) {
    if (index < 0 || index >= int(m_ic->nb_streams)) return false;
    const AVStream* s = m_ic->streams[index];
    if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
      return videoAllowed && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC);
    if (s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) return audioAllowed;
    return false;
  };
  bool mapped = false;
  for (const auto& [name, value] : OptionLines(m_out.ExtraOptions)) {
    if (name != QLatin1String("map")) continue;
    mapped = true;
    const QStringList parts = value.split(u':');
    if (parts.size() != 2 || parts[0].toInt() != 0) continue;
    bool ok = false;
    const int index = parts[1].toInt(&ok);
    if (ok && usable(index) && std::find(chosen.begin(), chosen.end(), index) == chosen.end()) chosen.push_back(index);
  }
  if (!mapped) {
    for (const int index : {DefaultVideoStream(m_ic), av_find_best_stream(m_ic, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0)})
      if (usable(index)) chosen.push_back(index);
  }
  if (chosen.empty()) Fail(QStringLiteral("The input has no stream that this output can hold"));
}

void Transcode::Open() {
  OpenInput();

  // The container: a disc target's, a forced one, or the one the output name implies.
  const bool pal = [&] {
    if (m_out.Norm == 1) return true;
    if (m_out.Norm == 2) return false;
    // Automatic: a source at 25 or 50 pictures per second is PAL, any other rate NTSC.
    const int v = av_find_best_stream(m_ic, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (v >= 0) {
      const AVRational r = m_ic->streams[v]->avg_frame_rate;
      if (r.num > 0 && r.den > 0) {
        const double fps = av_q2d(r);
        if (std::abs(fps - 25) < 0.01 || std::abs(fps - 50) < 0.01) return true;
        return false;
      }
    }
    return m_out.FrameRateNorm == 1;
  }();
  m_target = MakeTarget(m_out.Target, pal);
  QByteArray formatName = m_target.format ? QByteArray(m_target.format) : m_out.Format.toLatin1();
  const QByteArray outName = QFile::encodeName(m_outputFile);
  int rc = avformat_alloc_output_context2(&m_oc, nullptr, formatName.isEmpty() ? nullptr : formatName.constData(),
                                          outName.constData());
  if (rc < 0 || !m_oc) Fail(QStringLiteral("No container format is known for \"%1\"").arg(m_outputFile));
  m_oc->interrupt_callback = {InterruptCallback, const_cast<std::atomic<bool>*>(m_stop)};
  // As the standard tool: a container that keeps each frame's time (FLV, Matroska; AVI through
  // its empty chunks) takes the frame rate as a ceiling; the others get exactly that rate.
  m_variableRate = !std::strcmp(m_oc->oformat->name, "avi") || (m_oc->oformat->flags & AVFMT_VARIABLE_FPS);

  std::vector<int> chosen;
  ChooseStreams(chosen);

  // Time: by default the output starts at 0; a cut starts at its offset.
  const int64_t fileStart = m_ic->start_time != AV_NOPTS_VALUE ? m_ic->start_time : 0;
  if (m_in.StartOffset != UnsetTime) {
    const int64_t at = fileStart + m_in.StartOffset;
    if (avformat_seek_file(m_ic, -1, INT64_MIN, at, at, 0) < 0) av_seek_frame(m_ic, -1, at, AVSEEK_FLAG_BACKWARD);
    m_startOffset = m_out.CopyTimestamp ? 0 : at;
    m_dropBefore = m_out.CopyTimestamp ? at : 0;
  } else {
    m_startOffset = m_out.CopyTimestamp ? 0 : fileStart;
  }
  if (m_out.RecordingTime != UnsetTime && m_out.RecordingTime >= 0) m_recordingTime = m_out.RecordingTime;
  m_total = m_ic->duration > 0 ? m_ic->duration : 0;
  if (m_in.StartOffset != UnsetTime && m_total > 0) m_total = std::max<int64_t>(0, m_total - m_in.StartOffset);
  if (m_recordingTime != AV_NOPTS_VALUE && (m_total <= 0 || m_recordingTime < m_total)) m_total = m_recordingTime;

  m_byInput.assign(m_ic->nb_streams, nullptr);
  for (int index : chosen) {
    auto pipe = std::make_unique<StreamPipe>();
    StreamPipe& p = *pipe;
    p.in = m_ic->streams[index];
    p.video = p.in->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    const AVCodec* decoder = avcodec_find_decoder(p.in->codecpar->codec_id);
    if (!decoder)
      Fail(QStringLiteral("No decoder for the %1 stream (%2)")
               .arg(p.video ? QStringLiteral("video") : QStringLiteral("audio"),
                    QLatin1String(avcodec_get_name(p.in->codecpar->codec_id))));
    p.dec = avcodec_alloc_context3(decoder);
    Check(avcodec_parameters_to_context(p.dec, p.in->codecpar), QStringLiteral("Decoder parameters"));
    p.dec->pkt_timebase = p.in->time_base;
    if (p.video) {
      // Decoding is the larger half of the work: let it use every core, as the standard tool does.
      p.dec->thread_count = 0;
      p.dec->framerate = av_guess_frame_rate(m_ic, p.in, nullptr);
      p.orientation = StreamOrientation(p.in);
    }
    Check(avcodec_open2(p.dec, decoder, nullptr), QStringLiteral("Cannot open the decoder"));
    if (p.video)
      SetUpVideo(p);
    else
      SetUpAudio(p);
    m_byInput[size_t(index)] = &p;
    m_pipes.push_back(std::move(pipe));
  }

  // Metadata.
  const auto meta = [&](const char* key, const QString& value) {
    if (!value.isEmpty()) av_dict_set(&m_oc->metadata, key, value.toUtf8().constData(), 0);
  };
  meta("title", m_out.Title);
  meta("author", m_out.Author);
  meta("copyright", m_out.Copyright);
  meta("comment", m_out.Comment);
  meta("album", m_out.Album);
  meta("genre", m_out.Genre);
  if (m_out.Year > 0) meta("year", QString::number(m_out.Year));
  if (m_out.Track > 0) meta("track", QString::number(m_out.Track));
  if (m_out.TimeStamp >= 0) {
    // 0 is now; a positive value counts days from 1899-12-30.
    const QDateTime when = m_out.TimeStamp == 0
                               ? QDateTime::currentDateTimeUtc()
                               : QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC)
                                     .addMSecs(qint64(m_out.TimeStamp * 86400000.0));
    meta("creation_time", when.toString(Qt::ISODateWithMs));
  }

  const int packetSize = m_out.PacketSize > 0 ? m_out.PacketSize : m_target.packetSize;
  const int muxRate = m_out.MuxRate > 0 ? m_out.MuxRate : m_target.muxRate;
  if (packetSize > 0) av_dict_set_int(&m_muxerOptions, "packetsize", packetSize, 0);
  if (muxRate > 0) av_dict_set_int(&m_muxerOptions, "muxrate", muxRate, 0);

  if (!(m_oc->oformat->flags & AVFMT_NOFILE)) {
    Check(avio_open2(&m_oc->pb, outName.constData(), AVIO_FLAG_WRITE, &m_oc->interrupt_callback, nullptr),
          QStringLiteral("Cannot create \"%1\"").arg(m_outputFile));
    m_fileOpen = true;
  }
  Check(avformat_write_header(m_oc, &m_muxerOptions), QStringLiteral("Cannot write the output's header"));
}

void Transcode::SetUpVideo(StreamPipe& p) {
  const AVCodec* codec = FindEncoder(AVMEDIA_TYPE_VIDEO, m_out.VideoCodec, m_target.video);
  if (!codec) Fail(QStringLiteral("The output format has no video encoder"));
  if (avformat_query_codec(m_oc->oformat, codec->id, FF_COMPLIANCE_NORMAL) == 0)
    Fail(QStringLiteral("The %1 format cannot hold %2 video")
             .arg(QLatin1String(m_oc->oformat->name), QLatin1String(avcodec_get_name(codec->id))));
  if (p.dec->width <= 0 || p.dec->height <= 0 || p.dec->pix_fmt == AV_PIX_FMT_NONE)
    Fail(QStringLiteral("The video stream's picture size cannot be read"));

  p.enc = avcodec_alloc_context3(codec);
  AVCodecContext* e = p.enc;

  // Frame size: asked for, else the disc target's, else the source's as it is shown.
  const UprightPicture source = Upright(p);
  int width = source.shown.width(), height = source.shown.height();
  if (!m_out.FrameSize.isEmpty()) {
    if (av_parse_video_size(&width, &height, m_out.FrameSize.toLatin1().constData()) < 0)
      Fail(QStringLiteral("Invalid frame size \"%1\"").arg(m_out.FrameSize));
  } else if (m_target.width > 0) {
    width = m_target.width;
    height = m_target.height;
  }
  if (m_out.PadLeft > 0) width += m_out.PadLeft;
  if (m_out.PadRight > 0) width += m_out.PadRight;
  if (m_out.PadTop > 0) height += m_out.PadTop;
  if (m_out.PadBottom > 0) height += m_out.PadBottom;
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
    Fail(QStringLiteral("Invalid frame size %1x%2").arg(width).arg(height));

  const AVRational rate = ChooseFrameRate(p, codec);

  e->width = width;
  e->height = height;
  e->pix_fmt = codec->pix_fmts ? avcodec_find_best_pix_fmt_of_list(codec->pix_fmts, p.dec->pix_fmt, 0, nullptr)
                               : p.dec->pix_fmt;
  e->framerate = rate;
  e->time_base = av_inv_q(rate);
  AVRational sar = source.sar;
  if (!m_out.Aspect.isEmpty()) {
    AVRational dar;
    if (av_parse_ratio(&dar, m_out.Aspect.toLatin1().constData(), 255, 0, nullptr) >= 0 && dar.num > 0 && dar.den > 0)
      sar = av_mul_q(dar, AVRational{height, width});
  } else if (sar.num > 0 && sar.den > 0) {
    // Scaling keeps the picture's shape: the display aspect stays the source's.
    AVRational scaled;
    av_reduce(&scaled.num, &scaled.den, int64_t(source.width) * height, int64_t(source.height) * width, INT_MAX);
    sar = av_mul_q(sar, scaled);
  }
  if (sar.num > 0 && sar.den > 0) av_reduce(&sar.num, &sar.den, sar.num, sar.den, 255);
  e->sample_aspect_ratio = sar.num > 0 && sar.den > 0 ? sar : AVRational{0, 1};

  const auto pick = [](int record, int target) { return record > 0 ? record : target; };
  if (int v = pick(m_out.VideoBitRate, m_target.bitRate); v > 0) e->bit_rate = v;
  if (int v = pick(m_out.MaxRate, m_target.maxRate); v > 0) e->rc_max_rate = v;
  if (int v = pick(m_out.MinRate, m_target.minRate); v > 0) e->rc_min_rate = v;
  if (int v = pick(m_out.BufferSize, m_target.bufferSize); v > 0) e->rc_buffer_size = v;
  if (m_out.BitRateTolerance > 0) e->bit_rate_tolerance = m_out.BitRateTolerance;
  if (int v = pick(m_out.GopSize, m_target.gop); v > 0) e->gop_size = v;
  // A disc target's rate limits are part of its standard: a bit rate outside them moves in.
  if (m_target.format) {
    if (e->rc_min_rate > 0 && e->bit_rate < e->rc_min_rate) e->bit_rate = e->rc_min_rate;
    if (e->rc_max_rate > 0 && e->bit_rate > e->rc_max_rate) e->bit_rate = e->rc_max_rate;
  }
  if (m_out.VideoTag.size() == 4) {
    const QByteArray t = m_out.VideoTag.toLatin1();
    const unsigned tag = MKTAG(t[0], t[1], t[2], t[3]);
    // A container with its own tag table refuses foreign tags: keep its own then.
    const AVCodecTag* const* tables = m_oc->oformat->codec_tag;
    if (!tables || av_codec_get_id(tables, tag) == codec->id) e->codec_tag = tag;
  }
  // Presets are named "<encoder>-<preset>"; "default" means the encoder's own settings.
  if (!m_out.VideoPreset.isEmpty()) {
    const QString preset = m_out.VideoPreset.section(u'-', -1);
    if (preset != QLatin1String("default")) av_opt_set(e->priv_data, "preset", preset.toLatin1().constData(), 0);
  }
  if (m_oc->oformat->flags & AVFMT_GLOBALHEADER) e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  e->thread_count = 0;
  Check(avcodec_open2(e, codec, nullptr), QStringLiteral("Cannot open the video encoder \"%1\"").arg(QLatin1String(codec->name)));
  p.out = avformat_new_stream(m_oc, nullptr);
  if (!p.out) Fail(QStringLiteral("Out of memory"));
  Check(avcodec_parameters_from_context(p.out->codecpar, e), QStringLiteral("Video stream parameters"));
  p.out->time_base = e->time_base;
  p.out->avg_frame_rate = rate;
  p.out->sample_aspect_ratio = e->sample_aspect_ratio;

  BuildVideoGraph(p, p.dec->width, p.dec->height, p.dec->pix_fmt, p.dec->sample_aspect_ratio);
}

Transcode::UprightPicture Transcode::Upright(const StreamPipe& p) const {
  UprightPicture u;
  u.width = p.dec->width;
  u.height = p.dec->height;
  u.sar = p.in->sample_aspect_ratio.num > 0 ? p.in->sample_aspect_ratio : p.dec->sample_aspect_ratio;
  u.shown = ShownSize(u.width, u.height, u.sar, p.orientation);
  if (p.orientation.Transposed()) {
    std::swap(u.width, u.height);
    std::swap(u.sar.num, u.sar.den);
  }
  return u;
}

// The output's frame rate: asked for, else the disc target's, else the source's; an encoder
// with a fixed list of rates gets the nearest of them. Where the rate is a ceiling, a steady
// source below it keeps its own rate: its frames keep their exact times, and the encoder spends
// the bit rate on the frames there are rather than on ticks left empty.
AVRational Transcode::ChooseFrameRate(StreamPipe& p, const AVCodec* codec) const {
  AVRational rate{0, 1};
  if (!m_out.FrameRate.isEmpty()) {
    if (av_parse_video_rate(&rate, m_out.FrameRate.toLatin1().constData()) < 0 || rate.num <= 0)
      Fail(QStringLiteral("Invalid frame rate \"%1\"").arg(m_out.FrameRate));
  } else if (m_target.rate.num > 0 && m_target.format) {
    rate = m_target.rate;
  } else {
    rate = p.dec->framerate;
    if (rate.num <= 0 || rate.den <= 0) rate = {25, 1};
  }
  const AVRational real = p.in->r_frame_rate, average = p.in->avg_frame_rate;
  const bool steady = real.num > 0 && real.den > 0 && average.num > 0 && average.den > 0 &&
                      std::abs(av_q2d(real) / av_q2d(average) - 1) < 0.01;
  if (m_variableRate && steady && av_cmp_q(real, rate) < 0) rate = real;
  if (codec->supported_framerates) rate = codec->supported_framerates[av_find_nearest_q_idx(rate, codec->supported_framerates)];
  av_reduce(&rate.num, &rate.den, rate.num, rate.den, 65535);
  // A source frame's length in output ticks, at most one.
  const AVRational source = p.dec->framerate;
  p.tickLength = source.num > 0 && source.den > 0 ? std::min(1.0, av_q2d(rate) / av_q2d(source)) : 1.0;
  return rate;
}

void Transcode::BuildGraph(StreamPipe& p, const QString& chain, const char* source, const QString& sourceArgs,
                           const char* sink) {
  avfilter_graph_free(&p.graph);
  p.graph = avfilter_graph_alloc();
  if (!p.graph) Fail(QStringLiteral("Out of memory"));
  // One thread: slice threads in the scaler cost more in waking each other than they gain while
  // the decoder's threads already keep the cores busy.
  p.graph->nb_threads = 1;
  // The standard tool's scaling method, so that both do the same work.
  p.graph->scale_sws_opts = av_strdup("flags=bicubic");
  Check(avfilter_graph_create_filter(&p.src, avfilter_get_by_name(source), "in", sourceArgs.toLatin1().constData(),
                                     nullptr, p.graph),
        QStringLiteral("Filter source"));
  Check(avfilter_graph_create_filter(&p.sink, avfilter_get_by_name(sink), "out", nullptr, nullptr, p.graph),
        QStringLiteral("Filter sink"));
  AVFilterInOut* outputs = avfilter_inout_alloc();
  AVFilterInOut* inputs = avfilter_inout_alloc();
  outputs->name = av_strdup("in");
  outputs->filter_ctx = p.src;
  inputs->name = av_strdup("out");
  inputs->filter_ctx = p.sink;
  const int rc = avfilter_graph_parse_ptr(p.graph, chain.toUtf8().constData(), &inputs, &outputs, nullptr);
  avfilter_inout_free(&inputs);
  avfilter_inout_free(&outputs);
  Check(rc, QStringLiteral("Invalid filters \"%1\"").arg(chain));
  Check(avfilter_graph_config(p.graph, nullptr), QStringLiteral("Invalid filters \"%1\"").arg(chain));
}

void Transcode::BuildVideoGraph(StreamPipe& p, int width, int height, int format, AVRational sar) {
  if (sar.num <= 0 || sar.den <= 0) sar = {0, 1};
  const AVRational tb = p.in->time_base;
  const QString args = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=%4/%5:pixel_aspect=%6/%7")
                           .arg(width).arg(height).arg(format).arg(tb.num).arg(tb.den).arg(sar.num).arg(std::max(1, sar.den));
  QStringList chain;
  // Upright first: the frame size, crop and filters of the record mean the picture as shown.
  if (!p.orientation.Filters.isEmpty()) chain << p.orientation.Filters;
  if (!m_out.VideoFilters.isEmpty()) chain << m_out.VideoFilters;
  const int cl = std::max(0, m_out.CropLeft), cr = std::max(0, m_out.CropRight);
  const int ct = std::max(0, m_out.CropTop), cb = std::max(0, m_out.CropBottom);
  if (cl + cr + ct + cb > 0) chain << QStringLiteral("crop=iw-%1:ih-%2:%3:%4").arg(cl + cr).arg(ct + cb).arg(cl).arg(ct);
  const int pl = std::max(0, m_out.PadLeft), pr = std::max(0, m_out.PadRight);
  const int pt = std::max(0, m_out.PadTop), pb = std::max(0, m_out.PadBottom);
  chain << QStringLiteral("scale=%1:%2").arg(p.enc->width - pl - pr).arg(p.enc->height - pt - pb);
  if (pl + pr + pt + pb > 0)
    chain << QStringLiteral("pad=%1:%2:%3:%4:color=0x%5")
                 .arg(p.enc->width).arg(p.enc->height).arg(pl).arg(pt)
                 .arg(m_out.PadColour.rgb() & 0xFFFFFF, 6, 16, QChar(u'0'));
  chain << QStringLiteral("setsar=%1/%2").arg(std::max(0, p.enc->sample_aspect_ratio.num)).arg(std::max(1, p.enc->sample_aspect_ratio.den));
  if (!m_variableRate) chain << QStringLiteral("fps=%1/%2").arg(p.enc->framerate.num).arg(p.enc->framerate.den);
  chain << QStringLiteral("format=pix_fmts=%1").arg(QLatin1String(av_get_pix_fmt_name(p.enc->pix_fmt)));
  BuildGraph(p, chain.join(u','), "buffer", args, "buffersink");
  p.inWidth = width;
  p.inHeight = height;
  p.inFormat = format;
}

void Transcode::SetUpAudio(StreamPipe& p) {
  const AVCodec* codec = FindEncoder(AVMEDIA_TYPE_AUDIO, m_out.AudioCodec, m_target.audio);
  if (!codec) Fail(QStringLiteral("The output format has no audio encoder"));
  if (avformat_query_codec(m_oc->oformat, codec->id, FF_COMPLIANCE_NORMAL) == 0)
    Fail(QStringLiteral("The %1 format cannot hold %2 sound")
             .arg(QLatin1String(m_oc->oformat->name), QLatin1String(avcodec_get_name(codec->id))));
  if (p.dec->sample_rate <= 0 || p.dec->ch_layout.nb_channels <= 0 || p.dec->sample_fmt == AV_SAMPLE_FMT_NONE)
    Fail(QStringLiteral("The audio stream's format cannot be read"));
  if (p.dec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    const int n = p.dec->ch_layout.nb_channels;
    av_channel_layout_uninit(&p.dec->ch_layout);
    av_channel_layout_default(&p.dec->ch_layout, n);
  }

  p.enc = avcodec_alloc_context3(codec);
  AVCodecContext* e = p.enc;
  // Sample rate: asked for, else the target's, else the source's; an encoder with a list of
  // rates gets the nearest of them.
  int rate = m_out.SampleRate > 0 ? m_out.SampleRate : m_target.sampleRate > 0 ? m_target.sampleRate : p.dec->sample_rate;
  if (codec->supported_samplerates) {
    int best = codec->supported_samplerates[0];
    for (const int* r = codec->supported_samplerates; *r; ++r)
      if (std::abs(*r - rate) < std::abs(best - rate)) best = *r;
    rate = best;
  }
  int channels = m_out.Channels > 0 ? m_out.Channels : m_target.channels > 0 ? m_target.channels : p.dec->ch_layout.nb_channels;
  AVChannelLayout layout{};
  if (codec->ch_layouts) {
    const AVChannelLayout* best = nullptr;
    for (const AVChannelLayout* l = codec->ch_layouts; l->nb_channels; ++l) {
      if (l->nb_channels == channels) {
        best = l;
        break;
      }
      if (!best || std::abs(l->nb_channels - channels) < std::abs(best->nb_channels - channels)) best = l;
    }
    av_channel_layout_copy(&layout, best);
  } else if (channels == p.dec->ch_layout.nb_channels) {
    av_channel_layout_copy(&layout, &p.dec->ch_layout);
  } else {
    av_channel_layout_default(&layout, channels);
  }
  av_channel_layout_copy(&e->ch_layout, &layout);
  av_channel_layout_uninit(&layout);
  e->sample_rate = rate;
  e->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : p.dec->sample_fmt;
  if (codec->sample_fmts)
    for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
      if (*f == p.dec->sample_fmt) e->sample_fmt = *f;
  e->time_base = {1, rate};
  const int bitRate = m_out.AudioBitRate > 0 ? m_out.AudioBitRate : m_target.audioBitRate;
  if (bitRate > 0) e->bit_rate = bitRate;
  if (m_out.AudioBitRateTolerance > 0) e->bit_rate_tolerance = m_out.AudioBitRateTolerance;
  if (m_oc->oformat->flags & AVFMT_GLOBALHEADER) e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // Older encoders still marked experimental (the native Vorbis and Opus ones) stand in for
  // missing libraries.
  e->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
  Check(avcodec_open2(e, codec, nullptr), QStringLiteral("Cannot open the audio encoder \"%1\"").arg(QLatin1String(codec->name)));
  p.out = avformat_new_stream(m_oc, nullptr);
  if (!p.out) Fail(QStringLiteral("Out of memory"));
  Check(avcodec_parameters_from_context(p.out->codecpar, e), QStringLiteral("Audio stream parameters"));
  p.out->time_base = e->time_base;
  BuildAudioGraph(p, p.dec->sample_rate, p.dec->sample_fmt, p.dec->ch_layout);
}

void Transcode::BuildAudioGraph(StreamPipe& p, int rate, int format, const AVChannelLayout& inLayout) {
  char layout[128] = {};
  av_channel_layout_describe(&inLayout, layout, sizeof layout);
  const QString args = QStringLiteral("time_base=1/%1:sample_rate=%1:sample_fmt=%2:channel_layout=%3")
                           .arg(rate)
                           .arg(QLatin1String(av_get_sample_fmt_name(AVSampleFormat(format))), QLatin1String(layout));
  char outLayout[128] = {};
  av_channel_layout_describe(&p.enc->ch_layout, outLayout, sizeof outLayout);
  QStringList chain;
  // The volume option counts 256 as unchanged.
  if (m_out.Volume >= 0 && m_out.Volume != 256) chain << QStringLiteral("volume=%1").arg(m_out.Volume / 256.0);
  chain << QStringLiteral("aresample=%1").arg(p.enc->sample_rate);
  chain << QStringLiteral("aformat=sample_fmts=%1:sample_rates=%2:channel_layouts=%3")
               .arg(QLatin1String(av_get_sample_fmt_name(p.enc->sample_fmt)))
               .arg(p.enc->sample_rate)
               .arg(QLatin1String(outLayout));
  BuildGraph(p, chain.join(u','), "abuffer", args, "abuffersink");
  // Encoders with a fixed frame size (MP3, AAC, AC-3, ...) take exactly that many samples.
  if (!(p.enc->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) && p.enc->frame_size > 0)
    av_buffersink_set_frame_size(p.sink, unsigned(p.enc->frame_size));
  p.inRate = rate;
  p.inFormat = format;
  av_channel_layout_uninit(&p.inLayout);
  av_channel_layout_copy(&p.inLayout, &inLayout);
}

void Transcode::Loop() {
  for (;;) {
    if (Stopped()) Fail(QStringLiteral("Conversion stopped"));
    if (std::all_of(m_pipes.begin(), m_pipes.end(), [](const auto& p) { return p->done; })) break;
    const int rc = av_read_frame(m_ic, m_packet);
    if (rc == AVERROR_EOF) break;
    if (rc < 0) {
      if (Stopped()) Fail(QStringLiteral("Conversion stopped"));
      // A damaged or cut-off file: keep what was read so far, as the standard tool does.
      break;
    }
    const int index = m_packet->stream_index;
    StreamPipe* p = index >= 0 && size_t(index) < m_byInput.size() ? m_byInput[size_t(index)] : nullptr;
    Rebase(m_packet, p);
    if (p && !p->done) Decode(*p, m_packet);
    av_packet_unref(m_packet);
  }
}

// Formats that allow time jumps (MPEG-TS from broadcasts and cameras, joined recordings) start
// their clock afresh at a jump. As the standard tool does, a jump of more than ten seconds ahead,
// or of more than a tenth back, moves the rest of the input to run on from where it was:
// followed, it would fill the gap with minutes or hours of a frozen picture.
void Transcode::Rebase(AVPacket* packet, StreamPipe* p) {
  const bool hasDts = packet->dts != AV_NOPTS_VALUE, hasPts = packet->pts != AV_NOPTS_VALUE;
  if (!m_discontinuous || (hasDts && !Sane(packet->dts)) || (hasPts && !Sane(packet->pts))) return;
  const AVRational tb = m_ic->streams[packet->stream_index]->time_base;
  const auto shift = [&](int64_t us) {
    const int64_t by = av_rescale_q(us, kMicroseconds, tb);
    if (hasDts) packet->dts += by;
    if (hasPts) packet->pts += by;
  };
  shift(m_jumpOffset);
  if (!p || !hasDts) return;
  int64_t dts = av_rescale_q(packet->dts, tb, kMicroseconds);
  if (p->nextDts != AV_NOPTS_VALUE) {
    constexpr int64_t kJump = 10 * int64_t(AV_TIME_BASE);
    const int64_t jump = dts - p->nextDts;
    if ((jump > kJump || jump < -kJump || dts + AV_TIME_BASE / 10 < p->lastDts) && Sane(m_jumpOffset - jump)) {
      m_jumpOffset -= jump;
      shift(-jump);
      dts -= jump;
    }
  }
  p->lastDts = dts;
  int64_t length = packet->duration > 0 ? av_rescale_q(packet->duration, tb, kMicroseconds) : 0;
  if (length <= 0 && p->video && p->dec->framerate.num > 0 && p->dec->framerate.den > 0)
    length = av_rescale_q(1, av_inv_q(p->dec->framerate), kMicroseconds);
  p->nextDts = Sane(length) ? dts + length : dts;
}

void Transcode::Decode(StreamPipe& p, const AVPacket* packet) {
  // Damaged data is skipped, as the standard tool does; only the muxer's errors end the task.
  if (avcodec_send_packet(p.dec, packet) < 0 && packet) return;
  for (;;) {
    const int rc = avcodec_receive_frame(p.dec, m_frame);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
    if (rc < 0) return;
    Filter(p, m_frame);
    av_frame_unref(m_frame);
  }
}

// The frame's time in the stream's time base, with the file's start (or the cut) taken off; its
// length goes to *length. A frame without a time (a raw stream's) follows the one before.
int64_t Transcode::StreamTime(StreamPipe& p, const AVFrame* frame, int64_t* length) {
  const AVRational tb = p.in->time_base;
  int64_t start = av_rescale_q(m_startOffset, kMicroseconds, tb);
  if (!Sane(start)) start = 0;
  int64_t time = Sane(frame->best_effort_timestamp) ? frame->best_effort_timestamp : p.nextPts;
  if (time == AV_NOPTS_VALUE) time = start;
  *length = 1;
  if (!p.video)
    *length = av_rescale_q(frame->nb_samples, AVRational{1, frame->sample_rate}, tb);
  else if (frame->pkt_duration > 0)
    *length = frame->pkt_duration;
  else if (p.dec->framerate.num > 0 && p.dec->framerate.den > 0)
    *length = av_rescale_q(1, av_inv_q(p.dec->framerate), tb);
  if (!Sane(*length) || *length <= 0) *length = 1;
  p.nextPts = time + *length;
  return time - start;
}

bool Transcode::SoundChanged(const StreamPipe& p, AVFrame* frame) const {
  // Decoders may leave the channel order open; the graph was built with the default one.
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    const int channels = frame->ch_layout.nb_channels;
    av_channel_layout_uninit(&frame->ch_layout);
    av_channel_layout_default(&frame->ch_layout, channels);
  }
  return frame->sample_rate != p.inRate || frame->format != p.inFormat ||
         av_channel_layout_compare(&frame->ch_layout, &p.inLayout) != 0;
}

void Transcode::Filter(StreamPipe& p, AVFrame* frame) {
  if (!frame) {
    // The end time tells the graph how long the last frame lasts: without it the frame-rate
    // filter ends at that frame's start and drops it.
    if (p.endPts != AV_NOPTS_VALUE)
      Check(av_buffersrc_close(p.src, p.endPts, AV_BUFFERSRC_FLAG_PUSH), QStringLiteral("Filtering"));
    else
      Check(av_buffersrc_add_frame_flags(p.src, nullptr, 0), QStringLiteral("Filtering"));
    Drain(p);
    return;
  }
  if (!p.video && (frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0)) return;
  int64_t length = 0;
  const int64_t pts = StreamTime(p, frame, &length);
  const int64_t us = av_rescale_q(pts, p.in->time_base, kMicroseconds);
  if (m_dropBefore != AV_NOPTS_VALUE && us < m_dropBefore) return;
  if (m_recordingTime != AV_NOPTS_VALUE && us - (m_dropBefore != AV_NOPTS_VALUE ? m_dropBefore : 0) >= m_recordingTime) {
    p.done = true;
    return;
  }
  if (p.video) {
    if (frame->width != p.inWidth || frame->height != p.inHeight || frame->format != p.inFormat) {
      // The pictures changed size or format mid-stream: keep the encoder, rebuild the graph.
      Filter(p, nullptr);
      BuildVideoGraph(p, frame->width, frame->height, frame->format, frame->sample_aspect_ratio);
    }
    frame->pts = pts;
    p.endPts = pts + length;
  } else {
    if (SoundChanged(p, frame)) {
      // The sound changed rate or channels mid-stream (joined recordings, broadcasts). As the
      // standard tool does, the few milliseconds the old graph still holds are let go: as a
      // short frame in the middle they would be refused by encoders of a fixed frame size.
      Drain(p);
      BuildAudioGraph(p, frame->sample_rate, frame->format, frame->ch_layout);
    }
    // The graph counts sound time in samples.
    frame->pts = av_rescale_q(pts, p.in->time_base, AVRational{1, frame->sample_rate});
    p.endPts = frame->pts + frame->nb_samples;
  }
  Check(av_buffersrc_add_frame_flags(p.src, frame, AV_BUFFERSRC_FLAG_KEEP_REF), QStringLiteral("Filtering"));
  Drain(p);
}

// Hands what the graph has ready to the encoder.
void Transcode::Drain(StreamPipe& p) {
  for (;;) {
    const int rc = av_buffersink_get_frame(p.sink, m_filtered);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) break;
    Check(rc, QStringLiteral("Filtering"));
    if (p.video && m_variableRate) {
      if (!TakeTick(p, m_filtered)) {
        av_frame_unref(m_filtered);
        continue;
      }
    } else if (m_filtered->pts != AV_NOPTS_VALUE) {
      m_filtered->pts = av_rescale_q(m_filtered->pts, av_buffersink_get_time_base(p.sink), p.enc->time_base);
    }
    m_filtered->pict_type = AV_PICTURE_TYPE_NONE;
    Encode(p, m_filtered);
    av_frame_unref(m_filtered);
  }
}

// The frame rate as a ceiling, as the standard tool applies it where each frame keeps its own
// time: a frame takes the next free tick of the output rate; one that would end more than about
// half a tick after it is dropped; after a gap the ticks move on to the frame's own time.
// Pictures are never repeated.
bool Transcode::TakeTick(StreamPipe& p, AVFrame* frame) const {
  if (frame->pts != AV_NOPTS_VALUE) {
    const double tick = double(frame->pts) * av_q2d(av_buffersink_get_time_base(p.sink)) / av_q2d(p.enc->time_base);
    const double ahead = tick - double(p.nextTick) + p.tickLength;
    if (ahead <= -0.6) return false;
    if (ahead > 0.6 && std::isfinite(tick) && std::abs(tick) < 1e15) p.nextTick = std::max<int64_t>(p.nextTick, std::llrint(tick));
  }
  frame->pts = p.nextTick++;
  return true;
}

void Transcode::Encode(StreamPipe& p, AVFrame* frame) {
  Check(avcodec_send_frame(p.enc, frame), QStringLiteral("Encoding"));
  for (;;) {
    const int rc = avcodec_receive_packet(p.enc, m_encoded);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
    Check(rc, QStringLiteral("Encoding"));
    av_packet_rescale_ts(m_encoded, p.enc->time_base, p.out->time_base);
    m_encoded->stream_index = p.out->index;
    KeepMonotonic(p, m_encoded);
    if (m_encoded->dts != AV_NOPTS_VALUE) {
      // Output time from decoding stamps, which never go backwards (B-frames make pts do so).
      m_outputTime = std::max(m_outputTime, av_rescale_q(m_encoded->dts, p.out->time_base, kMicroseconds));
    }
    Check(av_interleaved_write_frame(m_oc, m_encoded), QStringLiteral("Cannot write \"%1\"").arg(m_outputFile));
    ++m_written;
    Report();
  }
}

// Sound that overlaps itself after a rejoined time jump would go back in time, which muxers
// refuse; as the standard tool does, such a packet moves just after the one before.
void Transcode::KeepMonotonic(StreamPipe& p, AVPacket* packet) const {
  if (packet->dts == AV_NOPTS_VALUE || (m_oc->oformat->flags & AVFMT_NOTIMESTAMPS)) return;
  if (p.lastOutDts != AV_NOPTS_VALUE) {
    const int64_t least = p.lastOutDts + !(m_oc->oformat->flags & AVFMT_TS_NONSTRICT);
    if (packet->dts < least) {
      if (packet->pts != AV_NOPTS_VALUE) packet->pts = std::max(packet->pts, least);
      packet->dts = least;
    }
  }
  p.lastOutDts = packet->dts;
}

void Transcode::Report() {
  if (m_progress) m_progress(std::min(m_outputTime, m_total > 0 ? m_total : m_outputTime), m_total);
}

void Transcode::Finish() {
  for (auto& pipe : m_pipes) {
    StreamPipe& p = *pipe;
    if (!p.done) Decode(p, nullptr);
    Filter(p, nullptr);
    Encode(p, nullptr);
  }
  if (m_written == 0) Fail(QStringLiteral("Nothing could be decoded from \"%1\"").arg(m_inputFile));
  Check(av_write_trailer(m_oc), QStringLiteral("Cannot finish \"%1\"").arg(m_outputFile));
  if (m_fileOpen) {
    Check(avio_closep(&m_oc->pb), QStringLiteral("Cannot finish \"%1\"").arg(m_outputFile));
    m_fileOpen = false;
    m_succeeded = true;
  }
  m_outputTime = m_total;
  Report();
}

}  // namespace

QString MediaLogLine() { return t_lastLogLine; }
void ClearMediaLogLine() { t_lastLogLine.clear(); }

void InstallMediaLog() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(LogCallback); });
}

QString TranscodeFile(const QString& inputFile, const TInputOptions& input, const QString& outputFile,
                      const TOutputOptions& output, const std::atomic<bool>* stop,
                      const std::function<void(int64_t current, int64_t total)>& progress) {
  try {
    EnsureMediaLibraries();
  } catch (const Error& e) {
    return e.Text();
  }
  Transcode task(inputFile, input, outputFile, output, stop, progress);
  return task.Run();
}

// ---- the task runner ----

struct TTranscoder::Impl {
  struct Task {
    QString input, output;
    TInputOptions in;
    TOutputOptions out;
    bool hasOutput = false, removed = false, started = false;
  };
  std::deque<Task> tasks;  // grows while workers hold references to running tasks
  std::vector<std::thread> workers;
  std::atomic<bool> stop{false};
  std::atomic<bool> running{false};
  std::atomic<int> interval{500};
  std::atomic<bool> lowPriority{false};
  std::mutex queueMutex;   // next task to take
  std::mutex noticeMutex;  // one termination notice at a time, in order
  size_t next = 0;
  int toRun = 0, ended = 0;
  TTranscoder* owner = nullptr;

  void Join() {
    for (std::thread& t : workers)
      if (t.joinable()) t.join();
    workers.clear();
  }

  bool Runnable(const Task& t) const { return t.hasOutput && !t.removed && !t.started; }

  // The next task to run, or -1.
  int Take() {
    std::lock_guard lock(queueMutex);
    while (next < tasks.size() && !Runnable(tasks[next])) ++next;
    if (next >= tasks.size()) return -1;
    tasks[next].started = true;
    return int(next++);
  }

  void RunTask(int index) {
    const Task& t = tasks[size_t(index)];
    QString error;
    bool finished = false;
    if (stop.load()) {
      error = QStringLiteral("Conversion stopped");
    } else {
      auto last = std::chrono::steady_clock::now() - std::chrono::hours(1);
      error = TranscodeFile(t.input, t.in, t.output, t.out, &stop, [&](int64_t current, int64_t total) {
        const auto now = std::chrono::steady_clock::now();
        if (now - last < std::chrono::milliseconds(interval.load())) return;
        last = now;
        if (owner->OnProgress) owner->OnProgress(index, current, total);
      });
      finished = error.isEmpty();
    }
    // A stop is the user's wish, not a failure; its partial output is already gone.
    const bool stopped = !finished && stop.load();
    std::lock_guard lock(noticeMutex);
    if (owner->OnTerminate) owner->OnTerminate(index, finished, !finished && !stopped, error);
    if (++ended == toRun) {
      running = false;
      if (owner->OnTerminate) owner->OnTerminate(-1, true, false, QString());
    }
  }

  void WorkerLoop(bool ownThread) {
    if (ownThread && lowPriority.load()) setpriority(PRIO_PROCESS, 0, 10);  // this thread only, on Linux
    for (int index = Take(); index >= 0; index = Take()) RunTask(index);
  }
};

TTranscoder::TTranscoder() : d(std::make_unique<Impl>()) { d->owner = this; }

TTranscoder::~TTranscoder() {
  Stop();
}

int TTranscoder::AddTask(const QString& inputFile, const TInputOptions& options, QString* error) {
  const QFileInfo info(inputFile);
  if (!info.isFile() || !info.isReadable()) {
    if (error) *error = QStringLiteral("Cannot read \"%1\"").arg(inputFile);
    return -1;
  }
  std::lock_guard lock(d->queueMutex);
  Impl::Task task;
  task.input = inputFile;
  task.in = options;
  d->tasks.push_back(task);
  return int(d->tasks.size()) - 1;
}

bool TTranscoder::SetTaskOutput(int index, const QString& outputFile, const TOutputOptions& options, QString* error) {
  const auto failWith = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  std::lock_guard lock(d->queueMutex);
  if (index < 0 || size_t(index) >= d->tasks.size() || d->tasks[size_t(index)].removed)
    return failWith(QStringLiteral("No task %1").arg(index));
  if (d->tasks[size_t(index)].started) return failWith(QStringLiteral("Task %1 has already started").arg(index));
  if (outputFile.isEmpty()) return failWith(QStringLiteral("No output file name"));
  const QFileInfo info(outputFile);
  if (!info.absoluteDir().exists()) return failWith(QStringLiteral("The folder of \"%1\" does not exist").arg(outputFile));
  if (IsSameFile(outputFile, d->tasks[size_t(index)].input))
    return failWith(QStringLiteral("The output \"%1\" would overwrite its input").arg(outputFile));
  const QByteArray format = options.Target == 1 ? QByteArray("vcd")
                            : options.Target == 2 ? QByteArray("svcd")
                            : options.Target == 3 ? QByteArray("dvd")
                                                  : options.Format.toLatin1();
  if (!av_guess_format(format.isEmpty() ? nullptr : format.constData(), QFile::encodeName(outputFile).constData(), nullptr))
    return failWith(QStringLiteral("No container format is known for \"%1\"").arg(outputFile));
  Impl::Task& task = d->tasks[size_t(index)];
  task.output = outputFile;
  task.out = options;
  task.hasOutput = true;
  return true;
}

void TTranscoder::RemoveTask(int index) {
  std::lock_guard lock(d->queueMutex);
  if (index >= 0 && size_t(index) < d->tasks.size() && !d->tasks[size_t(index)].started)
    d->tasks[size_t(index)].removed = true;
}

int TTranscoder::TaskCount() const {
  std::lock_guard lock(d->queueMutex);
  return int(d->tasks.size());
}

void TTranscoder::Start(int threads) {
  d->Join();  // threads of an earlier run have ended their work
  d->stop = false;
  {
    std::lock_guard lock(d->queueMutex);
    d->toRun = int(std::count_if(d->tasks.begin(), d->tasks.end(), [&](const Impl::Task& t) { return d->Runnable(t); }));
    d->ended = 0;
  }
  d->running = true;
  if (d->toRun == 0) {
    std::lock_guard lock(d->noticeMutex);
    d->running = false;
    if (OnTerminate) OnTerminate(-1, true, false, QString());
    return;
  }
  if (threads <= 0) {
    d->WorkerLoop(false);
    return;
  }
  const int count = std::min(threads, d->toRun);
  for (int i = 0; i < count; ++i) d->workers.emplace_back([this] { d->WorkerLoop(false); });
}

void TTranscoder::Stop() {
  d->stop = true;
  d->Join();
}

bool TTranscoder::Running() const { return d->running.load(); }

void TTranscoder::SetProgressInterval(int milliseconds) { d->interval = std::max(100, milliseconds); }
int TTranscoder::ProgressInterval() const { return d->interval.load(); }
void TTranscoder::SetLowPriority(bool low) { d->lowPriority = low; }

}  // namespace brivo
