#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace brivo {

// Text handling shared by the player page, the embed code, the embed page wizard and the
// preview pages.

// Decodes an installation template by its byte-order mark: UTF-16 LE/BE or UTF-8 (mark
// dropped). Without a mark the text is UTF-8 when it is valid UTF-8, else Latin-1 (the
// closest thing this platform has to an 8-bit system code page).
QString DecodeTemplateText(const QByteArray& bytes);
// Reads and decodes a template file; throws Error naming the file when it cannot be read.
QString ReadTemplateText(const QString& path);

// Replaces every occurrence of placeholder, letter case ignored, then re-splits the text into
// lines (at CR LF, CR or LF) and joins them with CR LF after every line, the last included.
QString ReplacePagePlaceholder(const QString& text, const QString& placeholder,
                               const QString& value);
// The lines of a text split at CR LF, CR or LF; a final line break adds no empty line.
QStringList SplitTextLines(const QString& text);
// Every line followed by CR LF.
QString JoinCrLf(const QStringList& lines);

// The lines of a user's page, read leniently: split at CR LF, CR or LF; each line decoded as
// UTF-8 when it is valid UTF-8, else as Latin-1, so 8-bit pages keep their text. A UTF-8 mark
// at the start is dropped; a page with a UTF-16 mark is decoded as UTF-16 as a whole.
QStringList DecodePageLines(const QByteArray& bytes);
// Reads a file and decodes it with DecodePageLines; throws Error naming the file when it
// cannot be read.
QStringList ReadPageLines(const QString& path);

// Reads a whole file; throws Error naming the file and the reason.
QByteArray ReadFileBytes(const QString& path);

}  // namespace brivo
