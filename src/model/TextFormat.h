#pragma once

#include <QString>
#include <QStringList>

namespace brivo {

// Fills the "%s" and "%d" placeholders of a (possibly translated) text in order and turns
// "%%" into "%". Unlike printf, a translation with too many or wrong placeholders can only
// give a wrong text, never read past the arguments.
QString FormatText(const QString& format, const QStringList& values);

}  // namespace brivo
