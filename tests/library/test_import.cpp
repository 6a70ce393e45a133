// The import run through the real conversion engine on real generated media: naming and
// collisions, the archive copy, the audio and reading errors, skip-FLV, sizes, abort.

#include "LibraryTestSupport.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Interaction.h"
#include "media/Import.h"
#include "media/Library.h"
#include "media/VideoInfo.h"
#include "MediaGenerator.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

using namespace brivo;
using namespace brivo::test;

namespace {

// Records what the dialog would show; aborts when told to.
class RecordingListener : public TImportListener {
 public:
  // Caption passed to RunStarted, such as "Quality - Standard".
  QString quality;
  // Every file report in arrival order. The last one is what the dialog would show at the end.
  QList<TImportFileReport> reports;
  // Each progress percentage as reported, in order.
  QList<int> bar;
  // Optional predicate polled by AbortRequested with the listener's current state. When it is
  // unset, the run is never aborted.
  std::function<bool(const RecordingListener&)> abortWhen;
  // RunFinished calls are counted so Run can check there is exactly one per import.
  int finished = 0;
  TImportResult last;

  void RunStarted(const QString& q) override { quality = q; }
  void FileChanged(const TImportFileReport& r) override { reports << r; }
  void ProgressChanged(int percent) override { bar << percent; }
  bool AbortRequested() override { return abortWhen && abortWhen(*this); }
  void RunFinished(const TImportResult& r) override {
    ++finished;
    last = r;
  }
  // Position of the file the newest report is about, or 0 before any report. The tests read it as
  // 1-based, so 2 means the second file was the last one reported.
  int Position() const { return reports.isEmpty() ? 0 : reports.back().Position; }
};

// Each test gets its own temporary folders, scripted answers to questions and a recording
// listener. Tests that run several imports reset the listener between runs, so Position and
// reports reflect only the latest run.
class Import : public ::testing::Test {
 public:
  TestFolders folders;
  TempDir dir;
  ScriptedInteraction interaction;
  RecordingListener listener;

  QString Sources() const { return dir.Path() + QStringLiteral("sources/"); }
  QString Target() const { return dir.Path() + QStringLiteral("project/Video/"); }
  QString Archive() const { return dir.Path() + QStringLiteral("archive/"); }

  // Generates a source file of the given size, length in seconds and audio channel count under
  // Sources(), and returns its path. The default is two seconds of stereo 320x240.
  QString Source(const QString& name, int w = 320, int h = 240, double seconds = 2, int channels = 2) {
    const QString path = Sources() + name;
    CopySource(path, w, h, seconds, channels);
    return path;
  }
  // Builds a request for the given files into Target(), with Archive() as the archive folder.
  // StoreInArchive, the size factor and the other options keep their defaults unless a test sets
  // them.
  TImportRequest Request(const QStringList& files, TQualityPreset quality = TQualityPreset::Compact) const {
    TImportRequest r;
    r.FileList = files;
    r.TargetFolder = Target();
    r.ArchiveFolder = Archive();
    r.Quality = quality;
    return r;
  }
  // Runs and checks that no temporary file stays behind.
  TImportResult Run(const TImportRequest& request) {
    // Temporary files already present before the run are not counted as leftovers.
    const QStringList before = TempFiles();
    TImportResult result = RunImport(request, interaction, listener);
    // The listener must see exactly one RunFinished per run, including the runs below that fail or
    // are aborted.
    EXPECT_EQ(listener.finished, 1);
    QStringList left = TempFiles();
    // Placed videos and thumbnails are dropped from the leftover list because a placed file may
    // itself match the temporary-name pattern. zembra.flv does so in
    // ChoicesThatCannotRunAndAFileNamedLikeTheTemporaryOne.
    for (int i = 0; i < result.ImportedVideos.Count(); ++i) {
      left.removeAll(QFileInfo(result.ImportedVideos.Items(i)->Url).fileName());
      left.removeAll(QFileInfo(result.ImportedVideos.Items(i)->Thumbs).fileName());
    }
    for (const QString& f : before) left.removeAll(f);
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
    return result;
  }
  // Files in the target folder whose names start with zembra, the temporary name used while
  // converting.
  QStringList TempFiles() const { return QDir(Target()).entryList({QStringLiteral("zembra*")}, QDir::Files); }
};

// Facts read back from a written file. A file without sound reports -1 channels, which
// SizesAndSoundlessSources relies on.
struct Probed {
  QString format, codec;
  int width = -1, height = -1, channels = -1;
};
// Opens the file with TVideoInfo and copies the format, the video codec and size, and the audio
// channel count. The result of Open is not checked, so an unreadable file shows up as mismatching
// values in the assertions.
Probed Probe(const QString& path) {
  TVideoInfo info;
  info.Open(path);
  return {info.FormatName(), info.VideoStream().CodecName, info.VideoStream().Width, info.VideoStream().Height,
          info.AudioStream().Channels};
}

}  // namespace

