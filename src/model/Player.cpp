#include "model/Player.h"

#include "app/Localization.h"
#include "model/XmlValues.h"

#include <QRegularExpression>
#include <cstring>

namespace brivo {

namespace {

// Element names are ASCII; pugixml wants UTF-8 char pointers, our writer QStrings.
inline QString N(const char* name) { return QString::fromLatin1(name); }

// A null source leaves the target untouched. Otherwise this is a whole-object copy assignment, so
// each Assign copies every field, nested parts included.
template <typename T>
void CopyFrom(T& target, const T* source) {
  if (source) target = *source;
}

}  // namespace

// --- Information ---------------------------------------------------------------------------

void TvpInformation::Assign(const TvpInformation* source) { CopyFrom(*this, source); }

void TvpInformation::LoadFromXml(const pugi::xml_node& parent) {
  const pugi::xml_node e = parent.child("Information");
  if (!e) return;
  ReadXmlValue(e.child("PlayerId"), PlayerId);
  ReadXmlInteger(e.child("PlayerWidth"), PlayerWidth);
  ReadXmlInteger(e.child("PlayerHeight"), PlayerHeight);
  ReadXmlInteger(e.child("ScreenWidth"), ScreenWidth);
  ReadXmlInteger(e.child("ScreenHeight"), ScreenHeight);
  ReadXmlInteger(e.child("ThumbWidth"), ThumbWidth);
  ReadXmlInteger(e.child("ThumbHeight"), ThumbHeight);
}

void TvpInformation::SaveToXml(XmlElement& parent) const {
  // AddElement returns a reference, and its address is taken because the Write helpers take a
  // pointer to the element they fill.
  XmlElement* e = &parent.AddElement(N("Information"));
  WriteXmlText(e, N("PlayerId"), PlayerId);
  WriteXmlInteger(e, N("PlayerWidth"), PlayerWidth);
  WriteXmlInteger(e, N("PlayerHeight"), PlayerHeight);
  WriteXmlInteger(e, N("ScreenWidth"), ScreenWidth);
  WriteXmlInteger(e, N("ScreenHeight"), ScreenHeight);
  WriteXmlInteger(e, N("ThumbWidth"), ThumbWidth);
  WriteXmlInteger(e, N("ThumbHeight"), ThumbHeight);
}

// --- Text ----------------------------------------------------------------------------------

TvpText::TvpText()
    : Title(Str(QStringLiteral("strDefaultProjectTitle"), QStringLiteral("My Flash Video Player"))),
      Author(Str(QStringLiteral("strDefaultProjectAuthor"), QStringLiteral("YourCompany Inc."))) {}

void TvpText::Assign(const TvpText* source) { CopyFrom(*this, source); }

void TvpText::LoadFromXml(const pugi::xml_node& parent) {
  const pugi::xml_node e = parent.child("Text");
  if (!e) return;
  ReadXmlText(e.child("Title"), Title);
  ReadXmlText(e.child("Author"), Author);
}

void TvpText::SaveToXml(XmlElement& parent) const {
  XmlElement* e = &parent.AddElement(N("Text"));
  WriteXmlCData(e, N("Title"), Title);
  WriteXmlCData(e, N("Author"), Author);
}

// --- Size ----------------------------------------------------------------------------------

QString TvpWidthHeight::SizeText() const {
  // Only the value of the current unit is written; the other is kept but ignored. For example,
  // Percent with PercentValue 75 gives "75%", and Pixels with PixelValue 400 gives "400".
  return SizeUnit == Percent ? QString::number(PercentValue) + u'%' : QString::number(PixelValue);
}

namespace {
// The pattern allows only an optional sign followed by digits, so spaces, decimals and an empty
// text fail. toInt can still fail on overflow, such as "99999999999", and then false is returned.
bool WholeNumber(const QString& text, int* value) {
  static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
  if (!re.match(text).hasMatch()) return false;
  bool ok = false;
  *value = text.toInt(&ok, 10);
  return ok;
}
}  // namespace

// Only the chosen unit's value and the unit change. Traces: " 400 " gives 400 pixels; "75 %" fails
// the first test, strips to "75 " and trims to "75", giving 75 percent; "7%5" strips to "75" and
// is also 75 percent; "abc" returns false and leaves everything as it was.
bool TvpWidthHeight::ParseSizeText(const QString& text) {
  const QString trimmed = text.trimmed();
  int value = 0;
  if (WholeNumber(trimmed, &value)) {
    PixelValue = value;
    SizeUnit = Pixels;
    return true;
  }
  QString stripped = trimmed;
  stripped.remove(u'%');
  if (WholeNumber(stripped.trimmed(), &value)) {
    PercentValue = value;
    SizeUnit = Percent;
    return true;
  }
  return false;
}

void TvpWidthHeight::Assign(const TvpWidthHeight* source) { CopyFrom(*this, source); }

void TvpSize::Assign(const TvpSize* source) { CopyFrom(*this, source); }

void TvpSize::LoadFromXml(const pugi::xml_node& parent) {
  const pugi::xml_node e = parent.child("Size");
  if (!e) return;
  QString text;
  if (ReadXmlValue(e.child("Width"), text)) Width.ParseSizeText(text);
  // Clearing keeps the Width text from being parsed as the height.
  text.clear();
  if (ReadXmlValue(e.child("Height"), text)) Height.ParseSizeText(text);
}

void TvpSize::SaveToXml(XmlElement& parent) const {
  XmlElement* e = &parent.AddElement(N("Size"));
  WriteXmlText(e, N("Width"), Width.SizeText());
  WriteXmlText(e, N("Height"), Height.SizeText());
}

// --- Play, Sound, Display ------------------------------------------------------------------

QString PlayModeName(int mode) {
  // Any mode other than the two named ones is written as "All", which ParsePlayMode reads back as
  // PlayModeAll.
  switch (mode) {
    case PlayModeStopAfterCurrent: return QStringLiteral("StopAfterCurrent");
    case PlayModeShuffle: return QStringLiteral("Shuffle");
    default: return QStringLiteral("All");
  }
}

int ParsePlayMode(const QString& text) {
  if (text == u"StopAfterCurrent") return PlayModeStopAfterCurrent;
  if (text == u"Shuffle") return PlayModeShuffle;
  return PlayModeAll;
}

void TvpPlay::Assign(const TvpPlay* source) { CopyFrom(*this, source); }

void TvpPlay::LoadFromXml(const pugi::xml_node& parent) {
  const pugi::xml_node e = parent.child("Play");
  if (!e) return;
  QString mode;
  ReadXmlValue(e.child("PlayMode"), mode);
  PlayMode = ParsePlayMode(mode);  // also without the element: the player's own default
  ReadXmlYesNo(e.child("IsAutoPlay"), IsAutoPlay);
  ReadXmlYesNo(e.child("IsLoop"), IsLoop);
}

void TvpPlay::SaveToXml(XmlElement& parent) const {
  XmlElement* e = &parent.AddElement(N("Play"));
  WriteXmlText(e, N("PlayMode"), PlayModeName(PlayMode));
  WriteXmlYesNo(e, N("IsAutoPlay"), IsAutoPlay);
  WriteXmlYesNo(e, N("IsLoop"), IsLoop);
}

void TvpSound::Assign(const TvpSound* source) { CopyFrom(*this, source); }

void TvpSound::LoadFromXml(const pugi::xml_node& parent) {
  const pugi::xml_node e = parent.child("Sound");
  if (!e) return;
  ReadXmlYesNo(e.child("IsMute"), IsMute);
  ReadXmlInteger(e.child("Volume"), Volume);
}

void TvpSound::SaveToXml(XmlElement& parent) const {
  XmlElement* e = &parent.AddElement(N("Sound"));
  WriteXmlYesNo(e, N("IsMute"), IsMute);
  WriteXmlInteger(e, N("Volume"), Volume);
}

namespace {
// Pairs an element name with the TvpDisplay flag it stores, so a single table serves both load and
// save.
struct DisplayField {
  const char* name;
  bool TvpDisplay::*field;
};
// Table order is the order in which SaveToXml writes the elements. Adding a flag here adds it to
// both directions.
constexpr DisplayField kDisplayFields[] = {
    {"ResizeVideo", &TvpDisplay::ResizeVideo},
    {"ShowElapseTime", &TvpDisplay::ShowElapseTime},
    {"ShowRemainTime", &TvpDisplay::ShowRemainTime},
    {"ShowTotalTime", &TvpDisplay::ShowTotalTime},
    {"ShowFullScreen", &TvpDisplay::ShowFullScreen},
    {"ShowClickToPlay", &TvpDisplay::ShowClickToPlay},
    {"ShowCurrentVideoDesc", &TvpDisplay::ShowCurrentVideoDesc},
};
}  // namespace

void TvpDisplay::Assign(const TvpDisplay* source) { CopyFrom(*this, source); }

void TvpDisplay::LoadFromXml(const pugi::xml_node& parent) {
  const pugi::xml_node e = parent.child("Display");
  if (!e) return;
  for (const DisplayField& f : kDisplayFields) ReadXmlYesNo(e.child(f.name), this->*f.field);
}

void TvpDisplay::SaveToXml(XmlElement& parent) const {
  XmlElement* e = &parent.AddElement(N("Display"));
  for (const DisplayField& f : kDisplayFields) WriteXmlYesNo(e, N(f.name), this->*f.field);
}

// --- Copyright -----------------------------------------------------------------------------

TvpCopyright::TvpCopyright()
    : Message(Str(QStringLiteral("strDefaultProjectCopyrightMSG"),
                  QStringLiteral("Copyright YourCompany.com"))),
      Url(Str(QStringLiteral("strDefaultProjectCopyrightURL"),
              QStringLiteral("http://www.yourcompany.com"))) {}

void TvpCopyright::Assign(const TvpCopyright* source) { CopyFrom(*this, source); }

void TvpCopyright::LoadFromXml(const pugi::xml_node& parent) {
  const pugi::xml_node e = parent.child("Copyright");
  if (!e) return;
  ReadXmlYesNo(e.child("Enable"), Enable);
  ReadXmlText(e.child("Message"), Message);
  // The logo path is converted to local form only when it was read, and back with ToStoredPath on
  // save.
  if (ReadXmlText(e.child("Logo"), Logo)) Logo = ToLocalPath(Logo);
  ReadXmlInteger(e.child("Opacity"), Opacity);
  ReadXmlText(e.child("Url"), Url);
  QString align;
  ReadXmlValue(e.child("AlignHorz"), align);
  // The alignment is reassigned from the parser's result even when the element is absent, so the
  // current value is not kept here. The text is cleared before the vertical read for the same
  // reason as in TvpSize.
  AlignHorz = ParseHorzAlign(align);
  align.clear();
  ReadXmlValue(e.child("AlignVert"), align);
  AlignVert = ParseVertAlign(align);
  ReadXmlInteger(e.child("Margin"), Margin);
  ReadXmlYesNo(e.child("ShowBetweenIntervals"), ShowBetweenIntervals);
  ReadXmlInteger(e.child("Interval"), Interval);
  ReadXmlInteger(e.child("Duration"), Duration);
}

void TvpCopyright::SaveToXml(XmlElement& parent) const {
  XmlElement* e = &parent.AddElement(N("Copyright"));
  WriteXmlYesNo(e, N("Enable"), Enable);
  WriteXmlCData(e, N("Message"), Message);
  WriteXmlCData(e, N("Logo"), ToStoredPath(Logo));
  WriteXmlInteger(e, N("Opacity"), Opacity);
  WriteXmlCData(e, N("Url"), Url);
  WriteXmlText(e, N("AlignHorz"), HorzAlignName(AlignHorz));
  WriteXmlText(e, N("AlignVert"), VertAlignName(AlignVert));
  WriteXmlInteger(e, N("Margin"), Margin);
  WriteXmlYesNo(e, N("ShowBetweenIntervals"), ShowBetweenIntervals);
  WriteXmlInteger(e, N("Interval"), Interval);
  WriteXmlInteger(e, N("Duration"), Duration);
}

// --- Settings ------------------------------------------------------------------------------

void TvpSettings::Assign(const TvpSettings* source) { CopyFrom(*this, source); }

void TvpSettings::LoadFromXml(const pugi::xml_node& parent) {
  // The element is named "Setting", in the singular. Each of the six parts looks up its own child
  // under it.
  const pugi::xml_node e = parent.child("Setting");
  if (!e) return;
  Text.LoadFromXml(e);
  Size.LoadFromXml(e);
  Play.LoadFromXml(e);
  Sound.LoadFromXml(e);
  Display.LoadFromXml(e);
  Copyright.LoadFromXml(e);
}

void TvpSettings::SaveToXml(XmlElement& parent) const {
  XmlElement& e = parent.AddElement(N("Setting"));
  Text.SaveToXml(e);
  Size.SaveToXml(e);
  Play.SaveToXml(e);
  Sound.SaveToXml(e);
  Display.SaveToXml(e);
  Copyright.SaveToXml(e);
}

// --- Style ---------------------------------------------------------------------------------

void TvpColor::Assign(const TvpColor* source) { CopyFrom(*this, source); }

// A null element, meaning no Color element was found, leaves the colour unchanged.
void TvpColor::LoadFromXml(const pugi::xml_node& element) {
  if (!element) return;
  ReadXmlInteger(element.child("Id"), Id);
  ReadXmlText(element.child("Name"), Name);
  ReadXmlColor(element.child("Value"), Value);
  ReadXmlInteger(element.child("Opacity"), Opacity);
}

void TvpColor::SaveToXml(XmlElement& element) const {
  WriteXmlInteger(&element, N("Id"), Id);
  WriteXmlCData(&element, N("Name"), Name);
  WriteXmlColor(&element, N("Value"), Value);
  WriteXmlInteger(&element, N("Opacity"), Opacity);
}

void TvpCopyrightMessage::Assign(const TvpCopyrightMessage* source) { CopyFrom(*this, source); }

void TvpCopyrightMessage::LoadFromXml(const pugi::xml_node& parent) {
  const pugi::xml_node e = parent.child("CopyrightMessage");
  if (!e) return;
  ReadXmlText(e.child("Face"), Face);
  ReadXmlInteger(e.child("Size"), Size);
  ReadXmlColor(e.child("Color"), Color);
  ReadXmlYesNo(e.child("Bold"), Bold);
  ReadXmlYesNo(e.child("Italic"), Italic);
  ReadXmlYesNo(e.child("Underline"), Underline);
}

void TvpCopyrightMessage::SaveToXml(XmlElement& parent) const {
  XmlElement* e = &parent.AddElement(N("CopyrightMessage"));
  WriteXmlCData(e, N("Face"), Face);
  WriteXmlInteger(e, N("Size"), Size);
  WriteXmlColor(e, N("Color"), Color);
  WriteXmlYesNo(e, N("Bold"), Bold);
  WriteXmlYesNo(e, N("Italic"), Italic);
  WriteXmlYesNo(e, N("Underline"), Underline);
}

// Ids 1 to 4 sit at positions 0 to 3, matching the id - 1 index used by Color(id).
TvpStyle::TvpStyle()
    : Colors{TvpColor(1, QStringLiteral("Primary Color"), QColor(0xDD, 0xDD, 0xDD)),
             TvpColor(2, QStringLiteral("Secondary Color"), QColor(0x00, 0x00, 0xCC)),
             TvpColor(3, QStringLiteral("Screen Background"), QColor(0x33, 0x33, 0x33)),
             TvpColor(4, QStringLiteral("Player Background"), QColor(0x00, 0x00, 0x00))} {}

void TvpStyle::Assign(const TvpStyle* source) { CopyFrom(*this, source); }

void TvpStyle::LoadFromXml(const pugi::xml_node& parent) {
  const pugi::xml_node e = parent.child("Style");
  if (!e) return;
  // Every child is scanned, not only the first Color. Non-element nodes and other names are
  // skipped.
  for (pugi::xml_node child = e.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element || std::strcmp(child.name(), "Color") != 0) continue;
    int id = 0;
    // Ids outside 1 to 4, or an unreadable Id, are skipped, so Colors.at never throws here. For
    // example, Id 3 loads into Colors[2].
    if (!ReadXmlInteger(child.child("Id"), id) || id < 1 || id > 4) continue;
    Color(id).LoadFromXml(child);  // a later Color with the same Id wins
  }
  ReadXmlYesNo(e.child("WModeTransparent"), WModeTransparent);
  CopyrightMessage.LoadFromXml(e);
}

