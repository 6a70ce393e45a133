/*
 * Imports a list of video files one at a time: each is probed for picture size, length and sound
 * channels, checked for a name collision in the target folder, converted (or, for an FLV, copied)
 * into a temporary file, renamed into place and recorded as an item, then optionally copied with
 * its thumbnail into the archive folder. RunImport builds a Run holding the request, the collision
 * answers for each folder and the growing result, and calls ImportFile in list order until one
 * returns false. The listener receives every visible step and is polled for abort between steps
 * and every 100 ms while converting. Small helpers parse command-line words and build the error
 * texts.
 */
#include "media/Import.h"

#include "app/AppFolders.h"
#include "app/Localization.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Interaction.h"
#include "core/Progress.h"
#include "media/VideoConvertor.h"
#include "media/VideoInfo.h"
#include "media/VideoOptions.h"
#include "model/TextFormat.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <memory>

namespace brivo {

// Any value outside 0..2 gives no preset, which keeps CanImport false until the user chooses one.
std::optional<TQualityPreset> QualityFromPreference(int value) {
  switch (value) {
    case 0: return TQualityPreset::Compact;
    case 1: return TQualityPreset::Standard;
    case 2: return TQualityPreset::Best;
    default: return std::nullopt;
  }
}

// RunImport checks exactly this before doing anything and throws Error when it fails.
bool CanImport(const TImportRequest& request) {
  return !request.TargetFolder.isEmpty() && request.Quality.has_value();
}

bool ConfirmImportAbort(Interaction& interaction) {
  return interaction.AskYesNo(Msg(QStringLiteral("msgCancelConvertionConfirm"),
                                  QStringLiteral("This will cancel convertion and restore all files.\r\nAre you sure to abort?")));
}

// The folder is dropped, ".flv" replaces the extension, and QString::replace turns every space
// into "_", not only the first.
QString ImportTargetName(const QString& sourceFile) {
  QString name = RemoveFileExtension(QFileInfo(sourceFile).fileName()) + QStringLiteral(".flv");
  return name.replace(u' ', u'_');
}

// channels is used only by Audio and detail only by Placing; the final return covers a kind value
// outside the enumerators.
QString ImportErrorText(TImportErrorKind kind, int channels, const QString& detail) {
  switch (kind) {
    case TImportErrorKind::None: return {};
    case TImportErrorKind::Reading: return QStringLiteral("Error in reading video\r\n- Unknown Video Format.");
    case TImportErrorKind::Audio:
      return QStringLiteral(
                 "Incompatible audio format:\r\n- Flash video (.flv) only support Mono/Stereo.\r\n- Resampling from ") +
             QString::number(channels) + QStringLiteral(" channels to 2 channels is not supported.");
    case TImportErrorKind::Conversion:
      return QStringLiteral("Error in video conversion:\r\n- Non-standard or incompatible video format.");
    case TImportErrorKind::Placing:
      return QStringLiteral("Error in placing video:\r\n- Cannot write \"%1\".").arg(QDir::toNativeSeparators(detail));
  }
  return {};
}

// m_open records that Begin was called, so AbortRequested and RunFinished touch the progress only
// inside a begun run.
void TProgressImportListener::RunStarted(const QString& qualityText) {
  m_progress.Begin(QStringLiteral("Importing Videos"), qualityText);
  m_open = true;
}

void TProgressImportListener::FileChanged(const TImportFileReport& report) {
  m_progress.SetText(report.Count + QStringLiteral(": ") + report.FileName);
}

void TProgressImportListener::ProgressChanged(int percent) { m_progress.SetPosition(percent); }
void TProgressImportListener::ProcessEvents() { m_progress.ProcessEvents(); }
// A cancel request before RunStarted or after RunFinished is ignored.
bool TProgressImportListener::AbortRequested() { return m_open && m_progress.CancelRequested(); }

void TProgressImportListener::RunFinished(const TImportResult&) {
  if (m_open) m_progress.End();
  m_open = false;
}

// Matching ignores surrounding spaces and letter case, so " Replace-All " gives ReplaceAll; on
// false *choice is left unchanged.
bool ParseCollisionChoice(const QString& text, CollisionChoice* choice) {
  const QString t = text.trimmed().toLower();
  if (t == u"replace") *choice = CollisionChoice::Replace;
  else if (t == u"replace-all") *choice = CollisionChoice::ReplaceAll;
  else if (t == u"add") *choice = CollisionChoice::AddNew;
  else if (t == u"add-all") *choice = CollisionChoice::AddAllNew;
  else if (t == u"cancel") *choice = CollisionChoice::Cancel;
  else return false;
  return true;
}

// Only whole percentages in SizePercents() pass: "75" gives 0.75, while "75.0" fails because toInt
// rejects it, leaving *factor unchanged.
bool ParseSizeFactor(const QString& text, double* factor) {
  bool ok = false;
  const int percent = text.trimmed().toInt(&ok);
  if (!ok || !SizePercents().contains(percent)) return false;
  *factor = percent / 100.0;
  return true;
}

namespace {

// Forwards the converter's bar to the listener.
class ListenerBar final : public Progress {
 public:
  // Only the position reaches the listener; the bar never requests cancel because Run polls the
  // abort itself and calls Stop.
  explicit ListenerBar(TImportListener& listener) : m_listener(listener) {}
  void Begin(const QString&, const QString&) override {}
  void SetText(const QString&) override {}
  void SetPosition(int percent) override { m_listener.ProgressChanged(percent); }
  bool CancelRequested() override { return false; }
  void ProcessEvents() override {}
  void End() override {}

