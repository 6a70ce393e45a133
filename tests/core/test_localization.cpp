/*
 * Tests the translation tables and language files. Keys are looked up by section and case, values
 * are unescaped, and the keys that fell back are recorded. Language files are listed and loaded
 * from a folder, and UseLanguage accepts only a plain code. The shipped German file must pass the
 * checking script, which must also report gaps planted in a copy. Every lookup falls back to the
 * English text passed in whenever no entry matches.
 */
#include "app/Localization.h"
#include "TestSupport.h"

#include <QProcess>
#include <QRegularExpression>

using namespace brivo;
using namespace brivo::test;

TEST(Localization, LookupRules) {
  TdsLocalization loc;
  // With no table loaded, the English default comes back unchanged.
  EXPECT_EQ(loc.GetString(QStringLiteral("strSavingProjectFormCaption"), QStringLiteral("Saving Project")),
            u"Saving Project");
  // Section and key match without regard to case, and the first line wins for a repeated key, so
  // "second line loses" is never returned. The last entry uses the escapes \r\n, \t and \\. An
  // unknown escape such as \q, and a trailing backslash, are kept as written.
  loc.SetTable({QStringLiteral("strings.STRSAVINGPROJECTFORMCAPTION=Projekt speichern"),
                QStringLiteral("Strings.strSavingProjectFormCaption=second line loses"),
                QStringLiteral("Messages.msgOnlyMessage=Nachricht"),
                QStringLiteral("Strings.strEquation=a=b=c"),
                QStringLiteral("Messages.msgTwoLines=Zeile 1\\r\\nZeile 2\\tTab C:\\\\Pfad \\q %s\\")});
  EXPECT_EQ(loc.GetString(QStringLiteral("strSavingProjectFormCaption"), QStringLiteral("Saving Project")),
            u"Projekt speichern");
  // GetString reads only the Strings section and GetMessage only Messages, so a key found only in
  // the other section falls back to the default.
  EXPECT_EQ(loc.GetString(QStringLiteral("msgOnlyMessage"), QStringLiteral("en")), u"en");
  EXPECT_EQ(loc.GetMessage(QStringLiteral("msgOnlyMessage"), QStringLiteral("en")), u"Nachricht");
  EXPECT_EQ(loc.GetMessage(QStringLiteral("strSavingProjectFormCaption"), QStringLiteral("en")), u"en");
  // Only the first '=' separates key from value.
  EXPECT_EQ(loc.GetString(QStringLiteral("strEquation"), QStringLiteral("en")), u"a=b=c");
  // Line breaks and tabs are written as escapes, since the file holds one text a line.
  EXPECT_EQ(loc.GetMessage(QStringLiteral("msgTwoLines"), QStringLiteral("en")),
            u"Zeile 1\r\nZeile 2\tTab C:\\Pfad \\q %s\\");
  // Each lookup that fell back is recorded as Section.key. Keys that were found do not appear.
  EXPECT_EQ(loc.MissedKeys(), (QStringList{QStringLiteral("Messages.strSavingProjectFormCaption"),
                                          QStringLiteral("Strings.msgOnlyMessage")}));
}

TEST(Localization, LanguageFilesAreListedAndLoaded) {
  TempDir dir;
  // The file starts with a byte order mark and uses CRLF line ends. The comment lines and the
  // blank line must not disturb either the listing or the lookup.
  dir.Write(QStringLiteral("Languages/de.lng"),
            "\xEF\xBB\xBF; German\r\nLanguage.Name=German\r\nLanguage.Native=Deutsch\r\n"
            "Strings.strDefaultCaptionPlay=Abspielen\r\n\r\n# comment\r\n");
  dir.Write(QStringLiteral("Languages/readme.txt"), "not a language");
  // Only .lng files are listed, and the code is the file name without its extension.
  const auto languages = TdsLocalization::ListLanguages(dir.Path() + QStringLiteral("Languages"));
  ASSERT_EQ(languages.size(), 1);
  EXPECT_EQ(languages[0].Name, u"German");
  EXPECT_EQ(languages[0].Native, u"Deutsch");
  EXPECT_EQ(languages[0].Code, u"de");
  TdsLocalization loc;
  ASSERT_TRUE(loc.LoadLanguageFile(languages[0].FileName));
  EXPECT_EQ(loc.GetString(QStringLiteral("strDefaultCaptionPlay"), QStringLiteral("Play")), u"Abspielen");
  EXPECT_EQ(loc.CurrentLanguage().Code, u"de");
  // A failed load returns false and keeps the language loaded before it.
  EXPECT_FALSE(loc.LoadLanguageFile(dir.Path() + QStringLiteral("Languages/missing.lng")));
  EXPECT_EQ(loc.GetString(QStringLiteral("strDefaultCaptionPlay"), QStringLiteral("Play")), u"Abspielen");
}