TEST_F(Import, AddAsNewKeepsBothAndTheArchiveCopyKeepsTheSpace) {
  const QString source = Source(QStringLiteral("My Clip.avi"));
  // Occupies the name the import derives from "My Clip.avi", so the first placement collides.
  WriteFile(Target() + QStringLiteral("My_Clip.flv"), "earlier");
  TImportRequest request = Request({source}, TQualityPreset::Standard);
  request.StoreInArchive = true;
  // One scripted answer for the only question expected, since the archive name My Clip.flv is
  // still free.
  interaction.Then(CollisionChoice::AddNew);

  const TImportResult result = Run(request);

  ASSERT_TRUE(result.Completed()) << result.ErrorMessage.toStdString();
  EXPECT_EQ(interaction.EventsOf(QStringLiteral("Collision")).size(), 1);
  EXPECT_EQ(interaction.Events()[0].text,
            QStringLiteral("Item with filename \"My_Clip.flv\" already exists in project. Overwrite?"));
  ASSERT_EQ(result.ImportedVideos.Count(), 1);
  const TvpVideoItem& item = *result.ImportedVideos.Items(0);
  // AddNew places the video under the next free numbered name and leaves the earlier file's bytes
  // alone. The title follows the new file name.
  EXPECT_EQ(item.Url, Target() + QStringLiteral("My_Clip(2).flv"));
  EXPECT_EQ(item.Title, QStringLiteral("My_Clip(2)"));
  EXPECT_EQ(ReadAll(Target() + QStringLiteral("My_Clip.flv")), QByteArray("earlier"));
  // Ids count from 1 within this import's own list.
  EXPECT_EQ(item.Id, 1);
  // Time is the length in whole seconds, and the source is two seconds long.
  EXPECT_EQ(item.Time, 2);
  EXPECT_EQ(item.Size, FileSizeOf(item.Url));
  EXPECT_EQ(item.AddDate.date(), QDate::currentDate());
  // Without a size factor the item keeps the source's 320x240. The frame rate and bit rates are
  // those expected of the Standard preset.
  EXPECT_EQ((QList<int>{item.Width, item.Height, item.VideoFrameRate, item.VideoBitRate, item.AudioSampleRate, item.AudioBitRate}),
            (QList<int>{320, 240, 30, 768, 44100, 96}));
  EXPECT_TRUE(item.Comment.isEmpty());
  EXPECT_FALSE(item.VideoRemote);
  // The written file is read back to check that it is FLV with the flv1 codec and that stereo
  // sound was kept.
  const Probed out = Probe(item.Url);
  EXPECT_EQ(out.format, QStringLiteral("flv"));
  EXPECT_EQ(out.codec, QStringLiteral("flv1"));
  EXPECT_EQ(out.channels, 2);

  // The poster frame beside the video.
  EXPECT_EQ(item.Thumbs, Target() + QStringLiteral("My_Clip(2).jpg"));
  QImageReader poster(item.Thumbs);
  EXPECT_EQ(poster.format(), QByteArray("jpeg"));
  // The poster is stored as JPEG at the thumbnail constants, whatever the video size.
  EXPECT_EQ(poster.size(), QSize(ThumbnailWidth, ThumbnailHeight));

  // The archive copy is named after the source, space kept, and has its own thumbnail.
  ASSERT_EQ(result.ArchivedVideos.Count(), 1);
  const TvpVideoItem& archived = *result.ArchivedVideos.Items(0);
  EXPECT_EQ(archived.Url, Archive() + QStringLiteral("My Clip.flv"));
  EXPECT_EQ(archived.Thumbs, Archive() + QStringLiteral("My Clip.jpg"));
  // Both copies come from one conversion, so their bytes match. The archive item also records the
  // source size.
  EXPECT_EQ(ReadAll(archived.Url), ReadAll(item.Url));
  EXPECT_EQ(archived.Width, 320);

  // The dialog's pages.
  EXPECT_EQ(listener.quality, QStringLiteral("Quality - Standard"));
  const TImportFileReport& shown = listener.reports.back();
  EXPECT_EQ(shown.FileName, QStringLiteral("My Clip.avi"));
  // The dialog shows the source folder with native separators, while item URLs keep the request's
  // forward slashes.
  EXPECT_EQ(shown.Folder, QDir::toNativeSeparators(Sources()));
  EXPECT_EQ(shown.Dimension, QStringLiteral("320x240"));
  // Length is shown as hours, minutes and seconds.
  EXPECT_EQ(shown.Length, QStringLiteral("00:00:02"));
  EXPECT_TRUE(shown.Size.endsWith(QStringLiteral(" MB")));
  // The count runs over the whole file list, here a single file.
  EXPECT_EQ(shown.Count, QStringLiteral("1 of 1 file(s)"));
}

