#include "app/Localization.h"
#include "TestSupport.h"

using namespace brivo;
using namespace brivo::test;

TEST(Localization, LookupRules) {
  TdsLocalization loc;
  EXPECT_EQ(loc.GetString(QStringLiteral("strSavingProjectFormCaption"), QStringLiteral("Saving Project")),
            u"Saving Project");
  loc.SetTable({QStringLiteral("strings.STRSAVINGPROJECTFORMCAPTION=Projekt speichern"),
                QStringLiteral("Strings.strSavingProjectFormCaption=second line loses"),
                QStringLiteral("Messages.msgOnlyMessage=Nachricht"),
                QStringLiteral("Strings.strEquation=a=b=c")});
  EXPECT_EQ(loc.GetString(QStringLiteral("strSavingProjectFormCaption"), QStringLiteral("Saving Project")),
            u"Projekt speichern");
  EXPECT_EQ(loc.GetString(QStringLiteral("msgOnlyMessage"), QStringLiteral("en")), u"en");
  EXPECT_EQ(loc.GetMessage(QStringLiteral("msgOnlyMessage"), QStringLiteral("en")), u"Nachricht");
  EXPECT_EQ(loc.GetMessage(QStringLiteral("strSavingProjectFormCaption"), QStringLiteral("en")), u"en");
  EXPECT_EQ(loc.GetString(QStringLiteral("strEquation"), QStringLiteral("en")), u"a=b=c");
}

TEST(Localization, LanguageFilesAreListedAndLoaded) {
  TempDir dir;
  dir.Write(QStringLiteral("Languages/de.lng"),
            "\xEF\xBB\xBF; German\r\nLanguage.Name=German\r\nLanguage.Native=Deutsch\r\n"
            "Strings.strDefaultCaptionPlay=Abspielen\r\n\r\n# comment\r\n");
  dir.Write(QStringLiteral("Languages/readme.txt"), "not a language");
  const auto languages = TdsLocalization::ListLanguages(dir.Path() + QStringLiteral("Languages"));
  ASSERT_EQ(languages.size(), 1);
  EXPECT_EQ(languages[0].Name, u"German");
  EXPECT_EQ(languages[0].Native, u"Deutsch");
  EXPECT_EQ(languages[0].Code, u"de");
  TdsLocalization loc;
  ASSERT_TRUE(loc.LoadLanguageFile(languages[0].FileName));
  EXPECT_EQ(loc.GetString(QStringLiteral("strDefaultCaptionPlay"), QStringLiteral("Play")), u"Abspielen");
  EXPECT_EQ(loc.CurrentLanguage().Code, u"de");
  EXPECT_FALSE(loc.LoadLanguageFile(dir.Path() + QStringLiteral("Languages/missing.lng")));
  EXPECT_EQ(loc.GetString(QStringLiteral("strDefaultCaptionPlay"), QStringLiteral("Play")), u"Abspielen");
}
