#pragma once

#include "TestSupport.h"

#include <QByteArray>
#include <QString>

namespace brivo::test {

// Writes bytes to a full path, creating its folders.
void WriteFile(const QString& path, const QByteArray& bytes);

// A real media file written with the libav* encoders (the shared MediaGenerator): moving
// pictures and a tone. The container follows the extension (.avi: MPEG-4 with PCM sound, .flv: FLV1
// with MP3, .mp4: H.264 with AAC, .wav: the tone alone); channels 0 writes no sound. Throws std::runtime_error.
void MakeSource(const QString& path, int width, int height, double seconds, int channels = 2);

// Cached sources: each distinct kind is made once per test program and copied to path.
void CopySource(const QString& path, int width, int height, double seconds, int channels = 2);

}  // namespace brivo::test
