#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace brivo {

// Where the per-user "registry" lives: an ini file in the user's configuration folder
// (~/.config/brivo-vp/registry.ini), holding the same key paths and value names.
std::unique_ptr<QSettings> OpenUserRegistry();
inline const QString PreferencesKey = QStringLiteral("Software/Brivo Flash Video Player/Preferences");
inline const QString RecentKey = QStringLiteral("Software/Brivo Flash Video Player/Recent");
inline const QString LanguageKey = QStringLiteral("Software/Brivo Flash Video Player/Language");

// The language chosen for the window program: a language file's code ("de"), empty for
// English. Kept under a key of its own, so the preferences key keeps its nine values. It takes
// effect at the next start, since windows and new projects fix their texts when made.
QString LoadLanguageChoice(QSettings& root);
void SaveLanguageChoice(QSettings& root, const QString& code);

// Reads a yes/no value leniently: numbers (non-zero is yes), "yes"/"true"/"on", "no"/"false"/"off";
// anything else keeps the fallback.
bool ReadYesNo(const QVariant& value, bool fallback);
// Reads a number leniently; text that is no number keeps the fallback.
int ReadInt(const QVariant& value, int fallback);

class TvpPreferences {
 public:
  TvpPreferences();  // the defaults, from the documents folder at this moment

  QString VideoArchivePath;
  QString DefaultProjectPath;
  bool UseLastSavedProjectPath = false;
  QString DefaultPublishPath;
  bool UseLastPublishedProjectPath = false;
  bool StoreConvertedVideoInArchive = true;
  bool AutoCloseConvertionWindow = false;
  bool PromptOverwriteOnPublish = true;
  int DefaultConvertionQuality = 1;  // 0 Compact, 1 Standard, 2 Best; anything else: none

  // Reads the values that exist; keeps the others.
  void LoadFromRegistry(QSettings& root, const QString& key);
  // Replaces the key's content with all nine values.
  void SaveToRegistry(QSettings& root, const QString& key) const;

  bool operator==(const TvpPreferences&) const = default;
};

}  // namespace brivo