TEST_F(Import, ReplaceDeletesFirstAndReplaceAllStillAsksTheArchive) {
  const QString a = Source(QStringLiteral("a b.avi")), c = Source(QStringLiteral("c d.avi"));
  // All four names are taken: the project versions of both sources and their archive versions,
  // which keep the space.
  WriteFile(Target() + QStringLiteral("a_b.flv"), "old a");
  WriteFile(Target() + QStringLiteral("c_d.flv"), "old c");
  WriteFile(Archive() + QStringLiteral("a b.flv"), "archived a");
  WriteFile(Archive() + QStringLiteral("c d.flv"), "archived c");
  TImportRequest request = Request({a, c});
  request.StoreInArchive = true;
  std::vector<QString> released;
  // Target: replace all; archive: asked for each file.
  interaction.Then(CollisionChoice::ReplaceAll).Then(CollisionChoice::Replace).Then(CollisionChoice::AddNew);

  // The fourth argument receives paths whose media must be released before a file is replaced.
  // They are collected to check that the replaced a_b.flv went through it.
  const TImportResult result = RunImport(request, interaction, listener, [&](const QString& p) { released.push_back(p); });

  ASSERT_TRUE(result.Completed());
  const auto questions = interaction.EventsOf(QStringLiteral("Collision"));
  ASSERT_EQ(questions.size(), 3);
  EXPECT_EQ(questions[0].text, QStringLiteral("Item with filename \"a_b.flv\" already exists in project. Overwrite?"));
  EXPECT_EQ(questions[1].text, QStringLiteral("Item with filename \"a b.flv\" already exists in Video Archive. Overwrite?"));
  EXPECT_EQ(questions[2].text, QStringLiteral("Item with filename \"c d.flv\" already exists in Video Archive. Overwrite?"));
  ASSERT_EQ(result.ImportedVideos.Count(), 2);
  EXPECT_EQ(result.ImportedVideos.Items(1)->Url, Target() + QStringLiteral("c_d.flv"));
  // Both replaced project files now hold converted video instead of the placeholder text.
  EXPECT_EQ(Probe(Target() + QStringLiteral("a_b.flv")).codec, QStringLiteral("flv1"));
  EXPECT_EQ(Probe(Target() + QStringLiteral("c_d.flv")).codec, QStringLiteral("flv1"));
  EXPECT_EQ(result.ImportedVideos.Items(1)->Id, 2);
  ASSERT_EQ(result.ArchivedVideos.Count(), 2);
  EXPECT_EQ(result.ArchivedVideos.Items(0)->Url, Archive() + QStringLiteral("a b.flv"));
  // The replaced archive entry keeps its name, the added one gets "(2)", and the existing "c
  // d.flv" keeps its bytes.
  EXPECT_EQ(result.ArchivedVideos.Items(1)->Url, Archive() + QStringLiteral("c d(2).flv"));
  EXPECT_EQ(ReadAll(Archive() + QStringLiteral("c d.flv")), QByteArray("archived c"));
  EXPECT_NE(std::find(released.begin(), released.end(), Target() + QStringLiteral("a_b.flv")), released.end());

  // A cancelled question ends the run: nothing more is placed, what was placed stays.
  ScriptedInteraction cancelling;
  cancelling.Then(CollisionChoice::Cancel);
  RecordingListener quiet;
  // This run has no archive. Its first file meets the a_b.flv placed above, and the Cancel answer
  // ends the run before anything is placed.
  const TImportResult cancelled = RunImport(Request({a, c}), cancelling, quiet);
  EXPECT_TRUE(cancelled.Aborted);
  EXPECT_EQ(cancelled.ImportedVideos.Count(), 0);
}

