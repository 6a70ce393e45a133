/*
 * Keeps the one open project and moves it between the working folder and project archives: a new
 * project is copied from an installed template, an opened one is unzipped into the working folder,
 * and saving zips that folder back into the project file. Each path then loads or writes
 * PlayerXmlName in the working folder and tells the registered observers what changed through
 * Notify. Long operations disable the observers with TvpDocumentsBusy for their whole run and
 * drive a ProgressSession. A scope guard clears the working folder when a build or open fails.
 * ConfirmSaveChanges runs first wherever a modified project could be dropped.
 */
#include "model/Documents.h"

#include "app/AppFolders.h"
#include "app/Identity.h"
#include "app/Localization.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Interaction.h"
#include "core/Preferences.h"
#include "core/Progress.h"
#include "core/RecentItems.h"
#include "core/Zip.h"
#include "model/TextFormat.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace brivo {

namespace {

// Zip reports move the bar, let the face breathe and carry the cancel request back.
ZipProgressFn ZipReporter(Progress& progress) {
  // The lambda holds the Progress by reference, so it must not outlive the Progress it was made
  // from. Its bool result is the continue flag: it turns false as soon as a cancel is requested.
  return [&progress](double fraction) {
    progress.SetPosition(ScaledPosition(fraction, 0, 100));
    progress.ProcessEvents();
    return !progress.CancelRequested();
  };
}

// An existing folder is emptied, not removed. If the path exists but is not a folder, mkpath fails
// and this throws.
void EmptyOrCreate(const QString& folder) {
  if (QFileInfo(folder).isDir())
    ClearFolder(folder);
  else if (!QDir().mkpath(folder))
    throw Error(QStringLiteral("Cannot create folder \"%1\"").arg(folder));
}

QString FileNameOnly(const QString& path) { return QFileInfo(path).fileName(); }

// A common video's thumbnail copied beside the video's copy and named after it, as an import
// places its poster frame; returns Thumbs for the playlist, empty when the installation has no
// such picture. Throws when the copy cannot be written.
QString CopyCommonThumbnail(const QString& thumbs, const QString& videoName) {
  const AppFolders& f = Folders();
  if (thumbs.isEmpty() || !QFileInfo(f.CommonFilesFolder + thumbs).isFile()) return {};
  const QString name = UniqueFileName(RemoveFileExtension(videoName) + FileExtension(FileNameOnly(thumbs)),
                                      f.WorkingVideoFolder);
  CopyFileChecked(f.CommonFilesFolder + thumbs, f.WorkingVideoFolder + name);
  return QStringLiteral("Video/") + name;
}

}  // namespace

// Disables the window (through the observers) for the life of the object, on every path.
class TvpDocumentsBusy {
 public:
  // The observer list is copied, so the destructor re-enables exactly the observers it disabled,
  // even if observers are added or removed in between.
  explicit TvpDocumentsBusy(const QList<TvpDocumentsObserver*>& observers) : m_observers(observers) {
    for (TvpDocumentsObserver* o : m_observers) o->SetBusy(true);
  }
  ~TvpDocumentsBusy() {
    for (TvpDocumentsObserver* o : m_observers) o->SetBusy(false);
  }
  TvpDocumentsBusy(const TvpDocumentsBusy&) = delete;
  TvpDocumentsBusy& operator=(const TvpDocumentsBusy&) = delete;

 private:
  QList<TvpDocumentsObserver*> m_observers;
};

TvpDocuments::TvpDocuments(const TvpTemplateList& installed, TvpPreferences& preferences,
                           TRecentItems& recent, Interaction& interaction, Progress& progress)
    : m_installed(installed),
      m_preferences(preferences),
      m_recent(recent),
      m_interaction(interaction),
      m_progress(progress) {}

TvpDocuments::~TvpDocuments() = default;

void TvpDocuments::AddObserver(TvpDocumentsObserver* observer) {
  // Null pointers and repeated registrations are ignored, so each observer is notified once per
  // event.
  if (observer && !m_observers.contains(observer)) m_observers.append(observer);
}

void TvpDocuments::RemoveObserver(TvpDocumentsObserver* observer) { m_observers.removeAll(observer); }

QString TvpDocuments::Caption() const {
  // With no project, the caption is the bare product title. An unsaved project shows its Title,
  // and a saved one shows its file name, e.g. ProductTitle + "  [show" + ProjectFileExtension +
  // "]".
  if (!m_project) return ProductTitle;
  const QString name = m_project->FileName.isEmpty() ? m_project->Title() : FileNameOnly(m_project->FileName);
  return QStringLiteral("%1  [%2]").arg(ProductTitle, name);
}

