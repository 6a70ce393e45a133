#include "media/VideoOptions.h"

#include "app/AppFolders.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "media/VideoInfo.h"

#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <algorithm>
#include <array>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace brivo {

namespace {

// Indexed by TOutPutFormat, so the order must match the enumeration: OutPutFormatName and
// OutPutFormatFromName both rely on it.
const std::array<const char*, OutPutFormatCount> kFormatNames = {
    "VCD", "SVCD", "DVD", "3GP", "AVI", "FLV", "iPod", "MKV", "MOV", "MP4", "OGG", "PSP",
    "RM10", "RM20", "SWF", "WMV", "M1V", "M2V", "AAC", "AC3", "MP2", "MP3", "WAV", "WMA"};

// Gives the default extension, e.g. ".mp4" for ofMP4 once the dot is added.
QString Lower(TOutPutFormat f) { return OutPutFormatName(f).toLower(); }

// Keeps only the low 24 bits and drops alpha. The result is six lower-case hex digits padded with
// zeros, e.g. 0xFF00FF00 gives "00ff00".
QString Hex6(QRgb value) { return QStringLiteral("%1").arg(value & 0xFFFFFF, 6, 16, QChar(u'0')); }

// Rounded toward zero to an even number.
int EvenTowardZero(int value) { return value / 2 * 2; }

// "when the audio bit rate divided by 1000 is not 0, 64, 96, 128 or 192, it becomes 192000"
int Mp2SetBitRate(int bitRate) {
  // Integer division, so 64500 counts as 64 and is kept, while 100000 counts as 100 and becomes
  // 192000.
  const int k = bitRate / 1000;
  return (k == 0 || k == 64 || k == 96 || k == 128 || k == 192) ? bitRate : 192000;
}

// A channel count of -1 (unknown) passes through unchanged.
int AtMost(int channels, int limit) { return channels > limit ? limit : channels; }

// The hook library path and the argument separator: "|" when a path holds a space.
QString HookLine(const QString& library, const QStringList& arguments, bool spaced) {
  const QString separator = spaced ? QStringLiteral("|") : QStringLiteral(" ");
  // Each hook becomes one "vhook=" line ending in CRLF; the lines are gathered in ExtraOptions.
  return QStringLiteral("vhook=") + library + separator + arguments.join(separator) + QStringLiteral("\r\n");
}

// No separator is added between ProgramFolder and the subpath.
QString HookLibrary(const QString& name) {
  return Folders().ProgramFolder + QStringLiteral("Files/System/vhook/") + name;
}

}  // namespace

// A value outside the table gives an empty name instead of reading past the array.
QString OutPutFormatName(TOutPutFormat format) {
  const int i = int(format);
  return i >= 0 && i < OutPutFormatCount ? QString::fromLatin1(kFormatNames[size_t(i)]) : QString();
}

// The match ignores case, so "mp4" and "MP4" both give ofMP4. When nothing matches, *format is
// left untouched.
bool OutPutFormatFromName(const QString& name, TOutPutFormat* format) {
  for (int i = 0; i < OutPutFormatCount; ++i)
    if (name.compare(QLatin1String(kFormatNames[size_t(i)]), Qt::CaseInsensitive) == 0) {
      *format = TOutPutFormat(i);
      return true;
    }
  return false;
}

// Relies on the audio-only formats lying together in the enumeration, from ofAAC to ofWMA.
bool IsAudioOnlyFormat(TOutPutFormat format) { return format >= ofAAC && format <= ofWMA; }
bool IsVideoOnlyFormat(TOutPutFormat format) { return format == ofM1V || format == ofM2V; }

// ---- setting objects ----

QString TBassClass::Description() const { return QStringLiteral("<Inactive>"); }

// An inactive rectangle describes itself as "<Inactive>" through the base class.
QString TActiveRect::Description() const {
  if (!Active) return TBassClass::Description();
  return QStringLiteral("(T: %1, L: %2, R: %3, B: %4)").arg(Top).arg(Left).arg(Right).arg(Bottom);
}

QString TPadRect::Description() const {
  if (!Active) return TBassClass::Description();
  return QStringLiteral("(T: %1, L: %2, R: %3, B: %4, Colour: %5)")
      .arg(Top).arg(Left).arg(Right).arg(Bottom).arg(Hex6(Colour.rgb()));
}

