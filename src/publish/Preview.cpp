/*
 * Prepares the two pages the preview window shows and removes the files each leaves. The
 * single-video preview copies MiniPlayer.swf into PreviewVideoFolder and writes a VideoItem page
 * whose movie path carries the video, width and height. The project preview saves the settings,
 * reuses BuildPlayerPage into PreviewPlayerFolder and sizes the window from the pixel dimensions.
 * Both return a TPreviewPage whose RuntimeUrlPath is relative to the page and whose RuntimeFolder
 * is the installation's runtime, for the window to serve.
 */
#include "publish/Preview.h"

#include "app/AppFolders.h"
#include "app/Localization.h"
#include "core/Helpers.h"
#include "model/Project.h"
#include "publish/PageText.h"
#include "publish/PlayerPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace brivo {

namespace {

QString PreviewCaption(const QString& kind) {
  return QStringLiteral("%1 %2").arg(QStringLiteral("Preview"), kind);
}

// The installation's runtime, with a trailing slash so a URL path maps onto it by concatenation.
QString RuntimeFolder() { return Folders().PublishFilesFolder + RuntimeFolderName + u'/'; }

}  // namespace

QString MiniPlayerMoviePath(const QString& videoPath, int width, int height) {
  // The third argument lists characters kept as they are; for example "C:/My Clips/a&b.flv"
  // becomes "C:/My%20Clips/a%26b.flv".
  const QString path = QString::fromLatin1(QUrl::toPercentEncoding(videoPath, "/:\\"));
  return QStringLiteral("MiniPlayer.swf?videopath=%1&width=%2&height=%3").arg(path).arg(width).arg(height);
}

QString FillVideoItemPage(const QString& flashTemplate, const QString& pageTemplate,
                          const QString& videoPath, int width, int height) {
  const QString flashObject =
      FillFlashObject(flashTemplate, QString::number(width), QString::number(height), QString(),
                      MiniPlayerMoviePath(videoPath, width, height));
  return ReplacePagePlaceholder(pageTemplate, QStringLiteral("%FLASH_OBJECT%"), flashObject);
}

std::optional<TPreviewPage> BuildVideoItemPreview(const QString& videoPath, const QString& title,
                                                  int width, int height) {
  const AppFolders& f = Folders();
  const QString folder = f.PreviewVideoFolder;
  const QString movie = folder + QStringLiteral("MiniPlayer.swf");
  if (!QDir().mkpath(folder)) return std::nullopt;
  // QFile::copy does not overwrite an existing file, so a stale copy is removed first.
  if (QFileInfo::exists(movie)) QFile::remove(movie);
  if (!QFile::copy(f.FilesFolder + QStringLiteral("MiniPlayer.swf"), movie)) return std::nullopt;
  const QString flashTemplate = f.PublishFilesFolder + FlashObjectTemplateName;
  const QString pageTemplate = f.PublishFilesFolder + VideoItemTemplateName;
  // Checked after the movie is copied; on failure that copy stays until RemoveVideoItemPreview
  // runs.
  if (!QFileInfo(flashTemplate).isFile() || !QFileInfo(pageTemplate).isFile()) return std::nullopt;

  TPreviewPage page;
  page.PagePath = folder + VideoItemTemplateName;
  WriteUtf8TextFile(page.PagePath, FillVideoItemPage(ReadTemplateText(flashTemplate),
                                                     ReadTemplateText(pageTemplate), videoPath,
                                                     width, height));
  page.Caption = PreviewCaption(Str(QStringLiteral("strPreviewVideoFormCaption"), QStringLiteral("Video Item")));
  page.Title = title;
  page.Information = QStringLiteral("%1x%2").arg(width).arg(height);
  // A 16-pixel margin around the movie: a 320x240 video asks for a 336-pixel client width and 256
  // pixels of height before the bars.
  page.ClientWidth = width + 16;
  page.ClientHeightWithoutBars = height + 16;
  // The page sits in the preview folder itself, so the runtime is addressed directly as "ruffle/".
  page.RuntimeUrlPath = RuntimeFolderName + u'/';
  page.RuntimeFolder = RuntimeFolder();
  return page;
}

void RemoveVideoItemPreview() {
  const QString folder = Folders().PreviewVideoFolder;
  if (!QFileInfo(folder).isDir()) return;
  ClearFolder(folder);
  // rmdir only removes an empty folder, hence ClearFolder first.
  QDir().rmdir(folder);
}

std::optional<TPreviewPage> BuildProjectPreview(const QString& title, const QString& widthText,
                                                const QString& heightText, int windowWidth,
                                                int windowHeight,
                                                const std::function<void(const QString&)>& saveSettings) {
  const AppFolders& f = Folders();
  // The settings are written before the page is built; a null callback skips saving.
  if (saveSettings) saveSettings(f.WorkingFolder + QStringLiteral("videoplayer.xml"));
  if (!BuildPlayerPage(f.PreviewPlayerFolder, title, widthText, heightText)) return std::nullopt;
  TPreviewPage page;
  page.PagePath = f.PreviewPlayerFolder + GeneratedPageName;
  // Confirms the page really exists on disk before the window is pointed at it.
  if (!QFileInfo(page.PagePath).isFile()) return std::nullopt;
  page.Caption = PreviewCaption(Str(QStringLiteral("strPreviewPlayerFormCaption"), QStringLiteral("Project")));
  page.Title = title;
  page.Information = QStringLiteral("%1 x %2").arg(widthText, heightText);
  // Fixed margins around the player: 400x300 pixels gives a 441-pixel client width and 334 before
  // bars.
  page.ClientWidth = windowWidth + 41;
  page.ClientHeightWithoutBars = windowHeight + 34;
  // The page lies one level above the player folder, so the runtime is addressed under it, as in
  // the published layout.
  page.RuntimeUrlPath = PlayerFolderName + u'/' + RuntimeFolderName + u'/';
  page.RuntimeFolder = RuntimeFolder();
  return page;
}

std::optional<TPreviewPage> BuildProjectPreview(const TvpProject& project) {
  const TvpSize& size = project.Player.Settings.Size;
  const TvpInformation& info = project.Player.Information;
  // A percent dimension falls back to the player's natural size; a width in percent with
  // PlayerWidth 480 opens a 480-pixel window before margins.
  const auto pixels = [](const TvpWidthHeight& d, int natural) {
    return d.SizeUnit == TvpWidthHeight::Pixels ? d.PixelValue : natural;
  };
  return BuildProjectPreview(project.Title(), size.Width.SizeText(), size.Height.SizeText(),
                             pixels(size.Width, info.PlayerWidth),
                             pixels(size.Height, info.PlayerHeight),
                             [&project](const QString& path) { project.SaveToFile(path); });
}

void RemoveProjectPreview() {
  const AppFolders& f = Folders();
  // Only the generated page and the script go; the rest of PreviewPlayerFolder is the tree that
  // publishing copies.
  QFile::remove(f.PreviewPlayerFolder + GeneratedPageName);
  QFile::remove(f.WorkingFolder + QStringLiteral("AC_RunActiveContent.js"));
}

}  // namespace brivo
