/*
 * Turns the installation's two HTML templates into the player page. FillFlashObject fills the
 * player object template, FillPlayerPage puts the title, the two markers and that object into the
 * page template, and BuildPlayerPage reads both templates, runs the two fills in that order and
 * writes the result. The project overload only reads the title and the size text and forwards
 * them. Every substitution goes through ReplacePagePlaceholder.
 */
#include "publish/PlayerPage.h"

#include "app/AppFolders.h"
#include "core/Helpers.h"
#include "model/Project.h"
#include "publish/PageText.h"

#include <QDir>
#include <QFileInfo>

namespace brivo {

QString FillFlashObject(const QString& flashTemplate, const QString& width,
                        const QString& height, const QString& folder, const QString& swfPath) {
  QString text = ReplacePagePlaceholder(flashTemplate, QStringLiteral("%SWF_WIDTH%"), width);
  text = ReplacePagePlaceholder(text, QStringLiteral("%SWF_HEIGHT%"), height);
  text = ReplacePagePlaceholder(text, QStringLiteral("%FOLDER%"), folder);
  return ReplacePagePlaceholder(text, QStringLiteral("%SWF_PATH%"), swfPath);
}

QString FillPlayerPage(const QString& pageTemplate, const QString& title,
                       const QString& flashObject) {
  QString text = ReplacePagePlaceholder(pageTemplate, QStringLiteral("%TITLE%"), title.toHtmlEscaped());
  text = ReplacePagePlaceholder(text, QStringLiteral("%START_COMMENT%"), StartMarker);
  text = ReplacePagePlaceholder(text, QStringLiteral("%END_COMMENT%"), EndMarker);
  // Inserted last, so placeholder text that happens to sit inside the filled object is left as
  // written.
  return ReplacePagePlaceholder(text, QStringLiteral("%FLASH_OBJECT%"), flashObject);
}

bool BuildPlayerPage(const QString& folder, const QString& title, const QString& width,
                     const QString& height) {
  const QString templates = Folders().PublishFilesFolder;
  const QString pageTemplate = templates + PlayerPageTemplateName;
  const QString flashTemplate = templates + FlashObjectTemplateName;
  // Both templates are checked before mkpath, so a missing template leaves no new folder behind.
  if (!QFileInfo(pageTemplate).isFile() || !QFileInfo(flashTemplate).isFile()) return false;
  // The trailing slash lets the page name below be appended directly.
  const QString target = WithSlash(folder);
  if (!QDir().mkpath(target)) return false;
  // The folder and movie placeholders get paths relative to the page, pointing into its player
  // folder.
  const QString flashObject = FillFlashObject(ReadTemplateText(flashTemplate), width, height,
                                              PlayerFolderName, PlayerMovieReference);
  const QString page = FillPlayerPage(ReadTemplateText(pageTemplate), title, flashObject);
  // Through a temporary file, so a full disk raises with its reason instead of leaving half a page.
  WriteFileAtomically(target + GeneratedPageName, QByteArray("\xEF\xBB\xBF") + page.toUtf8());
  return true;
}

bool BuildPlayerPage(const TvpProject& project, const QString& folder) {
  const TvpSize& size = project.Player.Settings.Size;
  return BuildPlayerPage(folder, project.Title(), size.Width.SizeText(), size.Height.SizeText());
}

}  // namespace brivo
