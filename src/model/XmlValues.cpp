/*
 * Reads and writes typed values (plain text, CDATA text, integers, Yes/No flags, dates, colours,
 * alignments) as the content of child elements, reading through pugixml nodes and writing through
 * the XmlElement tree. Every reader starts from CharacterData, which joins an element's text and
 * CDATA children. Most readers go through ReadCharacterData, which also requires an existing
 * element and non-empty text, so an absent or empty element leaves the caller's value unchanged.
 * Every writer ends in WriteXmlText or WriteXmlCData, which append one new child to parent.
 * ParseXmlDocument and LoadXmlDocument turn open and parse failures into Error.
 */
#include "model/XmlValues.h"

#include "core/Error.h"
#include "core/Helpers.h"

#include <QFile>
#include <cctype>

namespace brivo {

namespace {

// Character data of an element: its text and CDATA children joined (a long text may be split
// over several CDATA sections). `found` tells whether any such child exists.
QString CharacterData(const pugi::xml_node& element, bool* found) {
  // The children's byte strings are joined before a single decode, so a character whose bytes are
  // split across two sections still decodes as one character.
  QByteArray bytes;
  bool any = false;
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    // Only text and CDATA count; comments and child elements are skipped. For example,
    // `<a>ab<![CDATA[cd]]></a>` gives "abcd".
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      bytes += child.value();
      any = true;
    }
  }
  if (found) *found = any;
  return QString::fromUtf8(bytes);
}

bool ReadCharacterData(const pugi::xml_node& element, QString& text) {
  if (!element) return false;
  bool found = false;
  text = CharacterData(element, &found);
  // Empty character data counts as absent: `<Title></Title>` and `<Title><![CDATA[]]></Title>`
  // both return false.
  return found && !text.isEmpty();
}

}  // namespace

bool ReadXmlValue(const pugi::xml_node& element, QString& value) {
  QString text;
  if (!ReadCharacterData(element, text)) return false;
  value = text;
  return true;
}

bool WriteXmlText(XmlElement* parent, const QString& name, const QString& value) {
  if (!parent) return false;
  parent->AddElement(name).SetText(value);
  return true;
}

bool ReadXmlText(const pugi::xml_node& element, QString& value) {
  if (!element) return false;
  // Unlike ReadXmlValue, an existing element with no character data sets value to "" and returns
  // true; only a null node returns false.
  value = CharacterData(element, nullptr);
  return true;
}

bool WriteXmlCData(XmlElement* parent, const QString& name, const QString& value) {
  if (!parent) return false;
  parent->AddElement(name).SetCData(value);
  return true;
}

bool ReadXmlInteger(const pugi::xml_node& element, int& value) {
  QString text;
  if (!ReadCharacterData(element, text)) return false;
  bool ok = false;
  // trimmed() allows whitespace around the number, so "  42 " gives 42. toInt fails on overflow,
  // so "3000000000" is rejected for int and value stays as it was.
  const int number = text.trimmed().toInt(&ok, 10);
  if (!ok) return false;
  value = number;
  return true;
}

bool ReadXmlInteger(const pugi::xml_node& element, qint64& value) {
  QString text;
  if (!ReadCharacterData(element, text)) return false;
  bool ok = false;
  const qint64 number = text.trimmed().toLongLong(&ok, 10);
  if (!ok) return false;
  value = number;
  return true;
}

bool WriteXmlInteger(XmlElement* parent, const QString& name, qint64 value) {
  return WriteXmlText(parent, name, QString::number(value));
}

bool ReadXmlYesNo(const pugi::xml_node& element, bool& value) {
  QString text;
  if (!ReadCharacterData(element, text)) return false;
  // The comparison is exact and case-sensitive: "yes" or "YES" give false, yet the call still
  // returns true.
  value = text == u"Yes";
  return true;
}

bool WriteXmlYesNo(XmlElement* parent, const QString& name, bool value) {
  return WriteXmlText(parent, name, value ? QStringLiteral("Yes") : QStringLiteral("No"));
}

