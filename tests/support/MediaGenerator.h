#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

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

// Runs the ffmpeg program (quiet, overwriting) with args, to make the inputs users have: phone
// clips, broadcast recordings, raw streams. Throws std::runtime_error with its complaint.
void RunFfmpeg(const QStringList& args);

// Copies source's streams into an MP4 whose video carries a display matrix, as phone cameras
// store their clips: shown turned `clockwise` degrees and then, when mirrored, flipped left to
// right. Throws std::runtime_error on failure.
void WriteTurned(const QString& source, const QString& mp4, int clockwise, bool mirrored);

}  // namespace brivo::test
