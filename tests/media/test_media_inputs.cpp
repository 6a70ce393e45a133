// The videos people actually have, made with the ffmpeg program at test time: phone clips that
// are stored turned, clips of one frame, a picture with music, raw streams, broadcast recordings
// with time jumps and sound that changes rate, anamorphic sources, variable frame rates, cover
// art and broken files. Outputs are checked by their packets, probe fields and pictures.

#include "MediaFixtures.h"
#include "MediaGenerator.h"
#include "TestSupport.h"
#include "core/Error.h"
#include "media/QualityPresets.h"
#include "media/VideoConvertor.h"
#include "media/VideoInfo.h"
#include "media/VideoOptions.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

using namespace brivo;
using namespace brivo::test;

namespace {

// Made once per run; every clip is small and short.
struct Inputs {
  QString folder;
  QString marked;     // 320x180 H.264, 25 fps, 2 s: blue, a red block in the top left corner
  QString steady30;   // 30 fps, 2 s: 60 frames
  QString fast;       // 60 fps, 2 s
  QString oneFrame;   // a single picture
  QString still;      // one picture and 3 s of music
  QString raw;        // a raw H.264 stream, 25 fps, 2 s: no container times
  QString variable;   // about 41 frames a second at uneven times
  QString hevc;       // empty when this ffmpeg has no HEVC encoder
  QString jump20, jump5000;  // MPEG-TS of two 3 s parts whose clock jumps ahead between them
  QString rateChange;        // MPEG-TS: 2 s of sound at 44100 Hz, then 2 s at 48000 Hz
  QString coverArt;          // MP3 with an embedded 300x300 picture
  QString pal169, dv, ntsc43;  // stored 720 wide with pixels of 64:45, 16:15 and 8:9
};

QString Lavfi(const QString& source) { return QStringLiteral("-f lavfi -i ") + source; }

void Ffmpeg(const QString& args) { RunFfmpeg(args.split(u' ', Qt::SkipEmptyParts)); }

const Inputs& Made() {
  static TempDir dir;
  static const Inputs inputs = [] {
    Inputs m;
    m.folder = dir.Path();
    const auto at = [&](const char* name) { return m.folder + QLatin1String(name); };
    const QString h264 = QStringLiteral(" -c:v libx264 -preset ultrafast -pix_fmt yuv420p ");
    const QString tone = Lavfi(QStringLiteral("sine=f=440:d=3"));
    m.marked = at("marked.mp4");
    Ffmpeg(Lavfi(QStringLiteral("color=c=blue:s=320x180:r=25:d=2,drawbox=x=0:y=0:w=64:h=40:color=red:t=fill")) + h264 + m.marked);
    m.steady30 = at("steady30.mp4");
    Ffmpeg(Lavfi(QStringLiteral("testsrc=s=320x240:r=30:d=2")) + h264 + m.steady30);
    m.fast = at("fast.mp4");
    Ffmpeg(Lavfi(QStringLiteral("testsrc=s=320x240:r=60:d=2")) + h264 + m.fast);
    m.oneFrame = at("one.mp4");
    Ffmpeg(Lavfi(QStringLiteral("testsrc=s=320x240:r=25")) + QStringLiteral(" -frames:v 1") + h264 + m.oneFrame);
    const QString picture = at("picture.png");
    Ffmpeg(Lavfi(QStringLiteral("color=c=red:s=300x300")) + QStringLiteral(" -frames:v 1 ") + picture);
    m.still = at("still.mp4");
    Ffmpeg(QStringLiteral("-i ") + picture + u' ' + tone + h264 + QStringLiteral("-c:a aac ") + m.still);
    m.raw = at("raw.h264");
    Ffmpeg(Lavfi(QStringLiteral("testsrc=s=320x240:r=25:d=2")) + h264 + QStringLiteral("-f h264 ") + m.raw);
    m.variable = at("variable.mp4");
    Ffmpeg(Lavfi(QStringLiteral("testsrc=s=320x240:r=60:d=3")) + QStringLiteral(" -vf setpts=N/60/TB+0.02*sin(N)/TB") + h264 +
           QStringLiteral("-fps_mode vfr ") + m.variable);
    const QString encoders = [] {
      QProcess p;
      p.start(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")});
      p.waitForFinished(30000);
      return QString::fromUtf8(p.readAllStandardOutput());
    }();
    if (encoders.contains(QStringLiteral(" libx265 "))) {
      m.hevc = at("hevc.mp4");
      Ffmpeg(Lavfi(QStringLiteral("testsrc=s=320x240:r=25:d=2")) +
             QStringLiteral(" -c:v libx265 -preset ultrafast -x265-params log-level=error -pix_fmt yuv420p ") + m.hevc);
    }
    // Broadcast recordings: parts joined as they are, their clocks jumping at the join.
    const auto part = [&](const char* name, double offset, int sampleRate) {
      const QString file = at(name);
      Ffmpeg(Lavfi(QStringLiteral("testsrc=s=320x240:r=25:d=3")) + u' ' +
             Lavfi(QStringLiteral("sine=d=3:sample_rate=%1").arg(sampleRate)) + h264 +
             QStringLiteral("-c:a mp2 -output_ts_offset %1 -f mpegts ").arg(offset) + file);
      return ReadAll(file);
    };
    const QByteArray first = part("first.ts", 0, 44100);
    const auto join = [&](const char* name, const QByteArray& second) {
      const QString file = at(name);
      QFile f(file);
      if (!f.open(QIODevice::WriteOnly) || f.write(first + second) != first.size() + second.size())
        throw std::runtime_error("cannot write a joined recording");
      return file;
    };
    m.jump20 = join("jump20.ts", part("later20.ts", 23, 44100));
    m.jump5000 = join("jump5000.ts", part("later5000.ts", 5003, 44100));
    m.rateChange = join("rate.ts", part("rate48000.ts", 3, 48000));
    m.coverArt = at("cover.mp3");
    Ffmpeg(tone + QStringLiteral(" -i ") + picture +
           QStringLiteral(" -map 0 -map 1 -c:a libmp3lame -c:v png -disposition:v attached_pic -id3v2_version 3 ") + m.coverArt);
    const QString pattern = Lavfi(QStringLiteral("testsrc=s=720x%1:r=25:d=1"));
    m.pal169 = at("pal169.mpg");
    Ffmpeg(pattern.arg(576) + QStringLiteral(" -vf setsar=64/45 -c:v mpeg2video -b:v 4M -f mpeg ") + m.pal169);
    m.dv = at("dv.avi");
    Ffmpeg(pattern.arg(576) + QStringLiteral(" -vf setsar=16/15 -c:v dvvideo -pix_fmt yuv420p ") + m.dv);
    m.ntsc43 = at("ntsc43.mpg");
    Ffmpeg(pattern.arg(480) + QStringLiteral(" -vf setsar=8/9 -c:v mpeg2video -f mpeg ") + m.ntsc43);
    return m;
  }();
  return inputs;
}

// What an output holds, from its packets: one packet is one frame in FLV, whose packets carry
// no lengths.
struct Packets {
  int video = 0, audio = 0;
  double lastPicture = 0, lastSound = 0;  // seconds from the stream's first packet to its last
  double shortestGap = 1e9;               // between consecutive pictures, in seconds
};

Packets ReadPackets(const QString& file) {
  Packets p;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, QFile::encodeName(file).constData(), nullptr, nullptr) < 0) return p;
  avformat_find_stream_info(format, nullptr);
  AVPacket* packet = av_packet_alloc();
  std::vector<double> pictures, sounds;
  while (av_read_frame(format, packet) >= 0) {
    const AVStream* s = format->streams[packet->stream_index];
    const double start = packet->pts * av_q2d(s->time_base);
    if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) pictures.push_back(start);
    if (s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) sounds.push_back(start);
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  avformat_close_input(&format);
  // Pictures come in decoding order; their times are compared in showing order.
  std::sort(pictures.begin(), pictures.end());
  std::sort(sounds.begin(), sounds.end());
  p.video = int(pictures.size());
  p.audio = int(sounds.size());
  if (!pictures.empty()) p.lastPicture = pictures.back() - pictures.front();
  if (!sounds.empty()) p.lastSound = sounds.back() - sounds.front();
  for (size_t i = 1; i < pictures.size(); ++i) p.shortestGap = std::min(p.shortestGap, pictures[i] - pictures[i - 1]);
  return p;
}