// Unlike the other settings, an inactive scale gives an empty string rather than "<Inactive>".
QString TVideoScale::Description() const {
  return Active ? QStringLiteral("%1x%2").arg(Width).arg(Height) : QString();
}

QString TActiveFileName::Description() const {
  return Active ? QFileInfo(FileName).fileName() : TBassClass::Description();
}

// Any mode other than 0 or 1 is ignored and the current mode kept.
void TWaterMark::SetMode(int mode) {
  if (mode == 0 || mode == 1) m_mode = mode;
}

QString TPixmoHookText::Description() const {
  if (!Active) return TBassClass::Description();
  return QStringLiteral("(X: %1, Y: %2, Text: %3, Font: %4, Colour: %5, FontSize: %6)")
      .arg(X).arg(Y).arg(Text, Font.Name, Hex6(Font.Colour.rgb())).arg(Font.Size);
}

// ---- TVideoOptions ----

void TVideoOptions::Assign(const TVideoOptions& s) {
  if (&s == this) return;
  FileName = s.FileName;
  OutFileName = s.OutFileName;
  OverwriteOutFile = s.OverwriteOutFile;
  StartTime = s.StartTime;
  VideoLength = s.VideoLength;
  OutPutFormat = s.OutPutFormat;
  AudioChannels = s.AudioChannels;
  AudioSampleRate = s.AudioSampleRate;
  AudioVolume = s.AudioVolume;
  VideoHeight = s.VideoHeight;
  VideoWidth = s.VideoWidth;
  FrameRateNum = s.FrameRateNum;
  FrameRateDen = s.FrameRateDen;
  AspectRatio = s.AspectRatio;
  VideoBitRate = s.VideoBitRate;
  AudioBitRate = s.AudioBitRate;
  VideoCodec = s.VideoCodec;
  AudioCodec = s.AudioCodec;
  CopyTimestamp = s.CopyTimestamp;
  HorizontallyFlip = s.HorizontallyFlip;
  VerticallyFlip = s.VerticallyFlip;
  Negate = s.Negate;
  Scale = s.Scale;
  RotateAngle = s.RotateAngle;
  SetPTS = s.SetPTS;
  Norm = s.Norm;
  Info = s.Info;
  Crop = s.Crop;
  Pad = s.Pad;
  Imlib2VideoHookImage = s.Imlib2VideoHookImage;
  Imlib2VideoHookText = s.Imlib2VideoHookText;
  WaterMark = s.WaterMark;
  PixmoHookImage = s.PixmoHookImage;
  PixmoHookText = s.PixmoHookText;
  VideoHookPTS = s.VideoHookPTS;
  CustomHookEvent = s.CustomHookEvent;
  DisableVideo = s.DisableVideo;
  DisableAudio = s.DisableAudio;
  CutClip = s.CutClip;
  // The event handlers are copied too, so both records report to the same handlers.
  OnTerminate = s.OnTerminate;
  OnError = s.OnError;
  OnProgress = s.OnProgress;
}

void TVideoOptions::BuildInputOptions(TInputOptions& options) {
  // Reset first, so nothing from an earlier build survives in the record.
  options = TInputOptions();
  TVideoInfo probe;
  // Open throws Error for a file that will not open; the record stays reset and the error goes on
  // to the caller.
  probe.Open(FileName);
  options.FileName = probe.FileName();
  options.InputFormat = probe.FormatName();
  // The start offset is only set when the cut starts within the file; with an unknown duration
  // (-1), a start time of zero or more sets none.
  if (CutClip && StartTime <= probe.Duration()) options.StartOffset = StartTime;
  // An audio-only output asks the input side to drop video with "vn=1".
  if (IsAudioOnlyFormat(OutPutFormat)) options.ExtraOptions = QStringLiteral("vn=1");
}

