/*
 * Publishes a project's player into a web folder. PublishPlayer checks the folder name and creates
 * the folder, saves the settings and builds the page into PreviewPlayerFolder, asks before
 * overwriting, then copies that tree and the installation's runtime under a progress session and
 * renames the generated page to its published name, adding autorun files for a CD-ROM. A
 * PublishCleanUp created once the page is built removes scratch and template files on every exit
 * after that point. The other functions derive defaults, paths and overwrite lists, and write
 * options back to preferences.
 */
#include "publish/PublishRun.h"

#include "app/AppFolders.h"
#include "app/Localization.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Interaction.h"
#include "core/Preferences.h"
#include "core/Progress.h"
#include "model/Project.h"
#include "model/TextFormat.h"
#include "publish/PlayerPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace brivo {

namespace {

// Fills the single "%s" of a message with one value.
QString FormatS(const QString& format, const QString& value) { return FormatText(format, {value}); }

void RemoveIfExists(const QString& path) {
  if (QFileInfo(path).isFile()) {
    // Owner write permission is added first, so a read-only file can still be removed.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    QFile::remove(path);
  }
}

// The scratch files a publish leaves behind, and the template's preview pictures that must never
// reach a web folder. Runs on every way out of the run, errors included.
class PublishCleanUp {
 public:
  explicit PublishCleanUp(QString publishFolder) : m_publish(std::move(publishFolder)) {}
  ~PublishCleanUp() {
    const AppFolders& f = Folders();
    RemoveIfExists(f.PreviewPlayerFolder + GeneratedPageName);
    // Renamed on success; left only by a copy that failed, and never a page to serve.
    RemoveIfExists(m_publish + GeneratedPageName);
    RemoveIfExists(f.WorkingFolder + QStringLiteral("AC_RunActiveContent.js"));
    RemoveIfExists(m_publish + PlayerFolderName + QStringLiteral("/videoplayer.jpg"));
    RemoveIfExists(m_publish + PlayerFolderName + QStringLiteral("/videoplayer_s.bmp"));
  }
  PublishCleanUp(const PublishCleanUp&) = delete;
  PublishCleanUp& operator=(const PublishCleanUp&) = delete;

 private:
  QString m_publish;
};

qsizetype CountEntries(const QString& folder) {
  QStringList entries;
  ListFolderFiles(folder, entries, true);
  return entries.size();
}

// Copies the scratch tree and then the installation's player runtime into the player folder,
// the bar shared by entry count; false when the user cancelled.
bool CopyPublishTree(const QString& publish, Progress& progress) {
  const AppFolders& f = Folders();
  const QString runtime = f.PublishFilesFolder + RuntimeFolderName + u'/';
  const bool hasRuntime = QFileInfo(runtime).isDir();
  const qsizetype treeCount = CountEntries(f.PreviewPlayerFolder);
  const qsizetype runtimeCount = hasRuntime ? CountEntries(runtime) : 0;
  // The tree's share of all entries, scaled onto the 0 to 100 bar; with nothing to count the tree
  // takes the whole bar.
  const int split = treeCount + runtimeCount == 0
                        ? 100
                        : ScaledPosition(double(treeCount) / double(treeCount + runtimeCount), 0, 100);
  const auto cancelled = [&progress] { return progress.CancelRequested(); };
  if (!CopyFolderCancellable(f.PreviewPlayerFolder, publish, cancelled, &progress, 0, split))
    return false;
  // Without an installed runtime the tree alone is published, and that still counts as success.
  if (!hasRuntime) return true;
  // Lands under the player folder as ruffle/, the same layout the preview's RuntimeUrlPath uses.
  return CopyFolderCancellable(runtime, publish + PlayerFolderName + u'/' + RuntimeFolderName + u'/',
                               cancelled, &progress, split, 100);
}

}  // namespace

TPublishRequest TPublishRequest::FromPreferences(const TvpPreferences& preferences,
                                                 const QString& title) {
  TPublishRequest request;
  request.Location = preferences.DefaultPublishPath;
  request.FolderName = DefaultPublishFolderName(title);
  // The preference asks whether to prompt, so its opposite is stored here.
  request.AutoOverwrite = !preferences.PromptOverwriteOnPublish;
  // CD-ROM output starts off whatever the preferences say.
  request.CDRom = false;
  return request;
}