void TvpDocuments::NotifyCaption() {
  const QString caption = Caption();
  Notify([&](TvpDocumentsObserver& o) { o.CaptionChanged(caption); });
}

void TvpDocuments::ShowProject() {
  // ProjectShown is sent even when m_project is null, so observers also learn that no project is
  // open. The playlist is only refilled when there is a project.
  Notify([&](TvpDocumentsObserver& o) { o.ProjectShown(m_project.get()); });
  if (m_project) Notify([&](TvpDocumentsObserver& o) { o.PlaylistRefilled(*m_project); });
  NotifyCaption();
}

bool TvpDocuments::ConfirmSaveChanges() {
  if (!m_project || !m_project->Modified) return true;
  const Answer answer = m_interaction.AskYesNoCancel(
      FormatText(Msg(QStringLiteral("msgSaveChangesToProjectConfirm"), QStringLiteral("Save changes to project \"%s\" ?")),
                 {m_project->Title()}));
  if (answer == Answer::Cancel) return false;
  // Yes returns the save's own result, so a save that is cancelled, such as a dismissed Save As
  // dialog, also stops the caller.
  if (answer == Answer::Yes) return SaveProject();
  return true;
}

// --- Save ----------------------------------------------------------------------------------

bool TvpDocuments::SaveTo(const QString& target) {
  // The caller must make sure m_project is set. Cancelled ends as false, while any other exception
  // from saving or zipping passes through to the caller.
  TvpDocumentsBusy busy(m_observers);
  ProgressSession session(
      m_progress, Str(QStringLiteral("strSavingProjectFormCaption"), QStringLiteral("Saving Project")),
      FormatText(Str(QStringLiteral("strSavingProjectProgressCaption"), QStringLiteral("Saving project \"%s\" ...")),
                 {FileNameOnly(target)}));
  const QString working = Folders().WorkingFolder;
  m_project->SaveToFile(working + PlayerXmlName);
  // The archive is written beside the target and renamed over it only when complete: a
  // cancel, a failure or a full disk leaves the previous project file as it was.
  try {
    ZipFolder(working, target, ZipReporter(m_progress));
  } catch (const Cancelled&) {
    return false;
  }
  return true;
}

bool TvpDocuments::SaveProject() {
  if (!m_project) return false;
  // A project never saved has no file name, so the save goes through Save As to ask for one.
  if (m_project->FileName.isEmpty()) return SaveProjectAs();
  if (!SaveTo(m_project->FileName)) return false;
  // Modified is cleared only after the archive was written, so a failed or cancelled save keeps
  // the prompt to save.
  m_project->Modified = false;
  return true;
}

bool TvpDocuments::SaveProjectAs() {
  if (!m_project) return false;
  const QString preset =
      m_project->FileName.isEmpty() ? SanitizeFileName(m_project->Title()) : m_project->FileName;
  std::optional<QString> chosen = m_interaction.ChooseSaveFile(
      Str(QStringLiteral("strSaveProjectDialogCaption"), QStringLiteral("Save Project As")),
      m_preferences.DefaultProjectPath, preset, ProjectFileFilter);
  if (!chosen || chosen->isEmpty()) return false;
  QString target = *chosen;
  // A name typed without an extension gets ProjectFileExtension appended. For example, "MyShow"
  // becomes "MyShow" + ProjectFileExtension, and that full name is what the overwrite check tests.
  if (FileExtension(FileNameOnly(target)).isEmpty()) target += ProjectFileExtension;
  if (QFileInfo::exists(target) &&
      !m_interaction.AskYesNo(FormatText(
          Msg(QStringLiteral("msgOverwriteFileConfirm"), QStringLiteral("File \"%s\" already exists. Overwrite ?")),
          {target})))
    return false;
  if (!SaveTo(target)) return false;
  m_project->FileName = target;
  m_project->Modified = false;
  // ShowProject refreshes the caption with the new file name; it also resends the project and
  // playlist.
  ShowProject();
  m_recent.Add(target, m_project->Title());
  Notify([&](TvpDocumentsObserver& o) { o.RecentChanged(m_recent); });
  if (m_preferences.UseLastSavedProjectPath)
    m_preferences.DefaultProjectPath = WithSlash(QFileInfo(target).absolutePath());
  return true;
}

// --- Close ---------------------------------------------------------------------------------

