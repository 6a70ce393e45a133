// The probe and the option records: what reaches the transcoder for each setting.

#include "MediaFixtures.h"
#include "TestSupport.h"
#include "core/Error.h"
#include "media/QualityPresets.h"
#include "media/VideoInfo.h"
#include "media/VideoOptions.h"

#include <QFile>
#include <QImage>

using namespace brivo;
using namespace brivo::test;

namespace {

// Opens the file with a fresh probe and returns the text of the Error it throws, or an empty
// string when the file opens, so callers can check the message without a try block of their own.
QString FileLoadError(const QString& file) {
  TVideoInfo info;
  try {
    info.Open(file);
  } catch (const Error& e) {
    return e.Text();
  }
  return QString();
}

// The records of an FLV conversion at the Standard rates, as the import fills them.
TOutputOptions FlvRecord(const QString& source, int sampleRate = 44100, int width = 0, int height = 0) {
  // The preset is applied before the explicit sample rate and size, so these arguments override
  // the Standard rates. A width or height of 0 keeps the source's frame size, as
  // FrameSizeNeedsBothDimensions expects.
  TVideoOptions o;
  o.FileName = source;
  ApplyQualityRates(o, QualityRates(TQualityPreset::Standard));
  o.AudioSampleRate = sampleRate;
  o.VideoWidth = width;
  o.VideoHeight = height;
  // Overwrite is set so that OutputFile stays the plain name, instead of gaining a "_(new_N)"
  // suffix when an earlier run left the file behind.
  o.OutFileName = Fixtures().folder + QStringLiteral("out/zembra.flv");
  o.OverwriteOutFile = true;
  TOutputOptions record;
  o.BuildOutputOptions(record);
  return record;
}

// Builds the record for the stereo fixture in the given format, and the optional callback adjusts
// the options last. The ".avi" in the output name is replaced by each format's extension, so the
// DVD case expects "clip_dvd_pal.mpg".
TOutputOptions Record(TOutPutFormat format, const std::function<void(TVideoOptions&)>& set = {}) {
  TVideoOptions o;
  o.FileName = Fixtures().stereo;
  o.OutPutFormat = format;
  o.OutFileName = Fixtures().folder + QStringLiteral("formats/clip.avi");
  o.OverwriteOutFile = true;
  if (set) set(o);
  TOutputOptions record;
  o.BuildOutputOptions(record);
  return record;
}

}  // namespace