 private:
  TImportListener& m_listener;
};

// Lets queued notices of the engine arrive for 100 ms, then lets the face handle its messages.
void Wait100(TImportListener& listener) {
  // The converter's notices arrive as queued events, so a nested loop must run for them to be
  // delivered; the single-shot timer ends it after 100 ms.
  QEventLoop loop;
  QTimer::singleShot(100, &loop, &QEventLoop::quit);
  loop.exec();
  listener.ProcessEvents();
}

// A temporary name in the folder that is neither an existing file nor the target, so a
// conversion never writes over a video of the folder (one imported from a "zembra" file).
QString TemporaryFile(const QString& folder, const QString& target) {
  // With zembra.flv present it tries zembra(2).flv, zembra(3).flv and so on; SamePath also skips a
  // name equal to a target that does not exist yet.
  QString temp = folder + QStringLiteral("zembra.flv");
  for (int n = 2; QFileInfo::exists(temp) || SamePath(temp, target); ++n)
    temp = folder + QStringLiteral("zembra(%1).flv").arg(n);
  return temp;
}

// QFile::copy does not overwrite, so an existing target is removed first; if that removal fails
// nothing is copied.
bool CopyOver(const QString& source, const QString& target) {
  if (QFileInfo::exists(target) && !QFile::remove(target)) return false;
  return QFile::copy(source, target);
}

// State of one RunImport call; the reference members live only as long as that call, and
// targetFlags and archiveFlags keep their answers across files separately for each folder.
struct Run {
  const TImportRequest& request;
  Interaction& interaction;
  TImportListener& listener;
  const std::function<void(const QString&)>& release;
  TImportResult result;
  TQualityRates rates;
  QString target;  // the folder, with a trailing "/"
  QString archive;
  TCollisionAnswers targetFlags, archiveFlags;

  // Once set, by the listener or by a Cancel answer, Aborted stays true and the listener is not
  // polled again.
  bool Abort() {
    if (!result.Aborted && listener.AbortRequested()) result.Aborted = true;
    return result.Aborted;
  }
  // An empty file, as when the target folder cannot be made, leaves ErrorFolder empty.
  void Fail(TImportErrorKind kind, const QString& file, int channels = 0, const QString& detail = QString()) {
    result.Error = kind;
    result.ErrorMessage = ImportErrorText(kind, channels, detail);
    const QFileInfo info(file);
    result.ErrorFileName = info.fileName();
    result.ErrorFolder = file.isEmpty() ? QString() : WithSlash(QDir::toNativeSeparators(info.absolutePath()));
  }
  // An empty function makes this a no-op.
  void Release(const QString& path) {
    if (release) release(path);
  }

