#pragma once

#include "model/XmlWriter.h"

#include <QColor>
#include <QString>
#include <array>
#include <pugixml.hpp>

namespace brivo {

// The player settings of videoplayer.xml. Every class sets its defaults in its constructor
// (texts through localization, fixed at construction), copies deeply with Assign, reads its
// element from a parent with LoadFromXml (absent values keep their current value) and appends
// its element to a parent with SaveToXml, in the order the player movies expect.

class TvpInformation {
 public:
  QString PlayerId;
  int PlayerWidth = 0;
  int PlayerHeight = 0;
  int ScreenWidth = 0;
  int ScreenHeight = 0;
  int ThumbWidth = 0;
  int ThumbHeight = 0;

  void Assign(const TvpInformation* source);
  void LoadFromXml(const pugi::xml_node& parent);
  void SaveToXml(XmlElement& parent) const;
  bool operator==(const TvpInformation&) const = default;
};

class TvpText {
 public:
  TvpText();
  QString Title;
  QString Author;

  void Assign(const TvpText* source);
  void LoadFromXml(const pugi::xml_node& parent);
  void SaveToXml(XmlElement& parent) const;
  bool operator==(const TvpText&) const = default;
};

// One player dimension: both numbers are kept, the unit says which one counts.
class TvpWidthHeight {
 public:
  enum Unit : int { Pixels = 0, Percent = 1 };
  int PixelValue = 0;
  int PercentValue = 100;
  int SizeUnit = Percent;

  // "100%" in percent, "400" in pixels; also the width/height put into generated pages.
  QString SizeText() const;
  // Trimmed whole number: pixels; else with every "%" removed a whole number: percent; else
  // nothing changes. Returns whether it changed.
  bool ParseSizeText(const QString& text);

  void Assign(const TvpWidthHeight* source);
  bool operator==(const TvpWidthHeight&) const = default;
};

class TvpSize {
 public:
  TvpWidthHeight Width;
  TvpWidthHeight Height;

  void Assign(const TvpSize* source);
  void LoadFromXml(const pugi::xml_node& parent);
  void SaveToXml(XmlElement& parent) const;
  bool operator==(const TvpSize&) const = default;
};

enum TvpPlayMode : int { PlayModeAll = 0, PlayModeStopAfterCurrent = 1, PlayModeShuffle = 2 };
QString PlayModeName(int mode);
// "StopAfterCurrent" and "Shuffle" exactly; anything else (also nothing) is "All".
int ParsePlayMode(const QString& text);

class TvpPlay {
 public:
  int PlayMode = PlayModeAll;
  bool IsAutoPlay = true;
  bool IsLoop = true;

  void Assign(const TvpPlay* source);
  void LoadFromXml(const pugi::xml_node& parent);
  void SaveToXml(XmlElement& parent) const;
  bool operator==(const TvpPlay&) const = default;
};

class TvpSound {
 public:
  bool IsMute = false;
  int Volume = 50;

  void Assign(const TvpSound* source);
  void LoadFromXml(const pugi::xml_node& parent);
  void SaveToXml(XmlElement& parent) const;
  bool operator==(const TvpSound&) const = default;
};

class TvpDisplay {
 public:
  bool ResizeVideo = true;
  bool ShowElapseTime = true;
  bool ShowRemainTime = false;
  bool ShowTotalTime = true;
  bool ShowFullScreen = true;
  bool ShowClickToPlay = true;
  bool ShowCurrentVideoDesc = true;

  void Assign(const TvpDisplay* source);
  void LoadFromXml(const pugi::xml_node& parent);
  void SaveToXml(XmlElement& parent) const;
  bool operator==(const TvpDisplay&) const = default;
};

class TvpCopyright {
 public:
  TvpCopyright();
  bool Enable = true;
  QString Message;
  QString Logo;  // relative to the player folder, "/" separators
  int Opacity = 25;
  QString Url;
  int AlignHorz = 2;  // 0 Left, 1 Center, 2 Right
  int AlignVert = 2;  // 0 Top, 1 Middle, 2 Bottom
  int Margin = 5;
  bool ShowBetweenIntervals = false;
  int Interval = 10;
  int Duration = 4;

  void Assign(const TvpCopyright* source);
  void LoadFromXml(const pugi::xml_node& parent);
  void SaveToXml(XmlElement& parent) const;
  bool operator==(const TvpCopyright&) const = default;
};

class TvpSettings {
 public:
  TvpText Text;
  TvpSize Size;
  TvpPlay Play;
  TvpSound Sound;
  TvpDisplay Display;
  TvpCopyright Copyright;

  void Assign(const TvpSettings* source);
  void LoadFromXml(const pugi::xml_node& parent);
  void SaveToXml(XmlElement& parent) const;
  bool operator==(const TvpSettings&) const = default;
};

class TvpColor {
 public:
  TvpColor() = default;
  TvpColor(int id, const QString& name, const QColor& value) : Id(id), Name(name), Value(value) {}
  int Id = 0;
  QString Name;
  QColor Value = QColor(0, 0, 0);
  int Opacity = 100;

  void Assign(const TvpColor* source);
  // Unlike the other parts, these take the Color element itself.
  void LoadFromXml(const pugi::xml_node& element);
  void SaveToXml(XmlElement& element) const;
  bool operator==(const TvpColor&) const = default;
};

class TvpCopyrightMessage {
 public:
  QString Face = QStringLiteral("Arial");
  int Size = 12;
  QColor Color = QColor(0xFF, 0xFF, 0xFF);
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;

  void Assign(const TvpCopyrightMessage* source);
  void LoadFromXml(const pugi::xml_node& parent);
  void SaveToXml(XmlElement& parent) const;
  bool operator==(const TvpCopyrightMessage&) const = default;
};

class TvpStyle {
 public:
  TvpStyle();
  // Colours 1 to 4 at positions 0 to 3: primary, secondary, screen and player background.
  std::array<TvpColor, 4> Colors;
  bool WModeTransparent = true;
  TvpCopyrightMessage CopyrightMessage;

  TvpColor& Color(int id) { return Colors.at(size_t(id - 1)); }
  const TvpColor& Color(int id) const { return Colors.at(size_t(id - 1)); }

  void Assign(const TvpStyle* source);
  void LoadFromXml(const pugi::xml_node& parent);
  void SaveToXml(XmlElement& parent) const;
  bool operator==(const TvpStyle&) const = default;
};

class TvpCaptions {
 public:
  TvpCaptions();
  QString Loading, Play, Pause, Stop, Prev, Next, Volume, Mute, Progress, TimeElapse, TimeRemain,
      TimeTotal, Playlist, PlaylistTitle, PlaylistClose, PlayMode, PlayModeNone, PlayModeAll,
      PlayModeShuffle, Replay, VideoError, FullScreenBtn, ClickToPlay;

  void Assign(const TvpCaptions* source);
  void LoadFromXml(const pugi::xml_node& parent);
  void SaveToXml(XmlElement& parent) const;
  bool operator==(const TvpCaptions&) const = default;
};

class TvpPlayer {
 public:
  TvpInformation Information;
  TvpSettings Settings;
  TvpStyle Style;
  TvpCaptions Captions;

  void Assign(const TvpPlayer* source);
  // parent: the document root VideoPlayer.
  void LoadFromXml(const pugi::xml_node& parent);
  void SaveToXml(XmlElement& parent) const;
  bool operator==(const TvpPlayer&) const = default;
};

}  // namespace brivo
