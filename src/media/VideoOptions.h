#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <limits>

struct AVFrame;

namespace brivo {

// The output formats of the conversion engine, in their stored order (ordinals from 0).
enum TOutPutFormat : int {
  ofVCD, ofSVCD, ofDVD, of3GP, ofAVI, ofFLV, ofiPod, ofMKV, ofMOV, ofMP4, ofOGG, ofPSP, ofRM10,
  ofRM20, ofSWF, ofWMV, ofM1V, ofM2V, ofAAC, ofAC3, ofMP2, ofMP3, ofWAV, ofWMA
};
constexpr int OutPutFormatCount = ofWMA + 1;

// "VCD", "SVCD", ..., "WMA": the format's name; the output extension is "." + its lower case.
QString OutPutFormatName(TOutPutFormat format);
// The format of a name, letter case ignored; false when none has that name.
bool OutPutFormatFromName(const QString& name, TOutPutFormat* format);
// The formats that write only sound (AAC .. WMA) or only pictures (M1V, M2V).
bool IsAudioOnlyFormat(TOutPutFormat format);
bool IsVideoOnlyFormat(TOutPutFormat format);

enum TVideoCodec : int { vcAuto, vcDivx, vcXvid, vcLibx264 };
enum TAudioCodec : int { acAuto, acAcc, acAc3, acFlac, acMp3 };
// A non-zero value is passed on as the channel count equal to its ordinal.
enum TAudioChannels : int { acsAuto, acsMono, acsStereo, acs2p1, acs3p1, acs4p1, acs5p1, acs6p1 };
enum NormType : int { ntAuto, ntPAL, ntNTSC };

// "Unset" for the 64-bit times of the option records.
constexpr int64_t UnsetTime = std::numeric_limits<int64_t>::min();

// ---- setting objects owned by TVideoOptions ------------------------------------------------

// Every setting object has an Active flag and describes itself for display.
class TBassClass {
 public:
  virtual ~TBassClass() = default;
  bool Active = false;
  virtual QString Description() const;  // "<Inactive>" when not active
};

class TActiveRect : public TBassClass {
 public:
  int Top = 0, Left = 0, Right = 0, Bottom = 0;
  QString Description() const override;  // "(T: %d, L: %d, R: %d, B: %d)"
};

class TPadRect : public TActiveRect {
 public:
  QColor Colour = QColor(0, 0, 0);
  QString Description() const override;  // "(T: %d, L: %d, R: %d, B: %d, Colour: %6.6x)"
};

class TVideoScale : public TBassClass {
 public:
  int Width = 0, Height = 0;
  QString Description() const override;  // width "x" height; empty when not active
};

class TActiveFileName : public TBassClass {
 public:
  QString FileName;
  QString Description() const override;  // the bare file name
};

class TWaterMark : public TActiveFileName {
 public:
  int Mode() const { return m_mode; }
  // Only 0 and 1 are taken; other values leave the mode as it was.
  void SetMode(int mode);

 private:
  int m_mode = 0;
};

class TPixmoHookImage : public TActiveFileName {};

struct TFontInfo {
  QString Name = QStringLiteral("Arial");
  int Size = 10;
  QColor Colour = QColor(0, 0, 0);
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
};

class TPixmoHookText : public TBassClass {
 public:
  int X = 0, Y = 0;
  QString Text;
  TFontInfo Font;
  // "(X: %d, Y: %d, Text: %s, Font: %s, Colour: %6.6x, FontSize: %d)"
  QString Description() const override;
};

struct TImlib2VideoHookImage {
  bool Active = false;
  QString FileName;
  int Mode = 0;  // placement 0..4; 4 takes X and Y
  QString X, Y;
};

struct TImlib2VideoHookText {
  bool Active = false;
  QString Text;
  int Mode = 0;  // placement 0..4; 4 takes X and Y
  QString X, Y;
  QString FontFile;
  int FontSize = 12;
  uint32_t Colour = 0;  // red bits 0..7, green 8..15, blue 16..23
};

// Metadata written into the output.
struct TVideoMetadata {
  QString Title, Author, Copyright, Comment, Album, Genre;
  int Year = 0, Track = 0;
  double TimeStamp = -1.0;  // 0: now; > 0: a date (days since 1899-12-30); < 0: unset
};

// ---- the option records the transcoder takes ------------------------------------------------

struct TInputOptions {
  QString FileName;
  QString InputFormat;           // container format name the probe found
  int64_t StartOffset = UnsetTime;  // microseconds
  int StreamSetting = -1;
  QString ExtraOptions;          // "name=value" lines, each ended by CR LF
  int Reserved1 = 0, Reserved2 = 0;
};

// Field by field what one output of a task is given. -1 and empty mean unset.
struct TOutputOptions {
  QString OutputFile;
  QString Extension;  // such as ".flv"
  QString Format;     // forced container; empty: chosen by the extension
  int PacketSize = -1;
  int MuxRate = -1;
  float MuxPreload = -1.0f, MuxMaxDelay = -1.0f;  // not set by the engine

  QString AudioCodec;
  QString AudioPreset;
  bool DisableAudio = false;
  int Volume = -1;  // 256 is unchanged
  int Channels = -1;
  int SampleRate = -1;
  int AudioBitRate = -1;
  int AudioBitRateTolerance = -1;
  QString AudioTag;  // not set by the engine
  int AudioQuality = 0;
  QString AudioLanguage;

