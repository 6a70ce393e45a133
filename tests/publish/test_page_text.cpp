/*
 * Checks the helpers that turn template and page bytes into text and that fill placeholders, then
 * the builders that assemble and write the player page. Template decoding chooses the encoding
 * from the byte order mark. User pages are decoded line by line, with Latin-1 used where a line is
 * not valid UTF-8. Placeholder replacement ignores case and rebuilds every line with CRLF. The
 * build cases depend on TestFolders to install or withhold the templates, and on TempDir for the
 * output folder.
 */
#include "core/Error.h"
#include "publish/PageText.h"
#include "publish/PlayerPage.h"
#include "TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>

using namespace brivo;
using namespace brivo::test;

namespace {
// Prepends the mark that matches the chosen order (FF FE for little endian, FE FF for big endian)
// to the encoded text. The explicit length 2 keeps both mark bytes, so the decoder sees exactly
// one mark.
QByteArray Utf16(const QString& text, bool littleEndian) {
  QStringEncoder encoder(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
  return QByteArray(littleEndian ? "\xFF\xFE" : "\xFE\xFF", 2) + QByteArray(encoder.encode(text));
}
}  // namespace

TEST(PageText, TemplatesAreDecodedByTheirByteOrderMark) {
  // Mixes umlauts, an eszett, an en dash and a CRLF ending, so a wrong decoder or any change to
  // line ends makes the comparison fail.
  const QString text = QStringLiteral("<p>Grüße – %TITLE%</p>\r\n");
  const std::pair<const char*, QByteArray> cases[] = {
      {"utf-16 le", Utf16(text, true)},
      {"utf-16 be", Utf16(text, false)},
      {"utf-8 with mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
      {"utf-8 without mark", text.toUtf8()},
  };
  // Every encoding must give back the identical string, CRLF included, so template decoding does
  // not touch line ends. The case name goes into the failure message to identify the encoding.
  for (const auto& [name, bytes] : cases) EXPECT_EQ(DecodeTemplateText(bytes), text) << name;
  // An 8-bit template without a mark keeps its characters.
  EXPECT_EQ(DecodeTemplateText(QByteArray("caf\xE9 \xFC")), QStringLiteral("café ü"));
}

TEST(PageText, ReplacementIgnoresCaseAndRebuildsCrLfLines) {
  // Three line ends appear here: LF, lone CR and none at the end. The expected result splits on
  // each one, joins the lines with CRLF and adds a final CRLF the input never had. %Title%,
  // %TITLE% and %title% all match the same placeholder.
  const QString text = QStringLiteral("a %Title% b\nc %TITLE%\rd %title%");
  EXPECT_EQ(ReplacePagePlaceholder(text, QStringLiteral("%TITLE%"), QStringLiteral("X")),
            QStringLiteral("a X b\r\nc X\r\nd X\r\n"));
  // A value with its own line breaks is re-split too: the page never mixes line ends.
  EXPECT_EQ(ReplacePagePlaceholder(QStringLiteral("[%V%]\r\n"), QStringLiteral("%V%"),
                                   QStringLiteral("1\n2\r\n")),
            QStringLiteral("[1\r\n2\r\n]\r\n"));
  // Empty text stays empty; no lone CRLF is produced for it.
  EXPECT_EQ(ReplacePagePlaceholder(QString(), QStringLiteral("%V%"), QStringLiteral("x")), QString());
  // CRLF counts as one break and the blank line in the middle is kept, but the final LF adds no
  // empty entry: "a\r\n\r\nb\n" gives {"a", "", "b"}.
  EXPECT_EQ(SplitTextLines(QStringLiteral("a\r\n\r\nb\n")), (QStringList{"a", "", "b"}));
}

// Each line picks its own encoding. The first line after the UTF-8 mark decodes as UTF-8. The line
// with the lone E9 byte falls back to Latin-1. The 8-byte piece FF FE 00 " end" CR is not UTF-8,
// so its 7 bytes before the CR are kept as Latin-1, NUL included. The unterminated "last" is still
// returned.
TEST(PageText, UserPagesKeepEveryLineWhateverTheEncoding) {
  // UTF-8 lines stay UTF-8, 8-bit lines are read as Latin-1 instead of being emptied.
  const QByteArray mixed = QByteArray("\xEF\xBB\xBF") + "<p>Grüße</p>\r\n" +
                           "<p>caf\xE9</p>\n" + QByteArray("\xFF\xFE\x00 end\r", 8) + "last";
  EXPECT_EQ(DecodePageLines(mixed),
            (QStringList{QStringLiteral("<p>Grüße</p>"), QStringLiteral("<p>café</p>"),
                         QString::fromLatin1("\xFF\xFE\x00 end", 7), QStringLiteral("last")}));
  // A UTF-16 page is read as UTF-16 as a whole.
  EXPECT_EQ(DecodePageLines(Utf16(QStringLiteral("a\r\nb {x}\r\n"), true)),
            (QStringList{"a", "b {x}"}));
  // No bytes give an empty list, not a list holding one empty line.
  EXPECT_TRUE(DecodePageLines(QByteArray()).isEmpty());
  // Overlong and surrogate encodings are not valid UTF-8: Latin-1 keeps their bytes.
  EXPECT_EQ(DecodePageLines(QByteArray("\xC0\xAF|\xED\xA0\x80")),
            QStringList{QString::fromLatin1("\xC0\xAF|\xED\xA0\x80")});
}

// The 8 MiB line holds one non-UTF-8 byte at the 4 MiB mark. The whole line must fall back to
// Latin-1 at full length, which shows decoding is not cut at some buffer size.
TEST(PageText, HugeLinesAreReadWhole) {
  QByteArray line(8 * 1024 * 1024, 'x');
  line[4 * 1024 * 1024] = '\xE9';  // one Latin-1 byte in the middle
  const QStringList lines = DecodePageLines(line + "\nshort");
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].size(), line.size());
  EXPECT_EQ(lines[0][4 * 1024 * 1024], QChar(0xE9));
  EXPECT_EQ(lines[1], u"short");
}