TEST_F(Import, StopsAtTheFirstFailingFileAndReturnsTheEarlierOnes) {
  // Each case names the failure, builds the failing source, and gives the expected error kind and
  // the exact message, including its \r\n line breaks.
  struct Case {
    const char* what;
    std::function<QString(Import&)> failing;
    TImportErrorKind kind;
    QString message;
  } cases[] = {
      {"5.1 sound", [](Import& t) { return t.Source(QStringLiteral("six.avi"), 320, 240, 1, 6); }, TImportErrorKind::Audio,
       QStringLiteral("Incompatible audio format:\r\n- Flash video (.flv) only support Mono/Stereo.\r\n"
                      "- Resampling from 6 channels to 2 channels is not supported.")},
      {"no video file",
       [](Import& t) {
         WriteFile(t.Sources() + QStringLiteral("notes.avi"), "just some text, no video");
         return t.Sources() + QStringLiteral("notes.avi");
       },
       TImportErrorKind::Reading, QStringLiteral("Error in reading video\r\n- Unknown Video Format.")},
      {"sound only",
       [](Import& t) {
         // A 0x0 size gives a one-second stereo file with sound only.
         MakeSource(t.Sources() + QStringLiteral("tone.wav"), 0, 0, 1, 2);
         return t.Sources() + QStringLiteral("tone.wav");
       },
       TImportErrorKind::Reading, QStringLiteral("Error in reading video\r\n- Unknown Video Format.")},
      // A song's cover picture is no video: the player would show one still picture, and the
      // item would claim the picture's size.
      {"sound with a cover picture",
       [](Import& t) {
         const QString cover = t.Sources() + QStringLiteral("cover.png"), song = t.Sources() + QStringLiteral("song.mp3");
         // Writes one 300x300 red frame to serve as a song's cover picture.
         RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=c=red:s=300x300"),
                    QStringLiteral("-frames:v"), QStringLiteral("1"), cover});
         // Builds an mp3 with the tone as sound and the picture stored as an attached-picture
         // stream, which the import must not take for video.
         RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=1"), QStringLiteral("-i"), cover,
                    QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-c:v"),
                    QStringLiteral("png"), QStringLiteral("-disposition:v"), QStringLiteral("attached_pic"), song});
         return song;
       },
       TImportErrorKind::Reading, QStringLiteral("Error in reading video\r\n- Unknown Video Format.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The target folder is cleared, so first.flv is placed under its own name in every case.
    QDir(Target()).removeRecursively();
    // A fresh listener, so Position reflects only this case.
    listener = RecordingListener();
    const QString first = Source(QStringLiteral("first.avi"), 320, 240, 1);
    const QString failing = c.failing(*this);
    const QString later = Source(QStringLiteral("later.avi"), 320, 240, 1);

    // The failing file sits between two good ones. The first is placed and kept, the run stops at
    // the second, and the third is never converted.
    const TImportResult result = Run(Request({first, failing, later}));

    EXPECT_EQ(result.Error, c.kind);
    EXPECT_EQ(result.ErrorMessage, c.message);
    EXPECT_EQ(result.ErrorFileName, QFileInfo(failing).fileName());
    // The error carries the failing file's name and its folder with native separators, for the
    // dialog to show.
    EXPECT_EQ(result.ErrorFolder, QDir::toNativeSeparators(Sources()));
    ASSERT_EQ(result.ImportedVideos.Count(), 1);
    EXPECT_EQ(result.ImportedVideos.Items(0)->Url, Target() + QStringLiteral("first.flv"));
    EXPECT_FALSE(QFileInfo::exists(Target() + QStringLiteral("later.flv")));
    // The last report was about the failing second file; the third file was never reported.
    EXPECT_EQ(listener.Position(), 2);
  }
}

