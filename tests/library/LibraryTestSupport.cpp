#include "LibraryTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

namespace brivo::test {

void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

void MakeSource(const QString& path, int width, int height, double seconds, int channels) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QString ext = QFileInfo(path).suffix().toLower();
  QStringList args{QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")};
  if (ext != u"wav")
    args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
         << QStringLiteral("testsrc=size=%1x%2:rate=25:duration=%3").arg(width).arg(height).arg(seconds);
  if (channels > 0)
    args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
         << QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds);
  if (ext == u"wav")
    args << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le");
  else if (ext == u"flv")
    args << QStringLiteral("-c:v") << QStringLiteral("flv1") << QStringLiteral("-c:a") << QStringLiteral("libmp3lame")
         << QStringLiteral("-ar") << QStringLiteral("22050");
  else if (ext == u"mp4")
    args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset") << QStringLiteral("ultrafast")
         << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p") << QStringLiteral("-c:a") << QStringLiteral("aac");
  else
    args << QStringLiteral("-c:v") << QStringLiteral("mpeg4") << QStringLiteral("-q:v") << QStringLiteral("5")
         << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le");
  if (channels > 0) args << QStringLiteral("-ac") << QString::number(channels);
  args << QStringLiteral("-f") << (ext == u"flv" || ext == u"mp4" || ext == u"wav" ? ext : QStringLiteral("avi")) << path;
  QProcess ffmpeg;
  ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
  ffmpeg.start(QStringLiteral("ffmpeg"), args);
  if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0 ||
      !QFileInfo::exists(path))
    throw std::runtime_error("ffmpeg failed for " + path.toStdString() + ": " + ffmpeg.readAll().toStdString());
}

void CopySource(const QString& path, int width, int height, double seconds, int channels) {
  static QTemporaryDir cache(QDir::tempPath() + QStringLiteral("/brivo-sources-XXXXXX"));
  const QString key = QStringLiteral("%1x%2-%3-%4.%5")
                          .arg(width).arg(height).arg(seconds).arg(channels).arg(QFileInfo(path).suffix().toLower());
  const QString cached = cache.path() + u'/' + key;
  if (!QFileInfo::exists(cached)) MakeSource(cached, width, height, seconds, channels);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile::remove(path);
  if (!QFile::copy(cached, path)) throw std::runtime_error("cannot copy a source to " + path.toStdString());
}

}  // namespace brivo::test