void TvpStyle::SaveToXml(XmlElement& parent) const {
  XmlElement& e = parent.AddElement(N("Style"));
  // All four colours are written in array order, each into a new Color element carrying its own
  // stored Id.
  for (const TvpColor& color : Colors) color.SaveToXml(e.AddElement(N("Color")));
  WriteXmlYesNo(&e, N("WModeTransparent"), WModeTransparent);
  CopyrightMessage.SaveToXml(e);
}

// --- Captions ------------------------------------------------------------------------------

namespace {
// Holds the element name, the TvpCaptions member it fills, and the English text used when
// localization has none.
struct CaptionField {
  const char* name;
  QString TvpCaptions::*field;
  const char* english;
};
// The element name also forms the localization key, for example "Play" gives
// "strDefaultCaptionPlay". The table order is the order SaveToXml writes the captions.
constexpr CaptionField kCaptionFields[] = {
    {"Loading", &TvpCaptions::Loading, "Loading..."},
    {"Play", &TvpCaptions::Play, "Play"},
    {"Pause", &TvpCaptions::Pause, "Pause"},
    {"Stop", &TvpCaptions::Stop, "Stop"},
    {"Prev", &TvpCaptions::Prev, "Previous Video"},
    {"Next", &TvpCaptions::Next, "Next Video"},
    {"Volume", &TvpCaptions::Volume, "Volume"},
    {"Mute", &TvpCaptions::Mute, "Mute"},
    {"Progress", &TvpCaptions::Progress, "Progress"},
    {"TimeElapse", &TvpCaptions::TimeElapse, "Elapsed"},
    {"TimeRemain", &TvpCaptions::TimeRemain, "Remaining"},
    {"TimeTotal", &TvpCaptions::TimeTotal, "Total"},
    {"Playlist", &TvpCaptions::Playlist, "Show Playlist"},
    {"PlaylistTitle", &TvpCaptions::PlaylistTitle, "Playlist"},
    {"PlaylistClose", &TvpCaptions::PlaylistClose, "Close"},
    {"PlayMode", &TvpCaptions::PlayMode, "PlayMode:"},
    {"PlayModeNone", &TvpCaptions::PlayModeNone, "None"},
    {"PlayModeAll", &TvpCaptions::PlayModeAll, "Normal"},
    {"PlayModeShuffle", &TvpCaptions::PlayModeShuffle, "Shuffle"},
    {"Replay", &TvpCaptions::Replay, "Replay"},
    {"VideoError", &TvpCaptions::VideoError, "FLV Error"},
    {"FullScreenBtn", &TvpCaptions::FullScreenBtn, "Full Screen"},
    {"ClickToPlay", &TvpCaptions::ClickToPlay, "Click To Play"},
};
}  // namespace