TEST(Localization, UseLanguageTakesOnlyAPlainCodeAndFallsBackToEnglish) {
  TempDir dir;
  dir.Write(QStringLiteral("Languages/de.lng"), "Strings.strYes=Ja\n");
  dir.Write(QStringLiteral("secret.lng"), "Strings.strYes=gotcha\n");
  const QString folder = dir.Path() + QStringLiteral("Languages");
  TdsLocalization loc;
  ASSERT_TRUE(loc.UseLanguage(folder, QStringLiteral("de")));
  EXPECT_EQ(loc.GetString(QStringLiteral("strYes"), QStringLiteral("Yes")), u"Ja");
  // German is loaded again before each case, so each one starts from the same state. UseLanguage
  // returns true only for the empty code. In every case the German texts are dropped and the
  // current code is empty, so a relative path, a name with an extension or an unknown code never
  // loads secret.lng or any other file.
  for (const char* bad : {"../secret", "fr", "de.lng", "/tmp/x", ""}) {
    ASSERT_TRUE(loc.UseLanguage(folder, QStringLiteral("de")));
    EXPECT_EQ(loc.UseLanguage(folder, QString::fromLatin1(bad)), QByteArray(bad).isEmpty()) << bad;
    EXPECT_EQ(loc.GetString(QStringLiteral("strYes"), QStringLiteral("Yes")), u"Yes") << bad;
    EXPECT_TRUE(loc.CurrentLanguage().Code.isEmpty()) << bad;
  }
}

// The shipped translation answers every text the code looks up, with the same placeholders;
// the script that says so finds what is missing or wrong.
TEST(Localization, ShippedTranslationIsCompleteAndTheCheckFindsGaps) {
  const QString script = SourceFolder() + QStringLiteral("scripts/translations.py");
  const QString shipped = SourceFolder() + QStringLiteral("data/Files/Languages/de.lng");
  auto run = [&](const QString& file) {
    QProcess p;
    p.start(QStringLiteral("python3"), {script, QStringLiteral("--check"), file});
    EXPECT_TRUE(p.waitForFinished(60000));
    return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
  };
  const auto [code, out] = run(shipped);
  EXPECT_EQ(code, 0) << out.toStdString();

  QString text = QString::fromUtf8(ReadAll(shipped));
  // One entry is removed, and another gets a different placeholder list. The script must exit with
  // 1 and name both: the missing entry with its English text, the other with its placeholders.
  text.replace(QRegularExpression(QStringLiteral("^Strings\\.strFileNewHint=.*\n"),
                                  QRegularExpression::MultilineOption), QString());
  text.replace(QStringLiteral("Messages.msgCannotOpenProject=Projekt „%s“ kann nicht geöffnet werden: %s"),
               QStringLiteral("Messages.msgCannotOpenProject=Projekt kann nicht geöffnet werden: %d"));
  TempDir dir;
  const auto [badCode, badOut] = run(dir.Write(QStringLiteral("de.lng"), text.toUtf8()));
  EXPECT_EQ(badCode, 1);
  EXPECT_TRUE(badOut.contains(u"\nStrings.strFileNewHint=Create new project\n")) << badOut.toStdString();
  EXPECT_TRUE(badOut.contains(u"Messages.msgCannotOpenProject has the placeholders")) << badOut.toStdString();
}