void TVideoOptions::BuildOutputOptions(TOutputOptions& o) {
  o = TOutputOptions();
  TVideoInfo probe;
  probe.Open(FileName);

  // The record's own index is used only when mapping is on and the index is not -1; otherwise the
  // probe's default stream is used.
  const int v = (VideoStreamIndex == -1 || !MapStreams) ? probe.VideoStreamIndex() : VideoStreamIndex;
  const int a = (AudioStreamIndex == -1 || !MapStreams) ? probe.AudioStreamIndex() : AudioStreamIndex;
  const TVideoStreamInfo video = probe.VideoStream(v);
  const TAudioStreamInfo audio = probe.AudioStream(a);

  QString extra;
  if (MapStreams) {
    // Every map line names input 0.
    const auto map = [](int stream) { return QStringLiteral("map=%1:%2\r\n").arg(0).arg(stream); };
    if (IsAudioOnlyFormat(OutPutFormat))
      extra += map(a);
    else if (IsVideoOnlyFormat(OutPutFormat))
      extra += map(v);
    else {
      // Audio is mapped only when the file has an audio stream and audio is not disabled.
      extra += map(v);
      if (probe.AudioStreamCount() > 0 && !DisableAudio) extra += map(a);
    }
  }

  QString ext = QStringLiteral(".") + Lower(OutPutFormat);
  // acsAuto leaves Channels at the record's default; any other value is taken as the channel
  // count.
  if (AudioChannels != acsAuto) o.Channels = int(AudioChannels);
  if (AudioSampleRate != 0) o.SampleRate = AudioSampleRate;
  // Any negative volume becomes -1.
  o.Volume = AudioVolume < 0 ? -1 : AudioVolume;

  bool frameSizeSet = false;
  // A size is asked for only when both dimensions are set; frameSizeSet later decides which size
  // the final frame size starts from.
  if (VideoWidth != 0 && VideoHeight != 0) {
    o.FrameSize = QStringLiteral("%1x%2").arg(VideoWidth).arg(VideoHeight);
    frameSizeSet = true;
  }
  if (FrameRateNum > 0 && FrameRateDen > 0) o.FrameRate = QStringLiteral("%1/%2").arg(FrameRateNum).arg(FrameRateDen);
  if (!AspectRatio.isEmpty()) o.Aspect = AspectRatio;

  // For these formats a bit rate of 0 stays 0. Elsewhere 0 means the source's rate, e.g. a source
  // stream of 1500000 bit/s gives 1500000, or -1 when the probe does not know it.
  const bool fixedRates = OutPutFormat == ofVCD || OutPutFormat == ofSVCD || OutPutFormat == ofDVD ||
                          OutPutFormat == ofRM10 || OutPutFormat == ofRM20;
  o.VideoBitRate = VideoBitRate;
  if (VideoBitRate == 0 && !fixedRates) o.VideoBitRate = int(video.BitRate);
  o.AudioBitRate = AudioBitRate;
  if (AudioBitRate == 0 && !fixedRates) o.AudioBitRate = int(audio.BitRate);

  switch (VideoCodec) {
    case vcAuto: break;
    // DivX output is the mpeg4 encoder with a DIVX tag.
    case vcDivx: o.VideoCodec = QStringLiteral("mpeg4"); o.VideoTag = QStringLiteral("DIVX"); break;
    case vcXvid: o.VideoCodec = QStringLiteral("libxvid"); break;
    case vcLibx264:
      o.VideoCodec = QStringLiteral("libx264");
      o.VideoPreset = QStringLiteral("libx264-default");
      break;
  }
  switch (AudioCodec) {
    case acAuto: break;
    case acAcc: o.AudioCodec = QStringLiteral("libfaac"); break;
    case acAc3: o.AudioCodec = QStringLiteral("ac3"); break;
    case acFlac: o.AudioCodec = QStringLiteral("flac"); break;
    case acMp3: o.AudioCodec = QStringLiteral("libmp3lame"); break;
  }

  const int64_t duration = probe.Duration();
  // The asked length is cut short so it ends at the file's end. For example, a duration of
  // 60000000 and a start of 50000000 with a length of 20000000 give 10000000.
  if (CutClip) o.RecordingTime = std::min<int64_t>(VideoLength, duration - StartTime);
  o.CopyTimestamp = CopyTimestamp;

  // Overlay hooks, in their fixed order; each only when active (and its picture exists).
  {
    const auto& hi = Imlib2VideoHookImage;
    // The picture hook is added only when it is active and its file exists.
    if (hi.Active && QFileInfo::exists(hi.FileName)) {
      static const char* xs[] = {"W-w", "(W-w)*(0.5+0.5*sin(N/47*PI))", "10", "(W-w)*(0.5+0.50*cos(N/97*PI))"};
      static const char* ys[] = {"H-h", "(H-h)*(0.5+0.5*cos(N/97*PI))", "(H-h)*(0.5+0.50*cos(N/97*PI))", "10"};
      // Modes 0 to 3 pick a preset position pair from the two tables, and mode 4 uses the user's X
      // and Y. Any other mode is first clamped into 0..4.
      const int m = std::clamp(hi.Mode, 0, 4);
      const QString x = m == 4 ? hi.X : QString::fromLatin1(xs[m]);
      const QString y = m == 4 ? hi.Y : QString::fromLatin1(ys[m]);
      const QString lib = HookLibrary(QStringLiteral("imlib2.dll"));
      extra += HookLine(lib, {QStringLiteral("-i"), hi.FileName, QStringLiteral("-x"), x, QStringLiteral("-y"), y},
                        lib.contains(u' ') || hi.FileName.contains(u' '));
    }
    const auto& ht = Imlib2VideoHookText;
    if (ht.Active) {
      static const char* xs[] = {"10", "(W-25)*(0.5+0.5*sin(N/47*PI))", "10", "(W-25)*(0.5+0.50*sin(N/47*PI))"};
      static const char* ys[] = {"10", "(H-25)*(0.5+0.5*cos(N/97*PI))", "(H-25)*(0.5+0.50*cos(N/97*PI))", "10"};
      const int m = std::clamp(ht.Mode, 0, 4);
      const QString x = m == 4 ? ht.X : QString::fromLatin1(xs[m]);
      const QString y = m == 4 ? ht.Y : QString::fromLatin1(ys[m]);
      QString font = ht.FontFile;
      // A font file without a suffix gets ".ttf" appended.
      if (QFileInfo(font).suffix().isEmpty()) font += QStringLiteral(".ttf");
      const QString lib = HookLibrary(QStringLiteral("imlib2.dll"));
      // The colour's lowest byte goes to -R, the next to -G and the third to -B, e.g. 0x00FF8000
      // gives R 0, G 128, B 255. Only the library path decides the "|" separator here, not the
      // text.
      extra += HookLine(lib,
                        {QStringLiteral("-R"), QString::number(ht.Colour & 0xFF), QStringLiteral("-G"),
                         QString::number((ht.Colour >> 8) & 0xFF), QStringLiteral("-B"),
                         QString::number((ht.Colour >> 16) & 0xFF), QStringLiteral("-F"),
                         font + QStringLiteral("/") + QString::number(ht.FontSize), QStringLiteral("-t"),
                         ht.Text.trimmed(), QStringLiteral("-x"), x, QStringLiteral("-y"), y},
                        lib.contains(u' '));
    }
    if (WaterMark.Active && QFileInfo::exists(WaterMark.FileName)) {
      const QString lib = HookLibrary(QStringLiteral("watermark.dll"));
      extra += HookLine(lib, {QStringLiteral("-f"), WaterMark.FileName, QStringLiteral("-m"), QString::number(WaterMark.Mode())},
                        lib.contains(u' ') || WaterMark.FileName.contains(u' '));
    }
    if (PixmoHookImage.Active && QFileInfo::exists(PixmoHookImage.FileName)) {
      const QImage picture(PixmoHookImage.FileName);
      // The top-left pixel's colour is passed as the transparent colour; a picture that cannot be
      // loaded gives 0.
      const QRgb transparent = picture.isNull() ? 0 : picture.pixel(0, 0);
      const QString lib = HookLibrary(QStringLiteral("PixmoHook.dll"));
      // Places the picture 10 pixels in from the right and bottom edges of the shown video size.
      // For example, a 640x480 video and a 100x50 picture give -ix 530 and -iy 420.
      extra += HookLine(lib,
                        {QStringLiteral("-i"), PixmoHookImage.FileName, QStringLiteral("-mc"), Hex6(transparent),
                         QStringLiteral("-ix"), QString::number(video.Width - picture.width() - 10),
                         QStringLiteral("-iy"), QString::number(video.Height - picture.height() - 10)},
                        lib.contains(u' ') || PixmoHookImage.FileName.contains(u' '));
    }
    if (PixmoHookText.Active) {
      const TFontInfo& f = PixmoHookText.Font;
      // Style letters in the fixed order B, I, U, S; empty for a plain font.
      QString style;
      if (f.Bold) style += u'B';
      if (f.Italic) style += u'I';
      if (f.Underline) style += u'U';
      if (f.StrikeOut) style += u'S';
      const QString lib = HookLibrary(QStringLiteral("PixmoHook.dll"));
      extra += HookLine(lib,
                        {QStringLiteral("-t"), PixmoHookText.Text.trimmed(), QStringLiteral("-tx"),
                         QString::number(PixmoHookText.X), QStringLiteral("-ty"), QString::number(PixmoHookText.Y),
                         QStringLiteral("-fc"), Hex6(f.Colour.rgb()), QStringLiteral("-fn"), f.Name,
                         QStringLiteral("-fs"), QString::number(f.Size), QStringLiteral("-fst"), style},
                        lib.contains(u' '));
    }
  }
  // Only whether a custom hook handler is set is passed on.
  o.CustomHook = bool(CustomHookEvent);

  // The filters join in this fixed order: flips, negate, scale, rotate, then setpts. For example,
  // both flips with a 90-degree turn give "vflip,hflip,rotate=90*PI/180".
  QStringList filters;
  if (VerticallyFlip) filters << QStringLiteral("vflip");
  if (HorizontallyFlip) filters << QStringLiteral("hflip");
  if (Negate) filters << QStringLiteral("negate");
  if (Scale.Active) filters << QStringLiteral("scale=%1:%2").arg(Scale.Width).arg(Scale.Height);
  // The angle is in degrees; the filter takes radians.
  if (RotateAngle != 0) filters << QStringLiteral("rotate=%1*PI/180").arg(RotateAngle);
  if (!SetPTS.trimmed().isEmpty()) filters << QStringLiteral("setpts=") + SetPTS.trimmed();
  o.VideoFilters = filters.join(u',');

  o.DisableAudio = DisableAudio;
  o.DisableVideo = DisableVideo;

  // Format adjustments.
  const int sourceChannels = probe.AudioStream(-1).Channels;
  const auto is = [&](std::initializer_list<TOutPutFormat> set) {
    return std::find(set.begin(), set.end(), OutPutFormat) != set.end();
  };
  // The source's channel count, capped at 2 or 6, replaces the user's choice made above; -1 from a
  // source without audio stays -1.
  if (is({ofFLV, ofSWF, ofWMV, ofMKV, ofOGG, ofMP2, ofMP3, ofWMA, ofWAV, ofVCD, ofSVCD, ofAVI}))
    o.Channels = sourceChannels <= 2 ? sourceChannels : 2;
  if (is({ofPSP, ofMP4, ofMOV, ofAAC, ofAC3, ofDVD})) o.Channels = sourceChannels <= 6 ? sourceChannels : 6;

  // These per-format overrides come after the general settings, so they win over the user's codec,
  // rate and channel choices.
  switch (OutPutFormat) {
    case ofFLV:
    case ofSWF:
      // Any other rate, unset included, becomes 22050.
      if (o.SampleRate != 11025 && o.SampleRate != 22050 && o.SampleRate != 44100) o.SampleRate = 22050;
      o.Channels = AtMost(o.Channels, 2);
      if (OutPutFormat == ofFLV) {
        // Xvid in FLV is replaced with x264 and its preset.
        if (VideoCodec == vcXvid) {
          o.VideoCodec = QStringLiteral("libx264");
          o.VideoPreset = QStringLiteral("libx264-default");
        }
        if (AudioCodec == acAc3 || AudioCodec == acFlac) o.AudioCodec = QStringLiteral("libmp3lame");
      } else {
        // For SWF the video codec and preset are cleared; a chosen audio codec other than MP3
        // becomes libmp3lame.
        o.VideoCodec.clear();
        o.VideoPreset.clear();
        if (AudioCodec != acAuto && AudioCodec != acMp3) o.AudioCodec = QStringLiteral("libmp3lame");
      }
      break;
    case ofOGG:
      // OGG always asks for Vorbis audio, unless FLAC was chosen, which then becomes libmp3lame.
      o.AudioCodec = QStringLiteral("libvorbis");
      o.VideoCodec.clear();
      o.VideoPreset.clear();
      o.Channels = AtMost(o.Channels, 2);
      if (AudioCodec == acFlac) o.AudioCodec = QStringLiteral("libmp3lame");
      o.AudioBitRate = Mp2SetBitRate(o.AudioBitRate);
      break;
    case ofPSP:
      // PSP fixes format, codecs, tag, sample rate and frame rate, and names the file "_psp.mp4".
      o.Format = QStringLiteral("psp");
      o.VideoCodec = QStringLiteral("mpeg4");
      o.VideoPreset.clear();
      o.VideoTag = QStringLiteral("DIVX");
      o.AudioCodec = QStringLiteral("libfaac");
      o.SampleRate = 24000;
      o.FrameRate = QStringLiteral("15000/1001");
      ext = QStringLiteral("_psp.mp4");
      o.Channels = AtMost(o.Channels, 6);
      break;
    case ofiPod:
      o.VideoCodec = QStringLiteral("mpeg4");
      o.AudioCodec = QStringLiteral("libfaac");
      o.FrameSize = QStringLiteral("320x240");
      // The iPod size counts as set, so the final frame size takes the iPod branch below.
      frameSizeSet = true;
      ext = QStringLiteral("_ipod.mp4");
      break;
    case ofRM10:
    case ofRM20:
      o.VideoCodec = OutPutFormat == ofRM10 ? QStringLiteral("rv10") : QStringLiteral("rv20");
      o.VideoPreset.clear();
      ext = OutPutFormat == ofRM10 ? QStringLiteral("_rv10.rm") : QStringLiteral("_rv20.rm");
      break;
    case ofWMV:
      o.VideoCodec = QStringLiteral("wmv2");
      o.AudioCodec = QStringLiteral("wmav2");
      o.Channels = AtMost(o.Channels, 2);
      o.AudioBitRate = Mp2SetBitRate(o.AudioBitRate);
      // x264 is not kept in WMV; libxvid is asked for instead, without a preset.
      if (VideoCodec == vcLibx264) {
        o.VideoCodec = QStringLiteral("libxvid");
        o.VideoPreset.clear();
      }
      break;
    case ofMKV:
      o.VideoCodec = QStringLiteral("libx264");
      o.VideoPreset = QStringLiteral("libx264-default");
      o.Channels = AtMost(o.Channels, 2);
      o.AudioBitRate = Mp2SetBitRate(o.AudioBitRate);
      // -1 clears any sample rate set earlier for MKV, as for MP2, MP3, AVI and the disc formats.
      o.SampleRate = -1;
      break;
    case ofMOV:
    case ofAAC:
      o.Channels = AtMost(o.Channels, 6);
      break;
    case ofMP4:
      o.Channels = AtMost(o.Channels, 6);
      if (AudioCodec == acFlac) o.AudioCodec = QStringLiteral("libmp3lame");
      break;
    case ofAC3:
      o.Channels = AtMost(o.Channels, 6);
      AudioSampleRate = 0;
      o.AudioBitRate = Mp2SetBitRate(o.AudioBitRate);
      break;
    case ofMP2:
      o.Channels = AtMost(o.Channels, 2);
      o.AudioBitRate = Mp2SetBitRate(o.AudioBitRate);
      o.SampleRate = -1;
      break;
    case ofMP3:
      o.Channels = AtMost(o.Channels, 2);
      o.SampleRate = -1;
      break;
    case ofWMA:
      // WMA output drops video whatever DisableVideo said.
      o.DisableVideo = true;
      o.AudioCodec = QStringLiteral("wmav2");
      o.VideoCodec.clear();
      o.VideoPreset.clear();
      o.Channels = AtMost(o.Channels, 2);
      o.AudioBitRate = Mp2SetBitRate(o.AudioBitRate);
      break;
    case ofWAV:
      o.AudioCodec.clear();
      o.VideoCodec.clear();
      o.VideoPreset.clear();
      o.Channels = AtMost(o.Channels, 2);
      // WAV carries no audio bit rate.
      o.AudioBitRate = -1;
      break;
    case ofVCD:
    case ofSVCD:
    case ofDVD:
      o.Channels = AtMost(o.Channels, OutPutFormat == ofDVD ? 6 : 2);
      o.AudioBitRate = Mp2SetBitRate(o.AudioBitRate);
      o.SampleRate = -1;
      // Target numbers the disc type: 1 for VCD, 2 for SVCD, 3 for DVD.
      o.Target = OutPutFormat == ofVCD ? 1 : OutPutFormat == ofSVCD ? 2 : 3;
      o.Norm = int(Norm);
      o.FrameRateNorm = 2;
      break;
    case of3GP: {
      o.Channels = 1;
      o.SampleRate = 8000;
      // A bit rate not in this list becomes 7400, and a frame size not in the size list becomes
      // 176x144; the output is always mono at 8000 Hz.
      static const int rates[] = {4750, 5150, 5900, 6700, 7400, 7950, 10200, 12200};
      if (std::find(std::begin(rates), std::end(rates), o.AudioBitRate) == std::end(rates)) o.AudioBitRate = 7400;
      static const char* sizes[] = {"128x96", "176x144", "352x288", "704x576", "1408x1152"};
      if (std::none_of(std::begin(sizes), std::end(sizes), [&](const char* s) { return o.FrameSize == QLatin1String(s); }))
        o.FrameSize = QStringLiteral("176x144");
      // Counts as set, so the final size is read back from FrameSize below.
      frameSizeSet = true;
      if (AudioCodec != acAuto && AudioCodec != acAcc && AudioCodec != acMp3) o.AudioCodec = QStringLiteral("libmp3lame");
      break;
    }
    case ofAVI: {
      o.Channels = AtMost(o.Channels, 2);
      o.SampleRate = -1;
      // The source's extension, compared with its dot. A ".mov" source gets libmp3lame unless AAC,
      // FLAC or MP3 was chosen; ".psp", ".mp4" and ".3gp" sources get -1 for both bit rates.
      const QString inExt = FileExtension(FileName).toLower();
      if (inExt == QLatin1String(".mov") && AudioCodec != acAcc && AudioCodec != acFlac && AudioCodec != acMp3)
        o.AudioCodec = QStringLiteral("libmp3lame");
      if (inExt == QLatin1String(".psp") || inExt == QLatin1String(".mp4") || inExt == QLatin1String(".3gp")) {
        o.AudioBitRate = -1;
        o.VideoBitRate = -1;
      }
      break;
    }
    case ofM1V:
    case ofM2V:
      break;
  }

  o.Title = Info.Title;
  o.Author = Info.Author;
  o.Copyright = Info.Copyright;
  o.Comment = Info.Comment;
  o.Album = Info.Album;
  o.Genre = Info.Genre;
  // A year or track of zero or less becomes -1.
  o.Year = Info.Year > 0 ? Info.Year : -1;
  o.Track = Info.Track > 0 ? Info.Track : -1;
  o.TimeStamp = Info.TimeStamp;

  int cropT = 0, cropB = 0, cropL = 0, cropR = 0, padT = 0, padB = 0, padL = 0, padR = 0;
  if (Pad.Active) {
    // Margins are rounded toward zero to even numbers, e.g. 7 becomes 6 and -3 becomes -2.
    o.PadTop = padT = EvenTowardZero(Pad.Top);
    o.PadBottom = padB = EvenTowardZero(Pad.Bottom);
    o.PadLeft = padL = EvenTowardZero(Pad.Left);
    o.PadRight = padR = EvenTowardZero(Pad.Right);
    o.PadColour = Pad.Colour;
  }
  if (Crop.Active) {
    o.CropTop = cropT = EvenTowardZero(Crop.Top);
    o.CropBottom = cropB = EvenTowardZero(Crop.Bottom);
    o.CropLeft = cropL = EvenTowardZero(Crop.Left);
    o.CropRight = cropR = EvenTowardZero(Crop.Right);
  }

  // The final frame size: the size asked for, else the source's; crop margins widen it (they
  // are cut off again) and pad margins narrow it (they are added again).
  int w = video.Width, h = video.Height;
  if (frameSizeSet) {
    if (OutPutFormat == ofiPod) {
      w = 340;
      h = 220;
    } else if (OutPutFormat == of3GP) {
      // The 3GP size is parsed back from FrameSize, e.g. "176x144" gives 176 and 144.
      const QStringList parts = o.FrameSize.split(u'x');
      w = parts.value(0).toInt();
      h = parts.value(1).toInt();
    } else {
      w = VideoWidth;
      h = VideoHeight;
    }
  }
  // For example, 640x480 with 8-pixel left and right crops and 20-pixel top and bottom pads gives
  // "656x440". With no known width or height, FrameSize keeps what it had.
  if (w > 0 && h > 0)
    o.FrameSize = QStringLiteral("%1x%2").arg(w + cropL + cropR - padL - padR).arg(h + cropT + cropB - padT - padB);

  if (OutPutFormat == ofVCD || OutPutFormat == ofSVCD || OutPutFormat == ofDVD) {
    // Norm 1 gives "_pal.mpg", 2 gives "_ntsc.mpg" and anything else "_auto.mpg"; a PAL DVD thus
    // ends in "_dvd_pal.mpg".
    const QString norm = o.Norm == 1 ? QStringLiteral("_pal.mpg") : o.Norm == 2 ? QStringLiteral("_ntsc.mpg") : QStringLiteral("_auto.mpg");
    ext = QStringLiteral("_") + Lower(OutPutFormat) + norm;
  }
  o.Extension = ext;
  // Without OutFileName, the output sits beside the source with the source's extension replaced.
  o.OutputFile = OutputFileName(OutFileName.isEmpty() ? FileName : OutFileName, ext, OverwriteOutFile);
  o.DisableSubtitle = true;
  o.Join = JoinToThis;
  o.ExtraOptions = extra;
}

