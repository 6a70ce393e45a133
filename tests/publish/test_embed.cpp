/*
 * Tests how embed code is published: FullPathPrefix builds the prefix put before player file
 * paths, and EmbedCode fills an HTML template's placeholders and returns its lines. TEmbedWizard
 * is driven in the order Begin, ChooseTargetPage, Prepare, Process and PreviewPath. It splits a
 * chosen page at the embed symbol, puts the player code between the two parts, and writes the
 * result with CR LF line ends into the publish folder, leaving the source page as it was. Warnings
 * and information go to a ScriptedInteraction, which records them so a test can check their text
 * and count. TestFolders supplies the installed templates, and TempDir gives each test its own
 * scratch folders.
 */
#include "core/Error.h"
#include "core/Interaction.h"
#include "publish/EmbedCode.h"
#include "publish/EmbedWizard.h"
#include "publish/PageText.h"
#include "publish/PlayerPage.h"
#include "TestSupport.h"

#include <QFile>

using namespace brivo;
using namespace brivo::test;

namespace {

// Joins with '\n' so a whole template can be searched with a single contains.
QString Joined(const QStringList& lines) { return lines.join(u'\n'); }

// A small embed template beside the installed ones, so expectations stay readable.
TEmbedValues SmallTemplateValues(const TempDir& dir, const QString& publishFolder) {
  // The sizes 400 and 300 fill %SWF_WIDTH% and %SWF_HEIGHT%.
  TEmbedValues values = TEmbedValues::ForPublish(publishFolder, QStringLiteral("400"), QStringLiteral("300"));
  // The template uses upper-case placeholders, a lower-case "%folder%" that must stay as text, and
  // CR LF line ends, which EmbedCode splits into separate lines.
  values.EmbedPageNoScriptTemplate = dir.Write(
      QStringLiteral("embed_small.htm"),
      "<object data=\"%FOLDER%videoplayer.swf\" w=\"%SWF_WIDTH%\" h=\"%SWF_HEIGHT%\">\r\n"
      "%folder% stays\r\n</object>\r\n");
  return values;
}

}  // namespace

