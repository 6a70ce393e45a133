#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace brivo {

class Interaction;
class TvpProject;

// One player template (skin): a folder under Templates/ holding videoplayer.xml and
// videoplayer.swf (required), videoplayer.jpg and videoplayer_s.bmp (previews).
class TvpTemplateItem {
 public:
  TvpTemplateItem();
  ~TvpTemplateItem();
  TvpTemplateItem(const TvpTemplateItem&) = delete;
  TvpTemplateItem& operator=(const TvpTemplateItem&) = delete;

  QString Name;  // the folder's name; empty for the project-skin backup entry
  QString XmlFile;
  QString SwfFile;
  QString PreviewFile;
  QString ThumbFile;
  // The template's settings as read from its videoplayer.xml; never null.
  std::unique_ptr<TvpProject> Project;

  QString PlayerId() const;
  // Copies the five texts and the whole project.
  void Assign(const TvpTemplateItem* source);
};

// An ordered list of templates, unique by name (case-sensitive).
class TvpTemplateList {
 public:
  TvpTemplateList() = default;
  TvpTemplateList(const TvpTemplateList&) = delete;
  TvpTemplateList& operator=(const TvpTemplateList&) = delete;

  int Count() const { return int(m_items.size()); }
  TvpTemplateItem* Items(int index) const;  // nullptr outside the list
  TvpTemplateItem* FindOrAdd(const QString& name);
  int IndexOf(const QString& name) const;
  TvpTemplateItem* Find(const QString& name) const;
  int IndexOfPlayerId(const QString& id) const;  // the first match, case-sensitive
  void Clear() { m_items.clear(); }
  void Assign(const TvpTemplateList* source);
  // Reads every sub-folder (hidden ones left out, sorted by name) that holds both required
  // files. A template whose videoplayer.xml is not well-formed is skipped.
  void LoadFromFolder(const QString& folder);
  // The installation's templates, then the user's (UserTemplatesFolder): a user template takes
  // the place of an installed one of the same name.
  void LoadInstalled();

 private:
  void AddFromFolder(const QString& folder);

  std::vector<std::unique_ptr<TvpTemplateItem>> m_items;
};

// Puts the skin at index of the project's Templates into the working folder (player and
// previews, only when the player copies) and takes its Information; colours, texts and
// options stay the project's own. Errors are swallowed. The caller sets TemplateIndex and
// marks the project modified.
void ApplySkin(TvpProject& project, int index);

// The folder of the installed template of that name, as LoadInstalled reads it: the user's
// copy when there is one, else the installation's. Ends with "/".
QString InstalledTemplateFolder(const QString& name);

// Copies the installed template's player over the working folder's ("Update Player in
// Project") and tells the user the outcome. The modified flag is not touched.
bool UpdatePlayer(const TvpProject& project, Interaction& interaction);

enum class TemplateInstall {
  Installed,
  NotChosen,  // the file question was cancelled
  Failed,     // no such file, or not a valid package; the user was told
  Refused,    // the user kept the installed templates the package would replace
};

// Installs a template package (a zip of template folders). An empty path asks for the file.
// Unpacks into InstallTemplateFolder through the safe unzip and takes only a package whose
// every top-level entry is a folder with all four template files. A package that would replace
// an installed template (of the installation or the user's) asks first. Each template goes
// where the list will read it: over the user's copy when there is one, else into Templates/
// when that is writable, else into UserTemplatesFolder; the message says where. Each folder is
// copied beside under a hidden name and renamed into place, so a failed copy (a full disk)
// leaves the template it would replace whole. Throws Error when the package cannot be unpacked
// (a hostile archive included) or a file cannot be written. InstallTemplateFolder is emptied
// on every path.
TemplateInstall InstallTemplate(const QString& packagePath, Interaction& interaction);

// CopyFileChecked for callers whose failure is harmless and told otherwise: false when the
// source is no file or the copy failed; a failed copy never leaves the target missing.
bool CopyFileOver(const QString& source, const QString& target);

// The four file names of a template folder and of the working folder.
inline const QString PlayerXmlName = QStringLiteral("videoplayer.xml");
inline const QString PlayerSwfName = QStringLiteral("videoplayer.swf");
inline const QString PlayerPreviewName = QStringLiteral("videoplayer.jpg");
inline const QString PlayerThumbName = QStringLiteral("videoplayer_s.bmp");

}  // namespace brivo
