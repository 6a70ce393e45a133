// The mini player on real generated clips: loading, releasing the file, play/pause, pictures.

#include "MediaGenerator.h"
#include "TestSupport.h"
#include "ui/MiniPlayer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace brivo;
using namespace brivo::test;
using brivo::ui::TPreviewMiniPlayer;

namespace {

// Whether this process holds the file open, from its descriptor table.
bool HeldOpen(const QString& path) {
  const QString target = QFileInfo(path).canonicalFilePath();
  const QFileInfoList fds = QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files);
  for (const QFileInfo& fd : fds)
    if (fd.symLinkTarget() == target) return true;
  return false;
}

bool Near(QRgb pixel, const QColor& colour) {
  return std::abs(qRed(pixel) - colour.red()) < 40 && std::abs(qGreen(pixel) - colour.green()) < 40 &&
         std::abs(qBlue(pixel) - colour.blue()) < 40;
}

const QColor Red(220, 30, 30);
const QColor Blue(30, 30, 220);

class MiniPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Blanks and letters outside ASCII go to the decoder as they stand.
    clip = dir.Path() + QStringLiteral("My Videos/clip ä é.flv");
    QDir().mkpath(QFileInfo(clip).absolutePath());
    WriteTestClip(clip, 160, 120, 1.0, Red, Blue);
  }
  TempDir dir;
  QString clip;
};

}  // namespace

TEST_F(MiniPlayerTest, LoadShowsTheFirstPicturePausedAndStopReleasesTheFile) {
  TPreviewMiniPlayer player;
  player.show();
  EXPECT_EQ(player.size(), QSize(160, 120));
  EXPECT_TRUE(player.CurrentPicture().isNull());

  player.LoadVideo(clip, 320, 240);
  ASSERT_TRUE(player.IsLoaded());
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.VideoPath(), clip);
  EXPECT_EQ(player.VideoWidth(), 320);
  EXPECT_EQ(player.VideoHeight(), 240);
  const QImage first = player.CurrentPicture();
  ASSERT_EQ(first.size(), QSize(160, 120));
  EXPECT_TRUE(Near(first.pixel(80, 60), Red)) << std::hex << first.pixel(80, 60);
  EXPECT_TRUE(Near(first.pixel(2, 2), Red));
  EXPECT_TRUE(HeldOpen(clip));

  player.StopVideo();
  EXPECT_FALSE(player.IsLoaded());
  EXPECT_FALSE(HeldOpen(clip));
  EXPECT_TRUE(player.CurrentPicture().isNull());
  // Emptied, the player shows the panel's light grey.
  EXPECT_EQ(player.grab().toImage().pixel(80, 60), qRgb(0xDD, 0xDD, 0xDD));
  // With the file released it can be deleted and the player stays calm.
  EXPECT_TRUE(QFile::remove(clip));
  player.LoadVideo(clip, 160, 120);
  EXPECT_FALSE(player.IsLoaded());
  EXPECT_TRUE(player.CurrentPicture().isNull());
}

TEST_F(MiniPlayerTest, ClickPlaysToTheEndAndAClickPauses) {
  TPreviewMiniPlayer player;
  player.show();
  player.LoadVideo(clip, 160, 120);
  ASSERT_TRUE(player.IsLoaded());
  QSignalSpy playing(&player, &TPreviewMiniPlayer::PlayingChanged);

  QTest::mouseClick(&player, Qt::LeftButton);
  EXPECT_TRUE(player.IsPlaying());
  // Without an audio device (as here) the video plays all the same, silently.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !player.IsPlaying(); }, 5000));
  EXPECT_TRUE(Near(player.CurrentPicture().pixel(80, 60), Blue)) << std::hex << player.CurrentPicture().pixel(80, 60);
  EXPECT_GT(player.Position(), 0.8);
  EXPECT_TRUE(player.IsLoaded());
  ASSERT_EQ(playing.size(), 2);
  EXPECT_TRUE(playing.at(0).at(0).toBool());
  EXPECT_FALSE(playing.at(1).at(0).toBool());

  // After the end a click starts again from the beginning; a second click pauses there.
  QTest::mouseClick(&player, Qt::LeftButton);
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_TRUE(Near(player.CurrentPicture().pixel(80, 60), Red));
  QTest::qWait(150);
  QTest::mouseClick(&player, Qt::LeftButton);
  EXPECT_FALSE(player.IsPlaying());
  const double pausedAt = player.Position();
  EXPECT_LT(pausedAt, 0.5);
  QTest::qWait(300);
  EXPECT_EQ(player.Position(), pausedAt);
  EXPECT_TRUE(Near(player.CurrentPicture().pixel(80, 60), Red));
}

