// The value readers and writers of the player and archive files, and the writer's layout.

#include "core/Error.h"
#include "model/Player.h"
#include "model/XmlValues.h"
#include "TestSupport.h"

#include <pugixml.hpp>

using namespace brivo;

namespace {

// The element <V>...</V> parsed from a snippet; "" means the element is absent.
struct Snippet {
  pugi::xml_document doc;
  // An empty snippet skips parsing, so doc stays empty and V() gives a null node, which the
  // readers treat as an absent element.
  explicit Snippet(const char* xml) {
    if (*xml) {
      EXPECT_TRUE(doc.load_string(xml)) << xml;
    }
  }
  pugi::xml_node V() const { return doc.child("V"); }
};

// Builds a document with root R and a UTF-8 declaration, lets the callback add children, and
// returns the serialized text. Writer tests can then check the exact layout.
QString SerializeElement(const std::function<void(XmlElement&)>& fill) {
  XmlDocument document(XmlDeclarationUtf8, QStringLiteral("R"));
  fill(document.Root());
  return QString::fromUtf8(document.Serialize());
}

}  // namespace

// Only the exact text "Yes" gives true. Any other non-empty text, including "yes" and "1", gives
// false and counts as read. An empty or absent element returns false and keeps the earlier value.
// Text inside CDATA counts like plain text.
TEST(XmlValues, YesNoIsExactAndAbsentOrEmptyKeepsTheValue) {
  struct Case {
    const char* xml;
    bool before, after, read;
  } cases[] = {
      {"<V>Yes</V>", false, true, true},   {"<V>yes</V>", true, false, true},
      {"<V>No</V>", true, false, true},    {"<V>1</V>", true, false, true},
      {"<V/>", true, true, false},         {"", true, true, false},
      {"<V></V>", false, false, false},    {"<V><![CDATA[Yes]]></V>", false, true, true},
  };
  for (const Case& c : cases) {
    Snippet s(c.xml);
    // The starting value differs from case to case, so a kept value can be told apart from an
    // overwritten one.
    bool value = c.before;
    EXPECT_EQ(ReadXmlYesNo(s.V(), value), c.read) << c.xml;
    EXPECT_EQ(value, c.after) << c.xml;
  }
}

// The value starts at 5, so any rejected text shows as an unchanged 5. Hex, exponents, inner
// blanks and 2147483648, which overflows int, are all rejected. The minimum int is accepted; it is
// written as -2147483647 - 1 because 2147483648 on its own does not fit in an int literal.
TEST(XmlValues, IntegersAcceptSignedDecimalWithBlanksOnly) {
  struct Case {
    const char* xml;
    int after;
  } cases[] = {
      {"<V>80</V>", 80},   {"<V> -12 </V>", -12}, {"<V>+7</V>", 7},        {"<V>0x10</V>", 5},
      {"<V>1e3</V>", 5},   {"<V>abc</V>", 5},     {"<V/>", 5},             {"", 5},
      {"<V>2147483648</V>", 5},                   {"<V>-2147483648</V>", -2147483647 - 1},
      {"<V>1 000</V>", 5},
  };
  for (const Case& c : cases) {
    Snippet s(c.xml);
    int value = 5;
    ReadXmlInteger(s.V(), value);
    EXPECT_EQ(value, c.after) << c.xml;
  }
  // Sizes of big videos need 64 bits.
  Snippet big("<V>5000000000</V>");
  qint64 size = 0;
  EXPECT_TRUE(ReadXmlInteger(big.V(), size));
  EXPECT_EQ(size, 5000000000LL);
}

