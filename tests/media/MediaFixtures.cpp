/*
 * Generates a fixed set of small media files once per process into a temporary folder, and adds
 * helpers to run one converter to its end and to corrupt byte arrays. Fixtures() writes the real
 * clips first and then derives the broken variants (truncated, text-only, zeroed media data) from
 * their bytes, so the source files must exist before their derivatives are written. Convert builds
 * input and output records from the options and starts a converter that frees itself. It collects
 * that converter's callbacks into a ConvertResult and waits, processing events, until the
 * converter object is gone. Damaged flips single bits at seeded positions past a protected prefix.
 */
#include "MediaFixtures.h"

#include "MediaGenerator.h"
#include "TestSupport.h"

#include <QFile>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <random>

namespace brivo::test {

namespace {

TestMediaSpec Spec(const QString& container, const QString& video, const QString& audio, int channels, int rate) {
  TestMediaSpec s;
  s.container = container;
  s.videoEncoder = video;
  s.audioEncoder = audio;
  s.channels = channels;
  s.sampleRate = rate;
  return s;
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) throw std::runtime_error("cannot write fixture");
}

// Zeroes the payload of the mp4 "mdat" box, keeping every header and index intact.
QByteArray ZeroMediaData(QByteArray bytes) {
  const int at = bytes.indexOf("mdat");
  // The box size field is the four bytes before the "mdat" tag, so a match before offset 4 leaves
  // no room for it.
  if (at < 4) throw std::runtime_error("no mdat box");
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at - 4);
  // The big-endian 32-bit size counts the 8-byte header, so the payload spans at+4 up to
  // at-4+size. For example, a tag at 40 with size 108 clears bytes 44 through 143, and the loop
  // also stops at the array's end.
  const qint64 size = (qint64(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
  for (qint64 i = at + 4; i < at - 4 + size && i < bytes.size(); ++i) bytes[i] = 0;
  return bytes;
}

}  // namespace

const MediaFixtures& Fixtures() {
  // Both statics live until program exit, so every test sees the same folder and paths, and the
  // lambda runs only on the first call.
  static TempDir dir;
  static const MediaFixtures fixtures = [] {
    MediaFixtures f;
    f.folder = dir.Path();
    f.stereo = f.folder + QStringLiteral("stereo.mp4");
    f.mono = f.folder + QStringLiteral("mono.mp4");
    f.surround = f.folder + QStringLiteral("surround.mp4");
    f.silent = f.folder + QStringLiteral("silent.mp4");
    f.flv = f.folder + QStringLiteral("clip.flv");
    f.odd = f.folder + QStringLiteral("odd.avi");
    f.truncatedMp4 = f.folder + QStringLiteral("truncated.mp4");
    f.truncatedFlv = f.folder + QStringLiteral("truncated.flv");
    f.textAvi = f.folder + QStringLiteral("notes.avi");
    f.emptied = f.folder + QStringLiteral("emptied.mp4");
    f.longClip = f.folder + QStringLiteral("long.avi");

    WriteTestMedia(f.stereo, Spec(QStringLiteral("mp4"), QStringLiteral("libx264"), QStringLiteral("aac"), 2, 44100));
    WriteTestMedia(f.mono, Spec(QStringLiteral("mp4"), QStringLiteral("libx264"), QStringLiteral("aac"), 1, 48000));
    WriteTestMedia(f.surround, Spec(QStringLiteral("mp4"), QStringLiteral("libx264"), QStringLiteral("aac"), 6, 48000));
    WriteTestMedia(f.silent, Spec(QStringLiteral("mp4"), QStringLiteral("libx264"), QString(), 0, 0));
    WriteTestClip(f.flv, 160, 120, 2.0, Qt::red, Qt::blue, true);
    TestMediaSpec odd = Spec(QStringLiteral("avi"), QStringLiteral("mpeg4"), QStringLiteral("libmp3lame"), 2, 44100);
    odd.width = 321;
    odd.height = 241;
    WriteTestMedia(f.odd, odd);
    TestMediaSpec longSpec = Spec(QStringLiteral("avi"), QStringLiteral("mpeg4"), QStringLiteral("libmp3lame"), 2, 44100);
    longSpec.seconds = 20;
    longSpec.width = 320;
    longSpec.height = 240;
    WriteTestMedia(f.longClip, longSpec);

    const QByteArray stereo = ReadAll(f.stereo);
    // Keeps 4/10 of the stereo file's bytes, e.g. 40 of 100.
    WriteBytes(f.truncatedMp4, stereo.left(stereo.size() * 4 / 10));
    const QString longFlv = f.folder + QStringLiteral("long.flv");
    WriteTestClip(longFlv, 160, 120, 4.0, Qt::green, Qt::yellow, true);
    const QByteArray flvBytes = ReadAll(longFlv);
    WriteBytes(f.truncatedFlv, flvBytes.left(flvBytes.size() / 2));
    WriteBytes(f.textAvi, "This is not a video.\nJust some notes.\n");
    // Reads silent.mp4, so it must stay after that file is written.
    WriteBytes(f.emptied, ZeroMediaData(ReadAll(f.silent)));
    return f;
  }();
  return fixtures;
}

ConvertResult Convert(TVideoOptions& options, int timeoutMs) {
  ConvertResult r;
  TInputOptions input;
  TOutputOptions output;
  options.BuildOutputOptions(output);
  options.BuildInputOptions(input);
  r.output = output.OutputFile;
  auto* convertor = new TVideoConvertor(nullptr);
  QPointer<TVideoConvertor> alive(convertor);
  convertor->FreeWhenDone = true;
  // Each notice records whether the callback ran on the application's main thread, and lastError
  // is refreshed on every notice.
  convertor->OnTerminate = [&r](TCustomVideoConvertor* sender, int index, bool finished, bool failed, const QString& message) {
    r.notices.append({index, finished, failed, message, QThread::currentThread() == qApp->thread()});
    r.lastError = sender->LastError();
  };
  convertor->OnError = [&r](TCustomVideoConvertor*, const QString& entry) { r.errors.append(entry); };
  // A negative index means the converter never starts, so it is deleted here and released stays
  // false.
  if (convertor->AddConversion(input, output, true) < 0) {
    r.lastError = convertor->LastError();
    delete convertor;
    return r;
  }
  convertor->Start(1);
  // Poll as the import does: Working() first, then wait for the converter's own end.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !alive || !alive->Working(); }, timeoutMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 10000));
  r.released = alive.isNull();
  return r;
}

QByteArray Damaged(const QByteArray& bytes, int seed, int keep) {
  QByteArray out = bytes;
  std::mt19937 random{unsigned(seed)};
  // At least 4 flips, or one per 200 bytes, e.g. 50 for 10000 bytes. The loop does nothing when
  // the data is no longer than keep, which avoids a modulo by zero.
  const int flips = std::max(4, int(out.size() / 200));
  for (int i = 0; i < flips && out.size() > keep; ++i) {
    const int at = keep + int(random() % unsigned(out.size() - keep));
    // XOR toggles exactly one random bit of the chosen byte.
    out[at] = char(out[at] ^ char(1 << (random() % 8)));
  }
  return out;
}

}  // namespace brivo::test
