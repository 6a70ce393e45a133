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

 private:
  std::vector<std::unique_ptr<TvpTemplateItem>> m_items;
};

// Puts the skin at index of the project's Templates into the working folder (player and
// previews, only when the player copies) and takes its Information; colours, texts and
// options stay the project's own. Errors are swallowed. The caller sets TemplateIndex and
// marks the project modified.
void ApplySkin(TvpProject& project, int index);

// Copies the installed template's player over the working folder's ("Update Player in
// Project") and tells the user the outcome. The modified flag is not touched.
bool UpdatePlayer(const TvpProject& project, Interaction& interaction);

// Installs a template package (a zip of template folders) into Templates/. An empty path asks
// for the file. Unpacks into InstallTemplateFolder through the safe unzip, and copies only a
// package whose every top-level entry is a folder with all four template files. Throws Error
// when the package cannot be unpacked (a hostile archive included); nothing under Templates/
// changes then. InstallTemplateFolder is emptied on every path. True when installed.
bool InstallTemplate(const QString& packagePath, Interaction& interaction);

// Copies a file over another through a temporary file beside the target, so a failed copy
// never leaves the target missing. False when the source is no file or the copy failed.
bool CopyFileOver(const QString& source, const QString& target);

// The four file names of a template folder and of the working folder.
inline const QString PlayerXmlName = QStringLiteral("videoplayer.xml");
inline const QString PlayerSwfName = QStringLiteral("videoplayer.swf");
inline const QString PlayerPreviewName = QStringLiteral("videoplayer.jpg");
inline const QString PlayerThumbName = QStringLiteral("videoplayer_s.bmp");

}  // namespace brivo
