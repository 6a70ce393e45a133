/*
 * Derives every folder the program uses from three roots and keeps one process-wide copy. Compute
 * builds the installation folders from the program folder and the per-user folders from the
 * application-data root, joining names onto paths that already end in a slash. InstallFolders
 * stores a copy, and Folders hands that copy out, throwing until it exists.
 */
#include "app/AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <memory>
#include <stdexcept>

namespace brivo {

namespace {
std::unique_ptr<AppFolders> g_folders;
}

// "a/b" becomes "a/b/" and "a/b/" is returned as is; an empty path stays empty, so an unset root
// does not turn into "/".
QString WithSlash(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith(u'/')) return folder;
  return folder + u'/';
}

AppFolders AppFolders::Compute(const QString& programFolder, const QString& applicationData,
                               const QString& userTemplates) {
  AppFolders f;
  // cleanPath collapses ".." and drops the trailing slash before WithSlash adds one back:
  // "/opt/x/../brivo/" becomes "/opt/brivo/".
  f.ProgramFolder = WithSlash(QDir::cleanPath(programFolder));
  f.FilesFolder = f.ProgramFolder + QStringLiteral("Files/");
  f.CommonFilesFolder = f.FilesFolder + QStringLiteral("Common/");
  f.PublishFilesFolder = f.FilesFolder + QStringLiteral("Publish/");
  f.TemplatesFolder = f.ProgramFolder + QStringLiteral("Templates/");
  QString base = applicationData;
  while (base.endsWith(u'/')) base.chop(1);
  f.UserDataFolder = base + QStringLiteral("/BrivoVideoPlayer/");
  f.PreviewVideoFolder = f.UserDataFolder + QStringLiteral("PreviewVideo/");
  f.PreviewPlayerFolder = f.UserDataFolder + QStringLiteral("PreviewPlayer/");
  f.WorkingFolder = f.PreviewPlayerFolder + QStringLiteral("zembra/");
  f.WorkingVideoFolder = f.WorkingFolder + QStringLiteral("Video/");
  f.SkinBackupFolder = f.UserDataFolder + QStringLiteral("PlayerSkin.Backup/");
  f.InstallTemplateFolder = f.UserDataFolder + QStringLiteral("InstallTemplate/");
  f.UserTemplatesFolder =
      WithSlash(QDir::cleanPath(userTemplates.isEmpty() ? DefaultUserTemplatesFolder() : userTemplates));
  // Only UserDataFolder is created here; none of its subfolders are.
  QDir().mkpath(f.UserDataFolder);
  return f;
}

QString AppFolders::LocateProgramFolder() {
  const QString exeDir = QCoreApplication::applicationDirPath();
  // A Files folder beside the executable marks a build tree or portable copy.
  if (QFileInfo(exeDir + QStringLiteral("/Files")).isDir()) return WithSlash(exeDir);
  return WithSlash(QDir::cleanPath(exeDir + QStringLiteral("/../share/brivo-vp")));
}

QString AppFolders::DefaultApplicationData() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString AppFolders::DefaultUserTemplatesFolder() {
  return WithSlash(DefaultApplicationData()) + QStringLiteral("brivo-vp/Templates/");
}

const AppFolders& Folders() {
  if (!g_folders) throw std::logic_error("application folders read before start-up set them");
  return *g_folders;
}

// Replacing the stored object destroys the earlier one, so a reference returned by Folders()
// before this call must not be used after it.
void InstallFolders(const AppFolders& folders) { g_folders = std::make_unique<AppFolders>(folders); }

}  // namespace brivo
