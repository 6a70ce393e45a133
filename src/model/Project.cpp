/*
 * Keeps a project's settings and playlist in videoplayer.xml under a VideoPlayer root and builds
 * its template list from the installed templates. When no installed template has the project's
 * PlayerId, ApplyTemplates copies the working folder's own skin into SkinBackupFolder and lists it
 * first, under an empty name. BackupSkin records that this project made that folder, and the
 * destructor removes it only then.
 */
#include "model/Project.h"

#include "app/AppFolders.h"
#include "core/Helpers.h"
#include "model/XmlValues.h"

#include <QDir>
#include <QFileInfo>

namespace brivo {

TvpProject::~TvpProject() {
  // Only the project that set BackupSkin in ApplyTemplates, or one that copied it through Assign,
  // deletes the backup folder.
  if (!BackupSkin) return;
  const QString backup = Folders().SkinBackupFolder;
  if (QFileInfo(backup).isDir()) {
    ClearFolder(backup);
    QDir().rmdir(backup);
  }
}

void TvpProject::Assign(const TvpProject* source) {
  // BackupSkin is copied too, so the copy's destructor also removes the backup folder.
  if (!source || source == this) return;
  FileName = source->FileName;
  Modified = source->Modified;
  BackupSkin = source->BackupSkin;
  Player.Assign(&source->Player);
  Videos.Assign(&source->Videos);
  Templates.Assign(&source->Templates);
  TemplateIndex = source->TemplateIndex;
}

QByteArray TvpProject::SaveToBytes() const {
  XmlDocument document(XmlDeclarationUtf8, QStringLiteral("VideoPlayer"));
  Player.SaveToXml(document.Root());
  Videos.SaveToXml(document.Root());
  return document.Serialize();
}

void TvpProject::SaveToFile(const QString& path) const { WriteFileAtomically(path, SaveToBytes()); }

void TvpProject::LoadFromBytes(const QByteArray& bytes, const QString& path) {
  pugi::xml_document document;
  ParseXmlDocument(document, bytes, path);
  const pugi::xml_node root = document.child("VideoPlayer");
  // A root other than VideoPlayer leaves Player and Videos as they were.
  if (!root) return;
  Player.LoadFromXml(root);
  Videos.LoadFromXml(root);
}

void TvpProject::LoadFromFile(const QString& path) {
  pugi::xml_document document;
  LoadXmlDocument(document, path);
  const pugi::xml_node root = document.child("VideoPlayer");
  if (!root) return;
  Player.LoadFromXml(root);
  Videos.LoadFromXml(root);
}

void TvpProject::ApplyTemplates(const TvpTemplateList& installed) {
  Templates.Clear();
  // When an installed template matches, no backup entry is added and the installed items land at
  // the same indices, so this index stays valid. When a backup is added it takes index 0 and the
  // installed items shift by one.
  TemplateIndex = installed.IndexOfPlayerId(Player.Information.PlayerId);
  if (TemplateIndex < 0) {
    const AppFolders& f = Folders();
    const QString backup = f.SkinBackupFolder;
    // If the folder cannot be made, no backup is listed and TemplateIndex stays -1.
    if (QDir().mkpath(backup)) {
      ClearFolder(backup);
      // Both required files must exist and copy before the backup is listed. Preview and thumb
      // below are best-effort.
      if (QFileInfo(f.WorkingFolder + PlayerXmlName).isFile() &&
          QFileInfo(f.WorkingFolder + PlayerSwfName).isFile() &&
          CopyFileOver(f.WorkingFolder + PlayerXmlName, backup + PlayerXmlName) &&
          CopyFileOver(f.WorkingFolder + PlayerSwfName, backup + PlayerSwfName)) {
        CopyFileOver(f.WorkingFolder + PlayerPreviewName, backup + PlayerPreviewName);
        CopyFileOver(f.WorkingFolder + PlayerThumbName, backup + PlayerThumbName);
        TvpTemplateItem* item = Templates.FindOrAdd(QString());
        item->XmlFile = backup + PlayerXmlName;
        item->SwfFile = backup + PlayerSwfName;
        item->PreviewFile = backup + PlayerPreviewName;
        item->ThumbFile = backup + PlayerThumbName;
        // Loading the backup's own videoplayer.xml gives this entry the project's PlayerId.
        item->Project->LoadFromFile(item->XmlFile);
        TemplateIndex = 0;
        BackupSkin = true;
      }
    }
  }
  for (int i = 0; i < installed.Count(); ++i) {
    const TvpTemplateItem* source = installed.Items(i);
    Templates.FindOrAdd(source->Name)->Assign(source);
  }
}

}  // namespace brivo
