#pragma once

#include "media/VideoConvertor.h"

#include <QList>
#include <QString>

namespace brivo::test {

// Small real media files, generated once per test run with the libav* encoders.
struct MediaFixtures {
  QString folder;
  QString stereo;     // H.264 + AAC stereo 44100 Hz, 320x240, 25 fps, 2 s
  QString mono;       // H.264 + AAC mono 48000 Hz
  QString surround;   // H.264 + AAC 5.1 48000 Hz
  QString silent;     // H.264, no audio
  QString flv;        // FLV1 + MP3 mono 44100 Hz, 160x120 (as the player plays them)
  QString odd;        // MPEG-4 Part 2 in AVI, 321x241, with MP3 stereo
  QString truncatedMp4;  // the first 40% of stereo: its index is missing
  QString truncatedFlv;  // the first half of a longer FLV: readable up to the cut
  QString textAvi;    // a text file named .avi
  QString emptied;    // silent with its media data zeroed: probes, decodes nothing
  QString longClip;   // 20 s of MPEG-4 video, for stopping and progress
};

const MediaFixtures& Fixtures();

// What one converter reported, in order, on the user-interface thread.
struct Notice {
  int index;
  bool finished, failed;
  QString message;
  bool onUiThread;
};

struct ConvertResult {
  QList<Notice> notices;
  QStringList errors;  // OnError entries
  QString output;      // the output record's file
  QString lastError;
  bool released = false;  // FreeWhenDone took effect
};

// Builds both records from options, runs one converter with FreeWhenDone and waits (processing
// events) until it has released itself.
ConvertResult Convert(TVideoOptions& options, int timeoutMs = 120000);

// Flips bytes after the first `keep` bytes, deterministically from seed.
QByteArray Damaged(const QByteArray& bytes, int seed, int keep);

}  // namespace brivo::test