// ReadPageLines must throw Error whose text names the missing file. FAIL runs only if nothing was
// thrown, and any other exception type escapes and fails the case.
TEST(PageText, MissingFilesThrowWithTheirName) {
  TempDir dir;
  try {
    ReadPageLines(dir.Path() + QStringLiteral("absent.htm"));
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_TRUE(e.Text().contains(QStringLiteral("absent.htm"))) << e.Text().toStdString();
  }
}

// The arguments go in the order width, height, folder, movie path, and the placeholders match in
// any case. %TITLE% is not one of the four, so it survives. The value "100%" carries a percent
// sign that must not be read as the start of another placeholder. Output lines end in CRLF.
TEST(PlayerPage, FlashObjectReplacesItsFourPlaceholdersInOrder) {
  const QString text = FillFlashObject(QStringLiteral("w=%swf_width% h=%SWF_HEIGHT%\n"
                                                      "f=%Folder% p=%SWF_PATH% t=%TITLE%"),
                                       QStringLiteral("100%"), QStringLiteral("240"),
                                       QStringLiteral("zembra"), QStringLiteral("zembra/videoplayer.swf"));
  EXPECT_EQ(text, QStringLiteral("w=100% h=240\r\nf=zembra p=zembra/videoplayer.swf t=%TITLE%\r\n"));
}

// The title goes in before the rest of the page and is HTML-escaped first. So "&" and "<C>" become
// entities, while the later %FLASH_OBJECT% pass fills the copy inside the title with the unescaped
// object. %SWF_PATH% belongs to the object template, so it stays literal. The start and end
// comment placeholders become fixed marker text.
TEST(PlayerPage, TitleIsReplacedFirstAndEscaped) {
  const QString page = QStringLiteral("<title>%TITLE%</title>\n<!-- %START_COMMENT% -->\n"
                                      "%FLASH_OBJECT%\n<!-- %End_Comment% -->");
  // Placeholders of the page inside the title are filled; those of the player object are not.
  EXPECT_EQ(FillPlayerPage(page, QStringLiteral("A %flash_object% B %SWF_PATH% & <C>"),
                           QStringLiteral("<object/>")),
            QStringLiteral("<title>A <object/> B %SWF_PATH% &amp; &lt;C&gt;</title>\r\n"
                           "<!-- Start of Brivo Flash Video Player -->\r\n<object/>\r\n"
                           "<!-- End of Brivo Flash Video Player -->\r\n"));
  // A title that is itself a page placeholder is expanded, and an empty object value is accepted.
  EXPECT_EQ(FillPlayerPage(QStringLiteral("%TITLE%"), QStringLiteral("%START_COMMENT%"), {}),
            QStringLiteral("Start of Brivo Flash Video Player\r\n"));
}

