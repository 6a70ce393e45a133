#pragma once

#include <QString>
#include <cstdint>
#include <memory>

namespace brivo {

// The properties of one video stream; -1 (or empty) in every field when there is no such stream.
struct TVideoStreamInfo {
  int Index = -1;
  // The size the pictures are shown at: upright (a phone clip's turn applied) and in square
  // pixels (an anamorphic source's pixel shape applied). This is the size a conversion writes.
  int Width = -1, Height = -1;
  int CodedWidth = -1, CodedHeight = -1;  // as stored in the file
  int Rotation = 0;        // the clockwise turn, in degrees, that shows the pictures upright
  bool Mirrored = false;   // and whether they are mirrored after it
  QString SampleAspect;    // the pixel shape, "64:45"; empty when square or unknown
  int64_t BitRate = -1;  // bits per second
  QString CodecName;
  int FrameRateNum = -1, FrameRateDen = -1;
  double FrameRate = -1.0;
  QString DisplayAspect;  // "16:9"; empty when unknown
};

struct TAudioStreamInfo {
  int Index = -1;
  int Channels = -1;
  int SampleRate = -1;
  int64_t BitRate = -1;
  QString CodecName;
};

// Makes sure the media libraries are usable (they are linked into the program; this checks
// that the versions found at run time match those built against). Throws Error with the
// reason otherwise. Every piece of the engine calls it before it opens a file or queues a task.
void EnsureMediaLibraries();

// Empty when the file opens as a media container, else the reason, naming the file.
QString MediaOpenProblem(const QString& fileName);

// A probe of one media file. Created by its user, opened once, queried, freed.
class TVideoInfo {
 public:
  TVideoInfo();
  ~TVideoInfo();
  TVideoInfo(const TVideoInfo&) = delete;
  TVideoInfo& operator=(const TVideoInfo&) = delete;

  // Opens and probes the file; throws Error("File load error: " + reason) on failure, the
  // reason naming the file.
  void Open(const QString& fileName);
  bool IsOpen() const;
  QString FileName() const;

  int64_t Duration() const;   // microseconds; -1 when the file does not tell
  int64_t StartTime() const;  // microseconds; -1 when unknown
  int64_t FileSize() const;   // bytes; -1 when unknown
  QString FormatName() const; // the container format, e.g. "flv" or "mov,mp4,m4a,3gp,3g2,mj2"
  int64_t BitRate() const;    // overall, bits per second; -1 when unknown

  int StreamCount() const;
  int VideoStreamIndex() const;  // the default video stream, -1 when none
  int AudioStreamIndex() const;  // the default audio stream, -1 when none
  int AudioStreamCount() const;
  int VideoStreamCount() const;

  // The stream's properties; index -1 asks for the default stream of that kind. A stream that
  // does not exist (or is of the other kind) gives -1 in every numeric field.
  TVideoStreamInfo VideoStream(int index = -1) const;
  TAudioStreamInfo AudioStream(int index = -1) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace brivo
