/*
 * Probes media files through libavformat. EnsureMediaLibraries checks that the linked libraries'
 * major versions match the build and installs the log hook. MediaOpenProblem only tries to open a
 * container. TVideoInfo opens the file, reads its stream info and answers every query from the
 * AVFormatContext it holds. Open failures go through OpenFailure, which builds a message naming
 * the file from its size, the error code and the libraries' latest log line; that line is cleared
 * before each open. All TVideoInfo state lives in Impl, which each Open replaces, so after a
 * failed open the queries return -1, empty or 0.
 */
#include "media/VideoInfo.h"

#include "core/Error.h"
#include "media/MediaStreams.h"
#include "media/Transcoder.h"

#include <QDir>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace brivo {

namespace {

// Turns a negative library error code into its text, in a buffer sized by the library's longest
// message.
QString AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return QString::fromUtf8(text);
}

// Why a file did not open, naming it: the user may have chosen many.
QString OpenFailure(const QString& fileName, int code) {
  const QString name = QDir::toNativeSeparators(fileName);
  const QFileInfo info(fileName);
  // An empty regular file is reported as empty whatever the code, since that is the plainest
  // cause.
  if (info.isFile() && info.size() == 0) return QStringLiteral("\"%1\" is empty").arg(name);
  // Only AVERROR_INVALIDDATA gets the longer explanation; other codes, such as a missing file or
  // no permission, carry their own text.
  if (code != AVERROR_INVALIDDATA) return QStringLiteral("\"%1\": %2").arg(name, AvError(code));
  QString text = QStringLiteral("\"%1\" is not a video or sound file that can be read, or it is damaged").arg(name);
  // The demuxer's own complaint ("moov atom not found") tells an expert which.
  if (const QString detail = MediaLogLine(); !detail.isEmpty() && detail != AvError(code))
    text += QStringLiteral(" (") + detail + QStringLiteral(")");
  return text;
}

}  // namespace

// Opens and closes at once without reading the streams, so this only checks that some demuxer
// accepts the file. The log line is cleared first, so OpenFailure can only pick up a message from
// this open.
QString MediaOpenProblem(const QString& fileName) {
  EnsureMediaLibraries();
  ClearMediaLogLine();
  AVFormatContext* format = nullptr;
  const int rc = avformat_open_input(&format, QFile::encodeName(fileName).constData(), nullptr, nullptr);
  // On failure avformat_open_input has already freed the context and set it to null, and closing a
  // null context does nothing, so one close covers both outcomes.
  avformat_close_input(&format);
  return rc >= 0 ? QString() : OpenFailure(fileName, rc);
}

// Throws on the first library whose run-time major version differs from the build-time one, e.g. a
// libavcodec with major 61 found against 60 built.
void EnsureMediaLibraries() {
  // A library of another major version than the one we were built against has another ABI.
  struct Check {
    const char* name;
    unsigned runtime, built;
  };
  const Check checks[] = {
      {"libavformat", avformat_version(), LIBAVFORMAT_VERSION_INT},
      {"libavcodec", avcodec_version(), LIBAVCODEC_VERSION_INT},
      {"libavutil", avutil_version(), LIBAVUTIL_VERSION_INT},
      {"libavfilter", avfilter_version(), LIBAVFILTER_VERSION_INT},
      {"libswscale", swscale_version(), LIBSWSCALE_VERSION_INT},
      {"libswresample", swresample_version(), LIBSWRESAMPLE_VERSION_INT},
  };
  // The log hook is installed before the version checks, so library messages are routed even when
  // a check then throws.
  InstallMediaLog();
  for (const Check& c : checks)
    if (AV_VERSION_MAJOR(c.runtime) != AV_VERSION_MAJOR(c.built))
      throw Error(QStringLiteral("Cannot load the FFmpeg libraries: %1 %2 found, %3 needed")
                      .arg(QLatin1String(c.name))
                      .arg(AV_VERSION_MAJOR(c.runtime))
                      .arg(AV_VERSION_MAJOR(c.built)));
}

