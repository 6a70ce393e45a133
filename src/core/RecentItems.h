#pragma once

#include <QList>
#include <QSettings>
#include <QString>

namespace brivo {

struct TRecentText {
  QString Title;
};

// Recently used projects, most recent first, unique by path regardless of letter case.
// Menus and combo boxes are filled by the faces from Path/Title/MenuCaption.
class TRecentItems {
 public:
  struct Entry {
    QString Path;
    TRecentText Text;
  };

  int Maximum = 5;
  int ImageIndex = -1;

  void Add(const QString& path, const QString& title);
  QString Path(int index) const { return m_entries.value(index).Path; }
  QString Title(int index) const { return m_entries.value(index).Text.Title; }
  int Count() const { return int(m_entries.size()); }
  void Clear() { m_entries.clear(); }
  // "title (path)": the caption of a menu item built from entry index.
  QString MenuCaption(int index) const;

  void LoadFromRegistry(QSettings& root, const QString& key);
  void SaveToRegistry(QSettings& root, const QString& key) const;

 private:
  QList<Entry> m_entries;
};

}  // namespace brivo