// Characters three to eight must be six hex digits. Anything after the eighth is ignored, so
// "0x112233FF" still reads as 11, 22, 33. Text that is too short, or has signs, blanks, non-hex
// letters or non-ASCII characters there, leaves the colour unchanged.
TEST(XmlValues, ColoursTakeCharactersThreeToEight) {
  const QColor keep(1, 2, 3);
  struct Case {
    const char* xml;
    QColor after;
  } cases[] = {
      {"<V>0x0000CC</V>", QColor(0, 0, 0xCC)},
      {"<V>0xcc0000</V>", QColor(0xCC, 0, 0)},
      {"<V>##A0B0C0</V>", QColor(0xA0, 0xB0, 0xC0)},  // the first two characters are not looked at
      {"<V>#0000CC</V>", keep},                        // only five digits from the third on
      {"<V>0x00GG00</V>", keep},
      {"<V>0x +1 +2</V>", keep},
      {"<V>0x12</V>", keep},
      {"<V>0x112233FF</V>", QColor(0x11, 0x22, 0x33)},
      {"<V>0x\xC3\xA9\xC3\xA9\xC3\xA9</V>", keep},
      {"", keep},
  };
  for (const Case& c : cases) {
    Snippet s(c.xml);
    QColor value = keep;
    ReadXmlColor(s.V(), value);
    EXPECT_EQ(value, c.after) << c.xml;
  }
  // The writer puts "0x" before the colour, uses upper-case hex, indents with a tab and ends the
  // line with CR LF.
  const QString written = SerializeElement([](XmlElement& r) { WriteXmlColor(&r, "C", QColor(0xAB, 0x0C, 0xDE)); });
  EXPECT_TRUE(written.contains(QStringLiteral("\t<C>0xAB0CDE</C>\r\n"))) << written.toStdString();
}

// On an empty element, ReadXmlValue returns false and keeps "old", while ReadXmlText returns true
// and sets an empty string. Both keep the value when the element is absent.
TEST(XmlValues, TextReadersDifferOnEmptyElements) {
  Snippet empty("<V/>"), absent(""), spaced("<V>\n\t\t<![CDATA[a b]]>\n\t</V>");
  QString plain = QStringLiteral("old"), section = QStringLiteral("old");
  EXPECT_FALSE(ReadXmlValue(empty.V(), plain));
  EXPECT_EQ(plain, u"old");
  EXPECT_TRUE(ReadXmlText(empty.V(), section));
  EXPECT_EQ(section, u"");
  section = QStringLiteral("old");
  EXPECT_FALSE(ReadXmlText(absent.V(), section));
  EXPECT_EQ(section, u"old");
  // Indentation around a section is not part of its text.
  EXPECT_TRUE(ReadXmlText(spaced.V(), section));
  EXPECT_EQ(section, u"a b");
}

