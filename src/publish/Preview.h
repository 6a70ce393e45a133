#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace brivo {

class TvpProject;

// What the preview window shows: the page, its captions and the window's size. The page
// loads the player runtime from RuntimeUrlPath (relative to the page's folder); the window
// serves that path from RuntimeFolder (the runtime does not start from file:// pages), so the
// 29 MB runtime never lands in a scratch or working folder.
struct TPreviewPage {
  QString PagePath;
  QString Caption;       // "Preview Video Item" / "Preview Project"
  QString Title;
  QString Information;   // "320x240" / "100% x 100%"
  int ClientWidth = 0;   // the window's client width
  int ClientHeightWithoutBars = 0;  // the window adds the heights of its top and bottom bars
  QString RuntimeUrlPath;  // "ruffle/" or "zembra/ruffle/"
  QString RuntimeFolder;   // the installation's runtime, ending with "/"
};

// The single-video preview's movie path: MiniPlayer.swf with the video, width and height as
// variables; the path is percent-encoded (keeping "/"), so "&", "#", "%" or quotes in a
// file name neither cut the variables short nor break the page.
QString MiniPlayerMoviePath(const QString& videoPath, int width, int height);
// VideoItem.htm with the filled FlashObject.htm (no folder) in place of %FLASH_OBJECT%.
QString FillVideoItemPage(const QString& flashTemplate, const QString& pageTemplate,
                          const QString& videoPath, int width, int height);

// Writes PreviewVideoFolder + MiniPlayer.swf and VideoItem.htm; nothing (and no message) when
// the movie or a template is missing or the folder cannot be made. Throws Error when a
// template cannot be read or the page cannot be written.
std::optional<TPreviewPage> BuildVideoItemPreview(const QString& videoPath, const QString& title,
                                                  int width, int height);
// Empties and removes PreviewVideoFolder: after every single-video preview, failures included.
void RemoveVideoItemPreview();

// The project preview over plain values: saves videoplayer.xml into the working folder, builds
// PreviewPlayerFolder + zembra.htm; windowWidth/windowHeight are the pixel sizes (the
// template's natural size for a dimension in percent). Nothing when the page was not built.
std::optional<TPreviewPage> BuildProjectPreview(const QString& title, const QString& widthText,
                                                const QString& heightText, int windowWidth,
                                                int windowHeight,
                                                const std::function<void(const QString&)>& saveSettings);
std::optional<TPreviewPage> BuildProjectPreview(const TvpProject& project);
// Deletes PreviewPlayerFolder + zembra.htm and WorkingFolder + AC_RunActiveContent.js.
void RemoveProjectPreview();

// Removes the preview's scratch files when it goes out of scope.
class PreviewScratch {
 public:
  enum Kind { VideoItem, Project };
  explicit PreviewScratch(Kind kind) : m_kind(kind) {}
  ~PreviewScratch() { m_kind == VideoItem ? RemoveVideoItemPreview() : RemoveProjectPreview(); }
  PreviewScratch(const PreviewScratch&) = delete;
  PreviewScratch& operator=(const PreviewScratch&) = delete;

 private:
  Kind m_kind;
};

}  // namespace brivo
