// The preview window with its embedded browser over a real skin, the real player runtime and a
// real sample video: the player page loads, the movie asks for the video, and a picture of the
// video appears in the window.

#include "TestSupport.h"
#include "WindowDriver.h"
#include "core/Helpers.h"
#include "model/Project.h"
#include "model/Templates.h"
#include "model/VideoList.h"
#include "publish/Preview.h"
#include "ui/PreviewWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <QTest>

using namespace brivo;
using namespace brivo::test;

// The browser needs its settings before the application object exists.
static const bool g_webPrepared = (ui::PrepareWebPreview(), true);

namespace {

// What changed between a picture and the one before it: the share of changed pixels and how
// many coarse colours (two bits a channel) the changed pixels hold. A spinner or a caption that
// comes and goes changes few pixels in greys; the colour bars of the sample change many in
// many colours.
struct PictureChange {
  double share = 0;
  int colours = 0;
};
PictureChange Change(const QImage& before, const QImage& after) {
  const QImage a = before.convertToFormat(QImage::Format_RGB32);
  const QImage b = after.convertToFormat(QImage::Format_RGB32);
  if (a.size() != b.size()) return {};
  qint64 changed = 0, sampled = 0;
  QSet<int> colours;
  for (int y = 0; y < b.height(); y += 2)
    for (int x = 0; x < b.width(); x += 2, ++sampled) {
      const QRgb p = b.pixel(x, y);
      if (p == a.pixel(x, y)) continue;
      ++changed;
      colours.insert((qRed(p) >> 6) << 4 | (qGreen(p) >> 6) << 2 | (qBlue(p) >> 6));
    }
  return {sampled ? double(changed) / double(sampled) : 0.0, int(colours.size())};
}

bool Served(const TPreviewServer& server, const QByteArray& ending) {
  for (const auto& served : server.Served())
    if (served.Status == 200 && served.Target.split('?').first().endsWith(ending)) return true;
  return false;
}

}  // namespace

TEST(PreviewWindow, ProjectPreviewPlaysTheFirstVideo) {
  ASSERT_TRUE(g_webPrepared);
  if (!ui::HasEmbeddedBrowser()) GTEST_SKIP() << "built without Qt WebEngine";
  const QString build = BuildProgramFolder();
  if (!QFileInfo::exists(build + QStringLiteral("Files/Publish/ruffle/ruffle.js")))
    GTEST_SKIP() << "no player runtime in " << build.toStdString() << "Files/Publish/ruffle/";
  if (!QFileInfo::exists(build + QStringLiteral("Templates/ZEMBRA001/videoplayer.swf")))
    GTEST_SKIP() << "no compiled skin in " << build.toStdString() << "Templates/";

  TestFolders folders(true);
  const AppFolders& f = folders.Get();
  // A project of the first skin holding the first sample video.
  CopyFolder(f.TemplatesFolder + QStringLiteral("ZEMBRA001/"), f.WorkingFolder);
  TvpProject project;
  project.LoadFromFile(f.WorkingFolder + QStringLiteral("videoplayer.xml"));
  project.Player.Settings.Text.Title = QStringLiteral("Preview Test");
  project.Player.Settings.Play.IsAutoPlay = true;
  TvpVideoArchive common;
  common.LoadFromFile(f.CommonFilesFolder + QStringLiteral("CommonVideos.xml"));
  ASSERT_GT(common.Videos.Count(), 0);
  TvpVideoItem* sample = common.Videos.Items(0);
  const QString name = QFileInfo(sample->Url).fileName();
  QDir().mkpath(f.WorkingVideoFolder);
  ASSERT_TRUE(QFile::copy(f.CommonFilesFolder + sample->Url, f.WorkingVideoFolder + name));
  TvpVideoItem* item = project.Videos.FindOrAdd(1);
  item->Assign(sample);
  item->Id = 1;
  item->Url = QStringLiteral("Video/") + name;
  item->Thumbs.clear();

  const std::optional<TPreviewPage> page = BuildProjectPreview(project);
  ASSERT_TRUE(page.has_value());
  {
    ui::TfrmPreview window(*page);
    EXPECT_EQ(window.windowTitle(), u"Preview Project");
    EXPECT_GE(window.width(), page->ClientWidth);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.PageLoaded(); }, 30000)) << "the page did not load";
    EXPECT_TRUE(window.PageUrl().toString().startsWith(QStringLiteral("http://127.0.0.1:")));
    // The runtime came from the installation; the movie read its settings and asked for the video.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Served(window.Server(), ".flv"); }, 60000))
        << "the player never asked for the video";
    EXPECT_TRUE(Served(window.Server(), "zembra/ruffle/ruffle.js"));
    EXPECT_TRUE(Served(window.Server(), ".wasm"));
    EXPECT_TRUE(Served(window.Server(), "zembra/videoplayer.swf"));
    EXPECT_TRUE(Served(window.Server(), "zembra/videoplayer.xml"));
    EXPECT_FALSE(QFileInfo::exists(f.WorkingFolder + QStringLiteral("ruffle")));

    // The first picture of the video against the page as it stood when the video was asked
    // for (the player's blank screen).
    const QImage blank = window.Browser()->grab().toImage();
    QImage shot;
    PictureChange change;
    const bool appeared = QTest::qWaitFor([&] {
      shot = window.Browser()->grab().toImage();
      change = Change(blank, shot);
      return change.share > 0.04 && change.colours >= 6;
    }, 60000);
    const QString saved = QDir::tempPath() + QStringLiteral("/brivo-preview-window.png");
    shot.save(saved);
    EXPECT_TRUE(appeared) << "no video picture (changed " << change.share << ", colours " << change.colours
                          << "); last picture in " << saved.toStdString();
  }
  RemoveProjectPreview();
  EXPECT_FALSE(QFileInfo::exists(f.PreviewPlayerFolder + QStringLiteral("zembra.htm")));
}

