#pragma once

#include "model/XmlWriter.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <pugixml.hpp>

namespace brivo {

// One reader and one writer per value kind of the player and archive files. A reader takes
// the child element (possibly absent) and the current value; it replaces the value and returns
// true, or leaves it unchanged and returns false. Readers never throw. A writer appends the
// child element `name` to parent and returns false only when given no parent.

// Plain text: only an existing element holding character data changes the value.
bool ReadXmlValue(const pugi::xml_node& element, QString& value);
bool WriteXmlText(XmlElement* parent, const QString& name, const QString& value);

// Section text (CDATA): any existing element changes the value (an empty one to "").
// Line breaks read back as "\n".
bool ReadXmlText(const pugi::xml_node& element, QString& value);
bool WriteXmlCData(XmlElement* parent, const QString& name, const QString& value);

// Signed decimal (blanks around it allowed) that fits the target type.
bool ReadXmlInteger(const pugi::xml_node& element, int& value);
bool ReadXmlInteger(const pugi::xml_node& element, qint64& value);
bool WriteXmlInteger(XmlElement* parent, const QString& name, qint64 value);

// "Yes" (exactly) is true, any other text false; absent or empty: unchanged.
bool ReadXmlYesNo(const pugi::xml_node& element, bool& value);
bool WriteXmlYesNo(XmlElement* parent, const QString& name, bool value);

// "yyyy-mm-dd"; the time of day is dropped on writing and 00:00 after reading.
bool ReadXmlDate(const pugi::xml_node& element, QDateTime& value);
bool WriteXmlDate(XmlElement* parent, const QString& name, const QDateTime& value);

// "0x" + RRGGBB upper case. Reading takes characters 3 to 8 whatever the first two are.
bool ReadXmlColor(const pugi::xml_node& element, QColor& value);
bool WriteXmlColor(XmlElement* parent, const QString& name, const QColor& value);

// Alignments are written by name; reading anything but the two first names gives 2.
enum TvpAlign : int { AlignLeftTop = 0, AlignCenterMiddle = 1, AlignRightBottom = 2 };
QString HorzAlignName(int align);
QString VertAlignName(int align);
int ParseHorzAlign(const QString& text);
int ParseVertAlign(const QString& text);

// Stored paths use "/"; the program's own paths use "/" too, and a back-slash in memory (typed
// or from an older file) is written as "/".
QString ToStoredPath(const QString& path);
QString ToLocalPath(const QString& path);

// The date value of a video item that has none ("date 0").
QDateTime ZeroDate();

// Parses a whole document held in memory; throws Error with the parser's message.
void ParseXmlDocument(pugi::xml_document& document, const QByteArray& bytes, const QString& path);
// Reads and parses a file; throws Error when it is missing or not well-formed.
void LoadXmlDocument(pugi::xml_document& document, const QString& path);

}  // namespace brivo
