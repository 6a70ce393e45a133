#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace brivo {

struct TLanguageInfo {
  QString Name;     // shown in the Language menu
  QString Native;   // the language's own name
  QString Code;     // e.g. "de"
  QString FileName; // full path of the language file
};

// Every text the user sees is fetched here by key together with its English text; the English
// text answers whenever no translation is loaded.
//
// Language files: UTF-8 text files named <code>.lng in the installation's Files/Languages/
// folder. Each line is "Section.key=value" (Section is Messages or Strings; the value is all
// after the first "=", where \n, \r, \t and \\ stand for a line break, a carriage return, a
// tab and a backslash); blank lines and lines starting with ";" or "#" are ignored; the
// optional header lines "Language.Name=" and "Language.Native=" name the language.
class TdsLocalization {
 public:
  QString GetMessage(const QString& key, const QString& english) const;
  QString GetString(const QString& key, const QString& english) const;

  // Replaces the table with "name=value" lines.
  void SetTable(const QStringList& lines);
  // Loads a language file; false (table unchanged) when it cannot be read.
  bool LoadLanguageFile(const QString& path);
  // Loads <languagesFolder>/<code>.lng, or goes back to English for an empty code; false (and
  // English) when the code names no readable file of that folder.
  bool UseLanguage(const QString& languagesFolder, const QString& code);
  // The language files found in a folder, by code.
  static QList<TLanguageInfo> ListLanguages(const QString& languagesFolder);

  const TLanguageInfo& CurrentLanguage() const { return m_current; }
  // "Section.key" of every look-up that a loaded translation could not answer.
  QStringList MissedKeys() const;

 private:
  QString Lookup(const QString& section, const QString& key, const QString& english) const;
  QHash<QString, QString> m_table;  // lower-cased "section.key" -> value; first line wins
  TLanguageInfo m_current;
  mutable QSet<QString> m_missed;
};

// The program-wide object, created before anything that shows text.
TdsLocalization& Localization();

// Shorthands used all over the program.
inline QString Msg(const QString& key, const QString& english) {
  return Localization().GetMessage(key, english);
}
inline QString Str(const QString& key, const QString& english) {
  return Localization().GetString(key, english);
}

}  // namespace brivo
