/*
 * Translates user-visible text through a table that maps "section.key" to a value read from a
 * language file. ReadLanguageLines drops blank and comment lines. SetTable builds the lower-cased
 * table, and HeaderValue picks out the language's name lines. Lookup answers GetMessage and
 * GetString from the table and falls back to the English text, noting each miss while a table is
 * loaded. UseLanguage vets a code from the settings before it becomes a file name.
 */
#include "app/Localization.h"

#include "app/AppFolders.h"
#include "app/Languages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace brivo {

TdsLocalization& Localization() {
  static TdsLocalization instance;
  return instance;
}

QString TdsLocalization::Lookup(const QString& section, const QString& key,
                                const QString& english) const {
  // With no table loaded the English text answers and no miss is recorded, so MissedKeys stays
  // empty in English.
  if (m_table.isEmpty()) return english;
  // Lookup ignores case: "Messages.SaveFailed" and "messages.savefailed" find the same entry.
  // Missed keys keep the caller's case.
  auto it = m_table.constFind((section + u'.' + key).toLower());
  if (it != m_table.constEnd()) return it.value();
  m_missed.insert(section + u'.' + key);
  return english;
}

QStringList TdsLocalization::MissedKeys() const {
  QStringList keys(m_missed.begin(), m_missed.end());
  keys.sort();
  return keys;
}

namespace {
QString Unescape(const QString& value) {
  if (!value.contains(u'\\')) return value;
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    // A backslash that ends the value is kept as a plain character.
    if (c != u'\\' || i + 1 == value.size()) {
      out += c;
      continue;
    }
    const QChar next = value[++i];
    // "Line\nTwo" becomes two lines; "\q" is no escape and stays "\q".
    if (next == u'n') out += u'\n';
    else if (next == u'r') out += u'\r';
    else if (next == u't') out += u'\t';
    else if (next == u'\\') out += u'\\';
    else out += QString(c) + next;  // not an escape: kept as written
  }
  return out;
}
}  // namespace

QString TdsLocalization::GetMessage(const QString& key, const QString& english) const {
  return Lookup(QStringLiteral("Messages"), key, english);
}

QString TdsLocalization::GetString(const QString& key, const QString& english) const {
  return Lookup(QStringLiteral("Strings"), key, english);
}

void TdsLocalization::SetTable(const QStringList& lines) {
  m_table.clear();
  m_missed.clear();
  for (const QString& line : lines) {
    const qsizetype eq = line.indexOf(u'=');
    // Skips lines without "=" and lines whose "=" comes first, since their name would be empty.
    // Header lines enter the table too, as "language.name".
    if (eq <= 0) continue;
    const QString name = line.left(eq).trimmed().toLower();
    // Only the name is trimmed; spaces around the value are kept.
    if (!m_table.contains(name)) m_table.insert(name, Unescape(line.mid(eq + 1)));
  }
}

namespace {
QStringList ReadLanguageLines(const QString& path, bool* ok) {
  QFile file(path);
  *ok = file.open(QIODevice::ReadOnly);
  QStringList lines;
  if (!*ok) return lines;
  QString text = QString::fromUtf8(file.readAll());
  // A UTF-8 byte order mark at the start would otherwise become part of the first name.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  for (QString line : text.split(u'\n')) {
    // Splitting on "\n" and chopping "\r" reads both LF and CRLF files.
    if (line.endsWith(u'\r')) line.chop(1);
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#')) continue;
    lines << line;
  }
  return lines;
}

QString HeaderValue(const QStringList& lines, const QString& name) {
  const QString prefix = name.toLower() + u'=';
  for (const QString& line : lines)
    if (line.trimmed().toLower().startsWith(prefix)) return line.mid(line.indexOf(u'=') + 1).trimmed();
  return {};
}
}  // namespace

bool TdsLocalization::LoadLanguageFile(const QString& path) {
  bool ok = false;
  const QStringList lines = ReadLanguageLines(path, &ok);
  // On a read failure it returns before SetTable, so the previous table and language stay in use.
  if (!ok) return false;
  SetTable(lines);
  m_current = {HeaderValue(lines, QStringLiteral("Language.Name")),
               HeaderValue(lines, QStringLiteral("Language.Native")),
               QFileInfo(path).completeBaseName(), path};
  return true;
}

bool TdsLocalization::UseLanguage(const QString& languagesFolder, const QString& code) {
  // The code comes from the user's settings file: only a plain name may become a file name.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_-]{0,31}$"));
  if (!code.isEmpty() && plain.match(code).hasMatch() &&
      LoadLanguageFile(WithSlash(languagesFolder) + code + QStringLiteral(".lng")))
    return true;
  // Any failure falls back to English; only an empty code counts as success.
  SetTable({});
  m_current = {};
  return code.isEmpty();
}

QList<TLanguageInfo> TdsLocalization::ListLanguages(const QString& languagesFolder) {
  QList<TLanguageInfo> result;
  const QFileInfoList files =
      QDir(languagesFolder).entryInfoList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
  for (const QFileInfo& info : files) {
    bool ok = false;
    const QStringList lines = ReadLanguageLines(info.absoluteFilePath(), &ok);
    if (!ok) continue;
    TLanguageInfo language{HeaderValue(lines, QStringLiteral("Language.Name")),
                           HeaderValue(lines, QStringLiteral("Language.Native")),
                           info.completeBaseName(), info.absoluteFilePath()};
    // A file without a Language.Name header is listed under its code.
    if (language.Name.isEmpty()) language.Name = language.Code;
    result << language;
  }
  return result;
}

QString LanguagesFolder() { return Folders().FilesFolder + QStringLiteral("Languages/"); }

QString LanguageCaption(const TLanguageInfo& language) {
  // With no native name, or the same one, only Name is shown.
  if (language.Native.isEmpty() || language.Native == language.Name) return language.Name;
  return language.Native + QStringLiteral(" (") + language.Name + u')';
}

}  // namespace brivo