TEST_F(Import, SkipFlvCopiesByteForByteWithThePresetNumbers) {
  // The upper-case extension still counts as FLV. other.flv serves the second half of the test,
  // where skipping is off.
  const QString flv = Source(QStringLiteral("Clip.FLV"), 320, 240, 1);
  const QString other = Source(QStringLiteral("other.flv"), 320, 240, 1);
  TImportRequest request = Request({flv}, TQualityPreset::Best);
  request.SkipConversionFLV = true;
  // The size factor has no effect on a copied FLV: the item keeps the source's 320x240.
  request.SizeFactor = 0.5;
  const TImportResult result = Run(request);
  ASSERT_TRUE(result.Completed());
  const TvpVideoItem& item = *result.ImportedVideos.Items(0);
  // The placed name gets a lower-case .flv extension.
  EXPECT_EQ(item.Url, Target() + QStringLiteral("Clip.flv"));
  EXPECT_EQ(ReadAll(item.Url), ReadAll(flv));
  // The numbers recorded for the copy are the Best preset's frame and bit rates, not values
  // measured from the file.
  EXPECT_EQ((QList<int>{item.Width, item.Height, item.VideoFrameRate, item.VideoBitRate, item.AudioSampleRate, item.AudioBitRate}),
            (QList<int>{320, 240, 30, 1304, 44100, 192}));

  // Without the choice an FLV source is converted like any other.
  request.SkipConversionFLV = false;
  request.FileList = {other};
  listener = RecordingListener();
  // Reuses the request with Best quality and factor 0.5. A fresh listener keeps these reports
  // apart from the first run's.
  const TImportResult converted = Run(request);
  ASSERT_TRUE(converted.Completed());
  EXPECT_NE(ReadAll(converted.ImportedVideos.Items(0)->Url), ReadAll(other));
  // 320 at factor 0.5 gives 160.
  EXPECT_EQ(Probe(converted.ImportedVideos.Items(0)->Url).width, 160);
}

TEST_F(Import, SizesAndSoundlessSources) {
  struct Case {
    int w, h;
    double factor;
    int channels;
    int outW, outH;
  } cases[] = {
      {1280, 720, 0.5, 0, 640, 360},  // no sound: video map only, the preset's sound numbers all the same
      {350, 262, 0.5, 1, 176, 132},   // 175 and 131 are odd and go up by one
      {854, 480, 0.75, 2, 640, 360},  // 640.5 rounds to the even 640
  };
  for (const Case& c : cases) {
    // Labels each case by source size and factor, so a failure names its row.
    SCOPED_TRACE(QStringLiteral("%1x%2 at %3").arg(c.w).arg(c.h).arg(c.factor).toStdString());
    listener = RecordingListener();
    // Each case's source name is built from its size, so cases never collide with each other.
    const QString source = Source(QStringLiteral("s%1x%2.mp4").arg(c.w).arg(c.h), c.w, c.h, 1, c.channels);
    TImportRequest request = Request({source}, TQualityPreset::Standard);
    request.SizeFactor = c.factor;
    const TImportResult result = Run(request);
    ASSERT_TRUE(result.Completed()) << result.ErrorMessage.toStdString();
    const TvpVideoItem& item = *result.ImportedVideos.Items(0);
    EXPECT_EQ((QList<int>{item.Width, item.Height, item.VideoFrameRate, item.VideoBitRate, item.AudioSampleRate, item.AudioBitRate}),
              (QList<int>{c.outW, c.outH, 30, 768, 44100, 96}));
    const Probed out = Probe(item.Url);
    EXPECT_EQ(out.width, c.outW);
    EXPECT_EQ(out.height, c.outH);
    // A source without sound gives an output without an audio stream, read back as -1 channels.
    EXPECT_EQ(out.channels, c.channels == 0 ? -1 : c.channels);
  }
  // The rounding rule by itself, at the sizes a camera or a screen gives.
  const int table[][3] = {{640, 75, 480}, {854, 75, 640}, {853, 50, 426}, {482, 25, 120}, {642, 25, 160}, {350, 50, 176}, {351, 100, 351}};
  for (const auto& row : table) EXPECT_EQ(ScaledDimension(row[0], row[1] / 100.0), row[2]) << row[0] << " at " << row[1];
}

