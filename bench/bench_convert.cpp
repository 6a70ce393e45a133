// bench_convert: converts a generated 30 s 1280x720 H.264/AAC clip to FLV at the Standard preset
// (640x480, 30 fps, 768 kb/s video, 44100 Hz and 96 kb/s sound) through the converter, against
// the ffmpeg program with the same options. Each run is a child process of its own, so wall time
// and peak memory (wait4's rusage) are measured alike.
//
//   bench_convert [--runs N] [--seconds S] [--original-size] [--source FILE] [--keep FILE]
//
// --source converts a file of one's own instead of the generated clip; --keep saves the
// generated clip.

#include "MediaGenerator.h"
#include "core/Error.h"
#include "media/QualityPresets.h"
#include "media/VideoConvertor.h"
#include "media/VideoInfo.h"
#include "media/VideoOptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace brivo;

namespace {

struct Measure {
  double seconds = 0;
  long peakKiB = 0;
};

// Runs a program and waits for it; wall time and peak resident memory of that child alone.
Measure RunChild(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  QElapsedTimer timer;
  timer.start();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    qFatal("%s failed (status %d)", args[0].c_str(), status);
  return {timer.nsecsElapsed() / 1e9, usage.ru_maxrss};
}

// The child side: one conversion through the converter, as the import runs it.
int ConvertChild(const QString& input, const QString& output, bool originalSize) {
  TVideoOptions options;
  options.FileName = input;
  ApplyQualityRates(options, QualityRates(TQualityPreset::Standard));
  if (!originalSize) {
    options.VideoWidth = 640;
    options.VideoHeight = 480;
  }
  options.OutFileName = output;
  options.OverwriteOutFile = true;
  TInputOptions in;
  TOutputOptions out;
  try {
    options.BuildOutputOptions(out);
    options.BuildInputOptions(in);
  } catch (const Error& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Text()));
    return 1;
  }
  auto* convertor = new TVideoConvertor(nullptr);
  bool failed = false;
  convertor->FreeWhenDone = true;
  if (convertor->AddConversion(in, out, true) < 0) {
    std::fprintf(stderr, "%s", qPrintable(convertor->LastError()));
    return 1;
  }
  // Waits for the final notice in an event loop: a polling owner would add up to its polling
  // interval to the measured time.
  QEventLoop loop;
  convertor->OnTerminate = [&](TCustomVideoConvertor*, int index, bool, bool taskFailed, const QString& message) {
    if (index >= 0 && taskFailed) {
      failed = true;
      std::fprintf(stderr, "%s\n", qPrintable(message));
    }
    if (index < 0) loop.quit();
  };
  convertor->Start(1);
  loop.exec();
  return failed ? 1 : 0;
}

QString Describe(const QString& file) {
  TVideoInfo info;
  info.Open(file);
  const TVideoStreamInfo v = info.VideoStream();
  const TAudioStreamInfo a = info.AudioStream();
  return QStringLiteral("%1 %2x%3 %4 fps, %5 %6 Hz %7 ch, %8 s, %9 KB")
      .arg(v.CodecName).arg(v.Width).arg(v.Height).arg(v.FrameRate, 0, 'f', 2)
      .arg(a.CodecName).arg(a.SampleRate).arg(a.Channels)
      .arg(double(info.Duration()) / 1e6, 0, 'f', 2).arg(QFileInfo(file).size() / 1024);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() >= 4 && args[1] == u"--child")
    return ConvertChild(args[2], args[3], args.size() > 4 && args[4] == u"original");

  int runs = 5;
  double seconds = 30;
  bool originalSize = false;
  QString givenSource, keep;
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == u"--runs" && i + 1 < args.size()) runs = args[++i].toInt();
    else if (args[i] == u"--seconds" && i + 1 < args.size()) seconds = args[++i].toDouble();
    else if (args[i] == u"--original-size") originalSize = true;
    else if (args[i] == u"--source" && i + 1 < args.size()) givenSource = args[++i];
    else if (args[i] == u"--keep" && i + 1 < args.size()) keep = args[++i];
    else {
      std::fprintf(stderr, "usage: bench_convert [--runs N] [--seconds S] [--original-size] [--source FILE] [--keep FILE]\n");
      return 2;
    }
  }
  if (runs < 1 || seconds <= 0) return 2;

  QTemporaryDir dir;
  const QString source = givenSource.isEmpty() ? dir.path() + QStringLiteral("/source.mp4") : givenSource;
  test::TestMediaSpec spec;
  spec.width = 1280;
  spec.height = 720;
  spec.fps = 30;
  spec.videoBitRate = 3000000;
  spec.sampleRate = 44100;
  spec.channels = 2;
  spec.audioBitRate = 128000;
  spec.seconds = seconds;
  if (givenSource.isEmpty()) {
    std::printf("generating a %.0f s 1280x720 H.264/AAC clip...\n", seconds);
    std::fflush(stdout);
    test::WriteTestMedia(source, spec);
    if (!keep.isEmpty()) QFile::copy(source, keep);
  }
  std::printf("source: %s\n", qPrintable(Describe(source)));

  const std::string self = QCoreApplication::applicationFilePath().toStdString();
  const std::string ours = (dir.path() + QStringLiteral("/ours.flv")).toStdString();
  const std::string theirs = (dir.path() + QStringLiteral("/ffmpeg.flv")).toStdString();
  std::vector<std::string> ffmpeg = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", source.toStdString(),
                                     "-map", "0:0", "-map", "0:1", "-sn"};
  if (!originalSize) ffmpeg.insert(ffmpeg.end(), {"-s", "640x480"});
  ffmpeg.insert(ffmpeg.end(), {"-r", "30/1", "-b:v", "768000", "-ar", "44100", "-ac", "2", "-b:a", "96000", theirs});
  std::vector<std::string> convert = {self, "--child", source.toStdString(), ours};
  if (originalSize) convert.push_back("original");

  std::vector<double> ourTimes, theirTimes;
  long ourPeak = 0, theirPeak = 0;
  for (int i = 0; i < runs; ++i) {
    // Alternate the order, so neither side always finds the caches warm.
    const bool oursFirst = i % 2 == 0;
    for (int side = 0; side < 2; ++side) {
      const bool runOurs = (side == 0) == oursFirst;
      const Measure m = RunChild(runOurs ? convert : ffmpeg);
      (runOurs ? ourTimes : theirTimes).push_back(m.seconds);
      long& peak = runOurs ? ourPeak : theirPeak;
      peak = std::max(peak, m.peakKiB);
    }
  }
  const double ourTime = Median(ourTimes), theirTime = Median(theirTimes);
  std::printf("converter: %s\n", qPrintable(Describe(QString::fromStdString(ours))));
  std::printf("ffmpeg:    %s\n", qPrintable(Describe(QString::fromStdString(theirs))));
  std::printf("frame size %s, %d run(s) each, median wall time\n", originalSize ? "original" : "640x480", runs);
  std::printf("converter:           %7.2f s   peak memory %7.1f MiB\n", ourTime, ourPeak / 1024.0);
  std::printf("ffmpeg program:      %7.2f s   peak memory %7.1f MiB\n", theirTime, theirPeak / 1024.0);
  std::printf("ratio converter / ffmpeg: %.2f  (at most 1.00: as fast or faster)\n", ourTime / theirTime);
  return 0;
}
