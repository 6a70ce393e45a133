// probe: prints what the probe reports about a media file.

#include "cli/Cli.h"
#include "core/Error.h"
#include "media/VideoInfo.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace brivo::cli {
namespace {

// The video and audio objects are filled only when the stream's Index is non-negative. An absent
// stream becomes JSON null, so both keys are present in every output.
QJsonObject ToJson(const TVideoInfo& info) {
  // Both stream records are taken as values, and a negative Index is how the code recognises that
  // there is no such stream.
  const TVideoStreamInfo v = info.VideoStream();
  const TAudioStreamInfo a = info.AudioStream();
  QJsonObject video, audio;
  if (v.Index >= 0)
    video = QJsonObject{{QStringLiteral("index"), v.Index},
                        {QStringLiteral("codec"), v.CodecName},
                        {QStringLiteral("width"), v.Width},
                        {QStringLiteral("height"), v.Height},
                        {QStringLiteral("codedWidth"), v.CodedWidth},
                        {QStringLiteral("codedHeight"), v.CodedHeight},
                        {QStringLiteral("rotation"), v.Rotation},
                        {QStringLiteral("mirrored"), v.Mirrored},
                        {QStringLiteral("sampleAspect"), v.SampleAspect},
                        {QStringLiteral("frameRate"), v.FrameRate},
                        {QStringLiteral("frameRateText"), QStringLiteral("%1/%2").arg(v.FrameRateNum).arg(v.FrameRateDen)},
                        {QStringLiteral("bitRate"), double(v.BitRate)},
                        {QStringLiteral("displayAspect"), v.DisplayAspect}};
  if (a.Index >= 0)
    audio = QJsonObject{{QStringLiteral("index"), a.Index},
                        {QStringLiteral("codec"), a.CodecName},
                        {QStringLiteral("channels"), a.Channels},
                        {QStringLiteral("sampleRate"), a.SampleRate},
                        {QStringLiteral("bitRate"), double(a.BitRate)}};
  // The 64-bit container values go into JSON as doubles.
  QJsonObject o{{QStringLiteral("file"), info.FileName()},
                {QStringLiteral("format"), info.FormatName()},
                {QStringLiteral("duration"), double(info.Duration())},
                {QStringLiteral("startTime"), double(info.StartTime())},
                {QStringLiteral("size"), double(info.FileSize())},
                {QStringLiteral("bitRate"), double(info.BitRate())},
                {QStringLiteral("streams"), info.StreamCount()},
                {QStringLiteral("audioStreams"), info.AudioStreamCount()}};
  o.insert(QStringLiteral("video"), v.Index >= 0 ? QJsonValue(video) : QJsonValue());
  o.insert(QStringLiteral("audio"), a.Index >= 0 ? QJsonValue(audio) : QJsonValue());
  return o;
}

// "1024x576 (stored 720x576, pixels 64:45)": the size a conversion writes, and how the file
// stores it when that differs.
QString SizeText(const TVideoStreamInfo& v) {
  QString text = QStringLiteral("%1x%2").arg(v.Width).arg(v.Height);
  QStringList stored;
  // The stored size is shown only when either coded dimension differs from the reported one. A
  // stream with Rotation 90 and nothing else prints "1280x720 (turned 90° clockwise)".
  if (v.CodedWidth != v.Width || v.CodedHeight != v.Height)
    stored << QStringLiteral("stored %1x%2").arg(v.CodedWidth).arg(v.CodedHeight);
  if (v.Rotation != 0) stored << QStringLiteral("turned %1° clockwise").arg(v.Rotation);
  if (v.Mirrored) stored << QStringLiteral("mirrored");
  if (!v.SampleAspect.isEmpty()) stored << QStringLiteral("pixels %1").arg(v.SampleAspect);
  return stored.isEmpty() ? text : text + QStringLiteral(" (") + stored.join(QStringLiteral(", ")) + u')';
}

// Writes the same data as ToJson for a reader, one labelled line each for the file, the format,
// the duration, the size, each stream kind and the stream count.
void PrintText(QTextStream& out, const TVideoInfo& info) {
  const TVideoStreamInfo v = info.VideoStream();
  const TAudioStreamInfo a = info.AudioStream();
  // The code divides the duration by 1e6 to get seconds, so 12345678 prints "12.346 s". A negative
  // value prints "unknown".
  const int64_t duration = info.Duration();
  out << "File:       " << info.FileName() << "\n"
      << "Format:     " << info.FormatName() << "\n"
      << "Duration:   " << (duration < 0 ? QStringLiteral("unknown") : QString::number(double(duration) / 1e6, 'f', 3) + QStringLiteral(" s")) << "\n"
      << "Size:       " << info.FileSize() << " bytes\n";
  // Bit rates are divided by 1000, so 1500000 prints "1500 kb/s". Zero or negative rates print
  // "bit rate unknown", and an empty DisplayAspect adds nothing.
  if (v.Index >= 0)
    out << "Video:      #" << v.Index << " " << v.CodecName << ", " << SizeText(v) << ", "
        << QString::number(v.FrameRate, 'f', 3) << " fps, " << (v.BitRate > 0 ? QString::number(v.BitRate / 1000) + QStringLiteral(" kb/s") : QStringLiteral("bit rate unknown"))
        << (v.DisplayAspect.isEmpty() ? QString() : QStringLiteral(", aspect ") + v.DisplayAspect) << "\n";
  else
    out << "Video:      none\n";
  // The audio line follows the same rule: it is printed only when the stream exists, and "none" is
  // printed otherwise.
  if (a.Index >= 0)
    out << "Audio:      #" << a.Index << " " << a.CodecName << ", " << a.SampleRate << " Hz, " << a.Channels
        << " channel(s), " << (a.BitRate > 0 ? QString::number(a.BitRate / 1000) + QStringLiteral(" kb/s") : QStringLiteral("bit rate unknown")) << "\n";
  else
    out << "Audio:      none\n";
  out << "Streams:    " << info.StreamCount() << " (" << info.AudioStreamCount() << " audio)\n";
}

int RunProbe(Context& ctx) {
  QCommandLineParser parser;
  const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print a JSON object."));
  parser.addOption(json);
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The media file."));
  bool done = false;
  if (int code = Parse(ctx, parser,
                       QStringLiteral("usage: brivo-vp probe FILE [--json]\n\n"
                                      "Prints the container and stream properties of a media file."),
                       &done);
      done)
    return code;
  if (parser.positionalArguments().size() != 1) {
    return UsageError(ctx, QStringLiteral("probe needs exactly one FILE"));
  }
  // Open reports failure by throwing Error. Only that type is caught here; its text is printed and
  // the command returns kFailed.
  TVideoInfo info;
  try {
    info.Open(QFileInfo(parser.positionalArguments().first()).absoluteFilePath());
  } catch (const Error& e) {
    PrintError(ctx, e.Text());
    return kFailed;
  }
  if (parser.isSet(json))
    ctx.out << QJsonDocument(ToJson(info)).toJson(QJsonDocument::Indented);
  else
    PrintText(ctx.out, info);
  return kOk;
}

// Binds the command name "probe" and its description to RunProbe.
const Registration reg{{QStringLiteral("probe"), QStringLiteral("Show what a media file holds"), &RunProbe}};

}  // namespace
}  // namespace brivo::cli