QString DefaultPublishFolderName(const QString& title) {
  // Spaces become underscores after sanitizing, so "My Film", if sanitizing leaves it alone,
  // becomes "My_Film".
  return SanitizeFileName(title).replace(u' ', u'_');
}

QString PublishFolderOf(const QString& location, const QString& folderName) {
  // A location read from a hand-edited preference may lack its separator; the folder name
  // would then be glued to the location's last folder.
  return WithSlash(WithSlash(QDir::fromNativeSeparators(location)) + folderName);
}

bool IsUsablePublishFolderName(const QString& folderName) {
  // A name that sanitizes to blanks, such as "   ", is refused.
  if (SanitizeFileName(folderName).trimmed().isEmpty()) return false;
  const QStringList parts = QDir::fromNativeSeparators(folderName).split(u'/');
  // Any "." or ".." segment is refused, also inside a path such as "a/../b".
  return !parts.contains(QStringLiteral(".")) && !parts.contains(QStringLiteral(".."));
}

QStringList PublishOverwriteList(const QString& sourceFolder, const QString& publishFolder) {
  const QString source = WithSlash(sourceFolder);
  const QString publish = WithSlash(publishFolder);
  QStringList entries;
  ListFolderFiles(source, entries, true);
  QStringList list;
  for (const QString& entry : entries) {
    // Entries ending with "/" are folders, which overwrite nothing themselves.
    if (entry.endsWith(u'/')) continue;
    // Made relative by stripping the source prefix, so each entry is expected to start with the
    // source folder.
    const QString relative = entry.mid(source.size());
    if (QFileInfo(publish + relative).isFile()) list << relative;
  }
  // The tree holds the generated page under another name, so the published page name is checked on
  // its own.
  if (QFileInfo(publish + PlayerPageName).isFile()) list << PlayerPageName;
  if (QFileInfo(publish + QStringLiteral("zembra.txt")).isFile()) list << QStringLiteral("zembra.txt");
  // Sorted without regard to case for the prompt; names equal apart from case keep their order.
  std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  return list;
}

QByteArray AutorunInfBytes() {
  const QString text = QStringLiteral("[autorun]\r\nOPEN=autorun.exe \"videoplayer.htm\"\r\n");
  QByteArray bytes("\xFF\xFE", 2);
  // Each UTF-16 unit is written low byte first: "[" (0x005B) becomes 0x5B followed by 0x00.
  for (const QChar c : text) {
    const char16_t unit = c.unicode();
    bytes.append(char(unit & 0xFF));
    bytes.append(char(unit >> 8));
  }
  return bytes;
}