// A phone clip stored turned and an anamorphic source: the item, the Progress page and the
// written file all have the size the picture is shown at, before and after a size factor.
TEST_F(Import, ItemsHaveTheSizeThePictureIsShownAt) {
  const QString phone = Sources() + QStringLiteral("phone.mp4");
  // A 320x180 clip rewritten with a 90-degree turn, so it is shown as 180x320.
  WriteTurned(Source(QStringLiteral("landscape.mp4"), 320, 180, 1), phone, 90, false);
  const QString pal = Sources() + QStringLiteral("pal.mpg");
  // A 720x576 MPEG-2 source with a 64/45 sample aspect ratio, so it is shown 1024 wide (720 * 64 /
  // 45 = 1024).
  RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=s=720x576:r=25:d=1"),
             QStringLiteral("-vf"), QStringLiteral("setsar=64/45"), QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), pal});
  struct Case {
    QString source;
    double factor;
    QSize item;
    QString dimension;
  } cases[] = {
      {phone, 1.0, {180, 320}, QStringLiteral("180x320")},
      {phone, 0.5, {90, 160}, QStringLiteral("180x320")},
      {pal, 1.0, {1024, 576}, QStringLiteral("1024x576")},
      {pal, 0.5, {512, 288}, QStringLiteral("1024x576")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 at %2").arg(c.source).arg(c.factor).toStdString());
    // The target is cleared so each case is placed under its source's own name, without
    // collisions.
    QDir(Target()).removeRecursively();
    listener = RecordingListener();
    TImportRequest request = Request({c.source}, TQualityPreset::Standard);
    request.SizeFactor = c.factor;
    const TImportResult result = Run(request);
    ASSERT_TRUE(result.Completed()) << result.ErrorMessage.toStdString();
    const TvpVideoItem& item = *result.ImportedVideos.Items(0);
    // The item and the written file both take the shown size times the factor; for example,
    // 1024x576 at 0.5 gives 512x288. The Progress page's Dimension always shows the source's shown
    // size.
    EXPECT_EQ(QSize(item.Width, item.Height), c.item);
    EXPECT_EQ(listener.reports.back().Dimension, c.dimension);
    const Probed out = Probe(item.Url);
    EXPECT_EQ(QSize(out.width, out.height), c.item);
  }
}