bool ReadXmlDate(const pugi::xml_node& element, QDateTime& value) {
  QString text;
  if (!ReadCharacterData(element, text)) return false;
  QDate date;
  // Text that ParseDate rejects leaves value unchanged; a parsed date gets the time 00:00.
  if (!ParseDate(text, &date)) return false;
  value = QDateTime(date, QTime(0, 0));
  return true;
}

bool WriteXmlDate(XmlElement* parent, const QString& name, const QDateTime& value) {
  // An invalid QDateTime is written with ZeroDate's date, so the element is never empty.
  return WriteXmlText(parent, name, FormatDate(value.isValid() ? value.date() : ZeroDate().date()));
}

bool ReadXmlColor(const pugi::xml_node& element, QColor& value) {
  QString text;
  if (!ReadCharacterData(element, text)) return false;
  // Characters 0–1 are skipped unchecked, and the pairs at indexes 2–3, 4–5 and 6–7 are red, green
  // and blue; anything after index 7 is ignored. For example, "0x1A2B3C" gives 26, 43, 60.
  if (text.size() < 8) return false;
  int rgb[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    const QString pair = text.mid(2 + 2 * i, 2);
    // toInt would accept a sign or blank; only two hexadecimal digits count.
    for (const QChar c : pair)
      if (c.unicode() > 0x7F || !std::isxdigit(static_cast<unsigned char>(c.toLatin1()))) return false;
    rgb[i] = pair.toInt(&ok, 16);
    if (!ok) return false;
  }
  value = QColor(rgb[0], rgb[1], rgb[2]);
  return true;
}

bool WriteXmlColor(XmlElement* parent, const QString& name, const QColor& value) {
  // v & 0xFF keeps each component within 0..255, padded to two digits and upper-cased, so a red of
  // 10 becomes "0A".
  const auto hex = [](int v) { return QStringLiteral("%1").arg(v & 0xFF, 2, 16, QChar(u'0')).toUpper(); };
  return WriteXmlText(parent, name,
                      QStringLiteral("0x") + hex(value.red()) + hex(value.green()) + hex(value.blue()));
}

// Any value other than 0 and 1, including out-of-range ones, is named Right (and Bottom in
// VertAlignName).
QString HorzAlignName(int align) {
  switch (align) {
    case AlignLeftTop: return QStringLiteral("Left");
    case AlignCenterMiddle: return QStringLiteral("Center");
    default: return QStringLiteral("Right");
  }
}

QString VertAlignName(int align) {
  switch (align) {
    case AlignLeftTop: return QStringLiteral("Top");
    case AlignCenterMiddle: return QStringLiteral("Middle");
    default: return QStringLiteral("Bottom");
  }
}

// Matching is exact and case-sensitive, so "left" gives AlignRightBottom.
int ParseHorzAlign(const QString& text) {
  if (text == u"Left") return AlignLeftTop;
  if (text == u"Center") return AlignCenterMiddle;
  return AlignRightBottom;
}

int ParseVertAlign(const QString& text) {
  if (text == u"Top") return AlignLeftTop;
  if (text == u"Middle") return AlignCenterMiddle;
  return AlignRightBottom;
}

QString ToStoredPath(const QString& path) {
  QString result = path;
  return result.replace(u'\\', u'/');
}

// Same conversion as ToStoredPath: every backslash becomes a forward slash.
QString ToLocalPath(const QString& path) {
  QString result = path;
  return result.replace(u'\\', u'/');
}

QDateTime ZeroDate() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

void ParseXmlDocument(pugi::xml_document& document, const QByteArray& bytes, const QString& path) {
  // Whitespace-only text between elements is dropped (the default), so indentation around a
  // CDATA section never becomes part of its text.
  const pugi::xml_parse_result result =
      document.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_auto);
  // The message names the path, pugixml's description and the byte offset at which parsing
  // stopped.
  if (!result)
    throw Error(QStringLiteral("Cannot read \"%1\": %2 at offset %3")
                    .arg(path, QString::fromUtf8(result.description()))
                    .arg(qint64(result.offset)));
}

void LoadXmlDocument(pugi::xml_document& document, const QString& path) {
  QFile file(path);
  // A file that cannot be opened throws with Qt's error string; the contents are then left to
  // ParseXmlDocument to reject if malformed.
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
  ParseXmlDocument(document, file.readAll(), path);
}

}  // namespace brivo