// Owns the format context and closes it in its destructor, so replacing d releases the previously
// opened file.
struct TVideoInfo::Impl {
  AVFormatContext* format = nullptr;
  QString fileName;
  int videoIndex = -1, audioIndex = -1;

  ~Impl() { avformat_close_input(&format); }

  // Gives the stream only if the index is in range and the stream is of the asked type; callers
  // treat null as "no such stream".
  const AVStream* Stream(int index, AVMediaType type) const {
    if (!format || index < 0 || index >= int(format->nb_streams)) return nullptr;
    const AVStream* s = format->streams[index];
    return s->codecpar->codec_type == type ? s : nullptr;
  }
  // With no context the loop condition fails at once and the count is 0.
  int Count(AVMediaType type) const {
    int n = 0;
    for (unsigned i = 0; format && i < format->nb_streams; ++i) n += format->streams[i]->codecpar->codec_type == type;
    return n;
  }
};

TVideoInfo::TVideoInfo() : d(std::make_unique<Impl>()) {}
TVideoInfo::~TVideoInfo() = default;

void TVideoInfo::Open(const QString& fileName) {
  EnsureMediaLibraries();
  // A fresh Impl drops any file opened before, so one TVideoInfo can be opened again.
  d = std::make_unique<Impl>();
  ClearMediaLogLine();
  const QByteArray name = QFile::encodeName(fileName);
  int rc = avformat_open_input(&d->format, name.constData(), nullptr, nullptr);
  if (rc >= 0) {
    rc = avformat_find_stream_info(d->format, nullptr);
    if (rc < 0) avformat_close_input(&d->format);
  }
  if (rc < 0) {
    // Replaced again so that a failed Open leaves IsOpen false, with no file name or stream
    // indexes left over.
    d = std::make_unique<Impl>();
    throw Error(QStringLiteral("File load error: ") + OpenFailure(fileName, rc));
  }
  d->fileName = fileName;
  d->videoIndex = DefaultVideoStream(d->format);
  // The audio stream is first sought in relation to the chosen video stream, then without any
  // relation. A negative result is a library error code, which the last step turns into -1.
  d->audioIndex = av_find_best_stream(d->format, AVMEDIA_TYPE_AUDIO, -1, d->videoIndex >= 0 ? d->videoIndex : -1, nullptr, 0);
  if (d->audioIndex < 0) d->audioIndex = av_find_best_stream(d->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (d->audioIndex < 0) d->audioIndex = -1;
}

bool TVideoInfo::IsOpen() const { return d->format != nullptr; }
QString TVideoInfo::FileName() const { return d->fileName; }

int64_t TVideoInfo::Duration() const {
  // AV_NOPTS_VALUE or a negative value means the container gives no usable duration.
  if (!d->format || d->format->duration == AV_NOPTS_VALUE || d->format->duration < 0) return -1;
  return d->format->duration;  // AV_TIME_BASE is microseconds
}

int64_t TVideoInfo::StartTime() const {
  if (!d->format || d->format->start_time == AV_NOPTS_VALUE) return -1;
  return d->format->start_time;
}

int64_t TVideoInfo::FileSize() const {
  if (!d->format) return -1;
  // The I/O context's size comes first; when it cannot tell (a negative result), the file system's
  // size is used instead.
  if (d->format->pb) {
    const int64_t size = avio_size(d->format->pb);
    if (size >= 0) return size;
  }
  const QFileInfo info(d->fileName);
  return info.exists() ? info.size() : -1;
}

QString TVideoInfo::FormatName() const {
  return d->format && d->format->iformat ? QString::fromLatin1(d->format->iformat->name) : QString();
}

// A bit rate of zero counts as unknown.
int64_t TVideoInfo::BitRate() const { return d->format && d->format->bit_rate > 0 ? d->format->bit_rate : -1; }

int TVideoInfo::StreamCount() const { return d->format ? int(d->format->nb_streams) : 0; }
int TVideoInfo::VideoStreamIndex() const { return d->videoIndex; }
int TVideoInfo::AudioStreamIndex() const { return d->audioIndex; }
int TVideoInfo::AudioStreamCount() const { return d->Count(AVMEDIA_TYPE_AUDIO); }
int TVideoInfo::VideoStreamCount() const { return d->Count(AVMEDIA_TYPE_VIDEO); }

TVideoStreamInfo TVideoInfo::VideoStream(int index) const {
  TVideoStreamInfo info;
  // -1 picks the default video stream chosen in Open; any other index is checked for range and
  // type by Stream.
  const AVStream* s = d->Stream(index == -1 ? d->videoIndex : index, AVMEDIA_TYPE_VIDEO);
  if (!s) return info;
  const AVCodecParameters* p = s->codecpar;
  info.Index = s->index;
  info.BitRate = p->bit_rate > 0 ? p->bit_rate : -1;
  info.CodecName = QString::fromLatin1(avcodec_get_name(p->codec_id));
  // avg_frame_rate comes first and r_frame_rate is the fallback; when both are invalid, the
  // frame-rate fields stay at -1.
  AVRational rate = s->avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = s->r_frame_rate;
  if (rate.num > 0 && rate.den > 0) {
    info.FrameRateNum = rate.num;
    info.FrameRateDen = rate.den;
    info.FrameRate = av_q2d(rate);
  }
  if (p->width > 0 && p->height > 0) {
    const TOrientation orientation = StreamOrientation(s);
    // The stream's sample aspect ratio wins over the codec parameters' one; an unknown ratio
    // counts as square.
    AVRational sar = s->sample_aspect_ratio.num > 0 ? s->sample_aspect_ratio : p->sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0) sar = {1, 1};
    const QSize shown = ShownSize(p->width, p->height, sar, orientation);
    info.Width = shown.width();
    info.Height = shown.height();
    info.CodedWidth = p->width;
    info.CodedHeight = p->height;
    info.Rotation = orientation.Clockwise;
    info.Mirrored = orientation.Mirrored;
    // Stays empty for square pixels, e.g. a ratio of 1:1.
    if (sar.num != sar.den) info.SampleAspect = QStringLiteral("%1:%2").arg(sar.num).arg(sar.den);
    AVRational dar;
    // Coded width times sar.num over coded height times sar.den, reduced with terms up to
    // 1024*1024. For example, 720x576 with 64:45 gives 46080:25920, which reduces to 16:9.
    av_reduce(&dar.num, &dar.den, int64_t(p->width) * sar.num, int64_t(p->height) * sar.den, 1024 * 1024);
    // When Transposed() holds, the two terms swap, e.g. 16:9 becomes 9:16, to match the shown
    // width and height.
    if (orientation.Transposed()) std::swap(dar.num, dar.den);
    info.DisplayAspect = QStringLiteral("%1:%2").arg(dar.num).arg(dar.den);
  }
  return info;
}

TAudioStreamInfo TVideoInfo::AudioStream(int index) const {
  TAudioStreamInfo info;
  const AVStream* s = d->Stream(index == -1 ? d->audioIndex : index, AVMEDIA_TYPE_AUDIO);
  if (!s) return info;
  const AVCodecParameters* p = s->codecpar;
  info.Index = s->index;
  // The count comes from the channel layout; zero or less is reported as -1, and so are a missing
  // sample rate and a missing bit rate.
  info.Channels = p->ch_layout.nb_channels > 0 ? p->ch_layout.nb_channels : -1;
  info.SampleRate = p->sample_rate > 0 ? p->sample_rate : -1;
  info.BitRate = p->bit_rate > 0 ? p->bit_rate : -1;
  info.CodecName = QString::fromLatin1(avcodec_get_name(p->codec_id));
  return info;
}

}  // namespace brivo
