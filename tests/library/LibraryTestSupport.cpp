/*
 * Puts test input files on disk. WriteFile writes raw bytes. MakeSource fills a TestMediaSpec from
 * the extension and has WriteTestMedia encode it. CopySource serves those files from a per-process
 * cache, so each distinct combination of size, length, channel count and extension is encoded
 * once. Every helper creates the target's folders first; WriteFile and CopySource throw
 * std::runtime_error when writing or copying fails.
 */
#include "LibraryTestSupport.h"

#include "MediaGenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <stdexcept>

namespace brivo::test {

void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // A short write counts as a failure, just like a file that cannot be opened.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

void MakeSource(const QString& path, int width, int height, double seconds, int channels) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QString ext = QFileInfo(path).suffix().toLower();
  TestMediaSpec media;
  media.width = width;
  media.height = height;
  media.seconds = seconds;
  // The spec gets at least one channel. Channels 0 then clears the audio encoder below, so the
  // file has no sound.
  media.channels = std::max(channels, 1);
  if (ext == u"flv") {
    media.container = QStringLiteral("flv");
    media.videoEncoder = QStringLiteral("flv");
    media.audioEncoder = QStringLiteral("libmp3lame");
    // Only FLV sets a sample rate; the other containers keep the spec's own rate.
    media.sampleRate = 22050;
  } else if (ext == u"mp4") {
    media.container = QStringLiteral("mp4");
    media.videoEncoder = QStringLiteral("libx264");
    media.audioEncoder = QStringLiteral("aac");
  } else if (ext == u"wav") {
    media.container = QStringLiteral("wav");
    media.videoEncoder.clear();
    media.audioEncoder = QStringLiteral("pcm_s16le");
  } else {
    media.container = QStringLiteral("avi");
    media.videoEncoder = QStringLiteral("mpeg4");
    media.audioEncoder = QStringLiteral("pcm_s16le");
  }
  if (channels == 0) media.audioEncoder.clear();
  WriteTestMedia(path, media);
}

void CopySource(const QString& path, int width, int height, double seconds, int channels) {
  // Static, so it is made on the first call and shared by every later call in this test program.
  static QTemporaryDir cache(QDir::tempPath() + QStringLiteral("/brivo-sources-XXXXXX"));
  // The key names the kind of file: for 640, 360, 2.0 seconds, 2 channels and "clip.MP4" it is
  // "640x360-2-2.mp4".
  const QString key = QStringLiteral("%1x%2-%3-%4.%5")
                          .arg(width).arg(height).arg(seconds).arg(channels).arg(QFileInfo(path).suffix().toLower());
  const QString cached = cache.path() + u'/' + key;
  if (!QFileInfo::exists(cached)) MakeSource(cached, width, height, seconds, channels);
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QFile::copy does not overwrite an existing file, so any old target is removed first.
  QFile::remove(path);
  if (!QFile::copy(cached, path)) throw std::runtime_error("cannot copy a source to " + path.toStdString());
}

}  // namespace brivo::test
