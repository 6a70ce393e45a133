/*
 * Keeps recently used projects in order of use and stores them under a settings key as Count,
 * ItemN and ItemN.Text values.
 */
#include "core/RecentItems.h"

#include "core/Helpers.h"
#include "core/Preferences.h"

namespace brivo {

void TRecentItems::Add(const QString& path, const QString& title) {
  for (qsizetype i = 0; i < m_entries.size(); ++i) {
    if (SamePath(m_entries[i].Path, path)) {
      m_entries.removeAt(i);
      break;
    }
  }
  // An entry with the same path, as SamePath judges it, is moved to the front with the new title;
  // the list is then cut to Maximum, a negative Maximum counting as zero.
  m_entries.prepend({path, {title}});
  while (m_entries.size() > std::max(Maximum, 0)) m_entries.removeLast();
}

QString TRecentItems::MenuCaption(int index) const {
  return QStringLiteral("%1 (%2)").arg(Title(index), Path(index));
}

void TRecentItems::LoadFromRegistry(QSettings& root, const QString& key) {
  Clear();
  root.beginGroup(key);
  const int n = ReadInt(root.value(QStringLiteral("Count")), 0);
  // Indices without an ItemN value are skipped, so a gap does not end the loading; no more than
  // Maximum entries are taken.
  for (int i = 0; i < n && m_entries.size() < Maximum; ++i) {
    const QString item = QStringLiteral("Item%1").arg(i);
    if (!root.contains(item)) continue;
    m_entries.append({root.value(item).toString(),
                      {root.value(item + QStringLiteral(".Text")).toString()}});
  }
  root.endGroup();
}

void TRecentItems::SaveToRegistry(QSettings& root, const QString& key) const {
  // Removing the key first drops ItemN values beyond the new Count.
  root.remove(key);
  root.beginGroup(key);
  root.setValue(QStringLiteral("Count"), Count());
  for (int i = 0; i < Count(); ++i) {
    const QString item = QStringLiteral("Item%1").arg(i);
    root.setValue(item, m_entries[i].Path);
    root.setValue(item + QStringLiteral(".Text"), m_entries[i].Text.Title);
  }
  root.endGroup();
  root.sync();
}

}  // namespace brivo
