/*
 * Builds the path of a guide page under the program's files folder and opens it with the desktop's
 * default handler, reporting failures as localized Errors naming the file.
 */
#include "core/UserGuide.h"

#include "app/AppFolders.h"
#include "app/Localization.h"
#include "core/Error.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace brivo {

QString UserGuidePath(const QString& page) { return Folders().FilesFolder + QStringLiteral("Help/guide/") + page; }

void OpenUserGuide(const QString& page) {
  const QString path = UserGuidePath(page);
  // Checked before opening, so a guide that is not installed gets its own message instead of the
  // one for a file no program opens.
  if (!QFileInfo(path).isFile())
    throw Error(Msg(QStringLiteral("msgUserGuideMissing"),
                    QStringLiteral("The user guide is not installed: \"%s\" does not exist."))
                    .replace(QStringLiteral("%s"), path));
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
    throw Error(Msg(QStringLiteral("msgNoProgramOpens"), QStringLiteral("No program is set up to open \"%s\"."))
                    .replace(QStringLiteral("%s"), path));
}

}  // namespace brivo
