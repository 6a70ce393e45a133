/*
 * Turns the import's quality presets into numbers and names. QualityRates gives each preset's
 * frame rate and bit rates, and ApplyQualityRates copies them into TVideoOptions in bits per
 * second. ParseQualityPreset reads a preset name or a custom kilobit rate from text, and
 * SizePercents with ScaledDimension give the scaled frame sizes, kept even.
 */
#include "media/QualityPresets.h"

#include "app/Localization.h"
#include "media/VideoOptions.h"

#include <cmath>

namespace brivo {

TQualityRates QualityRates(TQualityPreset preset, int customVideoKbps) {
  // The braces fill the fields in declaration order: frame rate, video kb/s, sample rate, audio
  // kb/s. Only Custom uses the argument.
  switch (preset) {
    case TQualityPreset::Compact: return {12, 192, 11025, 16};
    case TQualityPreset::Standard: return {30, 768, 44100, 96};
    case TQualityPreset::Best: return {30, 1304, 44100, 192};
    case TQualityPreset::Custom: return {30, customVideoKbps, 44100, 192};
  }
  return {};
}

QString QualityPresetName(TQualityPreset preset) {
  switch (preset) {
    case TQualityPreset::Compact: return Str(QStringLiteral("strVideoQualityCompact"), QStringLiteral("Compact"));
    case TQualityPreset::Standard: return Str(QStringLiteral("strVideoQualityStandard"), QStringLiteral("Standard"));
    case TQualityPreset::Best: return Str(QStringLiteral("strVideoQualityBest"), QStringLiteral("Best"));
    case TQualityPreset::Custom: return Str(QStringLiteral("strVideoQualityCustom"), QStringLiteral("Custom"));
  }
  return QString();
}

const QList<int>& CustomVideoBitRates() {
  static const QList<int> rates{192, 240, 288, 336, 384, 480, 576, 672, 768, 864,
                                960, 1056, 1152, 1248, 1344, 1680, 2016, 2352, 2688, 5376};
  return rates;
}

// preset is written without a null check, while customVideoKbps may be null. A named preset leaves
// *customVideoKbps unchanged.
bool ParseQualityPreset(const QString& text, TQualityPreset* preset, int* customVideoKbps) {
  const QString t = text.trimmed().toLower();
  if (t == QLatin1String("compact")) *preset = TQualityPreset::Compact;
  else if (t == QLatin1String("standard")) *preset = TQualityPreset::Standard;
  else if (t == QLatin1String("best")) *preset = TQualityPreset::Best;
  else {
    bool ok = false;
    // Empty text, "abc" or "15" fail here, because toInt fails or the value is below 16.
    const int kbps = t.toInt(&ok);
    // A video bit rate the encoders take: from 16 kb/s to 100 Mb/s.
    if (!ok || kbps < 16 || kbps > 100000) return false;
    *preset = TQualityPreset::Custom;
    if (customVideoKbps) *customVideoKbps = kbps;
    return true;
  }
  return true;
}

const QList<int>& SizePercents() {
  static const QList<int> percents{100, 75, 50, 25};
  return percents;
}

int ScaledDimension(int size, double factor) {
  if (factor == 1.0) return size;
  // std::nearbyint rounds halves to even in the default rounding mode.
  int scaled = int(std::nearbyint(size * factor));
  // 90 × 0.5 = 45 is odd and becomes 46. 130 × 0.75 = 97.5 rounds to even 98 and stays.
  if (scaled % 2 != 0) ++scaled;
  return scaled;
}

void ApplyQualityRates(TVideoOptions& options, const TQualityRates& rates) {
  options.OutPutFormat = ofFLV;
  options.AudioSampleRate = rates.AudioSampleRate;
  // The Standard preset's 768 kb/s becomes a VideoBitRate of 768000.
  options.AudioBitRate = rates.AudioBitRateKbps * 1000;
  options.VideoBitRate = rates.VideoBitRateKbps * 1000;
  options.FrameRateNum = rates.FrameRate;
  options.FrameRateDen = 1;
}

}  // namespace brivo
