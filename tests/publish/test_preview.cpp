/*
 * Checks the preview builders: the encoded movie URL for a single video, and the pages written for
 * one video item and for a whole project, each with the window values returned in a TPreviewPage.
 * A PreviewScratch of the matching kind is alive while a preview is built and inspected. After its
 * scope ends, the preview files are expected to be gone, while the returned values stay usable.
 * Each case first places the movie, script or template files the builder copies, because a missing
 * one makes the builder return no page.
 */
#include "model/Project.h"
#include "publish/PageText.h"
#include "publish/Preview.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace brivo;
using namespace brivo::test;

// Only characters that would break the query or the HTML attribute are percent-encoded: & to %26,
// space to %20, quote to %22, # to %23 and % to %25. Slashes, dots and underscores pass unchanged,
// and the width and height follow as plain numbers.
TEST(Preview, MoviePathEncodesOnlyWhatWouldBreakIt) {
  EXPECT_EQ(MiniPlayerMoviePath(QStringLiteral("/home/ann/Videos/clip_1.flv"), 320, 240),
            u"MiniPlayer.swf?videopath=/home/ann/Videos/clip_1.flv&width=320&height=240");
  EXPECT_EQ(MiniPlayerMoviePath(QStringLiteral("/v/a&b \"c\"#%.flv"), 1, 2),
            u"MiniPlayer.swf?videopath=/v/a%26b%20%22c%22%23%25.flv&width=1&height=2");
}

TEST(Preview, VideoItemPageAndWindowValues) {
  TestFolders folders(true);
  const AppFolders& f = folders.Get();
  {
    // The builder copies this movie into the preview folder, so it must exist before the build.
    QFile movie(f.FilesFolder + QStringLiteral("MiniPlayer.swf"));
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.write("FWS mini");
  }
  const QString video = f.UserDataFolder + QStringLiteral("clip.flv");
  std::optional<TPreviewPage> page;
  {
    PreviewScratch scratch(PreviewScratch::VideoItem);
    page = BuildVideoItemPreview(video, QStringLiteral("My clip"), 320, 240);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->PagePath, f.PreviewVideoFolder + QStringLiteral("VideoItem.htm"));
    EXPECT_EQ(ReadAll(f.PreviewVideoFolder + QStringLiteral("MiniPlayer.swf")), "FWS mini");
    const QByteArray bytes = ReadAll(page->PagePath);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    // The video path here has no characters that need encoding, so .arg can insert it raw.
    EXPECT_TRUE(text.contains(QStringLiteral("data=\"MiniPlayer.swf?videopath=%1&width=320&height=240\"").arg(video)));
    EXPECT_TRUE(text.contains(QStringLiteral("data-width=\"320\" data-height=\"240\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("<param name=\"base\" value=\"/\">")));  // %FOLDER% is empty
    EXPECT_FALSE(text.contains(QStringLiteral("%FLASH_OBJECT%"), Qt::CaseInsensitive));
  }
  // These values are read after the scratch scope ended, which shows the returned page does not
  // depend on the files still existing.
  EXPECT_EQ(page->Caption, u"Preview Video Item");
  EXPECT_EQ(page->Title, u"My clip");
  EXPECT_EQ(page->Information, u"320x240");
  // The client size is the movie size plus 16 in each direction: 320 + 16 = 336 and 240 + 16 =
  // 256.
  EXPECT_EQ(page->ClientWidth, 336);
  EXPECT_EQ(page->ClientHeightWithoutBars, 256);
  EXPECT_EQ(page->RuntimeUrlPath, u"ruffle/");
  EXPECT_EQ(page->RuntimeFolder, f.PublishFilesFolder + QStringLiteral("ruffle/"));
  // Leaving the PreviewScratch scope removed the whole video preview folder.
  EXPECT_FALSE(QFileInfo::exists(f.PreviewVideoFolder));
}