// Swaps the extension. When that file exists and overwriting is off, it counts up "_(new_1)",
// "_(new_2)" and so on until a name is free. For example, "clip.avi" with ".mp4" gives "clip.mp4",
// or "clip_(new_1).mp4" when "clip.mp4" exists.
QString OutputFileName(const QString& outFileName, const QString& extension, bool overwrite) {
  const QString base = RemoveFileExtension(outFileName);
  const QString name = base + extension;
  if (overwrite || !QFileInfo::exists(name)) return name;
  for (int n = 1;; ++n) {
    const QString candidate = base + QStringLiteral("_(new_%1)").arg(n) + extension;
    if (!QFileInfo::exists(candidate)) return candidate;
  }
}

// The one table of stand-ins: for each encoder a record may name, the encoders of the same
// role to try in order when this FFmpeg lacks it.
QString ResolveEncoderName(const QString& name) {
  struct Fallback {
    const char* name;
    std::initializer_list<const char*> standIns;
  };
  static const Fallback table[] = {
      {"libfaac", {"aac", "libfdk_aac"}},
      {"libxvid", {"mpeg4"}},
      {"libx264", {"libopenh264", "mpeg4"}},
      {"libmp3lame", {"libshine", "mp2"}},
      {"libvorbis", {"libopus", "aac"}},
      {"libtheora", {"mpeg4"}},
      {"libopencore_amrnb", {"aac"}},
      {"amr_nb", {"libopencore_amrnb", "aac"}},
      {"wmav2", {"wmav1", "libmp3lame"}},
      {"wmv2", {"wmv1", "msmpeg4", "mpeg4"}},
      {"rv10", {"mpeg4"}},
      {"rv20", {"rv10", "mpeg4"}},
      {"ac3", {"ac3_fixed"}},
      {"flac", {"pcm_s16le"}},
      {"h263", {"h263p", "mpeg4"}},
  };
  const QByteArray wanted = name.toLatin1();
  // An empty name gives an empty result without asking the library.
  if (wanted.isEmpty()) return QString();
  if (avcodec_find_encoder_by_name(wanted.constData())) return name;
  for (const Fallback& f : table)
    if (wanted == f.name)
      for (const char* standIn : f.standIns)
        if (avcodec_find_encoder_by_name(standIn)) return QString::fromLatin1(standIn);
  return QString();
}

}  // namespace brivo
