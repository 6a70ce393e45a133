#pragma once

#include "model/Player.h"
#include "model/Templates.h"
#include "model/VideoList.h"

#include <QByteArray>
#include <QString>

namespace brivo {

// One web player being built. While it is open its files lie unpacked in WorkingFolder; on
// disk it is a .vpz file, a zip of that folder. The file name, the modified flag and the
// template list are not stored in the file; they are rebuilt on opening.
class TvpProject {
 public:
  TvpProject() = default;
  // Removes SkinBackupFolder when this project made the skin backup.
  ~TvpProject();
  TvpProject(const TvpProject&) = delete;
  TvpProject& operator=(const TvpProject&) = delete;

  QString FileName;   // full path of the .vpz; empty for a project never saved
  bool Modified = false;
  bool BackupSkin = false;
  TvpPlayer Player;
  TvpVideoList Videos;
  TvpTemplateList Templates;
  int TemplateIndex = -1;

  const QString& Title() const { return Player.Settings.Text.Title; }

  void Assign(const TvpProject* source);

  // videoplayer.xml: the settings and the playlist. Saving replaces the file atomically;
  // loading throws Error (missing or not well-formed file) before applying anything, and
  // keeps every value the file does not state.
  void SaveToFile(const QString& path) const;
  QByteArray SaveToBytes() const;
  void LoadFromFile(const QString& path);
  void LoadFromBytes(const QByteArray& bytes, const QString& path);

  // Rebuilds Templates from the installed list, preceded by a backup of the working folder's
  // own skin when no installed template has this project's PlayerId; sets TemplateIndex.
  void ApplyTemplates(const TvpTemplateList& installed);
};

}  // namespace brivo