TPublishResult PublishPlayer(const TPublishSource& source, TPublishRequest& request,
                             Interaction& interaction, Progress& progress,
                             PublishOverwritePrompt& overwrite) {
  const AppFolders& f = Folders();
  TPublishResult result;
  // Computed before any check, so the result names the folder even when the run is refused.
  result.PublishFolder = PublishFolderOf(request.Location, request.FolderName);
  const QString& publish = result.PublishFolder;

  // "." or ".." would publish into the location itself or its parent, over unrelated files.
  if (!IsUsablePublishFolderName(request.FolderName)) {
    interaction.ShowError(FormatS(Msg(QStringLiteral("msgInvalidPublishFolderName"),
                                      QStringLiteral("The player folder name \"%s\" cannot be used. Please enter "
                                                     "another name.")),
                                  request.FolderName));
    result.Outcome = PublishOutcome::FolderNameRefused;
    return result;
  }
  // Without a location the folder would land wherever the program happens to run.
  if (publish.isEmpty() || QDir::isRelativePath(publish) || !QDir().mkpath(publish)) {
    interaction.ShowError(FormatS(
        Msg(QStringLiteral("msgCannotCreateDirectory"), QStringLiteral("Cannot create directory \"%s\"")),
        publish));
    result.Outcome = PublishOutcome::FolderNotCreated;
    return result;
  }
  // The settings go into the working folder first; a null callback skips saving.
  if (source.SaveSettings) source.SaveSettings(f.WorkingFolder + QStringLiteral("videoplayer.xml"));
  // The page is built into the preview folder, the tree that is copied next; no message is shown
  // here.
  if (!BuildPlayerPage(f.PreviewPlayerFolder, source.Title, source.Width, source.Height)) {
    result.Outcome = PublishOutcome::PageNotBuilt;
    return result;
  }

  // Created only once the page exists, so it also runs when an error is thrown further on.
  const PublishCleanUp cleanUp(publish);
  if (!request.AutoOverwrite) {
    const QStringList existing = PublishOverwriteList(f.PreviewPlayerFolder, publish);
    if (!existing.isEmpty()) {
      // The prompt may switch to overwriting everything; the choice goes back into the request for
      // ApplyPublishPreferences.
      bool autoOverwrite = request.AutoOverwrite;
      if (!overwrite.ConfirmOverwrite(publish, existing, autoOverwrite)) {
        result.Outcome = PublishOutcome::OverwriteRefused;
        return result;
      }
      request.AutoOverwrite = autoOverwrite;
    }
  }

  bool copied = false;
  {
    ProgressSession session(
        progress,
        Str(QStringLiteral("strPublishingProjectFormCaption"), QStringLiteral("Publishing Project")),
        FormatS(Str(QStringLiteral("strPublishingProjectProgressCaption"),
                    QStringLiteral("Publishing project \"%s\" ...")),
                source.Title));
    // A cancelled copy does not stop the steps below; the rename still runs if the generated page
    // was copied.
    copied = CopyPublishTree(publish, progress);

    const QString generated = publish + GeneratedPageName;
    const QString page = publish + PlayerPageName;
    if (QFileInfo(generated).isFile()) {
      // QFile::rename does not replace an existing file, so the old published page is removed
      // first.
      RemoveIfExists(page);
      QFile generatedPage(generated);
      if (!generatedPage.rename(page))
        throw Error(QStringLiteral("Cannot write file \"%1\": %2").arg(page, generatedPage.errorString()));
      // The prepared player block of earlier versions (zembra.txt) is not written: the embed
      // code covers that use. A stale one is removed so it cannot mislead.
      RemoveIfExists(publish + QStringLiteral("zembra.txt"));
      // Autorun files are only added when the page was renamed into place.
      if (request.CDRom) {
        const QString autorunExe = f.PublishFilesFolder + QStringLiteral("autorun.exe");
        if (QFileInfo(autorunExe).isFile()) CopyFileChecked(autorunExe, publish + QStringLiteral("autorun.exe"));
        // autorun.inf is written even when the installation has no autorun.exe.
        WriteFileAtomically(publish + QStringLiteral("autorun.inf"), AutorunInfBytes());
      }
    }
  }
  // The outcome rests on the copy alone; the clean-up then runs as the function returns.
  result.Outcome = copied ? PublishOutcome::Published : PublishOutcome::Cancelled;
  return result;
}

TPublishResult PublishProject(const TvpProject& project, TPublishRequest& request,
                              Interaction& interaction, Progress& progress,
                              PublishOverwritePrompt& overwrite) {
  const TvpSize& size = project.Player.Settings.Size;
  TPublishSource source;
  source.Title = project.Title();
  source.Width = size.Width.SizeText();
  source.Height = size.Height.SizeText();
  // The project is captured by reference; the callback is called only inside PublishPlayer.
  source.SaveSettings = [&project](const QString& path) { project.SaveToFile(path); };
  return PublishPlayer(source, request, interaction, progress, overwrite);
}

void ApplyPublishPreferences(TvpPreferences& preferences, const TPublishRequest& request) {
  // Stores the opposite of the request's flag, mirroring FromPreferences.
  preferences.PromptOverwriteOnPublish = !request.AutoOverwrite;
  // The location is remembered only when the preference to reuse the last path is set.
  if (preferences.UseLastPublishedProjectPath) preferences.DefaultPublishPath = request.Location;
}

}  // namespace brivo
