#pragma once

#include <QColor>
#include <QString>

namespace brivo::test {

// What a generated media file holds. Encoders are named as FFmpeg names them; an empty name
// leaves that stream out.
struct TestMediaSpec {
  QString container = QStringLiteral("mp4");  // muxer name
  QString videoEncoder = QStringLiteral("libx264");
  int width = 320, height = 240;
  int fps = 25;
  int videoBitRate = 400000;
  QString audioEncoder = QStringLiteral("aac");
  int sampleRate = 44100;
  int channels = 2;
  int audioBitRate = 64000;
  double seconds = 2.0;
};

// Writes a real media file with the FFmpeg encoders: moving pictures (a gradient that shifts
// each frame, so encoders have work to do) and a sine tone per channel. Throws
// std::runtime_error on failure.
void WriteTestMedia(const QString& path, const TestMediaSpec& spec);

// Writes a small real FLV clip (flv1 video, mp3 sound when withSound) with the FFmpeg
// encoders: the first half of the frames is filled with `first`, the rest with `second`, so a
// test can tell from a picture how far playback went. Throws std::runtime_error on failure.
void WriteTestClip(const QString& path, int width, int height, double seconds, const QColor& first,
                   const QColor& second, bool withSound = true);

}  // namespace brivo::test