TEST_F(Import, AbortDuringTheThirdOfFiveReturnsTwo) {
  QStringList files;
  for (int i = 1; i <= 5; ++i)
    files << Source(QStringLiteral("f%1.avi").arg(i), 320, 240, i == 3 ? 60 : 1);
  // Abort once the third file's conversion has begun: its bar moved, or the run has polled twice
  // while converting it. On an idle machine the conversion can end before the bar's first tick.
  int pollsWhileConverting = 0;
  // Aborts only while the third file is current and its report already shows a size.
  // AbortRequested is polled repeatedly, so the counter lives outside the listener.
  listener.abortWhen = [&pollsWhileConverting](const RecordingListener& l) {
    if (l.Position() != 3 || l.reports.back().Size.isEmpty()) return false;
    // Aborts on the third such poll, or sooner if the bar has moved past zero.
    return ++pollsWhileConverting > 2 || (!l.bar.isEmpty() && l.bar.back() > 0);
  };
  const TImportResult result = Run(Request(files));
  EXPECT_TRUE(result.Aborted);
  // An abort is not reported as an error.
  EXPECT_EQ(result.Error, TImportErrorKind::None);
  ASSERT_EQ(result.ImportedVideos.Count(), 2);
  EXPECT_EQ(result.ImportedVideos.Items(1)->Url, Target() + QStringLiteral("f2.flv"));
  // The half-converted third file is not placed, and the first two stay.
  EXPECT_FALSE(QFileInfo::exists(Target() + QStringLiteral("f3.flv")));
  EXPECT_EQ(listener.Position(), 3);

  ScriptedInteraction asked;
  // The scripted Yes to the confirmation question. ConfirmImportAbort returns the answer and asks
  // with the text checked below.
  asked.Then(true);
  EXPECT_TRUE(ConfirmImportAbort(asked));
  EXPECT_EQ(asked.Events()[0].text, QStringLiteral("This will cancel convertion and restore all files.\r\nAre you sure to abort?"));
}

TEST_F(Import, ChoicesThatCannotRunAndAFileNamedLikeTheTemporaryOne) {
  TImportRequest request = Request({Source(QStringLiteral("zembra.avi"), 320, 240, 1)});
  // Preference 2 maps to Best. A preference outside the known range maps to no quality at all.
  EXPECT_EQ(QualityFromPreference(2), TQualityPreset::Best);
  EXPECT_FALSE(QualityFromPreference(7).has_value());
  // Without a quality the request cannot run: CanImport says so beforehand, and RunImport throws.
  request.Quality.reset();
  EXPECT_FALSE(CanImport(request));
  EXPECT_THROW(RunImport(request, interaction, listener), Error);
  request.Quality = TQualityPreset::Custom;
  // Custom quality takes its video bit rate from CustomVideoKbps, and the item records 240.
  request.CustomVideoKbps = 240;

  // zembra.flv is the temporary name: a video of that name is placed all the same, and a
  // later import into that folder never writes over it.
  const TImportResult first = Run(request);
  ASSERT_TRUE(first.Completed());
  EXPECT_EQ(first.ImportedVideos.Items(0)->Url, Target() + QStringLiteral("zembra.flv"));
  EXPECT_EQ(first.ImportedVideos.Items(0)->VideoBitRate, 240);
  // The bytes of the placed zembra.flv, kept to check that the next import into the same folder
  // leaves it alone.
  const QByteArray placed = ReadAll(Target() + QStringLiteral("zembra.flv"));
  listener = RecordingListener();
  request.FileList = {Source(QStringLiteral("next.avi"), 320, 240, 1)};
  ASSERT_TRUE(Run(request).Completed());
  // The next import's temporary file did not replace the earlier video.
  EXPECT_EQ(ReadAll(Target() + QStringLiteral("zembra.flv")), placed);

  // A target folder that cannot be made: nothing is processed, and the run says why.
  WriteFile(dir.Path() + QStringLiteral("file"), "x");
  request.TargetFolder = dir.Path() + QStringLiteral("file/sub/");
  listener = RecordingListener();
  const TImportResult none = RunImport(request, interaction, listener);
  // The run fails with a placing error before any file is reported.
  EXPECT_EQ(none.Error, TImportErrorKind::Placing);
  EXPECT_EQ(none.ImportedVideos.Count(), 0);
  EXPECT_TRUE(listener.reports.isEmpty());
}

TEST_F(Import, PosterFrameStepCanBeSwitchedOff) {
  TImportRequest request = Request({Source(QStringLiteral("plain.avi"), 320, 240, 1)});
  // Without poster frames the item has no thumbnail name, and no JPEG is written beside the video.
  request.WritePosterFrames = false;
  const TImportResult result = Run(request);
  ASSERT_TRUE(result.Completed());
  EXPECT_TRUE(result.ImportedVideos.Items(0)->Thumbs.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Target() + QStringLiteral("plain.jpg")));
}
