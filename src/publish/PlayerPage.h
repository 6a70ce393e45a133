#pragma once

#include <QString>

namespace brivo {

class TvpProject;

// Names shared by the publish run, the embed code and the embed page wizard.
inline const QString PlayerFolderName = QStringLiteral("zembra");
inline const QString PlayerFolderReference = QStringLiteral("zembra/");
inline const QString PlayerMovieReference = QStringLiteral("zembra/videoplayer.swf");
inline const QString StartMarker = QStringLiteral("Start of Brivo Flash Video Player");
inline const QString EndMarker = QStringLiteral("End of Brivo Flash Video Player");
inline const QString EmbedSymbol = QStringLiteral("{brivo_flash_video_player}");
// The generated page before the publish run renames it, and its published name.
inline const QString GeneratedPageName = QStringLiteral("zembra.htm");
inline const QString PlayerPageName = QStringLiteral("videoplayer.htm");
// Installation templates in PublishFilesFolder.
inline const QString PlayerPageTemplateName = QStringLiteral("Publish.htm");
inline const QString FlashObjectTemplateName = QStringLiteral("FlashObject.htm");
inline const QString VideoItemTemplateName = QStringLiteral("VideoItem.htm");
inline const QString EmbedPageTemplateName = QStringLiteral("embed_page.htm");
inline const QString EmbedPageNoScriptTemplateName = QStringLiteral("embed_page_nojs.htm");
// The browser runtime that plays the movies: installed once in PublishFilesFolder, copied
// into every published player folder, never into the project.
inline const QString RuntimeFolderName = QStringLiteral("ruffle");

// FlashObject.htm filled in: width, height, folder and movie path, in that order, each
// replacement over all occurrences without regard to case, CR LF lines.
QString FillFlashObject(const QString& flashTemplate, const QString& width,
                        const QString& height, const QString& folder, const QString& swfPath);
// Publish.htm filled in: the title first (so placeholders inside it are filled too), then the
// two markers, then the player object. The title is HTML-escaped, so a title such as
// "Fish & <Chips>" shows as typed instead of breaking the page.
QString FillPlayerPage(const QString& pageTemplate, const QString& title,
                       const QString& flashObject);

// Writes folder + "zembra.htm" from the installation's two templates as UTF-8 with a byte-order
// mark. False (nothing written) when a template is missing or the folder cannot be created;
// throws Error when a template cannot be read or the page cannot be written.
bool BuildPlayerPage(const QString& folder, const QString& title, const QString& width,
                     const QString& height);
// The same for the project: its title and its player size as text.
bool BuildPlayerPage(const TvpProject& project, const QString& folder);

}  // namespace brivo