// The first picture of a video, decoded by the ffmpeg program.
QImage FirstPicture(const QString& video) {
  const QString png = video + QStringLiteral(".png");
  RunFfmpeg({QStringLiteral("-i"), video, QStringLiteral("-frames:v"), QStringLiteral("1"), png});
  return QImage(png);
}

// Which corner of a picture holds the red block: "TL", "TR", "BL" or "BR" (empty: none or many).
QString RedCorner(const QImage& picture) {
  QString found;
  const int w = picture.width(), h = picture.height();
  const QList<QPair<QString, QPoint>> corners = {
      {QStringLiteral("TL"), {4, 4}}, {QStringLiteral("TR"), {w - 5, 4}}, {QStringLiteral("BL"), {4, h - 5}}, {QStringLiteral("BR"), {w - 5, h - 5}}};
  for (const auto& [name, point] : corners) {
    const QColor c = picture.pixelColor(point);
    if (c.red() > 180 && c.green() < 80 && c.blue() < 80) found = found.isEmpty() ? name : QString();
  }
  return found;
}

// Converts to FLV at a preset through the converter and returns the output, or fails the test.
QString ToFlv(const QString& source, const QString& out, TQualityPreset preset = TQualityPreset::Standard,
              TOutPutFormat format = ofFLV) {
  TVideoOptions o;
  o.FileName = source;
  ApplyQualityRates(o, QualityRates(preset));
  o.OutPutFormat = format;
  o.OutFileName = out;
  o.OverwriteOutFile = true;
  const ConvertResult r = Convert(o);
  if (r.notices.size() != 2 || r.notices[0].failed) {
    ADD_FAILURE() << "conversion failed: " << (r.notices.isEmpty() ? r.lastError : r.notices[0].message).toStdString();
    return {};
  }
  return r.output;
}

}  // namespace

