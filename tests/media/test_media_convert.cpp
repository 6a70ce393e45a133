// Conversions through the converter on real generated media, checked by probing the outputs.

#include "MediaFixtures.h"
#include "TestSupport.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "media/QualityPresets.h"
#include "media/Transcoder.h"
#include "media/VideoInfo.h"
#include "media/VideoOptions.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <csignal>
#include <unistd.h>

using namespace brivo;
using namespace brivo::test;

namespace {

// Matches one whole log entry: a "Time Stamp" line and a "Message" line, each ended by CR LF.
// Group 1 is the message text, which the tests compare with a notice message or check for a
// prefix. The pattern is anchored at both ends, so an entry with extra lines or trailing text does
// not match.
const QRegularExpression kLogEntry(QStringLiteral("^Time Stamp : \\t[^\\r\\n]+\\r\\nMessage : \\t\\t([^\\r\\n]+)\\r\\n$"));

// Fills the fields that most cases share: source, the preset's rates, output name and overwriting.
// The pointer it returns is the same object it was given. It sets no OutPutFormat, and the first
// test expects "_out.avi" names to come back ending in ".flv".
TVideoOptions* FlvOptions(TVideoOptions& o, const QString& source, const QString& out, TQualityPreset preset = TQualityPreset::Standard) {
  o.FileName = source;
  // The preset's rates go in before the callers set their own size or sample rate, so those later
  // assignments win.
  ApplyQualityRates(o, QualityRates(preset));
  o.OutFileName = out;
  // With this on, a file already at the output name is to be replaced; the failure test puts a
  // stale file there on purpose.
  o.OverwriteOutFile = true;
  return &o;
}

// Every finished Convert must give exactly two terminate notices. The first is for task 0; the
// second is the final one with index -1, which reads finished and not failed even when the task
// failed. Both must come on the UI thread, and the converter must have been released.
void ExpectTwoNoticesAndRelease(const ConvertResult& r, bool failed) {
  // An ASSERT here returns from this helper before the notices are indexed below; the calling test
  // goes on.
  ASSERT_EQ(r.notices.size(), 2);
  EXPECT_EQ(r.notices[0].index, 0);
  // For a task that ran to its end, finished and failed are opposite; the stop test shows that a
  // stopped task has both false.
  EXPECT_EQ(r.notices[0].finished, !failed);
  EXPECT_EQ(r.notices[0].failed, failed);
  EXPECT_EQ(r.notices[1].index, -1);
  EXPECT_TRUE(r.notices[1].finished);
  EXPECT_FALSE(r.notices[1].failed);
  EXPECT_TRUE(r.notices[0].onUiThread && r.notices[1].onUiThread);
  EXPECT_TRUE(r.released);
}

}  // namespace