// A missing MiniPlayer.swf and then a missing VideoItem.htm template each make the build return
// nothing. The following RemoveVideoItemPreview must leave no preview folder behind.
TEST(Preview, VideoItemDoesNotOpenWithoutItsMovieOrTemplates) {
  TestFolders folders(true);
  const AppFolders& f = folders.Get();
  QFile::remove(f.FilesFolder + QStringLiteral("MiniPlayer.swf"));
  EXPECT_FALSE(BuildVideoItemPreview(QStringLiteral("/v.flv"), {}, 1, 1).has_value());
  RemoveVideoItemPreview();
  EXPECT_FALSE(QFileInfo::exists(f.PreviewVideoFolder));
  // An empty movie file is enough to pass the movie check, so the second failure comes from the
  // template alone.
  QFile movie(f.FilesFolder + QStringLiteral("MiniPlayer.swf"));
  ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
  movie.close();
  QFile::remove(f.PublishFilesFolder + QStringLiteral("VideoItem.htm"));
  EXPECT_FALSE(BuildVideoItemPreview(QStringLiteral("/v.flv"), {}, 1, 1).has_value());
  RemoveVideoItemPreview();
  EXPECT_FALSE(QFileInfo::exists(f.PreviewVideoFolder));
}

// PlayerWidth and PlayerHeight set the window size, while the page size still comes from
// Settings.Size, which defaults to 100% each way. The client size adds 41 horizontally and 34
// vertically: 480 + 41 and 360 + 34.
TEST(Preview, ProjectPreviewSizesPercentFromTheSkin) {
  TestFolders folders(true);
  const AppFolders& f = folders.Get();
  QDir().mkpath(f.WorkingFolder);
  // The scratch scope must remove this script from the working folder along with the preview page.
  QFile script(f.WorkingFolder + QStringLiteral("AC_RunActiveContent.js"));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.close();
  TvpProject project;
  project.Player.Settings.Text.Title = QStringLiteral("Whole player");
  project.Player.Information.PlayerWidth = 480;
  project.Player.Information.PlayerHeight = 360;  // size stays 100% x 100%
  std::optional<TPreviewPage> page;
  {
    PreviewScratch scratch(PreviewScratch::Project);
    page = BuildProjectPreview(project);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->PagePath, f.PreviewPlayerFolder + QStringLiteral("zembra.htm"));
    EXPECT_TRUE(ReadAll(page->PagePath).contains("data-width=\"100%\" data-height=\"100%\""));
    // Building the project preview writes the project settings, the title included, to
    // videoplayer.xml in the working folder.
    EXPECT_TRUE(ReadAll(f.WorkingFolder + QStringLiteral("videoplayer.xml")).contains("Whole player"));
  }
  EXPECT_EQ(page->Caption, u"Preview Project");
  EXPECT_EQ(page->Title, u"Whole player");
  EXPECT_EQ(page->Information, u"100% x 100%");
  EXPECT_EQ(page->ClientWidth, 480 + 41);
  EXPECT_EQ(page->ClientHeightWithoutBars, 360 + 34);
  EXPECT_EQ(page->RuntimeUrlPath, u"zembra/ruffle/");
  EXPECT_FALSE(QFile::exists(f.PreviewPlayerFolder + QStringLiteral("zembra.htm")));
  EXPECT_FALSE(QFile::exists(f.WorkingFolder + QStringLiteral("AC_RunActiveContent.js")));

  // Pixel sizes are used as they are.
  project.Player.Settings.Size.Width.ParseSizeText(QStringLiteral("400"));
  // With pixel sizes the same margins apply: 400 + 41 = 441 and 300 + 34 = 334. The information
  // text switches to "400 x 300".
  project.Player.Settings.Size.Height.ParseSizeText(QStringLiteral("300"));
  PreviewScratch scratch(PreviewScratch::Project);
  page = BuildProjectPreview(project);
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->Information, u"400 x 300");
  EXPECT_EQ(page->ClientWidth, 441);
  EXPECT_EQ(page->ClientHeightWithoutBars, 334);

  // Without the Publish.htm template the project preview is refused, even with a scratch scope
  // open.
  QFile::remove(f.PublishFilesFolder + QStringLiteral("Publish.htm"));
  EXPECT_FALSE(BuildProjectPreview(project).has_value());
}
