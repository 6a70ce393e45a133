/*
 * Checks TvpPreferences and TRecentItems against an INI-format QSettings file kept in a temporary
 * folder. The preference tests pin the defaults, which are built from DocumentsFolder at run time.
 * They also check that saving leaves exactly nine keys in the group, removing any others, and that
 * loading keeps defaults for missing keys and reads values of the wrong type leniently. The
 * recent-item tests pin newest-first order, the Maximum cap and case-insensitive path matching.
 * They also cover the Count/ItemN/ItemN.Text layout, including gaps and more items than allowed.
 */
#include "core/Helpers.h"
#include "core/Preferences.h"
#include "core/RecentItems.h"
#include "TestSupport.h"

using namespace brivo;
using namespace brivo::test;

namespace {
// Each test gets its own TempDir, so settings never leak between tests. dir is declared before
// settings, so the folder exists when QSettings takes its path, and settings is destroyed first
// when the struct goes away.
struct Registry {
  TempDir dir;
  QSettings settings{dir.Path() + QStringLiteral("registry.ini"), QSettings::IniFormat};
};
}  // namespace

// Expected paths come from DocumentsFolder() at run time, so the test does not depend on the
// machine it runs on.
TEST(Preferences, DefaultsFollowTheDocumentsFolder) {
  const TvpPreferences p;
  const QString docs = DocumentsFolder();
  // An empty documents folder would make every path comparison below meaningless, so the test
  // stops here.
  ASSERT_FALSE(docs.isEmpty());
  EXPECT_EQ(p.VideoArchivePath, docs + QStringLiteral("My Flash Videos/"));
  EXPECT_EQ(p.DefaultProjectPath, docs);
  EXPECT_EQ(p.DefaultPublishPath, docs);
  EXPECT_FALSE(p.UseLastSavedProjectPath);
  EXPECT_FALSE(p.UseLastPublishedProjectPath);
  EXPECT_TRUE(p.StoreConvertedVideoInArchive);
  EXPECT_FALSE(p.AutoCloseConvertionWindow);
  EXPECT_TRUE(p.PromptOverwriteOnPublish);
  EXPECT_EQ(p.DefaultConvertionQuality, 1);
}

TEST(Preferences, SaveWritesExactlyTheNineValuesAndLoadsThemBack) {
  Registry reg;
  // The stray key is written first so that the exact key list below proves SaveToRegistry removes
  // values it does not write, not only that it adds its own.
  reg.settings.setValue(PreferencesKey + QStringLiteral("/ObsoleteValue"), 5);
  TvpPreferences p;
  p.VideoArchivePath = QStringLiteral("/archive/");
  p.UseLastSavedProjectPath = true;
  p.AutoCloseConvertionWindow = true;
  p.PromptOverwriteOnPublish = false;
  p.DefaultConvertionQuality = 7;
  p.SaveToRegistry(reg.settings, PreferencesKey);
  reg.settings.beginGroup(PreferencesKey);
  QStringList keys = reg.settings.childKeys();
  reg.settings.endGroup();
  // childKeys gives no promised order; sorting makes the comparison independent of it.
  keys.sort();
  EXPECT_EQ(keys, (QStringList{"AutoCloseConvertionWindow", "DefaultConvertionQuality", "DefaultProjectPath",
                               "DefaultPublishPath", "PromptOverwriteOnPublish", "StoreConvertedVideoInArchive",
                               "UseLastPublishedProjectPath", "UseLastSavedProjectPath", "VideoArchivePath"}));
  TvpPreferences back;
  back.LoadFromRegistry(reg.settings, PreferencesKey);
  // The whole struct is compared, so each changed field must survive the round trip, including the
  // flag turned off and quality 7.
  EXPECT_EQ(back, p);
}

TEST(Preferences, MissingKeyKeepsDefaultsAndWrongTypesAreReadLeniently) {
  Registry reg;
  TvpPreferences p;
  // With nothing stored under the key, loading must leave every field as constructed.
  p.LoadFromRegistry(reg.settings, PreferencesKey);
  EXPECT_EQ(p, TvpPreferences());

  reg.settings.beginGroup(PreferencesKey);
  // Each value has a type SaveToRegistry never writes. The expectations below show that "Yes"
  // reads as true and "no" as false, while a word that is neither leaves the field unchanged. A
  // non-numeric quality keeps the earlier value 1.
  reg.settings.setValue(QStringLiteral("UseLastSavedProjectPath"), QStringLiteral("Yes"));
  reg.settings.setValue(QStringLiteral("StoreConvertedVideoInArchive"), QStringLiteral("no"));
  reg.settings.setValue(QStringLiteral("PromptOverwriteOnPublish"), QStringLiteral("banana"));
  reg.settings.setValue(QStringLiteral("AutoCloseConvertionWindow"), 2);
  reg.settings.setValue(QStringLiteral("DefaultConvertionQuality"), QStringLiteral("high"));
  reg.settings.endGroup();
  p.LoadFromRegistry(reg.settings, PreferencesKey);
  EXPECT_TRUE(p.UseLastSavedProjectPath);
  EXPECT_FALSE(p.StoreConvertedVideoInArchive);
  EXPECT_TRUE(p.PromptOverwriteOnPublish);  // unreadable: kept
  EXPECT_TRUE(p.AutoCloseConvertionWindow);  // any non-zero number
  EXPECT_EQ(p.DefaultConvertionQuality, 1);
}