TEST(MediaConvert, FlvFromEachKindOfSource) {
  const MediaFixtures& f = Fixtures();
  TempDir dir;
  struct Case {
    QString source;
    int width, height;  // asked for; 0 keeps the source's
    int expectWidth, expectHeight;
    int channels;  // -1: no audio stream
    // Expected probed rate; -1 goes with channels -1 for the source without sound, the value the
    // probe gives for an absent stream.
    int sampleRate;
    TQualityPreset preset;
    int askedRate = 0;  // 0: the preset's
  };
  // Worked cases: the mono source at Compact keeps 320x240 and comes out at 11025 Hz. The 5.1
  // source comes out with 2 channels. The odd-sized source keeps 321x241 with no rounding. Asking
  // 48000 Hz gives 22050 Hz.
  const QList<Case> cases = {
      {f.stereo, 160, 120, 160, 120, 2, 44100, TQualityPreset::Standard},
      {f.mono, 0, 0, 320, 240, 1, 11025, TQualityPreset::Compact},
      {f.surround, 0, 0, 320, 240, 2, 44100, TQualityPreset::Best},
      {f.silent, 0, 0, 320, 240, -1, -1, TQualityPreset::Standard},
      {f.flv, 0, 0, 160, 120, 1, 44100, TQualityPreset::Standard},
      {f.odd, 0, 0, 321, 241, 2, 44100, TQualityPreset::Standard},
      {f.mono, 0, 0, 320, 240, 1, 22050, TQualityPreset::Standard, 48000},  // FLV has no 48000 Hz
  };
  for (const Case& c : cases) {
    // Labels every failure in this iteration with the source path, since the loop shares one test.
    SCOPED_TRACE(c.source.toStdString());
    TVideoOptions o;
    // The "_out.avi" name is given on purpose: the assertion below requires the written file to
    // end in "_out.flv", so the extension must follow the format.
    FlvOptions(o, c.source, dir.Path() + QFileInfo(c.source).completeBaseName() + QStringLiteral("_out.avi"), c.preset);
    o.VideoWidth = c.width;
    o.VideoHeight = c.height;
    // Only a nonzero ask overrides, so the other cases keep the rate the preset put in.
    if (c.askedRate) o.AudioSampleRate = c.askedRate;
    const ConvertResult r = Convert(o);
    ExpectTwoNoticesAndRelease(r, false);
    EXPECT_TRUE(r.errors.isEmpty()) << r.lastError.toStdString();
    // ASSERT so the probe below never opens a path that is not the FLV output.
    ASSERT_TRUE(r.output.endsWith(QStringLiteral("_out.flv")));

    TVideoInfo out;
    // Open throws an Error when it cannot read the file, so ASSERT_NO_THROW ends this iteration's
    // checks on a bad output.
    ASSERT_NO_THROW(out.Open(r.output));
    EXPECT_EQ(out.FormatName(), QStringLiteral("flv"));
    const TVideoStreamInfo v = out.VideoStream();
    EXPECT_EQ(v.CodecName, QStringLiteral("flv1"));
    EXPECT_EQ(v.Width, c.expectWidth);
    EXPECT_EQ(v.Height, c.expectHeight);
    // The preset's rate is a ceiling: the 25 fps sources stay at 25 under 30 and go down to 12.
    EXPECT_NEAR(v.FrameRate, std::min(QualityRates(c.preset).FrameRate, 25), 0.5);
    // Duration is in microseconds; dividing by 1e6 gives seconds, and every fixture clip here
    // lasts about 2 s.
    EXPECT_NEAR(double(out.Duration()) / 1e6, 2.0, 0.25);
    const TAudioStreamInfo a = out.AudioStream();
    EXPECT_EQ(a.Channels, c.channels);
    EXPECT_EQ(a.SampleRate, c.sampleRate);
    // The codec name is only meaningful when the case expects a sound stream.
    if (c.channels > 0) {
      EXPECT_EQ(a.CodecName, QStringLiteral("mp3"));
    }
    // Bit rates near the preset's: the rate control was given them (a 2 s clip at 12 fps ends
    // on a key frame of its own, hence the margin).
    const qint64 bytes = QFileInfo(r.output).size();
    // Whole file size over whole duration. For example, 250000 bytes over 2.0 s gives 250000 * 8 /
    // 2 / 1000 = 1000 kbps. The bound is 1.8 times the preset's video plus audio rate.
    const double kbps = bytes * 8.0 / (double(out.Duration()) / 1e6) / 1000.0;
    EXPECT_LT(kbps, 1.8 * (QualityRates(c.preset).VideoBitRateKbps + QualityRates(c.preset).AudioBitRateKbps)) << kbps;
  }
}