// Only the yyyy-MM-dd form is read, and an impossible day is rejected. Failed reads keep the
// value. A date that is read has a time of midnight, and the writer leaves the time out.
TEST(XmlValues, DatesAndAlignmentsAndPlayModes) {
  Snippet good("<V>2013-05-07</V>"), bad("<V>07.05.2013</V>"), invalid("<V>2013-02-30</V>");
  QDateTime value(QDate(2000, 1, 1), QTime(12, 0));
  EXPECT_FALSE(ReadXmlDate(bad.V(), value));
  EXPECT_FALSE(ReadXmlDate(invalid.V(), value));
  EXPECT_EQ(value, QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
  EXPECT_TRUE(ReadXmlDate(good.V(), value));
  EXPECT_EQ(value, QDateTime(QDate(2013, 5, 7), QTime(0, 0)));
  EXPECT_TRUE(SerializeElement([](XmlElement& r) {
                WriteXmlDate(&r, "D", QDateTime(QDate(2013, 5, 7), QTime(14, 30)));
              }).contains(QStringLiteral("<D>2013-05-07</D>")));

  // Name matching is case-sensitive. "Left" gives 0 and "Center" gives 1; any other text,
  // including "Centre", "left" and an empty string, gives 2. For vertical alignment, "Center" is
  // not one of the names, so it also gives 2. An unknown play mode gives 0, not 2.
  EXPECT_EQ(ParseHorzAlign(QStringLiteral("Left")), 0);
  EXPECT_EQ(ParseHorzAlign(QStringLiteral("Center")), 1);
  EXPECT_EQ(ParseHorzAlign(QStringLiteral("Centre")), 2);
  EXPECT_EQ(ParseHorzAlign(QStringLiteral("left")), 2);
  EXPECT_EQ(ParseHorzAlign(QString()), 2);
  EXPECT_EQ(ParseVertAlign(QStringLiteral("Top")), 0);
  EXPECT_EQ(ParseVertAlign(QStringLiteral("Middle")), 1);
  EXPECT_EQ(ParseVertAlign(QStringLiteral("Center")), 2);
  EXPECT_EQ(ParsePlayMode(QStringLiteral("StopAfterCurrent")), 1);
  EXPECT_EQ(ParsePlayMode(QStringLiteral("Shuffle")), 2);
  EXPECT_EQ(ParsePlayMode(QStringLiteral("shuffle")), 0);
  EXPECT_EQ(ParsePlayMode(QString()), 0);
  // Backslashes become forward slashes in stored paths.
  EXPECT_EQ(ToStoredPath(QStringLiteral("Video\\clip.flv")), u"Video/clip.flv");
}

// Blanks around a plain number are fine, and the number sets Pixels while the percent stays at
// 100. A '%' before, after or after a space marks Percent. Text that cannot be read, such as
// "abc%" or "12px", falls back to Percent 100 with 0 pixels.
TEST(XmlValues, SizeTextParsing) {
  struct Case {
    const char* text;
    int pixels, percent, unit;
  } cases[] = {
      {" 340 ", 340, 100, TvpWidthHeight::Pixels}, {"75%", 0, 75, TvpWidthHeight::Percent},
      {"%50", 0, 50, TvpWidthHeight::Percent},     {"50 %", 0, 50, TvpWidthHeight::Percent},
      {"", 0, 100, TvpWidthHeight::Percent},       {"abc%", 0, 100, TvpWidthHeight::Percent},
      {"12px", 0, 100, TvpWidthHeight::Percent},
  };
  for (const Case& c : cases) {
    TvpWidthHeight wh;
    wh.ParseSizeText(QString::fromUtf8(c.text));
    EXPECT_EQ(wh.PixelValue, c.pixels) << c.text;
    EXPECT_EQ(wh.PercentValue, c.percent) << c.text;
    EXPECT_EQ(wh.SizeUnit, c.unit) << c.text;
  }
  TvpWidthHeight wh;
  wh.ParseSizeText(QStringLiteral("400"));
  EXPECT_EQ(wh.SizeText(), u"400");
  wh.SizeUnit = TvpWidthHeight::Percent;  // switching the unit loses neither number
  // SizeText shows the number for the current unit. PercentValue was never changed from 100, and
  // the pixel value of 400 is kept.
  EXPECT_EQ(wh.SizeText(), u"100%");
  EXPECT_EQ(wh.PixelValue, 400);
}

// Plain text has <, & and > escaped, keeps quotes as they are, and writes a newline as &#10;. A
// CDATA value sits on its own deeper-indented line, and its "]]>" is split across two sections. An
// empty CDATA value still writes an empty section. Empty plain text, or an element with no
// children, is written self-closed.
TEST(XmlWriter, LayoutEscapingAndCDataEndMarkers) {
  const QString text = SerializeElement([](XmlElement& r) {
    XmlElement& a = r.AddElement(QStringLiteral("A"));
    WriteXmlText(&a, QStringLiteral("P"), QStringLiteral("a<b&c>\"d\"\nx"));
    WriteXmlCData(&a, QStringLiteral("S"), QStringLiteral("x]]>y"));
    WriteXmlCData(&a, QStringLiteral("E"), QString());
    WriteXmlText(&a, QStringLiteral("Z"), QString());
    r.AddElement(QStringLiteral("Empty"));
  });
  EXPECT_EQ(text,
            QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                           "<!-- Generated by Brivo Flash Video Player 4.00 -->\r\n"
                           "<R>\r\n"
                           "\t<A>\r\n"
                           "\t\t<P>a&lt;b&amp;c&gt;\"d\"&#10;x</P>\r\n"
                           "\t\t<S>\r\n"
                           "\t\t\t<![CDATA[x]]]]><![CDATA[>y]]>\r\n"
                           "\t\t</S>\r\n"
                           "\t\t<E>\r\n"
                           "\t\t\t<![CDATA[]]>\r\n"
                           "\t\t</E>\r\n"
                           "\t\t<Z/>\r\n"
                           "\t</A>\r\n"
                           "\t<Empty/>\r\n"
                           "</R>\r\n"));
}

