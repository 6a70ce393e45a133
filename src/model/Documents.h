#pragma once

#include "model/Project.h"

#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace brivo {

class Interaction;
class Progress;
class TRecentItems;
class TvpPreferences;

// The choices of a new project (the project wizard's, or the command line's).
struct TvpNewProjectOptions {
  int TemplateIndex = -1;  // position in the installed list; -1 asks through the wizard
  QString Title;
  QString Author;
  bool AutoPlay = true;
  int PlayMode = PlayModeAll;
  QColor PrimaryColor = QColor(0xDD, 0xDD, 0xDD);
};

// Whoever shows the open project (the main window) hears about it here. Every call has an
// empty default, so an observer overrides only what it shows.
class TvpDocumentsObserver {
 public:
  virtual ~TvpDocumentsObserver() = default;
  // The main window's caption: the title alone, or "title  [file name or project title]".
  virtual void CaptionChanged(const QString& caption) { (void)caption; }
  // A project is now shown (nullptr: none is open any more); refresh the project display.
  virtual void ProjectShown(TvpProject* project) { (void)project; }
  // Refill the playlist view from project.Videos and select its first row.
  virtual void PlaylistRefilled(TvpProject& project) { (void)project; }
  // The recent list changed: rebuild the recent menus.
  virtual void RecentChanged(const TRecentItems& recent) { (void)recent; }
  // Let go of any media file of the working folder (stop the mini player) before the
  // folder is emptied or overwritten.
  virtual void ReleaseMedia() {}
  // true: disable the window and show the wait cursor; false: undo. Always paired.
  virtual void SetBusy(bool busy) { (void)busy; }
};

// The document operations over the one open project: new, open, open recent, save, save as,
// close. Owns the open project; asks and reports through Interaction and Progress; tells its
// observers what to show. Each operation returns true on success and false when the user
// stopped it or it could not start; errors (file access, zip, XML) are thrown as Error after
// the progress is closed, the busy state undone and no half-open project is left behind.
class TvpDocuments {
 public:
  // Shows the project wizard: the installed list and the skin to preselect; nothing when
  // cancelled.
  using NewProjectWizard =
      std::function<std::optional<TvpNewProjectOptions>(const TvpTemplateList& installed, int skinIndex)>;

  TvpDocuments(const TvpTemplateList& installed, TvpPreferences& preferences, TRecentItems& recent,
               Interaction& interaction, Progress& progress);
  ~TvpDocuments();
  TvpDocuments(const TvpDocuments&) = delete;
  TvpDocuments& operator=(const TvpDocuments&) = delete;

  void AddObserver(TvpDocumentsObserver* observer);
  void RemoveObserver(TvpDocumentsObserver* observer);
  void SetNewProjectWizard(NewProjectWizard wizard) { m_wizard = std::move(wizard); }

  // The open project, or nullptr.
  TvpProject* Project() const { return m_project.get(); }
  QString Caption() const;

  bool NewProject(const TvpNewProjectOptions& options);
  bool OpenProject(const QString& path = QString());
  bool OpenRecentProject(const QString& path);
  bool SaveProject();
  bool SaveProjectAs();
  bool CloseProject();

 private:
  // Yes saves (continuing only when that succeeds), No continues, Cancel stops.
  bool ConfirmSaveChanges();
  bool SaveTo(const QString& target);
  bool OpenFile(const QString& path);
  void CloseQuietly();
  void ShowProject();
  void NotifyCaption();
  template <typename F>
  void Notify(F f) {
    for (TvpDocumentsObserver* o : QList<TvpDocumentsObserver*>(m_observers)) f(*o);
  }

  const TvpTemplateList& m_installed;
  TvpPreferences& m_preferences;
  TRecentItems& m_recent;
  Interaction& m_interaction;
  Progress& m_progress;
  QList<TvpDocumentsObserver*> m_observers;
  NewProjectWizard m_wizard;
  std::unique_ptr<TvpProject> m_project;
};

// Project file filter of the open and save dialogs.
inline const QString ProjectFileFilter = QStringLiteral("Project Files (*.vpz)");

}  // namespace brivo