// When off, the prefix is empty whatever the text. When on, blanks are trimmed and the result ends
// in exactly one slash, so an empty or blank text gives "/".
TEST(EmbedCode, FullPathPrefix) {
  const struct {
    bool on;
    const char* text;
    const char* prefix;
  } cases[] = {
      {false, "http://site.example", ""},
      {true, " http://site.example", "http://site.example/"},
      {true, "http://site.example/videos/ \t", "http://site.example/videos/"},
      {true, "", "/"},
      {true, "   ", "/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FullPathPrefix(c.on, QString::fromLatin1(c.text)), QString::fromLatin1(c.prefix)) << c.text;
}

TEST(EmbedCode, FillsTheInstalledTemplateWithAndWithoutFullPath) {
  TestFolders folders(true);
  const TEmbedValues values =
      TEmbedValues::ForPublish(QStringLiteral("/srv/www/player"), QStringLiteral("100%"), QStringLiteral("240"));
  // ForPublish adds a trailing slash to the publish folder.
  EXPECT_EQ(values.PublishFolder, u"/srv/www/player/");
  EXPECT_TRUE(values.EmbedPageNoScriptTemplate.startsWith(folders.Get().PublishFilesFolder));

  // With no prefix, player paths stay relative, and a width of "100%" is passed through unchanged.
  const QString relative = Joined(EmbedCode(values, FullPathPrefix(false, {})));
  EXPECT_TRUE(relative.contains(QStringLiteral("data=\"zembra/videoplayer.swf\"")));
  EXPECT_TRUE(relative.contains(QStringLiteral("src=\"zembra/ruffle/ruffle.js\"")));
  EXPECT_TRUE(relative.contains(QStringLiteral("data-width=\"100%\" data-height=\"240\"")));
  // The placeholder is put together from parts, and this checks that no "%FOLDER%" is left in the
  // output.
  EXPECT_FALSE(relative.contains(u'%' + QStringLiteral("FOLDER%")));

  const QString full = Joined(EmbedCode(values, FullPathPrefix(true, QStringLiteral(" http://site.example"))));
  EXPECT_TRUE(full.contains(QStringLiteral("data=\"http://site.example/zembra/videoplayer.swf\"")));
  EXPECT_TRUE(full.contains(QStringLiteral("src=\"http://site.example/zembra/ruffle/ruffle.js\"")));

  // An empty site text with the full path on gives root-relative paths beginning with "/".
  const QString empty = Joined(EmbedCode(values, FullPathPrefix(true, QString())));
  EXPECT_TRUE(empty.contains(QStringLiteral("data=\"/zembra/videoplayer.swf\"")));

  // The clipboard receives every line followed by CR LF.
  const QStringList lines = EmbedCode(values, {});
  const QString clip = EmbedCodeClipboardText(lines);
  EXPECT_TRUE(clip.endsWith(QStringLiteral("\r\n")));
  // The number of CR LF pairs equals the number of lines, so no blank line is added.
  EXPECT_EQ(clip.count(QStringLiteral("\r\n")), lines.size());
}

TEST(EmbedCode, PlaceholdersAreCaseSensitiveHere) {
  TempDir dir;
  const TEmbedValues values = SmallTemplateValues(dir, dir.Path());
  // Only the exact upper-case placeholders are replaced, and the output has one entry per template
  // line.
  EXPECT_EQ(EmbedCode(values, {}),
            (QStringList{"<object data=\"zembra/videoplayer.swf\" w=\"400\" h=\"300\">",
                         "%folder% stays", "</object>"}));
  TEmbedValues missing = values;
  missing.EmbedPageNoScriptTemplate = dir.Path() + QStringLiteral("absent.htm");
  // A template that cannot be read throws Error.
  EXPECT_THROW(EmbedCode(missing, {}), Error);
}

// The symbol is matched without regard to case. Text before it ends the upper part and text after
// it starts the lower part, so a symbol alone on a line leaves "" on each side. Later symbols are
// deleted until none are left. In the nested case, deleting the inner symbol forms a new outer
// one, which is deleted as well, leaving "bc".
TEST(EmbedWizard, SplitsAtTheSymbol) {
  const QString symbol = EmbedSymbol;
  const struct {
    const char* name;
    QStringList page;
    QStringList upper, lower;
  } cases[] = {
      {"alone on a line", {"<body>", "{brivo_flash_video_player}", "</body>"}, {"<body>", ""}, {"", "</body>"}},
      {"inside a line", {"<p>before {brivo_flash_video_player} after</p>"}, {"<p>before "}, {" after</p>"}},
      {"upper case", {"a", "x{BRIVO_FLASH_VIDEO_PLAYER}y", "b"}, {"a", "x"}, {"y", "b"}},
      // Later symbols are dropped, so the page keeps its order and no symbol shows as text.
      {"twice", {"1{brivo_flash_video_player}2", "3{Brivo_Flash_Video_Player}4"}, {"1"}, {"2", "34"}},
      {"twice on a line", {"a{brivo_flash_video_player}b{brivo_flash_video_player}c"}, {"a"}, {"bc"}},
      {"nested", {"a{brivo_flash_video_player}b{brivo_{BRIVO_FLASH_VIDEO_PLAYER}flash_video_player}c"}, {"a"}, {"bc"}},
      {"none", {"a", "b"}, {"a", "b"}, {}},
  };
  for (const auto& c : cases) {
    const TEmbedPageSplit split = SplitEmbedPage(c.page, symbol);
    EXPECT_EQ(split.UpperPart, c.upper) << c.name;
    EXPECT_EQ(split.LowerPart, c.lower) << c.name;
    EXPECT_EQ(split.SymbolFound, !c.lower.isEmpty()) << c.name;
  }
  // An empty symbol is never found.
  EXPECT_FALSE(SplitEmbedPage({"a"}, QString()).SymbolFound);
}

// Only a file name ending in .htm or .html can be previewed, in any case. A ".htm" in a folder
// name does not count.
TEST(EmbedWizard, PreviewOnlyForHtmPages) {
  const std::pair<const char*, bool> cases[] = {{"page.htm", true},  {"PAGE.HTM", true},
                                                {"a.b.html", true},  {"page.php", false},
                                                {"page", false},     {"dir.htm/page.asp", false}};
  for (const auto& [name, ok] : cases) EXPECT_EQ(CanPreviewEmbedPage(QString::fromLatin1(name)), ok) << name;
}

TEST(EmbedWizard, WholeRunWritesThePageAndASecondRunFindsNoSymbol) {
  TestFolders folders(true);
  TempDir site, publish;
  const QString source = site.Write(QStringLiteral("index.PHP"),
                                    "<html>\r\n<p>Hello</p>\r\n  {BRIVO_flash_video_player}\r\n<p>caf\xE9</p>\r\n</html>");
  TEmbedWizard wizard;
  wizard.Begin(TEmbedValues::ForPublish(publish.Path(), QStringLiteral("400"), QStringLiteral("300")));
  ScriptedInteraction ui;
  // The wizard cannot move on until a page with the symbol has been chosen.
  EXPECT_FALSE(wizard.CanGoNext());
  ASSERT_TRUE(wizard.ChooseTargetPage(source, ui));
  // The name and extension keep the case of the chosen file.
  EXPECT_EQ(wizard.TargetPageName(), u"index.PHP");
  EXPECT_EQ(wizard.TargetPageExtension(), u".PHP");
  EXPECT_TRUE(wizard.CanGoNext());

  // Full size switches the width to "100%", and turning it off brings back the values given to
  // ForPublish.
  wizard.SetFullSize(true);
  EXPECT_EQ(wizard.WidthInUse(), u"100%");
  wizard.SetFullSize(false);
  EXPECT_EQ(wizard.HeightInUse(), u"300");

  const TEmbedPageSplit& split = wizard.Prepare();
  // The blanks before the symbol stay in the upper part. The line holding the byte \xE9 is read
  // into the split as "café", as the lower-part check shows.
  EXPECT_EQ(split.UpperPart, (QStringList{"<html>", "<p>Hello</p>", "  "}));
  EXPECT_EQ(split.LowerPart, (QStringList{"", QStringLiteral("<p>café</p>"), "</html>"}));
  // The player code is EmbedCode with an empty prefix, so its paths are relative.
  EXPECT_EQ(split.PlayerCode, EmbedCode(wizard.Values(), {}));

  // Process writes into the publish folder under the chosen name and returns the path it wrote.
  const QString written = wizard.Process();
  EXPECT_EQ(written, publish.Path() + QStringLiteral("index.PHP"));
  const QByteArray bytes = ReadAll(written);
  // The page is written as UTF-8 without a byte-order mark.
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  // The file is the upper part, the player code and the lower part joined with CR LF, including a
  // final CR LF.
  EXPECT_EQ(QString::fromUtf8(bytes), JoinCrLf(split.UpperPart + split.PlayerCode + split.LowerPart));
  EXPECT_TRUE(bytes.contains("<p>caf\xC3\xA9</p>\r\n</html>\r\n"));
  EXPECT_TRUE(ReadAll(source).contains("{BRIVO_flash_video_player}"));  // the user's page is untouched
  EXPECT_EQ(wizard.SampleFolderName(), u"zembra");

  // A .php page is not previewed.
  EXPECT_FALSE(wizard.PreviewPath(ui).has_value());
  ASSERT_EQ(ui.EventsOf(QStringLiteral("Information")).size(), 1);
  EXPECT_EQ(ui.EventsOf(QStringLiteral("Information"))[0].text,
            u"Preview function only support for .htm and .html only");

  // Running the wizard again on the same page gives the same output.
  wizard.Begin(wizard.Values());
  ASSERT_TRUE(wizard.ChooseTargetPage(source, ui));
  wizard.Prepare();
  wizard.Process();
  EXPECT_EQ(ReadAll(written), bytes);

  // The output holds no symbol: choosing it warns and closes the way on.
  EXPECT_FALSE(wizard.ChooseTargetPage(written, ui));
  EXPECT_FALSE(wizard.CanGoNext());
  ASSERT_EQ(ui.EventsOf(QStringLiteral("Warning")).size(), 1);
  EXPECT_EQ(ui.EventsOf(QStringLiteral("Warning"))[0].text, u"No embed symbol in source file");
}

TEST(EmbedWizard, ChoosingVideoplayerHtmReplacesThePlayerPage) {
  TestFolders folders(true);
  TempDir site, publish;
  publish.Write(QStringLiteral("videoplayer.htm"), "old player page");
  const QString source = site.Write(QStringLiteral("videoplayer.htm"), "{brivo_flash_video_player}");
  TEmbedWizard wizard;
  wizard.Begin(TEmbedValues::ForPublish(publish.Path(), QStringLiteral("400"), QStringLiteral("300")));
  ScriptedInteraction ui;
  ASSERT_TRUE(wizard.ChooseTargetPage(source, ui));
  wizard.Prepare();
  const QString written = wizard.Process();
  EXPECT_EQ(written, publish.Path() + QStringLiteral("videoplayer.htm"));
  // The page is the symbol alone, so the upper part is a single empty line and the file starts
  // with CR LF.
  EXPECT_TRUE(ReadAll(written).startsWith("\r\n"));  // the empty line before the code
  // A .htm page can be previewed, and its preview path is the written file.
  EXPECT_EQ(wizard.PreviewPath(ui), std::optional<QString>(written));
}

TEST(EmbedWizard, UnreadableOrUnwritablePagesRaise) {
  TestFolders folders(true);
  TempDir site;
  TEmbedWizard wizard;
  // A publish folder that is a file: Process cannot write.
  const QString notAFolder = site.Write(QStringLiteral("file"), "x");
  // The publish folder given here is a file, so writing later has to fail.
  wizard.Begin(TEmbedValues::ForPublish(notAFolder, QStringLiteral("1"), QStringLiteral("1")));
  ScriptedInteraction ui;
  // A page that cannot be read throws Error rather than returning false.
  EXPECT_THROW(wizard.ChooseTargetPage(site.Path() + QStringLiteral("absent.htm"), ui), Error);
  // Prepare throws when no page has been chosen.
  EXPECT_THROW(wizard.Prepare(), Error);  // nothing chosen
  ASSERT_TRUE(wizard.ChooseTargetPage(site.Write(QStringLiteral("p.htm"), "{brivo_flash_video_player}"), ui));
  wizard.Prepare();
  // Writing into a folder that is really a file throws Error, and WrittenPath stays empty
  // afterwards.
  EXPECT_THROW(wizard.Process(), Error);
  EXPECT_TRUE(wizard.WrittenPath().isEmpty());
}