bool TvpDocuments::CloseProject() {
  if (!m_project) return true;
  if (!ConfirmSaveChanges()) return false;
  TvpDocumentsBusy busy(m_observers);
  // The playlist is emptied and shown empty, and observers release media. Pending events then run
  // before the user data folder is cleared, and only then is the project object destroyed.
  m_project->Videos.Clear();
  m_project->FileName.clear();
  m_project->Modified = false;
  Notify([&](TvpDocumentsObserver& o) { o.PlaylistRefilled(*m_project); });
  Notify([](TvpDocumentsObserver& o) { o.ReleaseMedia(); });
  m_progress.ProcessEvents();
  ClearFolder(Folders().UserDataFolder);
  m_project.reset();
  ShowProject();
  return true;
}

void TvpDocuments::CloseQuietly() {
  if (m_project) {
    // Modified is cleared first so that CloseProject does not ask to save. The callers have
    // already asked.
    m_project->Modified = false;
    CloseProject();
    return;
  }
  // Even without a project, media is released and the user data folder is cleared.
  Notify([](TvpDocumentsObserver& o) { o.ReleaseMedia(); });
  ClearFolder(Folders().UserDataFolder);
}

// --- New -----------------------------------------------------------------------------------

bool TvpDocuments::NewProject(const TvpNewProjectOptions& requested) {
  if (m_installed.Count() == 0) return false;
  if (!ConfirmSaveChanges()) return false;
  TvpNewProjectOptions options = requested;
  // A TemplateIndex of -1 means the wizard chooses, starting on template 0. Without a wizard, or
  // when the wizard is cancelled, nothing changes and the result is false.
  if (options.TemplateIndex == -1) {
    if (!m_wizard) return false;
    const std::optional<TvpNewProjectOptions> chosen = m_wizard(m_installed, 0);
    if (!chosen) return false;
    options = *chosen;
  }
  const TvpTemplateItem* source = m_installed.Items(options.TemplateIndex);
  if (!source) return false;

  // The old project is closed before the new one is built, so a failure from here on leaves no
  // project open.
  CloseQuietly();

  TvpDocumentsBusy busy(m_observers);
  ProgressSession session(
      m_progress, Str(QStringLiteral("strCreatingProjectFormCaption"), QStringLiteral("Creating Project")),
      FormatText(Str(QStringLiteral("strCreatingProjectProgressCaption"),
                     QStringLiteral("Creating project from template \"%s\" ...")),
                 {source->PlayerId()}));
  const AppFolders& f = Folders();
  auto project = std::make_unique<TvpProject>();
  EmptyOrCreate(f.WorkingFolder);
  // Whatever fails from here leaves no half-made project in the working folder.
  auto discard = qScopeGuard([&] {
    project.reset();
    ClearFolder(f.WorkingFolder);
  });

  // The template's folder fills the first half of the progress bar; the common videos fill the
  // second half.
  CopyFolder(QFileInfo(source->XmlFile).absolutePath(), f.WorkingFolder, &m_progress, 0, 50);
  project->LoadFromFile(f.WorkingFolder + PlayerXmlName);
  project->ApplyTemplates(m_installed);

  TvpPlayer& player = project->Player;
  player.Settings.Text.Title = options.Title;
  player.Settings.Text.Author = options.Author;
  player.Settings.Play.IsAutoPlay = options.AutoPlay;
  player.Settings.Play.PlayMode = options.PlayMode;
  player.Style.Color(1).Value = options.PrimaryColor;
  project->Modified = true;

  const QString commonFile = f.CommonFilesFolder + QStringLiteral("CommonVideos.xml");
  if (QFileInfo(commonFile).isFile()) {
    TvpVideoArchive common;
    common.LoadFromFile(commonFile);
    const int n = common.Videos.Count();
    for (int i = 0; i < n; ++i) {
      const TvpVideoItem* item = common.Videos.Items(i);
      // Only the file name counts for the copy's name: the copy always lands in Video/.
      const QString name = FileNameOnly(item->Url);
      if (!name.isEmpty() && QFileInfo(f.CommonFilesFolder + item->Url).isFile() &&
          QDir().mkpath(f.WorkingVideoFolder)) {
        const QString target = UniqueFileName(name, f.WorkingVideoFolder);
        CopyFileChecked(f.CommonFilesFolder + item->Url, f.WorkingVideoFolder + target);
        // The key one past the current count is requested, so each copied video is appended at the
        // end of the playlist.
        TvpVideoItem* added = project->Videos.FindOrAdd(project->Videos.Count() + 1);
        added->Assign(item);
        added->AddDate = QDateTime::currentDateTime();
        added->Url = QStringLiteral("Video/") + target;
        added->Thumbs = CopyCommonThumbnail(item->Thumbs, target);
        added->VideoRemote = false;
      }
      // n is at least 1 inside the loop, so the fraction (i + 1) / n is safe and reaches 1 on the
      // last video.
      m_progress.SetPosition(50 + ScaledPosition(double(i + 1) / n, 0, 50));
      m_progress.ProcessEvents();
    }
  }
  m_progress.SetPosition(100);
  // The guard is dismissed before the move; otherwise it would clear the working folder that the
  // new project now lives in.
  discard.dismiss();
  m_project = std::move(project);
  ShowProject();
  return true;
}

