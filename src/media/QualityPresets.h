#pragma once

#include <QList>
#include <QString>

namespace brivo {

class TVideoOptions;

// The import's quality presets. Bit rates in kilobits per second; the frame rate is over 1.
enum class TQualityPreset { Compact, Standard, Best, Custom };

struct TQualityRates {
  int FrameRate = 0;
  int VideoBitRateKbps = 0;
  int AudioSampleRate = 0;
  int AudioBitRateKbps = 0;
};

// The preset's numbers; Custom takes customVideoKbps as its video bit rate.
TQualityRates QualityRates(TQualityPreset preset, int customVideoKbps = 192);
// The localized preset name ("Compact", "Standard", "Best", "Custom").
QString QualityPresetName(TQualityPreset preset);
// The custom video bit rates offered (kilobits per second), first one the default.
const QList<int>& CustomVideoBitRates();

// Parses "compact", "standard", "best" (letter case ignored) or a number of kilobits per second
// (Custom with that video bit rate). False when the text is none of these.
bool ParseQualityPreset(const QString& text, TQualityPreset* preset, int* customVideoKbps);

// The size choices of the import in percent of the original (100, 75, 50, 25).
const QList<int>& SizePercents();
// A frame dimension scaled by factor: rounded to the nearest integer with halves to even, plus
// one when the result is odd. A factor of 1.0 passes the size unchanged, odd or not.
int ScaledDimension(int size, double factor);

// Fills the options for FLV output at the preset's rates (bits per second, frame rate over 1).
void ApplyQualityRates(TVideoOptions& options, const TQualityRates& rates);

}  // namespace brivo