TEST(RecentItems, AddOrdersLimitsAndMatchesPathsWithoutCase) {
  TRecentItems r;
  r.Maximum = 10;
  // Eleven adds with Maximum 10: the newest sits at index 0, and the eleventh add pushes out the
  // first one.
  for (int i = 1; i <= 11; ++i) r.Add(QStringLiteral("/p/%1.vpz").arg(i), QStringLiteral("T%1").arg(i));
  EXPECT_EQ(r.Count(), 10);
  EXPECT_EQ(r.Path(0), u"/p/11.vpz");
  EXPECT_EQ(r.Path(9), u"/p/2.vpz");  // the oldest, 1, dropped
  // "/P/5.VPZ" matches the stored "/p/5.vpz" without regard to case. So the count stays 10, the
  // entry moves to the front, and both path and title take the new values.
  r.Add(QStringLiteral("/P/5.VPZ"), QStringLiteral("renamed"));
  EXPECT_EQ(r.Count(), 10);
  EXPECT_EQ(r.Path(0), u"/P/5.VPZ");
  EXPECT_EQ(r.Title(0), u"renamed");
  EXPECT_EQ(r.MenuCaption(0), u"renamed (/P/5.VPZ)");
  // An empty title still yields the "title (path)" caption form, with its leading space.
  r.Add(QStringLiteral("/q.vpz"), QString());
  EXPECT_EQ(r.MenuCaption(0), u" (/q.vpz)");
}

TEST(RecentItems, RegistryRoundTripGapsAndLimit) {
  Registry reg;
  TRecentItems r;
  r.Maximum = 10;
  r.Add(QStringLiteral("/b.vpz"), QStringLiteral("B"));
  r.Add(QStringLiteral("/a.vpz"), QStringLiteral("A"));
  // After the two adds, "/a.vpz" is newest at index 0 and "B" is at index 1; loading must keep
  // that order.
  r.SaveToRegistry(reg.settings, RecentKey);
  TRecentItems back;
  back.Maximum = 10;
  back.LoadFromRegistry(reg.settings, RecentKey);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Path(0), u"/a.vpz");
  EXPECT_EQ(back.Title(1), u"B");

  // Removing the whole group leaves only the hand-written keys below.
  reg.settings.remove(RecentKey);
  reg.settings.beginGroup(RecentKey);
  // Count claims 12 items, but loading stops at Maximum 10, keeping Item0 to Item9 in order, so
  // the last one is "/p9.vpz".
  reg.settings.setValue(QStringLiteral("Count"), 12);
  for (int i = 0; i < 12; ++i) {
    reg.settings.setValue(QStringLiteral("Item%1").arg(i), QStringLiteral("/p%1.vpz").arg(i));
    reg.settings.setValue(QStringLiteral("Item%1.Text").arg(i), QStringLiteral("T%1").arg(i));
  }
  reg.settings.endGroup();
  back.LoadFromRegistry(reg.settings, RecentKey);
  ASSERT_EQ(back.Count(), 10);
  EXPECT_EQ(back.Path(9), u"/p9.vpz");

  reg.settings.remove(RecentKey);
  reg.settings.beginGroup(RecentKey);
  // Count says 3, but Item1 is absent. The gap is skipped rather than kept as an empty item,
  // leaving 2, and Item0, which has no .Text, gets an empty title.
  reg.settings.setValue(QStringLiteral("Count"), 3);
  reg.settings.setValue(QStringLiteral("Item0"), QStringLiteral("/zero.vpz"));
  reg.settings.setValue(QStringLiteral("Item2"), QStringLiteral("/two.vpz"));
  reg.settings.setValue(QStringLiteral("Item2.Text"), QStringLiteral("Two"));
  reg.settings.endGroup();
  back.LoadFromRegistry(reg.settings, RecentKey);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Path(1), u"/two.vpz");
  EXPECT_EQ(back.Title(0), u"");
}
