/*
 * Scans the format once, copying characters and replacing each %s or %d with the next value in
 * order. QStringList::value gives empty text for missing values, and a lone trailing "%" is kept.
 */
#include "model/TextFormat.h"

namespace brivo {

QString FormatText(const QString& format, const QStringList& values) {
  QString out;
  out.reserve(format.size() + 32);
  qsizetype next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c == u'%' && i + 1 < format.size()) {
      const QChar kind = format[i + 1];
      if (kind == u'%') {
        out += u'%';
        ++i;
        continue;
      }
      if (kind == u's' || kind == u'd') {
        out += values.value(next++);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace brivo