TEST(MediaInputs, PhoneClipsComeOutUpright) {
  TempDir dir;
  struct Case {
    int clockwise;
    bool mirrored;
    QString corner;  // where the top left block is shown
  } cases[] = {
      {0, false, QStringLiteral("TL")},  {90, false, QStringLiteral("TR")}, {180, false, QStringLiteral("BR")},
      {270, false, QStringLiteral("BL")}, {0, true, QStringLiteral("TR")},  {90, true, QStringLiteral("TL")},
      {180, true, QStringLiteral("BL")},  {270, true, QStringLiteral("BR")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 degrees%2").arg(c.clockwise).arg(c.mirrored ? " mirrored" : "").toStdString());
    const QString phone = dir.Path() + QStringLiteral("phone%1%2.mp4").arg(c.clockwise).arg(c.mirrored);
    WriteTurned(Made().marked, phone, c.clockwise, c.mirrored);
    const bool portrait = c.clockwise % 180 != 0;
    TVideoInfo probe;
    probe.Open(phone);
    const TVideoStreamInfo v = probe.VideoStream();
    EXPECT_EQ(QSize(v.Width, v.Height), portrait ? QSize(180, 320) : QSize(320, 180));
    EXPECT_EQ(QSize(v.CodedWidth, v.CodedHeight), QSize(320, 180));
    EXPECT_EQ(v.Rotation, c.clockwise);
    EXPECT_EQ(v.Mirrored, c.mirrored);
    EXPECT_EQ(v.DisplayAspect, portrait ? QStringLiteral("9:16") : QStringLiteral("16:9"));

    const QString out = ToFlv(phone, dir.Path() + QStringLiteral("phone%1%2.flv").arg(c.clockwise).arg(c.mirrored));
    TVideoInfo flv;
    flv.Open(out);
    EXPECT_EQ(QSize(flv.VideoStream().Width, flv.VideoStream().Height), QSize(v.Width, v.Height));
    EXPECT_EQ(RedCorner(FirstPicture(out)), c.corner);
  }

  // The way phone files look to the ffmpeg program's remux: "rotate=90" there is shown turned
  // back a quarter (its own conversion puts the block bottom left, and so do we).
  const QString remuxed = dir.Path() + QStringLiteral("rotate90.mp4");
  RunFfmpeg({QStringLiteral("-i"), Made().marked, QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-metadata:s:v"),
             QStringLiteral("rotate=90"), remuxed});
  const QString out = ToFlv(remuxed, dir.Path() + QStringLiteral("rotate90.flv"));
  const QString theirs = dir.Path() + QStringLiteral("rotate90-ffmpeg.flv");
  RunFfmpeg({QStringLiteral("-i"), remuxed, theirs});
  EXPECT_EQ(RedCorner(FirstPicture(out)), QStringLiteral("BL"));
  EXPECT_EQ(RedCorner(FirstPicture(out)), RedCorner(FirstPicture(theirs)));
}

TEST(MediaInputs, EveryFrameArrivesOnceAndTheRateIsACeiling) {
  TempDir dir;
  struct Case {
    const char* what;
    QString source;
    TQualityPreset preset;
    TOutPutFormat format;
    int frames;          // pictures written
    double lastPicture;  // seconds from the first to the last
    double sound;        // seconds of sound to its last packet; 0: none
  } cases[] = {
      {"the last frame stays", Made().steady30, TQualityPreset::Standard, ofFLV, 60, 59 / 30.0, 0},
      {"25 fps under a 30 fps ceiling", Made().marked, TQualityPreset::Standard, ofFLV, 50, 49 / 25.0, 0},
      // As the ffmpeg program: the last picture (1.983 s) takes the tick at 2 s.
      {"60 fps down to 30", Made().fast, TQualityPreset::Standard, ofFLV, 61, 2.0, 0},
      {"60 fps down to 12", Made().fast, TQualityPreset::Compact, ofFLV, 25, 2.0, 0},
      {"a single frame", Made().oneFrame, TQualityPreset::Standard, ofFLV, 1, 0, 0},
      {"a picture with music", Made().still, TQualityPreset::Standard, ofFLV, 1, 0, 3.0},
      {"a raw stream", Made().raw, TQualityPreset::Standard, ofFLV, 50, 49 / 25.0, 0},
      {"HEVC", Made().hevc, TQualityPreset::Standard, ofFLV, 50, 49 / 25.0, 0},
      // A container of a fixed rate gets exactly that rate, to the end of the last frame.
      {"MP4 at exactly 30", Made().marked, TQualityPreset::Standard, ofMP4, 60, 59 / 30.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.source.isEmpty()) continue;  // no HEVC encoder to make the source with
    const QString out = ToFlv(c.source, dir.Path() + QStringLiteral("out"), c.preset, c.format);
    const Packets p = ReadPackets(out);
    EXPECT_EQ(p.video, c.frames);
    EXPECT_NEAR(p.lastPicture, c.lastPicture, 0.002);
    EXPECT_NEAR(p.lastSound, c.sound, 0.1);
    if (p.video > 1) {
      EXPECT_GE(p.shortestGap, 1.0 / QualityRates(c.preset).FrameRate - 0.0015);
    }
  }

  // Uneven times: held under the ceiling without a picture repeated or a long one dropped.
  const Packets variable = ReadPackets(ToFlv(Made().variable, dir.Path() + QStringLiteral("variable")));
  EXPECT_GE(variable.shortestGap, 1.0 / 30 - 0.0015);
  EXPECT_NEAR(variable.lastPicture, 3.0, 0.1);
  EXPECT_NEAR(variable.video, 90, 3);
}

TEST(MediaInputs, TimeJumpsOfRecordingsAreJoinedNotFilled) {
  TempDir dir;
  for (const QString& source : {Made().jump20, Made().jump5000}) {
    SCOPED_TRACE(source.toStdString());
    TVideoInfo probe;
    probe.Open(source);
    ASSERT_GT(probe.Duration(), 20 * 1000000);  // the clock does jump
    const QString out = ToFlv(source, dir.Path() + QStringLiteral("joined"));
    const Packets p = ReadPackets(out);
    EXPECT_EQ(p.video, 150);
    EXPECT_NEAR(p.lastPicture, 149 / 25.0, 0.002);
    EXPECT_NEAR(p.lastSound, 6.0, 0.1);
    EXPECT_LT(QFileInfo(out).size(), 2 * 1024 * 1024);
  }
}

TEST(MediaInputs, SoundThatChangesRateMidwayIsKept) {
  TempDir dir;
  const QString out = ToFlv(Made().rateChange, dir.Path() + QStringLiteral("rate"));
  const Packets p = ReadPackets(out);
  EXPECT_EQ(p.video, 150);
  EXPECT_NEAR(p.lastSound, 6.0, 0.1);
  TVideoInfo flv;
  flv.Open(out);
  EXPECT_EQ(flv.AudioStream().SampleRate, 44100);
}

TEST(MediaInputs, AnamorphicSourcesKeepTheirShape) {
  TempDir dir;
  struct Case {
    QString source;
    QString pixels;
    QSize shown;
    QString aspect;
  } cases[] = {
      {Made().pal169, QStringLiteral("64:45"), {1024, 576}, QStringLiteral("16:9")},
      {Made().dv, QStringLiteral("16:15"), {768, 576}, QStringLiteral("4:3")},
      {Made().ntsc43, QStringLiteral("8:9"), {640, 480}, QStringLiteral("4:3")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.toStdString());
    TVideoInfo probe;
    probe.Open(c.source);
    const TVideoStreamInfo v = probe.VideoStream();
    EXPECT_EQ(v.SampleAspect, c.pixels);
    EXPECT_EQ(v.CodedWidth, 720);
    EXPECT_EQ(QSize(v.Width, v.Height), c.shown);
    EXPECT_EQ(v.DisplayAspect, c.aspect);
    // FLV keeps no pixel shape: the picture is written in square pixels at the shape it is shown.
    TVideoInfo flv;
    flv.Open(ToFlv(c.source, dir.Path() + QStringLiteral("square")));
    EXPECT_EQ(QSize(flv.VideoStream().CodedWidth, flv.VideoStream().CodedHeight), c.shown);
    EXPECT_TRUE(flv.VideoStream().SampleAspect.isEmpty()) << flv.VideoStream().SampleAspect.toStdString();
  }
}

TEST(MediaInputs, CoverArtIsNoVideo) {
  TVideoInfo probe;
  probe.Open(Made().coverArt);
  EXPECT_EQ(probe.VideoStreamIndex(), -1);
  EXPECT_EQ(probe.VideoStream().Width, -1);
  EXPECT_GE(probe.AudioStreamIndex(), 0);
  EXPECT_EQ(probe.AudioStream().CodecName, QStringLiteral("mp3"));
}

TEST(MediaInputs, UnreadableFilesAreNamedWithTheReason) {
  TempDir dir;
  const QByteArray clip = ReadAll(Made().steady30);
  struct Case {
    QString file;
    QString reason;
  } cases[] = {
      {dir.Write(QStringLiteral("empty.mp4"), QByteArray()), QStringLiteral("is empty")},
      {dir.Write(QStringLiteral("notes.mp4"), "Shopping list\nmilk\n"),
       QStringLiteral("is not a video or sound file that can be read, or it is damaged")},
      {dir.Write(QStringLiteral("cut.mp4"), clip.left(clip.size() / 3)),
       QStringLiteral("is not a video or sound file that can be read, or it is damaged")},
      {dir.Path() + QStringLiteral("gone.mp4"), QStringLiteral(": No such file or directory")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    const QString expected = QStringLiteral("File load error: \"%1\"").arg(c.file);
    try {
      TVideoInfo probe;
      probe.Open(c.file);
      ADD_FAILURE() << "opened";
    } catch (const Error& e) {
      EXPECT_TRUE(e.Text().startsWith(expected + (c.reason.startsWith(u':') ? QString() : QStringLiteral(" ")) + c.reason))
          << e.Text().toStdString();
    }
    // The converter logs the same words when a task cannot even be queued.
    TInputOptions in;
    in.FileName = c.file;
    TOutputOptions out;
    out.OutputFile = dir.Path() + QStringLiteral("out.flv");
    TVideoConvertor convertor;
    EXPECT_EQ(convertor.AddConversion(in, out, true), -1);
    EXPECT_TRUE(convertor.LastError().contains(expected)) << convertor.LastError().toStdString();
  }
}