TEST(MediaProbe, ReportsContainerAndStreams) {
  struct Case {
    QString file, format, videoCodec;
    int width, height;
    double fps;
    QString audioCodec;
    int channels, sampleRate;
  };
  const MediaFixtures& f = Fixtures();
  // Each row lists what the probe must report for one fixture. The silent file has no audio, so
  // its codec is empty and its counts are -1. The odd file checks that an odd frame size such as
  // 321x241 is reported as it is.
  const QList<Case> cases = {
      {f.stereo, QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"), QStringLiteral("h264"), 320, 240, 25, QStringLiteral("aac"), 2, 44100},
      {f.mono, QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"), QStringLiteral("h264"), 320, 240, 25, QStringLiteral("aac"), 1, 48000},
      {f.surround, QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"), QStringLiteral("h264"), 320, 240, 25, QStringLiteral("aac"), 6, 48000},
      {f.silent, QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"), QStringLiteral("h264"), 320, 240, 25, QString(), -1, -1},
      {f.flv, QStringLiteral("flv"), QStringLiteral("flv1"), 160, 120, 25, QStringLiteral("mp3"), 1, 44100},
      {f.odd, QStringLiteral("avi"), QStringLiteral("mpeg4"), 321, 241, 25, QStringLiteral("mp3"), 2, 44100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    TVideoInfo info;
    ASSERT_NO_THROW(info.Open(c.file));
    EXPECT_EQ(info.FormatName(), c.format);
    // Duration is in microseconds, so dividing by 1e6 gives seconds. Every fixture must be about
    // two seconds long, within 0.15 s.
    EXPECT_NEAR(double(info.Duration()) / 1e6, 2.0, 0.15);
    EXPECT_EQ(info.FileSize(), QFileInfo(c.file).size());
    const TVideoStreamInfo v = info.VideoStream();
    // The default VideoStream() describes the stream whose index VideoStreamIndex() reports.
    EXPECT_EQ(v.Index, info.VideoStreamIndex());
    EXPECT_EQ(v.CodecName, c.videoCodec);
    EXPECT_EQ(v.Width, c.width);
    EXPECT_EQ(v.Height, c.height);
    EXPECT_NEAR(v.FrameRate, c.fps, 0.01);
    const TAudioStreamInfo a = info.AudioStream();
    EXPECT_EQ(a.CodecName, c.audioCodec);
    EXPECT_EQ(a.Channels, c.channels);
    EXPECT_EQ(a.SampleRate, c.sampleRate);
    // A file with audio must hold exactly one audio stream, and the silent file, whose channels
    // are -1, must hold none.
    EXPECT_EQ(info.AudioStreamCount(), c.channels > 0 ? 1 : 0);
  }
}

TEST(MediaProbe, MissingStreamsGiveMinusOneEverywhere) {
  TVideoInfo info;
  info.Open(Fixtures().silent);
  EXPECT_EQ(info.AudioStreamIndex(), -1);
  const TAudioStreamInfo none = info.AudioStream();
  EXPECT_EQ(none.Index, -1);
  EXPECT_EQ(none.Channels, -1);
  EXPECT_EQ(none.SampleRate, -1);
  EXPECT_EQ(none.BitRate, -1);
  // A stream of the other kind, or beyond the file's streams, is no stream either.
  EXPECT_EQ(info.AudioStream(info.VideoStreamIndex()).Channels, -1);
  const TVideoStreamInfo beyond = info.VideoStream(99);
  EXPECT_EQ(beyond.Width, -1);
  EXPECT_EQ(beyond.Height, -1);
  EXPECT_EQ(beyond.BitRate, -1);
  EXPECT_EQ(beyond.FrameRate, -1.0);
}

TEST(MediaProbe, UnreadableFilesGiveFileLoadError) {
  const MediaFixtures& f = Fixtures();
  TempDir dir;
  const QString empty = dir.Write(QStringLiteral("empty.mp4"), QByteArray());
  // The five inputs are a text file named .avi, a cut-off MP4, a zero-byte file, a path that does
  // not exist and a folder. Each must fail with the prefix, and the size check makes sure some
  // detail follows it.
  for (const QString& file : {f.textAvi, f.truncatedMp4, empty, dir.Path() + QStringLiteral("missing.avi"), dir.Path()}) {
    const QString error = FileLoadError(file);
    EXPECT_TRUE(error.startsWith(QStringLiteral("File load error: "))) << file.toStdString() << ": " << error.toStdString();
    EXPECT_GT(error.size(), QStringLiteral("File load error: ").size());
  }
}

TEST(MediaOptions, FlvChannelsAndStreamMaps) {
  const MediaFixtures& f = Fixtures();
  struct Case {
    QString file;
    int channels;
    QString maps;
  };
  // Each map line is "map=0:N" ended by CRLF, with stream 0 as the video and stream 1 as the audio
  // in these fixtures.
  const QList<Case> cases = {
      {f.stereo, 2, QStringLiteral("map=0:0\r\nmap=0:1\r\n")},
      {f.mono, 1, QStringLiteral("map=0:0\r\nmap=0:1\r\n")},
      {f.surround, 2, QStringLiteral("map=0:0\r\nmap=0:1\r\n")},  // 5.1 is mixed down to stereo
      {f.silent, -1, QStringLiteral("map=0:0\r\n")},               // no audio: no count, video map only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    const TOutputOptions r = FlvRecord(c.file);
    EXPECT_EQ(r.Channels, c.channels);
    EXPECT_EQ(r.ExtraOptions, c.maps);
  }
}

TEST(MediaOptions, FlvSampleRates) {
  // Only 11025, 22050 and 44100 pass through for FLV. Any other requested rate, 0 included, comes
  // out as 22050; for example, 48000 becomes 22050.
  const QList<QPair<int, int>> cases = {{48000, 22050}, {0, 22050}, {8000, 22050}, {32000, 22050},
                                        {11025, 11025}, {22050, 22050}, {44100, 44100}};
  for (const auto& [asked, written] : cases) EXPECT_EQ(FlvRecord(Fixtures().stereo, asked).SampleRate, written) << asked;
}

TEST(MediaOptions, StandardFlvRecordFieldByField) {
  // The Standard preset's 768 and 96 kbps appear here as 768000 and 96000, and its 30 fps as
  // "30/1". Most fields that nothing sets read -1, and times read UnsetTime.
  const TOutputOptions r = FlvRecord(Fixtures().stereo);
  EXPECT_EQ(r.OutputFile, Fixtures().folder + QStringLiteral("out/zembra.flv"));
  EXPECT_EQ(r.Extension, QStringLiteral(".flv"));
  EXPECT_EQ(r.Format, QString());
  EXPECT_EQ(r.FrameRate, QStringLiteral("30/1"));
  EXPECT_EQ(r.VideoBitRate, 768000);
  EXPECT_EQ(r.AudioBitRate, 96000);
  EXPECT_EQ(r.SampleRate, 44100);
  EXPECT_EQ(r.Channels, 2);
  // FrameSize is the source's 320x240, since FlvRecord passes no size.
  EXPECT_EQ(r.FrameSize, QStringLiteral("320x240"));
  EXPECT_EQ(r.VideoCodec, QString());  // the container's default encoders
  EXPECT_EQ(r.AudioCodec, QString());
  EXPECT_EQ(r.VideoFilters, QString());
  EXPECT_TRUE(r.DisableSubtitle);
  EXPECT_FALSE(r.DisableAudio);
  EXPECT_FALSE(r.DisableVideo);
  EXPECT_EQ(r.RecordingTime, UnsetTime);
  EXPECT_EQ(r.Volume, -1);
  EXPECT_EQ(r.Target, 0);
  EXPECT_EQ(r.CropTop, -1);
  EXPECT_EQ(r.PadLeft, -1);

  // The input record takes the probe's container name as InputFormat, and without a cut no start
  // offset is set.
  TVideoOptions o;
  o.FileName = Fixtures().stereo;
  o.OutPutFormat = ofFLV;
  TInputOptions in;
  o.BuildInputOptions(in);
  EXPECT_EQ(in.FileName, Fixtures().stereo);
  EXPECT_EQ(in.InputFormat, QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"));
  EXPECT_EQ(in.StartOffset, UnsetTime);
  EXPECT_EQ(in.ExtraOptions, QString());
}

TEST(MediaOptions, FrameSizeNeedsBothDimensions) {
  // A size is used only when width and height are both non-zero; either one alone leaves the
  // source's 320x240. The odd fixture's 321x241 is kept unchanged rather than evened.
  EXPECT_EQ(FlvRecord(Fixtures().stereo, 44100, 160, 0).FrameSize, QStringLiteral("320x240"));
  EXPECT_EQ(FlvRecord(Fixtures().stereo, 44100, 0, 120).FrameSize, QStringLiteral("320x240"));
  EXPECT_EQ(FlvRecord(Fixtures().stereo, 44100, 160, 120).FrameSize, QStringLiteral("160x120"));
  EXPECT_EQ(FlvRecord(Fixtures().odd, 44100).FrameSize, QStringLiteral("321x241"));
}

TEST(MediaOptions, OutputNaming) {
  TempDir dir;
  TVideoOptions o;
  o.FileName = Fixtures().stereo;
  o.OutPutFormat = ofFLV;
  o.OutFileName = dir.Path() + QStringLiteral("clip.avi");
  TOutputOptions r;
  o.BuildOutputOptions(r);
  // The format's extension replaces the given one, so "clip.avi" becomes "clip.flv".
  EXPECT_EQ(r.OutputFile, dir.Path() + QStringLiteral("clip.flv"));
  dir.Write(QStringLiteral("clip.flv"), "x");
  o.BuildOutputOptions(r);
  // With overwrite off, an existing file pushes the name to "_(new_1)", and once that name exists
  // too, to "_(new_2)".
  EXPECT_EQ(r.OutputFile, dir.Path() + QStringLiteral("clip_(new_1).flv"));
  dir.Write(QStringLiteral("clip_(new_1).flv"), "x");
  o.BuildOutputOptions(r);
  EXPECT_EQ(r.OutputFile, dir.Path() + QStringLiteral("clip_(new_2).flv"));
  o.OverwriteOutFile = true;
  o.BuildOutputOptions(r);
  // With overwrite on, the plain name comes back even though that file exists.
  EXPECT_EQ(r.OutputFile, dir.Path() + QStringLiteral("clip.flv"));
  // Without an output name the input's own name is used.
  o.OutFileName.clear();
  o.OutPutFormat = ofMP3;
  o.BuildOutputOptions(r);
  // The name is built in the input fixture's folder from its base name "stereo", with the MP3
  // extension.
  EXPECT_EQ(r.OutputFile, Fixtures().folder + QStringLiteral("stereo.mp3"));
}

TEST(MediaOptions, FormatAdjustments) {
  // WMA drops the video, writes wmav2, and moves an odd audio bit rate into the MP2 set.
  TOutputOptions r = Record(ofWMA, [](TVideoOptions& o) { o.AudioBitRate = 100000; });
  EXPECT_TRUE(r.DisableVideo);
  EXPECT_EQ(r.AudioCodec, QStringLiteral("wmav2"));
  EXPECT_EQ(r.VideoCodec, QString());
  // A requested 100000 is expected as 192000, while 128000 is left as it is.
  EXPECT_EQ(r.AudioBitRate, 192000);
  EXPECT_EQ(r.Extension, QStringLiteral(".wma"));
  // Only the audio map is written, because the video is dropped.
  EXPECT_EQ(r.ExtraOptions, QStringLiteral("map=0:1\r\n"));
  EXPECT_EQ(Record(ofWMA, [](TVideoOptions& o) { o.AudioBitRate = 128000; }).AudioBitRate, 128000);

  // 3GP: the few frame sizes H.263 knows, mono 8000 Hz, an AMR bit rate.
  r = Record(of3GP, [](TVideoOptions& o) {
    o.VideoWidth = 320;
    o.VideoHeight = 240;
    o.AudioBitRate = 96000;
    o.AudioCodec = acFlac;
  });
  // A requested 320x240 is not among the allowed sizes and becomes 176x144, while 352x288 is kept.
  // The FLAC choice comes out as libmp3lame.
  EXPECT_EQ(r.FrameSize, QStringLiteral("176x144"));
  EXPECT_EQ(r.Channels, 1);
  EXPECT_EQ(r.SampleRate, 8000);
  EXPECT_EQ(r.AudioBitRate, 7400);
  EXPECT_EQ(r.AudioCodec, QStringLiteral("libmp3lame"));
  EXPECT_EQ(Record(of3GP, [](TVideoOptions& o) { o.VideoWidth = 352; o.VideoHeight = 288; }).FrameSize, QStringLiteral("352x288"));

  // Disc formats: norm in the file name, target presets.
  r = Record(ofDVD, [](TVideoOptions& o) { o.Norm = ntPAL; });
  // PAL is expected as Norm 1 and FrameRateNorm 2, and DVD as Target 3, with sample rate -1 and
  // video bit rate 0. Without any norm set, VCD writes "_vcd_auto" and Target 1.
  EXPECT_EQ(r.Extension, QStringLiteral("_dvd_pal.mpg"));
  EXPECT_EQ(r.OutputFile, Fixtures().folder + QStringLiteral("formats/clip_dvd_pal.mpg"));
  EXPECT_EQ(r.Target, 3);
  EXPECT_EQ(r.Norm, 1);
  EXPECT_EQ(r.FrameRateNorm, 2);
  EXPECT_EQ(r.SampleRate, -1);
  EXPECT_EQ(r.VideoBitRate, 0);  // the target's own rates
  EXPECT_EQ(Record(ofSVCD, [](TVideoOptions& o) { o.Norm = ntNTSC; }).Extension, QStringLiteral("_svcd_ntsc.mpg"));
  EXPECT_EQ(Record(ofVCD).Extension, QStringLiteral("_vcd_auto.mpg"));
  EXPECT_EQ(Record(ofVCD).Target, 1);

  r = Record(ofiPod);
  // iPod forces 340x220 whatever the source's 320x240, and writes libfaac.
  EXPECT_EQ(r.FrameSize, QStringLiteral("340x220"));
  EXPECT_EQ(r.Extension, QStringLiteral("_ipod.mp4"));
  EXPECT_EQ(r.AudioCodec, QStringLiteral("libfaac"));

  r = Record(ofPSP);
  // PSP selects the "psp" format, 15000/1001 fps, 24000 Hz and the DIVX tag.
  EXPECT_EQ(r.Format, QStringLiteral("psp"));
  EXPECT_EQ(r.FrameRate, QStringLiteral("15000/1001"));
  EXPECT_EQ(r.SampleRate, 24000);
  EXPECT_EQ(r.VideoTag, QStringLiteral("DIVX"));
  EXPECT_EQ(r.Extension, QStringLiteral("_psp.mp4"));

  r = Record(ofMKV, [](TVideoOptions& o) { o.AudioSampleRate = 32000; });
  // MKV writes libx264 with the libx264-default preset and drops the requested 32000 Hz, leaving
  // -1.
  EXPECT_EQ(r.VideoCodec, QStringLiteral("libx264"));
  EXPECT_EQ(r.VideoPreset, QStringLiteral("libx264-default"));
  EXPECT_EQ(r.SampleRate, -1);

  EXPECT_EQ(Record(ofM1V).ExtraOptions, QStringLiteral("map=0:0\r\n"));
  EXPECT_EQ(Record(ofRM20).Extension, QStringLiteral("_rv20.rm"));
  // Some formats replace the chosen encoder. WMV turns libx264 into libxvid, SWF turns AC3 into
  // libmp3lame, FLV turns Xvid into libx264, and FLV with DivX gets the DIVX tag.
  EXPECT_EQ(Record(ofWMV, [](TVideoOptions& o) { o.VideoCodec = vcLibx264; }).VideoCodec, QStringLiteral("libxvid"));
  EXPECT_EQ(Record(ofSWF, [](TVideoOptions& o) { o.VideoCodec = vcLibx264; o.AudioCodec = acAc3; }).AudioCodec,
            QStringLiteral("libmp3lame"));
  EXPECT_EQ(Record(ofFLV, [](TVideoOptions& o) { o.VideoCodec = vcXvid; }).VideoCodec, QStringLiteral("libx264"));
  EXPECT_EQ(Record(ofFLV, [](TVideoOptions& o) { o.VideoCodec = vcDivx; }).VideoTag, QStringLiteral("DIVX"));
  // AVI from an MP4 source takes the encoders' own bit rates.
  r = Record(ofAVI, [](TVideoOptions& o) { o.VideoBitRate = 500000; });
  // Even an explicit 500000 video rate gives -1, and the audio rate is -1 as well.
  EXPECT_EQ(r.VideoBitRate, -1);
  EXPECT_EQ(r.AudioBitRate, -1);

  // AC3 clears the options' own sample rate.
  TVideoOptions ac3;
  ac3.FileName = Fixtures().stereo;
  ac3.OutPutFormat = ofAC3;
  ac3.AudioSampleRate = 44100;
  ac3.OutFileName = Fixtures().folder + QStringLiteral("formats/x");
  ac3.BuildOutputOptions(r);
  // The build writes back into the options: AudioSampleRate becomes 0 there, while the record
  // still gets 44100.
  EXPECT_EQ(ac3.AudioSampleRate, 0);
  EXPECT_EQ(r.SampleRate, 44100);

  // Audio-only outputs do not decode video.
  TInputOptions in;
  ac3.BuildInputOptions(in);
  // The input record carries "vn=1" as its only extra option line.
  EXPECT_EQ(in.ExtraOptions, QStringLiteral("vn=1"));
}

TEST(MediaOptions, CutClip) {
  TVideoOptions o;
  o.FileName = Fixtures().stereo;
  o.OutFileName = Fixtures().folder + QStringLiteral("cut/x");
  // StartTime and VideoLength use microseconds like Duration(): a 0.5 s start and a 5 s length.
  o.CutClip = true;
  o.StartTime = 500000;
  o.VideoLength = 5000000;
  TInputOptions in;
  TOutputOptions out;
  o.BuildInputOptions(in);
  o.BuildOutputOptions(out);
  EXPECT_EQ(in.StartOffset, 500000);
  TVideoInfo info;
  info.Open(Fixtures().stereo);
  // About 2.0 − 0.5 = 1.5 s of the file remain, so the 5 s length is cut down to that.
  EXPECT_EQ(out.RecordingTime, info.Duration() - 500000);  // the rest of the file is shorter
  o.StartTime = 60000000;  // beyond the end
  o.BuildInputOptions(in);
  // A start past the end is dropped altogether, so the offset is left unset rather than clamped.
  EXPECT_EQ(in.StartOffset, UnsetTime);
}

TEST(MediaOptions, FiltersAndHooksAsOptionLines) {
  TestFolders folders;
  TempDir dir;
  // The picture's file name holds a space, which decides the separator used on its vhook lines.
  const QString picture = dir.Path() + QStringLiteral("my logo.png");
  QImage image(20, 10, QImage::Format_RGB32);
  // The fill colour comes back as "-mc|123456" on the PixmoHook line.
  image.fill(QColor(0x12, 0x34, 0x56));
  ASSERT_TRUE(image.save(picture));
  const QString vhook = folders.Get().ProgramFolder + QStringLiteral("Files/System/vhook/");

  TOutputOptions r = Record(ofFLV, [&](TVideoOptions& o) {
    o.VerticallyFlip = o.Negate = true;
    o.Scale.Active = true;
    o.Scale.Width = 100;
    o.Scale.Height = 50;
    o.RotateAngle = 90;
    // Spaces around SetPTS and around the hook text are trimmed in the output.
    o.SetPTS = QStringLiteral("  2*PTS ");
    o.Imlib2VideoHookText.Active = true;
    o.Imlib2VideoHookText.Text = QStringLiteral(" Hi ");
    // The font name gains ".ttf" and, after a slash, the size, giving "arial.ttf/12".
    o.Imlib2VideoHookText.FontFile = QStringLiteral("arial");
    o.Imlib2VideoHookText.FontSize = 12;
    // 0x030201 is expected as -R 1, -G 2, -B 3, so red is read from the lowest byte.
    o.Imlib2VideoHookText.Colour = 0x030201;
    o.WaterMark.Active = true;
    o.WaterMark.FileName = picture;
    o.WaterMark.SetMode(1);
    o.Imlib2VideoHookImage.Active = true;  // its picture does not exist: no line
    o.Imlib2VideoHookImage.FileName = dir.Path() + QStringLiteral("missing.png");
    o.PixmoHookImage.Active = true;
    o.PixmoHookImage.FileName = picture;
  });
  // The filters come out in a fixed order joined by commas, and the 90 degree angle is written as
  // a radian expression.
  EXPECT_EQ(r.VideoFilters, QStringLiteral("vflip,negate,scale=100:50,rotate=90*PI/180,setpts=2*PTS"));
  // The imlib2 line separates its arguments with "|" only when the vhook folder's path holds a
  // space, and with a single space otherwise. The other two lines use "|" here because the picture
  // path holds a space.
  const bool spaced = vhook.contains(u' ');
  const QString sep = spaced ? QStringLiteral("|") : QStringLiteral(" ");
  const QString expected =
      QStringLiteral("map=0:0\r\nmap=0:1\r\n") +
      QStringLiteral("vhook=") + vhook + QStringLiteral("imlib2.dll") + sep +
      QStringList{QStringLiteral("-R"), QStringLiteral("1"), QStringLiteral("-G"), QStringLiteral("2"), QStringLiteral("-B"),
                  QStringLiteral("3"), QStringLiteral("-F"), QStringLiteral("arial.ttf/12"), QStringLiteral("-t"),
                  QStringLiteral("Hi"), QStringLiteral("-x"), QStringLiteral("10"), QStringLiteral("-y"), QStringLiteral("10")}
          .join(sep) +
      QStringLiteral("\r\n") +
      // The picture's path holds a space: "|" separates.
      QStringLiteral("vhook=") + vhook + QStringLiteral("watermark.dll|-f|") + picture + QStringLiteral("|-m|1\r\n") +
      QStringLiteral("vhook=") + vhook + QStringLiteral("PixmoHook.dll|-i|") + picture +
      QStringLiteral("|-mc|123456|-ix|290|-iy|220\r\n");
  // The hook whose picture is missing writes nothing, so three vhook lines follow the two map
  // lines.
  EXPECT_EQ(r.ExtraOptions, expected);
}

TEST(MediaOptions, DescriptionsAndAssign) {
  TActiveRect rect;
  // An inactive rectangle describes itself as "<Inactive>", while an inactive scale gives an empty
  // string.
  EXPECT_EQ(rect.Description(), QStringLiteral("<Inactive>"));
  rect.Active = true;
  rect.Top = 1, rect.Left = 2, rect.Right = 3, rect.Bottom = 4;
  EXPECT_EQ(rect.Description(), QStringLiteral("(T: 1, L: 2, R: 3, B: 4)"));
  TPadRect pad;
  pad.Active = true;
  pad.Colour = QColor(0xAB, 0x01, 0xFF);
  // Unset sides read 0, and the colour is written as lowercase hex without a prefix.
  EXPECT_EQ(pad.Description(), QStringLiteral("(T: 0, L: 0, R: 0, B: 0, Colour: ab01ff)"));
  TVideoScale scale;
  EXPECT_EQ(scale.Description(), QString());
  scale.Active = true, scale.Width = 64, scale.Height = 48;
  EXPECT_EQ(scale.Description(), QStringLiteral("64x48"));
  TPixmoHookText text;
  text.Active = true;
  text.X = 5, text.Y = 6, text.Text = QStringLiteral("Hello");
  text.Font.Name = QStringLiteral("Tahoma");
  text.Font.Size = 9;
  text.Font.Colour = QColor(1, 2, 3);
  EXPECT_EQ(text.Description(), QStringLiteral("(X: 5, Y: 6, Text: Hello, Font: Tahoma, Colour: 010203, FontSize: 9)"));
  TWaterMark mark;
  mark.Active = true;
  mark.FileName = QStringLiteral("/some/where/logo.png");
  // A watermark is described by its file name alone, without the folder.
  EXPECT_EQ(mark.Description(), QStringLiteral("logo.png"));
  mark.SetMode(1);
  mark.SetMode(7);  // ignored
  EXPECT_EQ(mark.Mode(), 1);

  TVideoOptions a, b;
  a.FileName = QStringLiteral("in.avi");
  a.OutPutFormat = ofMP3;
  a.Crop = rect;
  a.Info.Title = QStringLiteral("T");
  a.WaterMark = mark;
  a.JoinToThis = 3;
  a.VideoStreamIndex = 4;
  a.AudioStreamIndex = 5;
  a.MapStreams = false;
  b.Assign(a);
  EXPECT_EQ(b.FileName, a.FileName);
  EXPECT_EQ(b.OutPutFormat, ofMP3);
  EXPECT_EQ(b.Crop.Description(), rect.Description());
  EXPECT_EQ(b.Info.Title, QStringLiteral("T"));
  EXPECT_EQ(b.WaterMark.Mode(), 1);
  // Assign copies the other fields but not JoinToThis, the stream indices or MapStreams, which
  // read 0, -1, -1 and true in the copy.
  EXPECT_EQ(b.JoinToThis, 0);
  EXPECT_EQ(b.VideoStreamIndex, -1);
  EXPECT_EQ(b.AudioStreamIndex, -1);
  EXPECT_TRUE(b.MapStreams);
}

TEST(MediaOptions, BuildersThrowFileLoadError) {
  TVideoOptions o;
  o.FileName = Fixtures().textAvi;
  TOutputOptions out;
  TInputOptions in;
  // Both builders probe the input, so each must throw Error for the text file. Reaching
  // ADD_FAILURE means that no error came.
  for (auto build : {std::function<void()>([&] { o.BuildOutputOptions(out); }), std::function<void()>([&] { o.BuildInputOptions(in); })}) {
    try {
      build();
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_TRUE(e.Text().startsWith(QStringLiteral("File load error: "))) << e.Text().toStdString();
    }
  }
}

TEST(MediaPresets, RatesSizesAndParsing) {
  // Custom takes the given video rate and pairs it with 192 kbps audio, whatever the Standard
  // audio rate is.
  const TQualityRates standard = QualityRates(TQualityPreset::Standard);
  EXPECT_EQ(standard.FrameRate, 30);
  EXPECT_EQ(standard.VideoBitRateKbps, 768);
  EXPECT_EQ(standard.AudioSampleRate, 44100);
  EXPECT_EQ(standard.AudioBitRateKbps, 96);
  EXPECT_EQ(QualityRates(TQualityPreset::Compact).AudioSampleRate, 11025);
  EXPECT_EQ(QualityRates(TQualityPreset::Best).VideoBitRateKbps, 1304);
  EXPECT_EQ(QualityRates(TQualityPreset::Custom, 480).VideoBitRateKbps, 480);
  EXPECT_EQ(QualityRates(TQualityPreset::Custom, 480).AudioBitRateKbps, 192);

  // Each case is size, factor and expected result. Every factor below one must give an even
  // result: 350 × 0.5 = 175 becomes 176, and 853 × 0.5 = 426.5 becomes 426. Factor 1.0 returns 321
  // unchanged, odd as it is.
  const QList<std::tuple<int, double, int>> sizes = {{640, 0.75, 480}, {854, 0.75, 640}, {853, 0.5, 426}, {482, 0.25, 120},
                                                      {642, 0.25, 160}, {350, 0.5, 176}, {321, 1.0, 321}};
  for (const auto& [size, factor, expected] : sizes) EXPECT_EQ(ScaledDimension(size, factor), expected) << size << " " << factor;

  TQualityPreset p;
  int kbps = 0;
  // A preset name parses to that preset, and a bare positive number parses as Custom with the
  // number in kbps. An unknown word or a negative number returns false.
  EXPECT_TRUE(ParseQualityPreset(QStringLiteral("Best"), &p, &kbps));
  EXPECT_EQ(p, TQualityPreset::Best);
  EXPECT_TRUE(ParseQualityPreset(QStringLiteral("1344"), &p, &kbps));
  EXPECT_EQ(p, TQualityPreset::Custom);
  EXPECT_EQ(kbps, 1344);
  EXPECT_FALSE(ParseQualityPreset(QStringLiteral("huge"), &p, &kbps));
  EXPECT_FALSE(ParseQualityPreset(QStringLiteral("-5"), &p, &kbps));
}

TEST(MediaOptions, EncoderStandIns) {
  // libfaac must resolve to aac and flv to itself, amr_nb to some non-empty name, and an unknown
  // name to an empty string.
  EXPECT_EQ(ResolveEncoderName(QStringLiteral("libfaac")), QStringLiteral("aac"));
  EXPECT_EQ(ResolveEncoderName(QStringLiteral("flv")), QStringLiteral("flv"));
  EXPECT_EQ(ResolveEncoderName(QStringLiteral("amr_nb")).isEmpty(), false);
  EXPECT_EQ(ResolveEncoderName(QStringLiteral("no-such-encoder")), QString());
}