TEST(PlayerPage, BuildWritesUtf8WithMarkFromTheInstalledTemplates) {
  // TestFolders(true) installs the templates the build reads.
  TestFolders folders(true);
  TempDir out;
  // Neither "a" nor "b" exists, and there is no trailing separator. The build must create both
  // levels, and the page must still land at folder + "/zembra.htm".
  const QString folder = out.Path() + QStringLiteral("a/b");  // no separator, missing levels
  ASSERT_TRUE(BuildPlayerPage(folder, QStringLiteral("Mein Vidéo"), QStringLiteral("400"),
                              QStringLiteral("100%")));
  const QByteArray bytes = ReadAll(folder + QStringLiteral("/zembra.htm"));
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  const QString page = QString::fromUtf8(bytes.mid(3));
  EXPECT_TRUE(page.endsWith(QStringLiteral("\r\n")));
  // Any LF not preceded by CR would mean some line escaped the CRLF rebuild.
  EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
  EXPECT_FALSE(page.contains(u'%' + QStringLiteral("FLASH_OBJECT")));
  EXPECT_TRUE(page.contains(QStringLiteral("<title>Mein Vidéo</title>")));
  EXPECT_TRUE(page.contains(QStringLiteral("data=\"zembra/videoplayer.swf\"")));
  EXPECT_TRUE(page.contains(QStringLiteral("data-width=\"400\" data-height=\"100%\"")));
  EXPECT_TRUE(page.contains(QStringLiteral("<param name=\"base\" value=\"zembra/\">")));
  EXPECT_TRUE(page.contains(QStringLiteral("src=\"zembra/ruffle/ruffle.js\"")));
  // The player object must lie between the start and end markers, which must appear in that order.
  const qsizetype start = page.indexOf(StartMarker), object = page.indexOf(QStringLiteral("<object")),
                  end = page.indexOf(EndMarker);
  EXPECT_TRUE(start >= 0 && start < object && object < end);
}

// Each failure returns false instead of throwing: no templates at all, only Publish.htm, and a
// target path that runs through a regular file. Once both templates exist, even holding just
// "%FLASH_OBJECT%", the build succeeds.
TEST(PlayerPage, BuildFailsQuietlyWithoutTemplatesOrFolder) {
  TestFolders folders(false);  // no templates installed
  TempDir out;
  EXPECT_FALSE(BuildPlayerPage(out.Path(), QStringLiteral("t"), QStringLiteral("1"), QStringLiteral("1")));
  // A failed build leaves no page behind.
  EXPECT_FALSE(QFile::exists(out.Path() + QStringLiteral("zembra.htm")));
  const QString templates = folders.Get().PublishFilesFolder;
  TempDir root;
  root.Write(QStringLiteral("Publish.htm"), "%FLASH_OBJECT%");
  // The template is written in its own TempDir and then copied, because Write only places files
  // under that TempDir's own path.
  QFile::copy(root.Path() + QStringLiteral("Publish.htm"), templates + QStringLiteral("Publish.htm"));
  EXPECT_FALSE(BuildPlayerPage(out.Path(), QStringLiteral("t"), QStringLiteral("1"), QStringLiteral("1")));
  QFile::copy(root.Path() + QStringLiteral("Publish.htm"), templates + QStringLiteral("FlashObject.htm"));
  // A file where the folder should be: the folder cannot be created.
  const QString blocker = out.Write(QStringLiteral("blocker"), "x");
  EXPECT_FALSE(BuildPlayerPage(blocker + QStringLiteral("/sub"), QStringLiteral("t"), QStringLiteral("1"),
                               QStringLiteral("1")));
  EXPECT_TRUE(BuildPlayerPage(out.Path(), QStringLiteral("t"), QStringLiteral("1"), QStringLiteral("1")));
}