// The single-video preview: the small player movie gets the video through the window's server
// (a page served over http may not load file:// addresses) and shows its first picture.
TEST(PreviewWindow, VideoItemPreviewPlaysTheVideo) {
  if (!ui::HasEmbeddedBrowser()) GTEST_SKIP() << "built without Qt WebEngine";
  const QString build = BuildProgramFolder();
  if (!QFileInfo::exists(build + QStringLiteral("Files/Publish/ruffle/ruffle.js")) ||
      !QFileInfo::exists(build + QStringLiteral("Files/MiniPlayer.swf")))
    GTEST_SKIP() << "no player runtime or MiniPlayer.swf in " << build.toStdString() << "Files/";
  TestFolders folders(true);
  const AppFolders& f = folders.Get();
  TempDir videos;
  const QString video = videos.Path() + QStringLiteral("My Videos/first clip.flv");
  QDir().mkpath(QFileInfo(video).absolutePath());
  ASSERT_TRUE(QFile::copy(f.CommonFilesFolder + QStringLiteral("sample2.flv"), video));

  bool served = false, appeared = false;
  QString information;
  WhenShown<ui::TfrmPreview>([&](ui::TfrmPreview* window) {
    information = window->findChild<QLabel*>(QStringLiteral("lblInformation"))->text();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->PageLoaded(); }, 30000));
    served = QTest::qWaitFor([&] { return Served(window->Server(), "first%20clip.flv"); }, 60000);
    const QImage blank = window->Browser()->grab().toImage();
    appeared = QTest::qWaitFor([&] {
      const PictureChange change = Change(blank, window->Browser()->grab().toImage());
      return change.share > 0.04 && change.colours >= 6;
    }, 60000);
    window->accept();
  }, 60000);
  ui::PreviewVideoItem(video, QStringLiteral("First clip"), 320, 240, nullptr);
  EXPECT_EQ(information, u"320x240");
  EXPECT_TRUE(served) << "the movie never asked the server for the video";
  EXPECT_TRUE(appeared) << "no picture of the video";
  EXPECT_FALSE(QFileInfo::exists(f.PreviewVideoFolder));
}