TEST_F(MiniPlayerTest, TheFrameKeepsItsProportionsInsideTheBox) {
  TPreviewMiniPlayer player;
  // A wide item: 320 x 120 fits as 160 x 60, black above and below.
  player.LoadVideo(clip, 320, 120);
  const QImage picture = player.CurrentPicture();
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(160, 120));
  EXPECT_EQ(picture.pixel(80, 5), qRgb(0, 0, 0));
  EXPECT_EQ(picture.pixel(80, 114), qRgb(0, 0, 0));
  EXPECT_TRUE(Near(picture.pixel(80, 60), Red));
}

TEST_F(MiniPlayerTest, WhatIsNoVideoLeavesThePlayerEmpty) {
  TPreviewMiniPlayer player;
  const QString junk = dir.Write(QStringLiteral("junk.flv"), QByteArray("FLV\x01 this is no video at all"));
  const QString sound = dir.Path() + QStringLiteral("empty.flv");
  dir.Write(QStringLiteral("empty.flv"), QByteArray());
  for (const QString& path : {junk, sound, dir.Path() + QStringLiteral("missing.flv"), QString()}) {
    player.LoadVideo(path, 160, 120);
    EXPECT_FALSE(player.IsLoaded()) << path.toStdString();
    EXPECT_TRUE(player.CurrentPicture().isNull());
    QTest::mouseClick(&player, Qt::LeftButton);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(HeldOpen(path));
  }
}

// With a sound server the clip's sound reaches the device. The sound system is chosen once per
// process, so the check runs in a child of this test program that talks to a private
// PulseAudio server with a null sink.
TEST(MiniPlayerSound, PlaysThroughARealSoundServer) {
  if (qEnvironmentVariableIsSet("BRIVO_SOUND_CHILD")) {
    TempDir dir;
    const QString clip = dir.Path() + QStringLiteral("sound.flv");
    WriteTestClip(clip, 160, 120, 2.5, Red, Blue, true);
    TPreviewMiniPlayer player;
    player.LoadVideo(clip, 160, 120);
    ASSERT_TRUE(player.IsLoaded());
    player.Play();
    EXPECT_TRUE(player.HasSound());
    // The device takes the clip's sound. (How soon a null sink starts draining its buffer
    // depends on the machine's load, so only the first buffer's worth is certain.)
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.SoundBytesWritten() > 0; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player.IsPlaying(); }, 5000));
    EXPECT_FALSE(player.HasSound());  // the device is closed at the end
    EXPECT_TRUE(Near(player.CurrentPicture().pixel(80, 60), Blue));
    // A click plays again, with sound; stopping closes the device and releases the file.
    QTest::mouseClick(&player, Qt::LeftButton);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(player.HasSound());
    QTest::qWait(200);
    player.StopVideo();
    EXPECT_FALSE(player.HasSound());
    EXPECT_FALSE(HeldOpen(clip));
    return;
  }
  if (!QFileInfo::exists(QStringLiteral("/usr/bin/pulseaudio"))) GTEST_SKIP() << "no PulseAudio here";
  TempDir runtime;
  QProcess server;
  QProcessEnvironment serverEnv = QProcessEnvironment::systemEnvironment();
  serverEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.Path());
  serverEnv.insert(QStringLiteral("HOME"), runtime.Path());
  server.setProcessEnvironment(serverEnv);
  server.setStandardOutputFile(runtime.Path() + QStringLiteral("server.log"));
  server.setStandardErrorFile(runtime.Path() + QStringLiteral("server.log"), QIODevice::Append);
  server.start(QStringLiteral("/usr/bin/pulseaudio"),
               {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
                QStringLiteral("--load=module-null-sink sink_name=test_null"),
                QStringLiteral("--load=module-native-protocol-unix")});
  ASSERT_TRUE(server.waitForStarted());
  const QString socket = runtime.Path() + QStringLiteral("pulse/native");
  for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i) QTest::qWait(50);
  if (!QFileInfo::exists(socket)) {
    server.kill();
    server.waitForFinished();
    GTEST_SKIP() << "the sound server did not start: " << ReadAll(runtime.Path() + QStringLiteral("server.log")).toStdString();
  }

  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("BRIVO_SOUND_CHILD"), QStringLiteral("1"));
  env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=MiniPlayerSound.*")});
  const bool finished = child.waitForFinished(60000);
  const QString output = QString::fromLocal8Bit(child.readAll());
  server.kill();
  server.waitForFinished();
  ASSERT_TRUE(finished);
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test")) << output.toStdString();
}
