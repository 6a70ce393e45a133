#pragma once

#include "media/QualityPresets.h"
#include "model/VideoList.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace brivo {

class Interaction;
class Progress;
enum class CollisionChoice;

// What the caller sets before a run: the files, where they go, and the choices of the first page.
struct TImportRequest {
  QStringList FileList;      // full paths, in the order of processing
  QString TargetFolder;      // receives the converted files
  QString ArchiveFolder;     // project mode: the archive folder; archive mode: empty
  // No preset chosen (the preference held another value): the run cannot start until one is.
  std::optional<TQualityPreset> Quality;
  int CustomVideoKbps = 192;
  double SizeFactor = 1.0;   // 1.0, 0.75, 0.5 or 0.25
  bool SkipConversionFLV = false;
  bool StoreInArchive = false;  // project mode only
  // Writes a poster-frame thumbnail beside each placed video, so new items have one.
  bool WritePosterFrames = true;
};

// The preset a preference value selects (0 Compact, 1 Standard, 2 Best); none otherwise.
std::optional<TQualityPreset> QualityFromPreference(int defaultConvertionQuality);
// Whether Import may start: a target folder and a quality preset.
bool CanImport(const TImportRequest& request);

enum class TImportErrorKind {
  None,
  Reading,     // the probe could not open the file
  Audio,       // more than two sound channels
  Conversion,  // no converted (or copied) file came out
  Placing,     // the result could not be put in place (target or archive folder)
};

// What a run hands back. A run stopped by an abort or an error still returns the items
// completed before it stopped.
struct TImportResult {
  TvpVideoList ImportedVideos;  // Url (and Thumbs) full paths in TargetFolder
  TvpVideoList ArchivedVideos;  // Url (and Thumbs) full paths in ArchiveFolder
  bool Aborted = false;
  TImportErrorKind Error = TImportErrorKind::None;
  QString ErrorMessage;   // the text of the Error page
  QString ErrorFileName;  // the file at which the run ended, and its folder
  QString ErrorFolder;
  bool Completed() const { return !Aborted && Error == TImportErrorKind::None; }
};

// The Progress page of the file in work; texts empty until known.
struct TImportFileReport {
  QString FileName;   // the source's name
  QString Folder;     // its folder, with a trailing separator
  QString Dimension;  // "%dx%d"
  QString Length;     // hh:mm:ss
  QString Size;       // "%0.1f MB"
  QString Count;      // "2 of 3 file(s)"
  int Position = 0;   // from 1
  int Total = 0;
};

// How a run reports to its face (the import dialog, the command line). Called on the
// thread that runs the import, which must have a Qt event loop available.
class TImportListener {
 public:
  virtual ~TImportListener() = default;
  // The Progress page appears; qualityText is "Quality - Best".
  virtual void RunStarted(const QString& qualityText) { (void)qualityText; }
  // A file begins, or more of it became known.
  virtual void FileChanged(const TImportFileReport& report) { (void)report; }
  virtual void ProgressChanged(int percent) { (void)percent; }
  // Handle pending window messages; called after each visible step and every 100 ms.
  virtual void ProcessEvents() {}
  // Polled between steps and while converting: true once the user confirmed Abort.
  virtual bool AbortRequested() { return false; }
  // Complete (result.Completed()), Error (result.Error) or aborted.
  virtual void RunFinished(const TImportResult& result) { (void)result; }
};

// The abort question of the Progress page; true when the user confirmed it.
bool ConfirmImportAbort(Interaction& interaction);

// The converted file's name for a source: extension ".flv", spaces turned into "_".
QString ImportTargetName(const QString& sourceFile);
// The error texts of the Error page.
QString ImportErrorText(TImportErrorKind kind, int channels = 0, const QString& detail = QString());

// Runs the import: probes, names, asks on collisions (the five-way choice through
// interaction; "all" answers last for the run, separately for the target and the archive),
// converts through the engine (polling every 100 ms), places, describes, copies to the archive.
// releaseMedia is called with a file about to be replaced. Throws Error when CanImport is false.
TImportResult RunImport(const TImportRequest& request, Interaction& interaction, TImportListener& listener,
                        const std::function<void(const QString&)>& releaseMedia = {});

// A listener over a Progress (the command line's bar, a test's recorder): caption
// "Importing Videos", one text line per file, the bar, and its cancel request as Abort.
class TProgressImportListener : public TImportListener {
 public:
  explicit TProgressImportListener(Progress& progress) : m_progress(progress) {}
  void RunStarted(const QString& qualityText) override;
  void FileChanged(const TImportFileReport& report) override;
  void ProgressChanged(int percent) override;
  void ProcessEvents() override;
  bool AbortRequested() override;
  void RunFinished(const TImportResult& result) override;

 private:
  Progress& m_progress;
  bool m_open = false;
};

// The command line's words for the five-way choice and the size: "replace", "replace-all",
// "add", "add-all", "cancel"; "100", "75", "50", "25" (percent). False for anything else.
bool ParseCollisionChoice(const QString& text, CollisionChoice* choice);
bool ParseSizeFactor(const QString& text, double* factor);

// The poster frame: a picture about three seconds in (earlier in short videos), saved as a
// thumbnail JPEG. False when no picture could be decoded.
bool WritePosterFrame(const QString& video, const QString& jpeg);

}  // namespace brivo