  // Converts source into temp; false when the user aborted meanwhile.
  bool Convert(const QString& source, const QString& temp, int width, int height) {
    TVideoOptions options;
    options.FileName = source;
    options.OutPutFormat = ofFLV;
    ApplyQualityRates(options, rates);
    // The size is passed only when scaling; at 1.0 the engine output keeps the source size.
    if (request.SizeFactor != 1.0) {
      options.VideoWidth = width;
      options.VideoHeight = height;
    }
    options.OutFileName = temp;
    options.OverwriteOutFile = true;
    TInputOptions input;
    TOutputOptions output;
    // Returning true here lets ImportFile find no temporary file and report a Conversion error
    // instead of an abort.
    try {
      options.BuildOutputOptions(output);
      options.BuildInputOptions(input);
    } catch (const Error&) {
      return true;  // nothing converted: reported as a conversion error
    }
    // The converter deletes itself when done (FreeWhenDone); the QPointer then turns null, which
    // is what both waiting loops test.
    auto owned = std::make_unique<TVideoConvertor>();
    owned->FreeWhenDone = true;
    // When the conversion cannot be added, owned still holds the converter and frees it on return.
    if (owned->AddConversion(input, output, true) < 0) return true;
    ListenerBar bar(listener);
    owned->ProgressBar = &bar;
    QPointer<TVideoConvertor> converter = owned.release();
    converter->Start(1);
    // Stop is only requested; the loop keeps waiting until the converter actually stops working.
    while (converter && converter->Working()) {
      Wait100(listener);
      if (converter && converter->Working() && Abort()) converter->Stop();
    }
    // The converter ends its own life on its last notice; until then its worker may still be
    // writing the temporary file, and the bar it holds lives here.
    const QDeadlineTimer patience(60000);
    while (converter && !patience.hasExpired()) Wait100(listener);
    // bar is local, so a converter still alive after the 60-second wait must not keep a pointer to
    // it.
    if (converter) converter->ProgressBar = nullptr;
    // Abort is polled again because the user may have aborted during the last waits.
    return !Abort();
  }