// Each text is written both as CDATA and as plain text, parsed again, and must read back
// unchanged. This covers end markers, nested markers, entities, non-ASCII text and lone brackets.
TEST(XmlWriter, HostileTextsStayWellFormedAndReadBack) {
  const QString texts[] = {
      QStringLiteral("]]>"), QStringLiteral("a]]>b]]>c"), QStringLiteral("]]]]>>"),
      QStringLiteral("<![CDATA[x]]>"), QStringLiteral("line1\nline2\n"), QStringLiteral("Grüße – 東京 🎬"),
      QStringLiteral("&amp; <tag/>"), QStringLiteral("]"), QStringLiteral("]]"),
  };
  for (const QString& t : texts) {
    const QByteArray bytes = SerializeElement([&](XmlElement& r) {
                               WriteXmlCData(&r, QStringLiteral("S"), t);
                               WriteXmlText(&r, QStringLiteral("P"), t);
                             }).toUtf8();
    pugi::xml_document doc;
    ParseXmlDocument(doc, bytes, QStringLiteral("mem"));
    QString section, plain;
    EXPECT_TRUE(ReadXmlText(doc.child("R").child("S"), section));
    EXPECT_TRUE(ReadXmlValue(doc.child("R").child("P"), plain));
    EXPECT_EQ(section, t);
    EXPECT_EQ(plain, t);
  }
  // Characters XML cannot carry are dropped rather than making the file unreadable.
  const QByteArray bytes = SerializeElement([](XmlElement& r) {
                             WriteXmlCData(&r, QStringLiteral("S"), QStringLiteral("a\x01" "b\x1F" "c"));
                           }).toUtf8();
  pugi::xml_document doc;
  ParseXmlDocument(doc, bytes, QStringLiteral("mem"));
  QString section;
  ReadXmlText(doc.child("R").child("S"), section);
  EXPECT_EQ(section, u"abc");
  // Windows line breaks in a comment are written as the file's own CR LF and read back as LF.
  const QByteArray crlf = SerializeElement([](XmlElement& r) {
                            WriteXmlCData(&r, QStringLiteral("S"), QStringLiteral("a\r\nb"));
                          }).toUtf8();
  // The CR LF is kept as it is in the written bytes.
  EXPECT_TRUE(crlf.contains("<![CDATA[a\r\nb]]>"));
}

TEST(XmlValues, MalformedDocumentsThrowWithTheParsersMessage) {
  pugi::xml_document doc;
  // FAIL marks the test as failed if no Error is thrown. The catch then checks that the message
  // names the file given to the parser.
  try {
    ParseXmlDocument(doc, "<VideoPlayer><Player></VideoPlayer>", QStringLiteral("bad.xml"));
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_TRUE(e.Text().contains(u"bad.xml")) << e.Text().toStdString();
  }
  // A file that does not exist also throws Error.
  EXPECT_THROW(LoadXmlDocument(doc, QStringLiteral("/nonexistent/videoplayer.xml")), Error);
}
