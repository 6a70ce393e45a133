// Feeds arbitrary bytes as a video to a conversion to FLV at the Standard preset, the import's
// path: it must end with a file that probes as FLV, or fail with a text naming the input and
// leave no output; never crash, hang or trip the sanitizers on the timestamps, turns, pixel
// shapes and sound changes a damaged file can claim. The first byte picks the file's extension,
// which steers the demuxers of raw streams.

#include "core/Error.h"
#include "media/QualityPresets.h"
#include "media/Transcoder.h"
#include "media/VideoInfo.h"
#include "media/VideoOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/brivo-fuzz-XXXXXX"));
  static const char* const extensions[] = {".ts", ".mp4", ".h264", ".mpg", ".avi", ".flv", ".mp3", ".mkv"};
  const QString input = root.path() + QStringLiteral("/input") + QLatin1String(extensions[data[0] % 8]);
  const QString output = root.path() + QStringLiteral("/output.flv");
  {
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly)) std::abort();
    file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
  }
  QFile::remove(output);

  brivo::TVideoOptions options;
  options.FileName = input;
  brivo::ApplyQualityRates(options, brivo::QualityRates(brivo::TQualityPreset::Standard));
  options.OutFileName = output;
  options.OverwriteOutFile = true;
  brivo::TInputOptions in;
  brivo::TOutputOptions out;
  try {
    options.BuildOutputOptions(out);
    options.BuildInputOptions(in);
  } catch (const brivo::Error& e) {
    if (!e.Text().startsWith(QStringLiteral("File load error: \"") + input + u'"')) std::abort();
    QFile::remove(input);
    return 0;
  }

  // A claimed picture of thousands of pixels a side decodes slowly: a stop after a while is an
  // answer as good as any, as long as it leaves nothing behind.
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!done.wait_for(lock, std::chrono::seconds(10), [&] { return finished; })) stop = true;
  });
  const QString error = brivo::TranscodeFile(input, in, out.OutputFile, out, &stop, {});
  {
    std::lock_guard lock(mutex);
    finished = true;
  }
  done.notify_one();
  watchdog.join();

  if (error.isEmpty()) {
    brivo::TVideoInfo written;
    try {
      written.Open(out.OutputFile);
    } catch (const brivo::Error&) {
      std::abort();
    }
    if (written.FormatName() != QLatin1String("flv")) std::abort();
  } else {
    if (QFileInfo::exists(out.OutputFile)) std::abort();
    if (!stop && !error.contains(input) && !error.contains(out.OutputFile)) std::abort();
  }
  QFile::remove(out.OutputFile);
  QFile::remove(input);
  return 0;
}
