#pragma once

#include <QString>

namespace brivo {

inline const QString ProductTitle = QStringLiteral("Brivo Flash Video Player");
inline const QString ProductVersion = QStringLiteral("4.00");
inline const QString InstanceMutexName =
    QStringLiteral("zembra{F3F923E7-F42D-4D05-8B43-119B15411C98}");
inline const QString ProjectFileExtension = QStringLiteral(".vpz");

// Title, two blanks, version: the caption of the application window.
inline QString ApplicationCaption() { return ProductTitle + QStringLiteral("  ") + ProductVersion; }

}  // namespace brivo