// Each caption starts as the localized text for its key, falling back to the table's English.
TvpCaptions::TvpCaptions() {
  for (const CaptionField& f : kCaptionFields)
    this->*f.field = Str(QStringLiteral("strDefaultCaption") + N(f.name), N(f.english));
}

void TvpCaptions::Assign(const TvpCaptions* source) { CopyFrom(*this, source); }

void TvpCaptions::LoadFromXml(const pugi::xml_node& parent) {
  const pugi::xml_node e = parent.child("Caption");
  if (!e) return;
  // Caption elements that are missing leave the constructor's localized default in place of that
  // caption.
  for (const CaptionField& f : kCaptionFields) ReadXmlText(e.child(f.name), this->*f.field);
}

void TvpCaptions::SaveToXml(XmlElement& parent) const {
  XmlElement* e = &parent.AddElement(N("Caption"));
  // Captions are written as CData, like the other free texts.
  for (const CaptionField& f : kCaptionFields) WriteXmlCData(e, N(f.name), this->*f.field);
}

// --- Player --------------------------------------------------------------------------------

void TvpPlayer::Assign(const TvpPlayer* source) { CopyFrom(*this, source); }

void TvpPlayer::LoadFromXml(const pugi::xml_node& parent) {
  const pugi::xml_node e = parent.child("Player");
  if (!e) return;
  // Parts are read in the same order SaveToXml writes them. A missing Player element keeps every
  // current value.
  Information.LoadFromXml(e);
  Settings.LoadFromXml(e);
  Style.LoadFromXml(e);
  Captions.LoadFromXml(e);
}

void TvpPlayer::SaveToXml(XmlElement& parent) const {
  XmlElement& e = parent.AddElement(N("Player"));
  Information.SaveToXml(e);
  Settings.SaveToXml(e);
  Style.SaveToXml(e);
  Captions.SaveToXml(e);
}

}  // namespace brivo