  // One file; false ends the run.
  bool ImportFile(const QString& source, int position) {
    const QFileInfo info(source);
    TImportFileReport report;
    report.FileName = info.fileName();
    report.Folder = WithSlash(QDir::toNativeSeparators(info.absolutePath()));
    report.Position = position;
    report.Total = int(request.FileList.size());
    // Position 2 of 3 gives "2 of 3 file(s)" with the default text.
    report.Count = FormatText(Str(QStringLiteral("strVideoConvertingCountFormat"), QStringLiteral("%d of %d file(s)")),
                              {QString::number(position), QString::number(report.Total)});
    listener.FileChanged(report);
    listener.ProgressChanged(0);
    listener.ProcessEvents();

    // -1 marks unknown until the probe fills them in.
    int width = -1, height = -1, channels = -1;
    qint64 seconds = 0;
    try {
      TVideoInfo probe;
      probe.Open(source);
      const TVideoStreamInfo video = probe.VideoStream();
      width = video.Width;
      height = video.Height;
      report.Dimension = QStringLiteral("%1x%2").arg(width).arg(height);
      listener.FileChanged(report);
      listener.ProcessEvents();
      const int64_t duration = probe.Duration();
      // The duration is treated as microseconds and rounded: 90,400,000 gives 90 seconds; zero or
      // negative gives 0.
      seconds = duration > 0 ? qint64(std::nearbyint(double(duration) / 1000000.0)) : 0;
      report.Length = FormatDuration(seconds);
      listener.FileChanged(report);
      listener.ProcessEvents();
      channels = probe.AudioStream().Channels;
    } catch (const Error&) {
      Fail(TImportErrorKind::Reading, source);
      return false;
    }
    // A file without pictures is no video, whatever a converter might make of it.
    if (width <= 0 || height <= 0) {
      Fail(TImportErrorKind::Reading, source);
      return false;
    }
    if (channels > 2) {
      Fail(TImportErrorKind::Audio, source, channels);
      return false;
    }
    // 5,347,738 bytes / 1,048,576 = 5.1 MB; a negative size counts as 0.
    report.Size = QString::number(double(std::max<qint64>(FileSizeOf(source), 0)) / 1048576.0, 'f', 1) +
                  QStringLiteral(" MB");
    listener.FileChanged(report);
    listener.ProcessEvents();
    if (Abort()) return false;

    // Target name and the collision question of the target folder.
    QString placed = target + ImportTargetName(source);
    // The flags are cleared before each file so an earlier file's answer applies here only if Ask
    // sets them again.
    targetFlags.add = targetFlags.replace = false;
    if (QFileInfo::exists(placed)) {
      const QString name = QFileInfo(placed).fileName();
      // An empty archive folder means archive mode, so the question names the Video Archive;
      // otherwise it names the project.
      const QString text =
          archive.isEmpty()
              ? FormatText(Msg(QStringLiteral("msgVideoArchiveItemOverwriteConfirm"),
                               QStringLiteral("Item with filename \"%s\" already exists in Video Archive. Overwrite?")),
                           {name})
              : FormatText(Msg(QStringLiteral("msgProjectItemOverwriteConfirm"),
                               QStringLiteral("Item with filename \"%s\" already exists in project. Overwrite?")),
                           {name});
      // Refusing the question ends the run as aborted, not as an error.
      if (!targetFlags.Ask(interaction, text)) {
        result.Aborted = true;
        return false;
      }
      // Add keeps the existing file and takes a free name; Replace keeps placed and overwrites it
      // below.
      if (targetFlags.add) placed = target + UniqueFileName(name, target);
    }
    if (Abort()) return false;

    // Convert, or copy an FLV source as it is.
    const QString temp = TemporaryFile(target, placed);
    // The extension is compared lowered, so ".FLV" sources are copied too.
    const bool skip = request.SkipConversionFLV && FileExtension(source).toLower() == u".flv";
    if (skip) {
      QFile::copy(source, temp);
    } else {
      if (request.SizeFactor != 1.0) {
        width = ScaledDimension(width, request.SizeFactor);
        height = ScaledDimension(height, request.SizeFactor);
      }
      if (!Convert(source, temp, width, height)) {
        QFile::remove(temp);  // the stopped file's output is not placed
        return false;
      }
    }
    // This one check catches a failed copy, a conversion that wrote nothing, and Convert's early
    // true returns.
    if (!QFileInfo::exists(temp)) {
      Fail(TImportErrorKind::Conversion, source);
      return false;
    }

    // Place and describe.
    Release(placed);
    // A replacing rename swaps the files in one step, so a failed placing keeps the old video.
    std::error_code renameError;
    // Without a replace answer placed does not exist, so QFile::rename is enough; with one,
    // std::filesystem::rename overwrites the existing file.
    if (targetFlags.replace)
      std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(placed).toStdString(),
                              renameError);
    if (targetFlags.replace ? bool(renameError) : !QFile::rename(temp, placed)) {
      QFile::remove(temp);
      Fail(TImportErrorKind::Placing, source, 0, placed);
      return false;
    }
    // Keys run 1, 2, 3… in placing order.
    TvpVideoItem* item = result.ImportedVideos.FindOrAdd(result.ImportedVideos.Count() + 1);
    item->Url = placed;
    item->Title = RemoveFileExtension(QFileInfo(placed).fileName());
    item->AddDate = QDateTime::currentDateTime();
    item->Time = int(seconds);
    item->Size = FileSizeOf(placed);
    item->VideoFrameRate = rates.FrameRate;
    item->VideoBitRate = rates.VideoBitRateKbps;
    item->AudioSampleRate = rates.AudioSampleRate;
    item->AudioBitRate = rates.AudioBitRateKbps;
    // These are the scaled dimensions when a size factor applied to a conversion, otherwise the
    // probed ones.
    item->Width = width;
    item->Height = height;
    if (request.WritePosterFrames) {
      // The thumbnail shares the video's base name, clip.flv giving clip.jpg; a failed write
      // leaves Thumbs empty.
      const QString thumb = RemoveFileExtension(placed) + QStringLiteral(".jpg");
      if (WritePosterFrame(placed, thumb)) item->Thumbs = thumb;
    }