  QString VideoCodec;
  QString VideoPreset;
  bool DisableVideo = false;
  QString FrameRate;  // "num/den"
  QString FrameSize;  // "WxH"
  QString Aspect;
  int CropTop = -1, CropBottom = -1, CropLeft = -1, CropRight = -1;
  int PadTop = -1, PadBottom = -1, PadLeft = -1, PadRight = -1;
  QColor PadColour = QColor(0, 0, 0);
  int GopSize = -1;
  int VideoBitRate = -1;
  int MaxRate = -1, MinRate = -1, BitRateTolerance = -1, BufferSize = -1;
  int VideoQScale = -1;  // not set by the engine
  QString VideoTag;      // four-character code such as "DIVX"
  QString VideoFilters;  // comma-separated filter chain
  QString VideoIntraMatrix, VideoInterMatrix;  // not set by the engine

  QString SubtitlePreset;
  bool DisableSubtitle = false;
  QString SubtitleLanguage;

  bool CopyTimestamp = false;
  int64_t StartTime = UnsetTime;      // not set by the engine
  int64_t RecordingTime = UnsetTime;  // microseconds to convert
  double TimeStamp = -1.0;
  int Year = -1, Track = -1;
  QString Title, Author, Copyright, Comment, Album, Genre;

  int Target = 0;         // 1 "vcd", 2 "svcd", 3 "dvd"
  int Norm = 0;           // 0 "auto", 1 "pal", 2 "ntsc"
  int FrameRateNorm = 1;  // 1 "pal", other "ntsc"
  bool CustomHook = false;
  uint8_t Join = 0;
  uint8_t Reserved = 0;
  QString ExtraOptions;  // "name=value" lines, each ended by CR LF: stream maps, hooks
  int Reserved1 = 0, Reserved2 = 0;
};

// ---- the settings of one conversion ---------------------------------------------------------

class TVideoOptions;
using TCustomHookEvent = std::function<void(AVFrame* frame)>;
using TOptionsTerminateEvent = std::function<void(int index, bool finished, bool failed, const QString& message)>;
using TOptionsErrorEvent = std::function<void(const QString& message)>;
using TOptionsProgressEvent = std::function<void(int64_t current, int64_t total)>;

class TVideoOptions {
 public:
  TVideoOptions() = default;
  TVideoOptions(const TVideoOptions&) = delete;
  TVideoOptions& operator=(const TVideoOptions&) = delete;

  // Copies every setting except JoinToThis, VideoStreamIndex, AudioStreamIndex and MapStreams.
  void Assign(const TVideoOptions& source);

  // Both open FileName first (a fresh probe each time) and throw Error("File load error: ...")
  // when it cannot be read. BuildOutputOptions may reset AudioSampleRate (AC3 output).
  void BuildInputOptions(TInputOptions& options);
  void BuildOutputOptions(TOutputOptions& options);

  QString FileName;
  QString OutFileName;  // its extension is replaced by the format's
  bool OverwriteOutFile = false;
  int64_t StartTime = 0;    // microseconds, with CutClip
  int64_t VideoLength = 0;  // microseconds, with CutClip
  TOutPutFormat OutPutFormat = ofAVI;
  TAudioChannels AudioChannels = acsAuto;
  int AudioSampleRate = 0;
  int AudioVolume = -1;
  int VideoHeight = 0, VideoWidth = 0;  // used only when both are non-zero
  int FrameRateNum = 0, FrameRateDen = 1;  // used only when both are positive
  QString AspectRatio;
  int VideoBitRate = 0;  // bits per second; 0 takes the source stream's
  int AudioBitRate = 0;
  TVideoCodec VideoCodec = vcAuto;
  TAudioCodec AudioCodec = acAuto;
  bool CopyTimestamp = false;
  bool HorizontallyFlip = false, VerticallyFlip = false, Negate = false;
  TVideoScale Scale;
  int RotateAngle = 0;  // degrees
  QString SetPTS;
  NormType Norm = ntAuto;  // the NormType property
  TVideoMetadata Info;
  TActiveRect Crop;
  TPadRect Pad;
  TImlib2VideoHookImage Imlib2VideoHookImage;
  TImlib2VideoHookText Imlib2VideoHookText;
  TWaterMark WaterMark;
  TPixmoHookImage PixmoHookImage;
  TPixmoHookText PixmoHookText;
  QString VideoHookPTS;  // kept; not passed on
  TCustomHookEvent CustomHookEvent;
  bool DisableVideo = false, DisableAudio = false;
  bool CutClip = false;
  uint8_t JoinToThis = 0;
  TOptionsTerminateEvent OnTerminate;  // kept for the owner; the conversion path does not read them
  TOptionsErrorEvent OnError;
  TOptionsProgressEvent OnProgress;
  int VideoStreamIndex = -1, AudioStreamIndex = -1;  // -1: the file's default stream
  bool MapStreams = true;
};

// The output file name of step "output naming": base of OutFileName (or FileName) + extension;
// with overwrite off and that file present, base + "_(new_N)" + extension with the first free N.
QString OutputFileName(const QString& outFileName, const QString& extension, bool overwrite);

// Encoders that this FFmpeg may lack, resolved to the nearest one it has with the same role
// (an MPEG-4 AAC encoder for "libfaac", an MPEG-4 Part 2 one for "libxvid", ...). Returns the
// name unchanged when FFmpeg has it, and empty when neither it nor a stand-in exists.
QString ResolveEncoderName(const QString& name);

}  // namespace brivo
