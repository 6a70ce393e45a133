#pragma once

#include <QString>

namespace brivo {

// The folders every part of the program reads. Each ends with "/" and is set once at start-up.
struct AppFolders {
  QString ProgramFolder;          // holds the installation tree Files/ and Templates/
  QString FilesFolder;            // ProgramFolder + "Files/"
  QString CommonFilesFolder;      // FilesFolder + "Common/"
  QString PublishFilesFolder;     // FilesFolder + "Publish/"
  QString TemplatesFolder;        // ProgramFolder + "Templates/"
  QString UserDataFolder;         // per-user scratch: <application data>/BrivoVideoPlayer/
  QString PreviewVideoFolder;     // UserDataFolder + "PreviewVideo/"
  QString PreviewPlayerFolder;    // UserDataFolder + "PreviewPlayer/"
  QString WorkingFolder;          // PreviewPlayerFolder + "zembra/": the open project, unpacked
  QString WorkingVideoFolder;     // WorkingFolder + "Video/"
  QString SkinBackupFolder;       // UserDataFolder + "PlayerSkin.Backup/"
  QString InstallTemplateFolder;  // UserDataFolder + "InstallTemplate/"
  // Templates the user installed: read besides TemplatesFolder (a name here wins) and written
  // when the installation is not writable. Never inside UserDataFolder, which is scratch.
  QString UserTemplatesFolder;    // <per-user data>/brivo-vp/Templates/

  // Computes every folder in order from the roots; applicationData is the per-user data
  // location without "BrivoVideoPlayer"; userTemplates defaults to DefaultUserTemplatesFolder().
  // Creates UserDataFolder (failures are silent: later writers fail on their own terms).
  static AppFolders Compute(const QString& programFolder, const QString& applicationData,
                            const QString& userTemplates = {});

  // The program folder of this executable: its own folder when Files/ lies beside it (build
  // tree, portable copy), else <prefix>/share/brivo-vp/ of an installation.
  static QString LocateProgramFolder();
  // The per-user application-data location (XDG_DATA_HOME, usually ~/.local/share).
  static QString DefaultApplicationData();
  // DefaultApplicationData() + "/brivo-vp/Templates/": kept across runs, beside the settings of
  // ~/.config/brivo-vp/, for the window program and the command line alike.
  static QString DefaultUserTemplatesFolder();
};

// The process-wide folders. Install() is called once at start-up (and by tests with
// private roots); reading before that throws.
const AppFolders& Folders();
void InstallFolders(const AppFolders& folders);

// Appends "/" when missing; an empty path stays empty.
QString WithSlash(const QString& folder);

}  // namespace brivo
