#pragma once

#include <QString>

namespace brivo {

// The user guide installed with the program: HTML pages in FilesFolder + "Help/guide/", the
// window pictures beside them in "Help/screenshots/".
inline const QString GuideContentsPage = QStringLiteral("index.html");
inline const QString GuideTroubleshootingPage = QStringLiteral("troubleshooting.html");

QString UserGuidePath(const QString& page);
// Opens a page of the guide in the default browser; an Error names the file when it is not
// installed or no program opens it.
void OpenUserGuide(const QString& page);

}  // namespace brivo
