/*
 * Reads files and turns their bytes into text for templates and user pages. Template text is
 * decoded as a whole by its byte-order mark, falling back to strict UTF-8 and then Latin-1. Page
 * text is split into lines at the byte level and each line is decoded separately, so one 8-bit
 * line does not force Latin-1 on the whole page. SplitTextLines and JoinCrLf normalise line ends
 * to CR LF. ReadFileBytes turns open and read failures into Error.
 */
#include "publish/PageText.h"

#include "app/Localization.h"
#include "core/Error.h"
#include "model/TextFormat.h"

#include <QFile>
#include <QStringDecoder>

namespace brivo {

namespace {

bool StartsWith(const QByteArray& bytes, std::initializer_list<unsigned char> mark) {
  // Input shorter than the mark never matches, so a one-byte file cannot carry a two-byte mark.
  if (bytes.size() < qsizetype(mark.size())) return false;
  qsizetype i = 0;
  for (unsigned char c : mark)
    if (static_cast<unsigned char>(bytes[i++]) != c) return false;
  return true;
}

// Decodes UTF-8 strictly; nothing when the bytes are not valid UTF-8.
std::optional<QString> StrictUtf8(QByteArrayView bytes) {
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = decoder.decode(bytes);
  // hasError reports any invalid sequence anywhere in the bytes, so the caller falls back for the
  // whole input.
  if (decoder.hasError()) return std::nullopt;
  return text;
}

QString Utf8OrLatin1(QByteArrayView bytes) {
  if (auto text = StrictUtf8(bytes)) return *text;
  // Latin-1 maps every byte to a character, so this fallback cannot fail.
  return QString::fromLatin1(bytes.data(), bytes.size());
}

}  // namespace

QByteArray ReadFileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(FormatText(Msg(QStringLiteral("msgCannotOpenFile"), QStringLiteral("Cannot open file \"%s\". %s")),
                           {path, file.errorString()}));
  QByteArray bytes = file.readAll();
  // readAll reports no status, so error() is checked afterwards; a read failure throws instead of
  // returning partial bytes.
  if (file.error() != QFileDevice::NoError)
    throw Error(FormatText(Msg(QStringLiteral("msgCannotReadFile"), QStringLiteral("Cannot read file \"%s\". %s")),
                           {path, file.errorString()}));
  return bytes;
}

QString DecodeTemplateText(const QByteArray& bytes) {
  if (StartsWith(bytes, {0xFF, 0xFE}))
    return QStringDecoder(QStringConverter::Utf16LE).decode(QByteArrayView(bytes).sliced(2));
  if (StartsWith(bytes, {0xFE, 0xFF}))
    return QStringDecoder(QStringConverter::Utf16BE).decode(QByteArrayView(bytes).sliced(2));
  if (StartsWith(bytes, {0xEF, 0xBB, 0xBF}))
    return QString::fromUtf8(QByteArrayView(bytes).sliced(3));
  return Utf8OrLatin1(bytes);
}

QString ReadTemplateText(const QString& path) { return DecodeTemplateText(ReadFileBytes(path)); }

QStringList SplitTextLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines << text.mid(start, i - start);
    // CR LF counts as one break, and a lone CR or lone LF each ends a line. "a\r\n\nb" gives "a",
    // "", "b"; "a\n" gives just "a".
    if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) lines << text.mid(start);
  return lines;
}

QString JoinCrLf(const QStringList& lines) {
  QString text;
  qsizetype size = 0;
  // The total length (each line plus two) is counted first, so the text is allocated once.
  for (const QString& line : lines) size += line.size() + 2;
  text.reserve(size);
  for (const QString& line : lines) {
    text += line;
    text += QLatin1String("\r\n");
  }
  return text;
}

QString ReplacePagePlaceholder(const QString& text, const QString& placeholder,
                               const QString& value) {
  QString result = text;
  // Case-insensitive here, unlike FillEmbedCodeLines.
  if (!placeholder.isEmpty()) result.replace(placeholder, value, Qt::CaseInsensitive);
  // The result always ends with CR LF: "x\ny" gives "x\r\ny\r\n", and an empty text gives "".
  return JoinCrLf(SplitTextLines(result));
}

QStringList DecodePageLines(const QByteArray& bytes) {
  // In UTF-16 a CR or LF byte can be half of any character, so these pages are decoded whole
  // before splitting.
  if (StartsWith(bytes, {0xFF, 0xFE}) || StartsWith(bytes, {0xFE, 0xFF}))
    return SplitTextLines(DecodeTemplateText(bytes));
  QByteArrayView view(bytes);
  if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) view = view.sliced(3);
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = view.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char c = view[i];
    // In UTF-8 and Latin-1, the CR and LF bytes never occur inside a multi-byte character, so byte
    // splitting never cuts a character.
    if (c != '\r' && c != '\n') continue;
    // Each line picks its own decoding: a page with one Latin-1 line among UTF-8 lines keeps both.
    lines << Utf8OrLatin1(view.sliced(start, i - start));
    if (c == '\r' && i + 1 < n && view[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < n) lines << Utf8OrLatin1(view.sliced(start));
  return lines;
}

QStringList ReadPageLines(const QString& path) { return DecodePageLines(ReadFileBytes(path)); }

}  // namespace brivo
