// convert: one conversion through the converter, with a progress bar on the terminal.

#include "cli/Cli.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "media/QualityPresets.h"
#include "media/VideoConvertor.h"
#include "media/VideoInfo.h"
#include "media/VideoOptions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

namespace brivo::cli {
namespace {

// Validates the options, probes the input, and builds the input and output option records. It then
// runs one conversion while polling until OnTerminate reports the end. A stop gives kCancelled, a
// failure message gives kFailed, and otherwise it returns kOk.
int RunConvert(Context& ctx) {
  QCommandLineParser parser;
  const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                  QStringLiteral("The output file; its extension becomes the format's."),
                                  QStringLiteral("OUT"));
  const QCommandLineOption format(QStringLiteral("format"),
                                  QStringLiteral("Output format (FLV, AVI, MP4, ...); default: from OUT's extension, else FLV."),
                                  QStringLiteral("NAME"));
  const QCommandLineOption preset(QStringLiteral("preset"),
                                  QStringLiteral("compact, standard (default), best, or a video bit rate in kb/s."),
                                  QStringLiteral("PRESET"), QStringLiteral("standard"));
  const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Frame size in percent of the source: 100 (default), 75, 50 or 25."),
                                QStringLiteral("PERCENT"), QStringLiteral("100"));
  const QCommandLineOption overwrite(QStringLiteral("overwrite"),
                                     QStringLiteral("Replace an existing output instead of writing NAME_(new_N)."));
  parser.addOptions({output, format, preset, size, overwrite});
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The media file to convert."));
  bool done = false;
  if (int code = Parse(ctx, parser,
                       QStringLiteral("usage: brivo-vp convert FILE -o OUT [--format NAME] "
                                      "[--preset compact|standard|best|KBPS] [--size 100|75|50|25] [--overwrite]\n\n"
                                      "Converts a media file into one of the engine's formats:\n"
                                      "VCD SVCD DVD 3GP AVI FLV iPod MKV MOV MP4 OGG PSP RM10 RM20 SWF WMV\n"
                                      "M1V M2V AAC AC3 MP2 MP3 WAV WMA"),
                       &done);
      done)
    return code;
  // Exactly one FILE and -o are required. Both are made absolute against the current directory.
  if (parser.positionalArguments().size() != 1 || !parser.isSet(output)) {
    return UsageError(ctx, QStringLiteral("convert needs one FILE and -o OUT"));
  }
  const QString input = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
  const QString out = QFileInfo(parser.value(output)).absoluteFilePath();

  TOutPutFormat outFormat = ofFLV;
  if (parser.isSet(format)) {
    if (!OutPutFormatFromName(parser.value(format), &outFormat)) {
      return UsageError(ctx, QStringLiteral("unknown format '%1'").arg(parser.value(format)));
    }
  } else {
    // mid(1) drops the extension's leading dot, so "clip.mp4" asks for "mp4". The result is
    // ignored, so an unrecognised extension does not stop the run and FLV stays the default.
    OutPutFormatFromName(FileExtension(out).mid(1), &outFormat);
  }
  TQualityPreset quality = TQualityPreset::Standard;
  int customKbps = 0;
  // A number such as "800" is taken as a custom video bit rate and goes into customKbps. The named
  // presets set quality.
  if (!ParseQualityPreset(parser.value(preset), &quality, &customKbps)) {
    return UsageError(ctx, QStringLiteral("unknown preset '%1' (compact, standard, best or a bit rate in kb/s)").arg(parser.value(preset)));
  }
  // toInt yields 0 for a non-numeric value, which then has to pass the same SizePercents check as
  // any other number.
  const int percent = parser.value(size).toInt();
  if (!SizePercents().contains(percent)) {
    return UsageError(ctx, QStringLiteral("--size takes 100, 75, 50 or 25"));
  }

  TVideoOptions options;
  TInputOptions inputRecord;
  TOutputOptions outputRecord;
  // Probing and option building report problems by throwing Error. The text is printed and the run
  // ends with kFailed before any conversion starts.
  try {
    TVideoInfo probe;
    probe.Open(input);
    const TVideoStreamInfo video = probe.VideoStream();
    options.FileName = input;
    ApplyQualityRates(options, QualityRates(quality, customKbps));
    options.OutPutFormat = outFormat;
    // Scaling happens only when the size is not 100 and the probe found a video stream with a
    // known size. For example, 1280x720 at 50 asks ScaledDimension for 1280 and 720 with factor
    // 0.5. Without a known size, the dimensions are left unset.
    if (percent != 100 && video.Width > 0 && video.Height > 0) {
      options.VideoWidth = ScaledDimension(video.Width, percent / 100.0);
      options.VideoHeight = ScaledDimension(video.Height, percent / 100.0);
    }
    options.OutFileName = out;
    options.OverwriteOutFile = parser.isSet(overwrite);
    options.BuildOutputOptions(outputRecord);
    options.BuildInputOptions(inputRecord);
  } catch (const Error& e) {
    PrintError(ctx, e.Text());
    return kFailed;
  }

  TVideoConvertor convertor;
  QString failure;
  bool ended = false, stopped = false;
  // A negative index marks the end of the whole run and releases the loop below. Otherwise, a
  // failure keeps its message, and a conversion that neither finished nor failed counts as
  // stopped.
  convertor.OnTerminate = [&](TCustomVideoConvertor*, int index, bool finished, bool failed, const QString& message) {
    if (index < 0) {
      ended = true;
      return;
    }
    if (failed) failure = message;
    if (!finished && !failed) stopped = true;
  };
  if (convertor.AddConversion(inputRecord, outputRecord, true) < 0) {
    // section with start 1 keeps everything after the first double tab. For example,
    // "code\t\tcannot open" becomes "cannot open".
    PrintError(ctx, convertor.LastError().section(QStringLiteral("\t\t"), 1).trimmed());
    return kFailed;
  }
  {
    // The braces limit the progress session to the conversion loop, so it ends before results are
    // printed.
    ProgressSession session(ctx.progress, QStringLiteral("Converting"), QFileInfo(input).fileName());
    // The converter reports to the terminal progress only during the run and is detached again
    // before the session closes.
    convertor.ProgressBar = &ctx.progress;
    convertor.Start(1);
    // processEvents lets the converter's events, including OnTerminate, be delivered. The short
    // sleep keeps the loop from spinning. A cancel request stops the converter only while it is
    // still working.
    while (!ended) {
      if (ctx.progress.CancelRequested() && convertor.Working()) convertor.Stop();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      if (!ended) QThread::msleep(20);
    }
    convertor.ProgressBar = nullptr;
  }
  // A stop takes precedence over a failure message.
  if (stopped) return kCancelled;
  if (!failure.isEmpty()) {
    PrintError(ctx, failure);
    return kFailed;
  }
  // The name stored in the output record is printed rather than OUT, since without --overwrite the
  // help text says a new NAME_(new_N) is written. --quiet suppresses the line.
  if (!ctx.quiet) ctx.out << outputRecord.OutputFile << "\n";
  return kOk;
}

const Registration reg{{QStringLiteral("convert"), QStringLiteral("Convert a media file (FLV and 23 other formats)"), &RunConvert}};

}  // namespace
}  // namespace brivo::cli
