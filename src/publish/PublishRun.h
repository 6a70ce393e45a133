#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace brivo {

class Interaction;
class Progress;
class TvpPreferences;
class TvpProject;

// The choices of the publish options, as the options window holds them while it is open.
struct TPublishRequest {
  QString Location;        // parent folder, ends with "/"
  QString FolderName;      // the player folder created under Location
  bool AutoOverwrite = false;
  bool CDRom = false;

  // Location from DefaultPublishPath, folder name from the title, auto-overwrite unless the
  // preferences ask for the prompt; CD-ROM off.
  static TPublishRequest FromPreferences(const TvpPreferences& preferences, const QString& title);
};

// The title without / \ < > * ? : | " and with every space turned into "_".
QString DefaultPublishFolderName(const QString& title);
// Location + folder name + "/".
QString PublishFolderOf(const QString& location, const QString& folderName);
// False for a name that would not make a folder of its own under the location: "." and ".."
// (also as a part of a path), and names that clean up to nothing (SanitizeFileName, blanks).
bool IsUsablePublishFolderName(const QString& folderName);

// The overwrite question, answered by the overwrite window (or the command line's flag):
// shown the publish folder and the files that would be replaced; returns true to go on.
// autoOverwrite comes in as the options' state and goes out as the window's check box.
class PublishOverwritePrompt {
 public:
  virtual ~PublishOverwritePrompt() = default;
  virtual bool ConfirmOverwrite(const QString& publishFolder, const QStringList& files,
                                bool& autoOverwrite) = 0;
};

// The files of the scratch tree that already exist in publishFolder, relative and with "/",
// plus "videoplayer.htm" and "zembra.txt" when they exist there; sorted without regard to
// case. Folders are never listed.
QStringList PublishOverwriteList(const QString& sourceFolder, const QString& publishFolder);

// autorun.inf: "[autorun]" and OPEN=autorun.exe "videoplayer.htm", CR LF after each, UTF-16 LE
// with its byte-order mark.
QByteArray AutorunInfBytes();

enum class PublishOutcome {
  Published,         // copy complete: close the options with OK
  FolderNameRefused, // IsUsablePublishFolderName said no; the error was shown; options stay open
  FolderNotCreated,  // the error was shown; options stay open
  PageNotBuilt,      // a template missing or scratch folder unusable; options stay open, silently
  OverwriteRefused,  // options stay open
  Cancelled,         // copy stopped; files copied so far stay; options stay open
};

struct TPublishResult {
  PublishOutcome Outcome = PublishOutcome::PageNotBuilt;
  QString PublishFolder;  // ends with "/"
};

// What a publish needs from the open project, as plain values, so the run can be driven
// without one (the project form below fills it).
struct TPublishSource {
  QString Title;
  QString Width;   // "400" or "100%"
  QString Height;
  // Writes the settings and playlist to the given videoplayer.xml path.
  std::function<void(const QString& xmlPath)> SaveSettings;
};

// The Publish button: creates the publish folder, saves videoplayer.xml into the working
// folder, builds the player page in PreviewPlayerFolder, asks about overwriting (unless
// request.AutoOverwrite; the answer may set it), copies the scratch tree with the player
// runtime into the publish folder, renames the page to videoplayer.htm, adds the CD-ROM files,
// and cleans up. A file that cannot be written (a full disk, a read-only folder) stops the run
// with an Error naming it and the reason. Errors reach the caller after the progress has been
// closed and the clean-up has run.
TPublishResult PublishPlayer(const TPublishSource& source, TPublishRequest& request,
                             Interaction& interaction, Progress& progress,
                             PublishOverwritePrompt& overwrite);
TPublishResult PublishProject(const TvpProject& project, TPublishRequest& request,
                              Interaction& interaction, Progress& progress,
                              PublishOverwritePrompt& overwrite);

// After a completed publish: PromptOverwriteOnPublish := not auto-overwrite; the location
// becomes DefaultPublishPath when UseLastPublishedProjectPath is set.
void ApplyPublishPreferences(TvpPreferences& preferences, const TPublishRequest& request);

}  // namespace brivo
