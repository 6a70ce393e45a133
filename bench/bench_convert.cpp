// bench_convert: converts a generated 30 s 1280x720 H.264/AAC clip at 25 frames a second to FLV
// at the Standard preset (640x480, at most 30 fps, 768 kb/s video, 44100 Hz and 96 kb/s sound)
// through the converter, against the ffmpeg program with the same options. Each run is a child
// process of its own, so wall time, processor time and peak memory (wait4's rusage) are
// measured alike; the frames each side wrote are counted.
//
//   bench_convert [--runs N] [--seconds S] [--fps N] [--original-size] [--source FILE] [--keep FILE]
//
// --fps sets the generated clip's frame rate; --source converts a file of one's own instead of
// the generated clip; --keep saves the generated clip.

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

extern "C" {
#include <libavformat/avformat.h>
}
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
  double cpuSeconds = 0;  // user and system time of the child and its threads
  long peakKiB = 0;
};

// Runs a program and waits for it; wall time, processor time and peak resident memory of that
// child alone.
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
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
  return {timer.nsecsElapsed() / 1e9, seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss};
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

// The pictures a file holds: its video packets.
int Pictures(const QString& file) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, QFile::encodeName(file).constData(), nullptr, nullptr) < 0) return -1;
  int count = 0;
  if (avformat_find_stream_info(format, nullptr) >= 0) {
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
      count += packet->stream_index == video;
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
  }
  avformat_close_input(&format);
  return count;
}

QString Describe(const QString& file) {
  TVideoInfo info;
  info.Open(file);
  const TVideoStreamInfo v = info.VideoStream();
  const TAudioStreamInfo a = info.AudioStream();
  return QStringLiteral("%1 %2x%3 %4 fps (%5 pictures), %6 %7 Hz %8 ch, %9 s, %10 KB")
      .arg(v.CodecName).arg(v.Width).arg(v.Height).arg(v.FrameRate, 0, 'f', 2).arg(Pictures(file))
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
  int fps = 25;
  bool originalSize = false;
  QString givenSource, keep;
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == u"--runs" && i + 1 < args.size()) runs = args[++i].toInt();
    else if (args[i] == u"--seconds" && i + 1 < args.size()) seconds = args[++i].toDouble();
    else if (args[i] == u"--fps" && i + 1 < args.size()) fps = args[++i].toInt();
    else if (args[i] == u"--original-size") originalSize = true;
    else if (args[i] == u"--source" && i + 1 < args.size()) givenSource = args[++i];
    else if (args[i] == u"--keep" && i + 1 < args.size()) keep = args[++i];
    else {
      std::fprintf(stderr, "usage: bench_convert [--runs N] [--seconds S] [--fps N] [--original-size] [--source FILE] [--keep FILE]\n");
      return 2;
    }
  }
  if (runs < 1 || seconds <= 0 || fps < 1) return 2;

  QTemporaryDir dir;
  const QString source = givenSource.isEmpty() ? dir.path() + QStringLiteral("/source.mp4") : givenSource;
  test::TestMediaSpec spec;
  spec.width = 1280;
  spec.height = 720;
  spec.fps = fps;
  spec.videoBitRate = 3000000;
  spec.sampleRate = 44100;
  spec.channels = 2;
  spec.audioBitRate = 128000;
  spec.seconds = seconds;
  if (givenSource.isEmpty()) {
    std::printf("generating a %.0f s 1280x720 H.264/AAC clip at %d fps...\n", seconds, fps);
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

  std::vector<double> ourTimes, theirTimes, ourCpu, theirCpu;
  long ourPeak = 0, theirPeak = 0;
  for (int i = 0; i < runs; ++i) {
    // Alternate the order, so neither side always finds the caches warm.
    const bool oursFirst = i % 2 == 0;
    for (int side = 0; side < 2; ++side) {
      const bool runOurs = (side == 0) == oursFirst;
      const Measure m = RunChild(runOurs ? convert : ffmpeg);
      (runOurs ? ourTimes : theirTimes).push_back(m.seconds);
      (runOurs ? ourCpu : theirCpu).push_back(m.cpuSeconds);
      long& peak = runOurs ? ourPeak : theirPeak;
      peak = std::max(peak, m.peakKiB);
    }
  }
  const double ourTime = Median(ourTimes), theirTime = Median(theirTimes);
  const double ourCpuTime = Median(ourCpu), theirCpuTime = Median(theirCpu);
  std::printf("converter: %s\n", qPrintable(Describe(QString::fromStdString(ours))));
  std::printf("ffmpeg:    %s\n", qPrintable(Describe(QString::fromStdString(theirs))));
  std::printf("frame size %s, %d run(s) each, medians\n", originalSize ? "original" : "640x480", runs);
  std::printf("converter:      wall %7.2f s   processor %7.2f s   peak memory %7.1f MiB\n", ourTime, ourCpuTime,
              ourPeak / 1024.0);
  std::printf("ffmpeg program: wall %7.2f s   processor %7.2f s   peak memory %7.1f MiB\n", theirTime, theirCpuTime,
              theirPeak / 1024.0);
  std::printf("ratio converter / ffmpeg: wall %.2f, processor %.2f  (at most 1.00: as fast or faster)\n",
              ourTime / theirTime, ourCpuTime / theirCpuTime);
  return 0;
}
