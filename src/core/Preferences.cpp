/*
 * Keeps the user's settings in an INI file under the user's config folder. TvpPreferences starts
 * from defaults based on the documents folder. LoadFromRegistry overrides only the keys the file
 * contains, and SaveToRegistry rewrites the whole group. ReadYesNo and ReadInt read values
 * leniently and fall back to a default they are given.
 */
#include "core/Preferences.h"

#include "core/Helpers.h"

#include <QDir>
#include <QStandardPaths>

namespace brivo {

std::unique_ptr<QSettings> OpenUserRegistry() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // The caller owns the returned QSettings.
  return std::make_unique<QSettings>(folder + QStringLiteral("/brivo-vp/registry.ini"),
                                     QSettings::IniFormat);
}

// A number is tried first, so "0" is false and "2" is true. Otherwise yes/true/on and no/false/off
// are matched in any case, ignoring surrounding spaces, so " Yes " is true. Any other text, such
// as "maybe", gives the fallback.
bool ReadYesNo(const QVariant& value, bool fallback) {
  bool isNumber = false;
  const int number = value.toString().trimmed().toInt(&isNumber);
  if (isNumber) return number != 0;
  const QString text = value.toString().trimmed().toLower();
  if (text == u"yes" || text == u"true" || text == u"on") return true;
  if (text == u"no" || text == u"false" || text == u"off") return false;
  return fallback;
}

int ReadInt(const QVariant& value, int fallback) {
  bool ok = false;
  const int number = value.toString().trimmed().toInt(&ok);
  // Text that is not an integer, including empty text, gives the fallback.
  return ok ? number : fallback;
}

TvpPreferences::TvpPreferences() {
  const QString documents = DocumentsFolder();
  // If DocumentsFolder() is empty, these become relative paths such as "My Flash Videos/".
  VideoArchivePath = documents + QStringLiteral("My Flash Videos/");
  DefaultProjectPath = documents;
  DefaultPublishPath = documents;
}

// Missing keys keep the fields' current values. A yes/no value that cannot be read also keeps its
// field, because the field is passed as the fallback.
void TvpPreferences::LoadFromRegistry(QSettings& root, const QString& key) {
  root.beginGroup(key);
  const auto text = [&](const char* name, QString& field) {
    if (root.contains(QLatin1String(name))) field = root.value(QLatin1String(name)).toString();
  };
  const auto yesNo = [&](const char* name, bool& field) {
    if (root.contains(QLatin1String(name))) field = ReadYesNo(root.value(QLatin1String(name)), field);
  };
  text("VideoArchivePath", VideoArchivePath);
  text("DefaultProjectPath", DefaultProjectPath);
  yesNo("UseLastSavedProjectPath", UseLastSavedProjectPath);
  text("DefaultPublishPath", DefaultPublishPath);
  yesNo("UseLastPublishedProjectPath", UseLastPublishedProjectPath);
  yesNo("StoreConvertedVideoInArchive", StoreConvertedVideoInArchive);
  yesNo("AutoCloseConvertionWindow", AutoCloseConvertionWindow);
  yesNo("PromptOverwriteOnPublish", PromptOverwriteOnPublish);
  if (root.contains(QStringLiteral("DefaultConvertionQuality")))
    DefaultConvertionQuality = ReadInt(root.value(QStringLiteral("DefaultConvertionQuality")),
                                       DefaultConvertionQuality);
  root.endGroup();
}

void TvpPreferences::SaveToRegistry(QSettings& root, const QString& key) const {
  // The group is removed first, so keys no longer written do not linger. Booleans are stored as 0
  // or 1, which ReadYesNo reads back as numbers.
  root.remove(key);
  root.beginGroup(key);
  root.setValue(QStringLiteral("VideoArchivePath"), VideoArchivePath);
  root.setValue(QStringLiteral("DefaultProjectPath"), DefaultProjectPath);
  root.setValue(QStringLiteral("UseLastSavedProjectPath"), int(UseLastSavedProjectPath));
  root.setValue(QStringLiteral("DefaultPublishPath"), DefaultPublishPath);
  root.setValue(QStringLiteral("UseLastPublishedProjectPath"), int(UseLastPublishedProjectPath));
  root.setValue(QStringLiteral("StoreConvertedVideoInArchive"), int(StoreConvertedVideoInArchive));
  root.setValue(QStringLiteral("AutoCloseConvertionWindow"), int(AutoCloseConvertionWindow));
  root.setValue(QStringLiteral("PromptOverwriteOnPublish"), int(PromptOverwriteOnPublish));
  root.setValue(QStringLiteral("DefaultConvertionQuality"), DefaultConvertionQuality);
  root.endGroup();
  // sync writes the changes to the file right away.
  root.sync();
}

QString LoadLanguageChoice(QSettings& root) {
  // Gives an empty string when no choice is stored; surrounding spaces are dropped.
  return root.value(LanguageKey + QStringLiteral("/Language")).toString().trimmed();
}

void SaveLanguageChoice(QSettings& root, const QString& code) {
  root.setValue(LanguageKey + QStringLiteral("/Language"), code);
  root.sync();
}

}  // namespace brivo