TEST(MediaConvert, EveryFormatProbesBackWithItsStreams) {
  TempDir dir;
  struct Expect {
    TOutPutFormat format;
    QString container;  // the demuxer that reads it back
    QString video, audio;  // codec names; empty: no such stream
  };
  // The engine's encoder choices, with stand-ins where this FFmpeg lacks the named one
  // ("libfaac" becomes the native AAC encoder, 3GP's AMR becomes AAC).
  const QList<Expect> formats = {
      {ofVCD, QStringLiteral("mpeg"), QStringLiteral("mpeg1video"), QStringLiteral("mp2")},
      {ofSVCD, QStringLiteral("mpeg"), QStringLiteral("mpeg2video"), QStringLiteral("mp2")},
      {ofDVD, QStringLiteral("mpeg"), QStringLiteral("mpeg2video"), QStringLiteral("ac3")},
      {of3GP, QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"), QStringLiteral("h263"), QStringLiteral("aac")},
      {ofAVI, QStringLiteral("avi"), QStringLiteral("mpeg4"), QStringLiteral("mp3")},
      {ofFLV, QStringLiteral("flv"), QStringLiteral("flv1"), QStringLiteral("mp3")},
      {ofiPod, QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"), QStringLiteral("mpeg4"), QStringLiteral("aac")},
      {ofMKV, QStringLiteral("matroska,webm"), QStringLiteral("h264"), QStringLiteral("vorbis")},
      {ofMOV, QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"), QStringLiteral("h264"), QStringLiteral("aac")},
      {ofMP4, QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"), QStringLiteral("h264"), QStringLiteral("aac")},
      {ofOGG, QStringLiteral("ogg"), QStringLiteral("theora"), QStringLiteral("vorbis")},
      {ofPSP, QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"), QStringLiteral("mpeg4"), QStringLiteral("aac")},
      {ofRM10, QStringLiteral("rm"), QStringLiteral("rv10"), QStringLiteral("ac3")},
      {ofRM20, QStringLiteral("rm"), QStringLiteral("rv20"), QStringLiteral("ac3")},
      {ofSWF, QStringLiteral("swf"), QStringLiteral("flv1"), QStringLiteral("mp3")},
      {ofWMV, QStringLiteral("asf"), QStringLiteral("wmv2"), QStringLiteral("wmav2")},
      {ofM1V, QStringLiteral("mpegvideo"), QStringLiteral("mpeg1video"), QString()},
      {ofM2V, QStringLiteral("mpegvideo"), QStringLiteral("mpeg2video"), QString()},
      {ofAAC, QStringLiteral("aac"), QString(), QStringLiteral("aac")},
      {ofAC3, QStringLiteral("ac3"), QString(), QStringLiteral("ac3")},
      {ofMP2, QStringLiteral("mp3"), QString(), QStringLiteral("mp2")},
      {ofMP3, QStringLiteral("mp3"), QString(), QStringLiteral("mp3")},
      {ofWAV, QStringLiteral("wav"), QString(), QStringLiteral("pcm_s16le")},
      {ofWMA, QStringLiteral("asf"), QString(), QStringLiteral("wmav2")},
  };
  // One entry per output format. If a format is added to the enum without a row here, this fails
  // before any conversion.
  ASSERT_EQ(formats.size(), OutPutFormatCount);
  for (const Expect& e : formats) {
    SCOPED_TRACE(OutPutFormatName(e.format).toStdString());
    TVideoOptions o;
    o.FileName = Fixtures().stereo;
    o.OutPutFormat = e.format;
    // The name carries no extension; each format adds its own, so the checks use r.output rather
    // than this name.
    o.OutFileName = dir.Path() + QStringLiteral("clip");
    o.AudioBitRate = 128000;
    const ConvertResult r = Convert(o);
    ExpectTwoNoticesAndRelease(r, false);
    // The helper checks only flags, so the failure text is reported here to show why a format
    // failed.
    if (!r.notices.isEmpty() && r.notices[0].failed) ADD_FAILURE() << r.notices[0].message.toStdString();
    TVideoInfo out;
    ASSERT_NO_THROW(out.Open(r.output));
    EXPECT_EQ(out.FormatName(), e.container);
    // An empty expected name stands for an absent stream, so the probe must give an empty codec
    // name then.
    EXPECT_EQ(out.VideoStream().CodecName, e.video);
    EXPECT_EQ(out.AudioStream().CodecName, e.audio);
    // Sizes and rates are checked only for streams the format is expected to hold.
    if (!e.video.isEmpty()) {
      EXPECT_GT(out.VideoStream().Width, 0);
    }
    if (!e.audio.isEmpty()) {
      EXPECT_GT(out.AudioStream().SampleRate, 0);
    }
  }
}

TEST(MediaConvert, AdjustedFormatsKeepTheirSettingsInTheFile) {
  TempDir dir;
  // 3GP asked for 320x240: written at 176x144, mono, 8000 Hz.
  TVideoOptions o;
  o.FileName = Fixtures().stereo;
  o.OutPutFormat = of3GP;
  o.VideoWidth = 320;
  o.VideoHeight = 240;
  o.OutFileName = dir.Path() + QStringLiteral("phone");
  ConvertResult r = Convert(o);
  TVideoInfo phone;
  ASSERT_NO_THROW(phone.Open(r.output));
  // Coded size is what the encoder stored; Width below is the size shown after the pixel shape is
  // applied.
  EXPECT_EQ(phone.VideoStream().CodedWidth, 176);
  EXPECT_EQ(phone.VideoStream().CodedHeight, 144);
  // 4:3 squeezed into 176x144 keeps its shape through the pixel shape the file carries.
  EXPECT_EQ(phone.VideoStream().SampleAspect, QStringLiteral("12:11"));
  // Shown width is the coded width times the sample aspect: 176 * 12 / 11 = 192, and 192x144 is
  // 4:3 again.
  EXPECT_EQ(phone.VideoStream().Width, 192);
  EXPECT_EQ(phone.AudioStream().Channels, 1);
  EXPECT_EQ(phone.AudioStream().SampleRate, 8000);

  // A PAL DVD from a 25 fps source: MPEG-2 at 25 fps, AC-3 at 48000 Hz, 5.1 kept.
  TVideoOptions dvd;
  dvd.FileName = Fixtures().surround;
  dvd.OutPutFormat = ofDVD;
  // The norm decides the frame rate and is also written into the file name.
  dvd.Norm = ntPAL;
  dvd.OutFileName = dir.Path() + QStringLiteral("disc");
  r = Convert(dvd);
  // The output name is the given base followed by the format and norm, with the extension added.
  EXPECT_TRUE(r.output.endsWith(QStringLiteral("disc_dvd_pal.mpg")));
  TVideoInfo disc;
  ASSERT_NO_THROW(disc.Open(r.output));
  EXPECT_NEAR(disc.VideoStream().FrameRate, 25.0, 0.01);
  EXPECT_EQ(disc.AudioStream().SampleRate, 48000);
  // Six channels: the DVD output keeps 5.1, whereas the FLV case in the first test downmixes the
  // same source to 2.
  EXPECT_EQ(disc.AudioStream().Channels, 6);
}

TEST(MediaConvert, FailedTaskLeavesNoFileAndOneLogEntry) {
  TempDir dir;
  // A source that probes but holds nothing decodable; a stale file where the output goes.
  TVideoOptions o;
  FlvOptions(o, Fixtures().emptied, dir.Path() + QStringLiteral("zembra.flv"));
  // The stale file checks that a failed task leaves nothing at the output path, not even what was
  // there before.
  dir.Write(QStringLiteral("zembra.flv"), "stale");
  ConvertResult r = Convert(o);
  ExpectTwoNoticesAndRelease(r, true);
  EXPECT_FALSE(r.notices[0].message.isEmpty());
  // Neither the stale file nor any partial output may remain at the reported path.
  EXPECT_FALSE(QFileInfo::exists(r.output));
  // Exactly one entry: the failure is logged once, not once per stage.
  ASSERT_EQ(r.errors.size(), 1);
  const QRegularExpressionMatch m = kLogEntry.match(r.errors[0]);
  ASSERT_TRUE(m.hasMatch()) << r.errors[0].toStdString();
  // The log entry and the notice carry the same message text.
  EXPECT_EQ(m.captured(1), r.notices[0].message);
  // lastError is the newest entry, here the only one.
  EXPECT_EQ(r.lastError, r.errors[0]);

  // An output that cannot hold anything of the input fails with a clear reason.
  TVideoOptions mp3;
  // The source has video only, and an MP3 output can hold only sound, so nothing can be carried
  // over.
  mp3.FileName = Fixtures().silent;
  mp3.OutPutFormat = ofMP3;
  mp3.OutFileName = dir.Path() + QStringLiteral("sound");
  r = Convert(mp3);
  ExpectTwoNoticesAndRelease(r, true);
  EXPECT_EQ(r.notices[0].message,
            QStringLiteral("Cannot convert \"%1\": The input has no stream that this output can hold").arg(Fixtures().silent));
  EXPECT_FALSE(QFileInfo::exists(r.output));
}

TEST(MediaConvert, AddConversionFailuresAreLoggedAndQueueNothing) {
  TempDir dir;
  TVideoConvertor convertor;
  int errors = 0;
  // Counts every refusal; two are expected after the two failed AddConversion calls.
  convertor.OnError = [&](TCustomVideoConvertor*, const QString&) { ++errors; };

  TVideoOptions o;
  // The output folder does not exist, so queueing is refused before any work starts.
  FlvOptions(o, Fixtures().stereo, dir.Path() + QStringLiteral("no/such/folder/out.flv"));
  TInputOptions in;
  TOutputOptions out;
  o.BuildOutputOptions(out);
  o.BuildInputOptions(in);
  // -1 means refused; a queued task would get its index from 0 up.
  EXPECT_EQ(convertor.AddConversion(in, out, true), -1);
  QRegularExpressionMatch m = kLogEntry.match(convertor.LastError());
  ASSERT_TRUE(m.hasMatch()) << convertor.LastError().toStdString();
  EXPECT_TRUE(m.captured(1).startsWith(QStringLiteral("Cannot do convert, error: "))) << m.captured(1).toStdString();
  // A refused task leaves no pending task and no output name behind.
  EXPECT_EQ(convertor.PendingCount(), 0);
  EXPECT_TRUE(convertor.OutputFiles().isEmpty());

  // A second failure replaces the entry.
  TInputOptions text = in;
  text.FileName = Fixtures().textAvi;
  EXPECT_EQ(convertor.AddConversion(text, out, true), -1);
  m = kLogEntry.match(convertor.LastError());
  ASSERT_TRUE(m.hasMatch());
  EXPECT_TRUE(m.captured(1).startsWith(QStringLiteral("File load error: "))) << m.captured(1).toStdString();
  EXPECT_EQ(errors, 2);

  // Nothing queued: starting still ends with the final notice.
  QList<int> notices;
  // Set only now, so the refusals above give no terminate notice.
  convertor.OnTerminate = [&](TCustomVideoConvertor*, int index, bool, bool, const QString&) { notices << index; };
  convertor.Start();
  // qWaitFor runs the event loop while it waits, which is how the final notice is delivered.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !notices.isEmpty(); }, 5000));
  EXPECT_EQ(notices, QList<int>{-1});
  EXPECT_FALSE(convertor.Working());
}

TEST(MediaConvert, StopEndsRunningTasksPromptlyAndLeavesNoFile) {
  TempDir dir;
  TVideoOptions o;
  // The long clip keeps the task running long enough for Stop to catch it mid-way.
  FlvOptions(o, Fixtures().longClip, dir.Path() + QStringLiteral("long.flv"));
  TInputOptions in;
  TOutputOptions out;
  o.BuildOutputOptions(out);
  o.BuildInputOptions(in);
  TVideoConvertor convertor;
  QList<Notice> notices;
  int progress = 0;
  // The notice is built by hand here, so its UI-thread field is simply true and not checked.
  convertor.OnTerminate = [&](TCustomVideoConvertor*, int index, bool finished, bool failed, const QString& message) {
    notices.append({index, finished, failed, message, true});
  };
  convertor.OnProgress = [&](TCustomVideoConvertor*, const TProgressInfo&) { ++progress; };
  convertor.SetProgressInterval(100);
  ASSERT_EQ(convertor.AddConversion(in, out, true), 0);
  // One worker thread. The zero-threads test shows that 0 would run the task before Start returns.
  convertor.Start(1);
  // The first progress report shows that encoding has begun; it may take up to 60 s.
  ASSERT_TRUE(QTest::qWaitFor([&] { return progress > 0; }, 60000));
  ASSERT_TRUE(convertor.Working());
  // A partial output exists now, so the check after Stop shows that Stop deletes it.
  ASSERT_TRUE(QFileInfo::exists(out.OutputFile));
  QElapsedTimer timer;
  timer.start();
  convertor.Stop();
  // Stop is synchronous: within 2 s the work has ended and the partial file is gone.
  EXPECT_LT(timer.elapsed(), 2000);
  EXPECT_FALSE(convertor.Working());
  EXPECT_FALSE(QFileInfo::exists(out.OutputFile));
  // The two notices come later, through the event loop, not from inside Stop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return notices.size() == 2; }, 5000));
  EXPECT_EQ(notices[0].index, 0);
  EXPECT_FALSE(notices[0].finished);
  EXPECT_FALSE(notices[0].failed);  // the user's wish, not an error
  EXPECT_EQ(notices[1].index, -1);
  // A stop asked for by the user is not an error, so nothing is logged.
  EXPECT_TRUE(convertor.LastError().isEmpty());
}

TEST(MediaConvert, SeveralTasksReportProgressAndEndInOrder) {
  TempDir dir;
  TVideoConvertor convertor;
  // Records every position the converter sets on the bar.
  RecordingProgress bar;
  convertor.ProgressBar = &bar;
  convertor.SetProgressInterval(10);
  EXPECT_EQ(convertor.ProgressInterval(), 100);  // never below 100 ms
  QList<int> order;
  QList<TProgressInfo> progress;
  bool offThread = false;
  // Flags any callback off the main thread. Finished tasks record their index, others record 100
  // plus it: a task 1 that fails records 101.
  convertor.OnTerminate = [&](TCustomVideoConvertor* sender, int index, bool finished, bool, const QString&) {
    offThread |= QThread::currentThread() != qApp->thread();
    order << (finished ? index : 100 + index);
    if (index >= 0) {
      // PendingCount may be read from inside a callback while other tasks still run.
      EXPECT_GE(sender->PendingCount(), 0);
    }
  };
  convertor.OnProgress = [&](TCustomVideoConvertor*, const TProgressInfo& info) {
    offThread |= QThread::currentThread() != qApp->thread();
    progress << info;
  };
  // The long clip is task 0, so its progress comes as many reports that can be checked for order.
  const QStringList sources = {Fixtures().longClip, Fixtures().stereo, Fixtures().flv};
  for (int i = 0; i < sources.size(); ++i) {
    TVideoOptions o;
    FlvOptions(o, sources[i], dir.Path() + QStringLiteral("out%1.flv").arg(i), TQualityPreset::Compact);
    TInputOptions in;
    TOutputOptions out;
    o.BuildOutputOptions(out);
    o.BuildInputOptions(in);
    ASSERT_EQ(convertor.AddConversion(in, out, true), i);
  }
  EXPECT_EQ(convertor.PendingCount(), 3);
  // Output names are known as soon as tasks are queued, before any of them runs.
  EXPECT_EQ(convertor.OutputFiles().size(), 3);
  convertor.Threads = 2;
  convertor.Start();
  // Start returns at once with work under way, unlike Start(0).
  EXPECT_TRUE(convertor.Working());
  ASSERT_TRUE(QTest::qWaitFor([&] { return order.contains(-1); }, 180000));
  // With two worker threads, every callback must still run on the main thread.
  EXPECT_FALSE(offThread);
  ASSERT_EQ(order.size(), 4);
  EXPECT_EQ(order.last(), -1);  // the final notice comes after every task's
  // Parallel tasks may end in any order, so the three task notices are sorted. They equal 0, 1, 2
  // only if none recorded 100 plus its index.
  QList<int> tasks = order.mid(0, 3);
  std::sort(tasks.begin(), tasks.end());
  EXPECT_EQ(tasks, (QList<int>{0, 1, 2}));
  EXPECT_EQ(convertor.PendingCount(), 0);
  EXPECT_FALSE(convertor.Working());
  for (const QString& file : convertor.OutputFiles()) EXPECT_TRUE(QFileInfo::exists(file));

  // Progress: from the long task, rising, within its duration; the bar follows and ends at 0.
  QList<int64_t> longTask;
  // Only task 0 is checked for rising values; reports from different tasks interleave.
  for (const TProgressInfo& p : progress)
    if (p.TaskIndex == 0) longTask << p.CurrentDuration;
  ASSERT_GE(longTask.size(), 2);
  EXPECT_TRUE(std::is_sorted(longTask.begin(), longTask.end()));
  for (const TProgressInfo& p : progress) {
    EXPECT_GE(p.CurrentDuration, 0);
    EXPECT_LE(p.CurrentDuration, p.TotalDuration);
  }
  ASSERT_FALSE(bar.positions.isEmpty());
  // The bar returns to 0 at the end, rose above 0 on the way, and stayed a percentage.
  EXPECT_EQ(bar.positions.last(), 0);
  EXPECT_GT(*std::max_element(bar.positions.begin(), bar.positions.end()), 0);
  for (int position : bar.positions) EXPECT_TRUE(position >= 0 && position <= 100);
}

TEST(MediaConvert, DamagedInputsNeverCrash) {
  TempDir dir;
  QStringList files = {Fixtures().truncatedFlv};
  // Each source is paired with the value passed to Damaged; three seeds per source give nine
  // damaged files, plus the truncated FLV.
  const QList<QPair<QString, int>> sources = {{Fixtures().stereo, 48}, {Fixtures().flv, 13}, {Fixtures().odd, 64}};
  for (const auto& [source, keep] : sources)
    for (int seed = 1; seed <= 3; ++seed)
      files << dir.Write(QStringLiteral("damaged%1_%2%3").arg(seed).arg(QFileInfo(source).baseName(), FileExtension(source)),
                         Damaged(ReadAll(source), seed, keep));
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    TVideoInfo probe;
    // A file the probe rejects must be rejected with the load-error text, and is not converted.
    try {
      probe.Open(file);
    } catch (const Error& e) {
      EXPECT_TRUE(e.Text().startsWith(QStringLiteral("File load error: "))) << e.Text().toStdString();
      continue;
    }
    TVideoOptions o;
    // Outputs keep the input file names but go to a separate folder, so no conversion writes over
    // its own input.
    FlvOptions(o, file, dir.Path() + QStringLiteral("out/") + QFileInfo(file).fileName());
    QDir().mkpath(dir.Path() + QStringLiteral("out"));
    ConvertResult r;
    try {
      // Convert itself may also throw a load error for a file the probe accepted.
      r = Convert(o);
    } catch (const Error& e) {
      EXPECT_TRUE(e.Text().startsWith(QStringLiteral("File load error: ")));
      continue;
    }
    // No notices means AddConversion refused the task; its log entry must still be well formed.
    if (r.notices.isEmpty()) {
      EXPECT_TRUE(kLogEntry.match(r.lastError).hasMatch());  // refused by AddConversion
      continue;
    }
    ASSERT_EQ(r.notices.size(), 2);
    // Either a failure that left nothing, or a file that probes as FLV.
    if (r.notices[0].failed) {
      EXPECT_FALSE(QFileInfo::exists(r.output));
    } else {
      TVideoInfo out;
      ASSERT_NO_THROW(out.Open(r.output));
      EXPECT_EQ(out.FormatName(), QStringLiteral("flv"));
    }
  }
}

TEST(MediaCli, ProbeAndConvert) {
  TempDir dir;
  const QString program = BuildProgramFolder() + QStringLiteral("brivo-vp");
  // Runs the program once and returns exit code, standard output and standard error, waiting up to
  // 120 s.
  const auto run = [&](const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return std::make_tuple(p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError());
  };
  auto [code, out, err] = run({QStringLiteral("probe"), Fixtures().surround, QStringLiteral("--json")});
  ASSERT_EQ(code, 0) << err.constData();
  const QJsonObject probe = QJsonDocument::fromJson(out).object();
  EXPECT_EQ(probe[QStringLiteral("format")].toString(), QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"));
  EXPECT_EQ(probe[QStringLiteral("video")].toObject()[QStringLiteral("width")].toInt(), 320);
  EXPECT_EQ(probe[QStringLiteral("audio")].toObject()[QStringLiteral("channels")].toInt(), 6);

  std::tie(code, out, err) = run({QStringLiteral("probe"), Fixtures().textAvi});
  // Exit code 1 for a file that cannot be read; the message starts with the program name.
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(err.startsWith("brivo-vp: File load error: \"" + Fixtures().textAvi.toUtf8() + "\" is not")) << err.constData();

  // Bad arguments: the reason, then the usage line once.
  std::tie(code, out, err) = run({QStringLiteral("convert"), Fixtures().stereo});
  // Exit code 2 for bad arguments: the reason, then the usage line.
  EXPECT_EQ(code, 2);
  EXPECT_EQ(QString::fromUtf8(err), QStringLiteral("brivo-vp: convert needs one FILE and -o OUT\nusage: brivo-vp convert FILE -o OUT "
                                                   "[--format NAME] [--preset compact|standard|best|KBPS] "
                                                   "[--size 100|75|50|25] [--overwrite]\n"));

  const QString target = dir.Path() + QStringLiteral("small.flv");
  // The target is taken and --overwrite is not given, so the program writes next to it and prints
  // the path it chose.
  dir.Write(QStringLiteral("small.flv"), "taken");
  std::tie(code, out, err) = run({QStringLiteral("convert"), Fixtures().stereo, QStringLiteral("-o"), target,
                                  QStringLiteral("--preset"), QStringLiteral("compact"), QStringLiteral("--size"), QStringLiteral("50")});
  ASSERT_EQ(code, 0) << err.constData();
  const QString written = QString::fromUtf8(out).trimmed();
  EXPECT_EQ(written, dir.Path() + QStringLiteral("small_(new_1).flv"));
  TVideoInfo info;
  ASSERT_NO_THROW(info.Open(written));
  // --size 50 gives 160x120. The 12 fps and 11025 Hz match the compact rates seen in the first
  // test.
  EXPECT_EQ(info.VideoStream().Width, 160);
  EXPECT_EQ(info.VideoStream().Height, 120);
  EXPECT_NEAR(info.VideoStream().FrameRate, 12.0, 0.2);
  EXPECT_EQ(info.AudioStream().SampleRate, 11025);

  std::tie(code, out, err) = run({QStringLiteral("convert"), Fixtures().stereo, QStringLiteral("-o"), dir.Path() + QStringLiteral("x"),
                                  QStringLiteral("--format"), QStringLiteral("WMA"), QStringLiteral("--overwrite")});
  ASSERT_EQ(code, 0) << err.constData();
  TVideoInfo wma;
  // The format name is given in capitals, and the output name "x" gets the format's extension.
  ASSERT_NO_THROW(wma.Open(dir.Path() + QStringLiteral("x.wma")));
  EXPECT_EQ(wma.VideoStreamIndex(), -1);
  EXPECT_EQ(wma.AudioStream().CodecName, QStringLiteral("wmav2"));

  std::tie(code, out, err) = run({QStringLiteral("convert"), Fixtures().stereo, QStringLiteral("-o"), target,
                                  QStringLiteral("--format"), QStringLiteral("BETAMAX")});
  // An unknown format name is a bad argument too, so the exit code is 2.
  EXPECT_EQ(code, 2);

  // Names differing in letter case are two files here: converting into the other is allowed.
  // The input itself, under its own name or a second one (a link), never is.
  const QString upper = dir.Path() + QStringLiteral("Clip.flv"), lower = dir.Path() + QStringLiteral("clip.flv");
  ASSERT_TRUE(QFile::copy(Fixtures().flv, upper));
  std::tie(code, out, err) = run({QStringLiteral("convert"), upper, QStringLiteral("-o"), lower, QStringLiteral("--overwrite")});
  ASSERT_EQ(code, 0) << err.constData();
  // On a file system where letter case counts, these are two files, so converting one into the
  // other works.
  EXPECT_EQ(QString::fromUtf8(out).trimmed(), lower);
  EXPECT_EQ(ReadAll(upper), ReadAll(Fixtures().flv));
  // A hard link: same.flv is the input file under a second name.
  ASSERT_EQ(link(QFile::encodeName(upper).constData(), QFile::encodeName(dir.Path() + QStringLiteral("same.flv")).constData()), 0);
  for (const QString& output : {upper, dir.Path() + QStringLiteral("same.flv")}) {
    std::tie(code, out, err) = run({QStringLiteral("convert"), upper, QStringLiteral("-o"), output, QStringLiteral("--overwrite")});
    // Both outputs are refused with exit code 1, even with --overwrite, because either would write
    // over the input.
    EXPECT_EQ(code, 1) << output.toStdString();
    EXPECT_TRUE(err.contains("would overwrite its input")) << err.constData();
  }
  // The input is still byte for byte the fixture, after all four runs.
  EXPECT_EQ(ReadAll(upper), ReadAll(Fixtures().flv));
}

TEST(MediaConvert, ZeroThreadsRunOnTheCallingThread) {
  TempDir dir;
  TVideoOptions o;
  FlvOptions(o, Fixtures().flv, dir.Path() + QStringLiteral("sync.flv"));
  TInputOptions in;
  TOutputOptions out;
  o.BuildOutputOptions(out);
  o.BuildInputOptions(in);
  TVideoConvertor convertor;
  QList<int> notices;
  convertor.OnTerminate = [&](TCustomVideoConvertor*, int index, bool finished, bool, const QString&) {
    if (finished) notices << index;
  };
  ASSERT_EQ(convertor.AddConversion(in, out, true), 0);
  // With zero threads, the task runs to its end inside Start.
  convertor.Start(0);
  // Done when Start returns; the notices still come through the event loop, in order.
  EXPECT_FALSE(convertor.Working());
  EXPECT_EQ(convertor.PendingCount(), 0);
  EXPECT_TRUE(QFileInfo::exists(out.OutputFile));
  // The notices are queued on the event loop, so none has arrived yet.
  EXPECT_TRUE(notices.isEmpty());
  QCoreApplication::processEvents();
  // Only finished notices are recorded: the task's, then the final one.
  EXPECT_EQ(notices, (QList<int>{0, -1}));
}

TEST(MediaConvert, CutAndFiltersReachTheFile) {
  TempDir dir;
  // Half a second in, one second long.
  TVideoOptions cut;
  FlvOptions(cut, Fixtures().stereo, dir.Path() + QStringLiteral("cut.flv"));
  cut.CutClip = true;
  // Times are in microseconds: start at 0.5 s, keep 1 s, so a 2 s source gives about 1 s.
  cut.StartTime = 500000;
  cut.VideoLength = 1000000;
  ConvertResult r = Convert(cut);
  ExpectTwoNoticesAndRelease(r, false);
  TVideoInfo clip;
  ASSERT_NO_THROW(clip.Open(r.output));
  EXPECT_NEAR(double(clip.Duration()) / 1e6, 1.0, 0.15);

  // Every filter of the record at once; time stamps doubled make the pictures last twice as long.
  TVideoOptions filtered;
  FlvOptions(filtered, Fixtures().silent, dir.Path() + QStringLiteral("filtered.flv"));
  filtered.VerticallyFlip = filtered.HorizontallyFlip = filtered.Negate = true;
  filtered.Scale.Active = true;
  filtered.Scale.Width = 200;
  filtered.Scale.Height = 100;
  filtered.RotateAngle = 30;
  // Doubled time stamps stretch the 2 s source to about 4 s.
  filtered.SetPTS = QStringLiteral("2*PTS");
  r = Convert(filtered);
  ExpectTwoNoticesAndRelease(r, false);
  TVideoInfo slow;
  ASSERT_NO_THROW(slow.Open(r.output));
  EXPECT_NEAR(double(slow.Duration()) / 1e6, 4.0, 0.25);
  EXPECT_EQ(slow.VideoStream().Width, 320);  // the frame size is the output's, after the filters
}

// Ctrl+C in the middle of a conversion: exit code 3 and no half-written output.
TEST(MediaCli, CtrlCStopsAConversionWithCodeThreeAndNoOutput) {
  TempDir dir;
  const QString output = dir.Path() + QStringLiteral("long.flv");
  QProcess p;
  // No --overwrite is given, and the output does not exist yet.
  p.start(BuildProgramFolder() + QStringLiteral("brivo-vp"), {QStringLiteral("convert"), Fixtures().longClip, QStringLiteral("-o"), output});
  QByteArray err;
  // Standard error is collected until the program reports converting, or exits early.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    err += p.readAllStandardError();
    return err.contains("Converting") || p.state() == QProcess::NotRunning;
  }, 60000));
  // If the program has already exited, the collected messages show why.
  ASSERT_EQ(p.state(), QProcess::Running) << err.constData();
  ::kill(pid_t(p.processId()), SIGINT);
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  // SIGINT is handled: the program exits normally with code 3 and removes its partial output.
  EXPECT_EQ(p.exitCode(), 3) << (err + p.readAllStandardError()).constData();
  EXPECT_FALSE(QFileInfo::exists(output));
}