    // The archive copy keeps the source's name, spaces included.
    if (request.StoreInArchive && !archive.isEmpty()) {
      const QString name = RemoveFileExtension(info.fileName()) + QStringLiteral(".flv");
      QString copy = archive + name;
      archiveFlags.add = archiveFlags.replace = false;
      if (QFileInfo::exists(copy)) {
        const QString text =
            FormatText(Msg(QStringLiteral("msgVideoArchiveItemOverwriteConfirm"),
                           QStringLiteral("Item with filename \"%s\" already exists in Video Archive. Overwrite?")),
                       {name});
        if (!archiveFlags.Ask(interaction, text)) {
          result.Aborted = true;
          return false;
        }
        if (archiveFlags.add) copy = archive + UniqueFileName(name, archive);
      }
      if (Abort()) return false;
      // A folder that cannot be made ends the run with the archive folder named in the error.
      if (!QDir().mkpath(archive)) {
        Fail(TImportErrorKind::Placing, source, 0, archive);
        return false;
      }
      Release(copy);
      if (archiveFlags.replace) QFile::remove(copy);
      // A failed archive copy is no error: the item is only missing from ArchivedVideos and the
      // run goes on.
      if (CopyOver(placed, copy)) {
        TvpVideoItem* archived = result.ArchivedVideos.FindOrAdd(result.ArchivedVideos.Count() + 1);
        archived->Assign(item);
        archived->Url = copy;
        archived->Thumbs.clear();
        const QString thumb = RemoveFileExtension(copy) + QStringLiteral(".jpg");
        // Thumbs was cleared after Assign so the archived item never points at the target folder's
        // thumbnail.
        if (!item->Thumbs.isEmpty() && CopyOver(item->Thumbs, thumb)) archived->Thumbs = thumb;
      }
    }
    return true;
  }
};

}  // namespace

TImportResult RunImport(const TImportRequest& request, Interaction& interaction, TImportListener& listener,
                        const std::function<void(const QString&)>& releaseMedia) {
  // This throws before the listener hears anything, so no RunStarted or RunFinished is sent.
  if (!CanImport(request))
    throw Error(request.TargetFolder.isEmpty() ? QStringLiteral("No folder to import into")
                                               : QStringLiteral("Choose a video quality first"));
  // The empty braces value-initialize result, rates, the folders and both answer sets.
  Run run{request, interaction, listener, releaseMedia, {}, {}, {}, {}, {}, {}};
  run.rates = QualityRates(*request.Quality, request.CustomVideoKbps);
  run.target = WithSlash(QDir::fromNativeSeparators(request.TargetFolder));
  run.archive = WithSlash(QDir::fromNativeSeparators(request.ArchiveFolder));
  listener.RunStarted(FormatText(Str(QStringLiteral("strVideoQualityFormat"), QStringLiteral("Quality - %s")),
                                 {QualityPresetName(*request.Quality)}));
  listener.ProcessEvents();
  // A target folder that cannot be made fails the run before any file is touched.
  if (!QDir().mkpath(run.target)) {
    run.Fail(TImportErrorKind::Placing, QString(), 0, run.target);
  } else {
    // The first failure or abort stops the loop; later files are left untouched.
    for (int i = 0; i < request.FileList.size(); ++i)
      if (!run.ImportFile(request.FileList[i], i + 1)) break;
  }
  // RunFinished follows every run that started, whether it completed, failed or was aborted.
  listener.RunFinished(run.result);
  return std::move(run.result);
}

}  // namespace brivo