// --- Open ----------------------------------------------------------------------------------

bool TvpDocuments::OpenProject(const QString& path) {
  // The question is asked once here. Later the old project is closed with Modified cleared, so it
  // is not asked again.
  if (!ConfirmSaveChanges()) return false;
  QString file = path;
  if (file.isEmpty()) {
    const std::optional<QString> chosen = m_interaction.ChooseOpenFile(
        Str(QStringLiteral("strOpenProjectDialogCaption"), QStringLiteral("Open Project")),
        m_preferences.DefaultProjectPath, ProjectFileFilter);
    if (!chosen || chosen->isEmpty()) return false;
    file = *chosen;
  }
  // A missing file is reported, and any open project stays open.
  if (!QFileInfo(file).isFile()) {
    m_interaction.ShowError(
        FormatText(Msg(QStringLiteral("msgFileDoesNotExist"), QStringLiteral("File \"%s\" does not exist.")), {file}));
    return false;
  }
  if (m_project) {
    m_project->Modified = false;
    CloseProject();
  }
  return OpenFile(file);
}

bool TvpDocuments::OpenRecentProject(const QString& path) {
  if (!QFileInfo(path).isFile()) {
    // If the user agrees, they pick another file through the open dialog; otherwise the result is
    // false.
    if (m_interaction.AskYesNo(FormatText(Msg(QStringLiteral("msgFileDoesNotExistOpenAnother"),
                                              QStringLiteral("File \"%s\" does not exist. Open another file?")),
                                          {path})))
      return OpenProject(QString());
    return false;
  }
  // Here the save question comes from CloseProject itself; answering Cancel keeps the current
  // project.
  if (m_project && !CloseProject()) return false;
  return OpenFile(path);
}

bool TvpDocuments::OpenFile(const QString& path) {
  TvpDocumentsBusy busy(m_observers);
  ProgressSession session(
      m_progress, Str(QStringLiteral("strOpeningProjectFormCaption"), QStringLiteral("Opening Project")),
      FormatText(Str(QStringLiteral("strOpeningProjectProgressCaption"), QStringLiteral("Opening project \"%s\" ...")),
                 {FileNameOnly(path)}));
  const AppFolders& f = Folders();
  // Media is released before the working folder is emptied for the archive's contents.
  Notify([](TvpDocumentsObserver& o) { o.ReleaseMedia(); });
  EmptyOrCreate(f.WorkingFolder);
  std::unique_ptr<TvpProject> project;
  // A cancel, a hostile or broken archive or an unreadable videoplayer.xml leaves no project
  // open and nothing of it in the working folder.
  auto discard = qScopeGuard([&] {
    project.reset();
    ClearFolder(f.WorkingFolder);
  });
  try {
    UnzipToFolder(path, f.WorkingFolder, ZipReporter(m_progress));
    // If a cancel was requested, the result is false and the guard clears whatever was unpacked.
    if (m_progress.CancelRequested()) return false;
    project = std::make_unique<TvpProject>();
    project->LoadFromFile(f.WorkingFolder + PlayerXmlName);
    project->ApplyTemplates(m_installed);
  } catch (const Cancelled&) {
    return false;
  } catch (const Error& e) {
    // Load errors are rethrown with the archive path added. The guard has not been dismissed, so
    // the working folder is still cleared.
    throw Error(FormatText(Msg(QStringLiteral("msgCannotOpenProject"), QStringLiteral("Cannot open project \"%s\": %s")),
                           {path, e.Text()}));
  }
  project->FileName = path;
  project->Modified = false;
  discard.dismiss();
  m_project = std::move(project);
  ShowProject();
  // Only a successful open adds the file to the recent list and notifies observers of the change.
  m_recent.Add(path, m_project->Title());
  Notify([&](TvpDocumentsObserver& o) { o.RecentChanged(m_recent); });
  return true;
}

}  // namespace brivo
