#pragma once

#include <QColor>
#include <QString>

namespace brivo::test {

// Writes a small real FLV clip (flv1 video, mp3 sound when withSound) with the FFmpeg
// encoders: the first half of the frames is filled with `first`, the rest with `second`, so a
// test can tell from a picture how far playback went. Throws std::runtime_error on failure.
void WriteTestClip(const QString& path, int width, int height, double seconds, const QColor& first,
                   const QColor& second, bool withSound = true);

}  // namespace brivo::test
