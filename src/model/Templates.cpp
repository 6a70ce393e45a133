/*
 * Manages player templates: reading template folders into a list, copying a template's player
 * files into the working folder, and installing template packages. AddFromFolder loads each folder
 * that holds both required files into a TvpTemplateItem. LoadInstalled reads the installation's
 * folder and then the user's, so FindOrAdd lets a user template overwrite the earlier entry of the
 * same name in place. InstallTemplate unpacks a zip into InstallTemplateFolder, checks every
 * top-level entry, asks before replacing, and places each folder through PutTemplateFolder's
 * stage-and-rename.
 */
#include "model/Templates.h"

#include "app/AppFolders.h"
#include "app/Localization.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Interaction.h"
#include "core/Zip.h"
#include "model/Project.h"
#include "model/TextFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <filesystem>

namespace brivo {

namespace {

// Entries directly inside a folder, hidden ones left out, by name.
QFileInfoList VisibleEntries(const QString& folder) {
  return QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

// Names are appended by plain concatenation, so dir must end with "/", as in "Templates/Blue/" +
// "videoplayer.xml".
bool IsTemplateFolder(const QString& dir) {
  return QFileInfo(dir + PlayerXmlName).isFile() && QFileInfo(dir + PlayerSwfName).isFile();
}

// Whether files can be created in the folder, asked of the file system itself: permission bits
// do not tell about a read-only mount, and an administrator writes anywhere.
bool CanWriteInto(const QString& folder) {
  // Creating the folder first means a missing folder counts as writable when it can be made.
  if (!QDir().mkpath(folder)) return false;
  // QTemporaryFile fills the XXXXXX with unique characters and removes the probe when it goes out
  // of scope.
  QTemporaryFile probe(folder + QStringLiteral(".write-probe-XXXXXX"));
  return probe.open();
}

void RenameOrThrow(const QString& from, const QString& to) {
  std::error_code error;
  // The error_code overload reports failure instead of throwing. Renaming inside one parent moves
  // the folder without copying its files.
  std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), error);
  if (error)
    throw Error(QStringLiteral("Cannot rename \"%1\" to \"%2\": %3")
                    .arg(from, to, QString::fromLocal8Bit(error.message().c_str())));
}

// Puts a template folder in place as a whole: copied beside under a hidden name, then renamed
// over the old one, so a copy that fails half-way never leaves a broken template listed.
void PutTemplateFolder(const QString& source, const QString& parent, const QString& name) {
  const QString target = parent + name;
  // For parent "U/" and name "Blue": staging is "U/.Blue.installing" and old is
  // "U/.Blue.replaced".
  const QString staging = parent + u'.' + name + QStringLiteral(".installing");
  const QString old = parent + u'.' + name + QStringLiteral(".replaced");
  MakeFolder(parent);
  QDir(staging).removeRecursively();  // left by an install that was killed
  // A leftover old folder would make the rename of target onto it fail.
  QDir(old).removeRecursively();
  try {
    CopyFolder(source, staging);
  } catch (const Error&) {
    // The partial staging copy is dropped, and target is not yet touched.
    QDir(staging).removeRecursively();
    throw;
  }
  const bool replacing = QFileInfo::exists(target);
  try {
    // The old folder is moved aside first because renaming a folder onto an existing non-empty one
    // fails.
    if (replacing) RenameOrThrow(target, old);
    RenameOrThrow(staging, target);
  } catch (const Error&) {
    // Target is missing only when the first rename worked and the second did not, so the old
    // folder is moved back.
    if (replacing && !QFileInfo::exists(target)) QDir().rename(old, target);
    QDir(staging).removeRecursively();
    throw;
  }
  // The replaced folder is deleted only after the new one is in place.
  QDir(old).removeRecursively();
}

}  // namespace

bool CopyFileOver(const QString& source, const QString& target) {
  // Only Error is turned into false; any other exception from the copy propagates.
  if (!QFileInfo(source).isFile()) return false;
  try {
    CopyFileChecked(source, target);
    return true;
  } catch (const Error&) {
    return false;
  }
}

// Project is created here, which is what keeps it non-null.
TvpTemplateItem::TvpTemplateItem() : Project(std::make_unique<TvpProject>()) {}
TvpTemplateItem::~TvpTemplateItem() = default;

QString TvpTemplateItem::PlayerId() const { return Project->Player.Information.PlayerId; }

void TvpTemplateItem::Assign(const TvpTemplateItem* source) {
  if (!source || source == this) return;
  Name = source->Name;
  XmlFile = source->XmlFile;
  SwfFile = source->SwfFile;
  PreviewFile = source->PreviewFile;
  ThumbFile = source->ThumbFile;
  // Copies into this item's own project rather than sharing the source's.
  Project->Assign(source->Project.get());
}

TvpTemplateItem* TvpTemplateList::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return m_items[size_t(index)].get();
}

TvpTemplateItem* TvpTemplateList::FindOrAdd(const QString& name) {
  // An existing entry is returned unchanged, so callers overwrite its fields. A new name is
  // appended at the end.
  if (TvpTemplateItem* item = Find(name)) return item;
  auto item = std::make_unique<TvpTemplateItem>();
  item->Name = name;
  m_items.push_back(std::move(item));
  return m_items.back().get();
}

int TvpTemplateList::IndexOf(const QString& name) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i]->Name == name) return int(i);
  return -1;
}

TvpTemplateItem* TvpTemplateList::Find(const QString& name) const { return Items(IndexOf(name)); }

int TvpTemplateList::IndexOfPlayerId(const QString& id) const {
  // An empty id matches the first template whose PlayerId is empty.
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i]->PlayerId() == id) return int(i);
  return -1;
}

void TvpTemplateList::Assign(const TvpTemplateList* source) {
  if (!source || source == this) return;
  Clear();
  // The source is unique by name, so each FindOrAdd appends and the order is kept.
  for (const auto& item : source->m_items) FindOrAdd(item->Name)->Assign(item.get());
}

void TvpTemplateList::LoadFromFolder(const QString& folder) {
  Clear();
  AddFromFolder(folder);
}

void TvpTemplateList::LoadInstalled() {
  const AppFolders& f = Folders();
  Clear();
  AddFromFolder(f.TemplatesFolder);
  // A user folder with an installed name overwrites that entry's fields and keeps its position.
  AddFromFolder(f.UserTemplatesFolder);
}

void TvpTemplateList::AddFromFolder(const QString& folder) {
  const QString root = WithSlash(folder);
  for (const QFileInfo& entry : VisibleEntries(root)) {
    if (!entry.isDir()) continue;
    const QString dir = root + entry.fileName() + u'/';
    if (!IsTemplateFolder(dir)) continue;
    // Loading before FindOrAdd means a broken videoplayer.xml adds nothing and leaves any earlier
    // entry of that name, such as the installation's, as it was.
    auto project = std::make_unique<TvpProject>();
    try {
      project->LoadFromFile(dir + PlayerXmlName);
    } catch (const Error&) {
      continue;  // a broken template must not keep the program from starting
    }
    TvpTemplateItem* item = FindOrAdd(entry.fileName());
    item->XmlFile = dir + PlayerXmlName;
    item->SwfFile = dir + PlayerSwfName;
    item->PreviewFile = dir + PlayerPreviewName;
    item->ThumbFile = dir + PlayerThumbName;
    // The whole project is replaced, so an overwritten entry keeps none of the earlier template's
    // settings.
    item->Project = std::move(project);
  }
}

void ApplySkin(TvpProject& project, int index) {
  try {
    const TvpTemplateItem* item = project.Templates.Items(index);
    // An index outside Templates, including -1, changes nothing.
    if (!item) return;
    const QString working = Folders().WorkingFolder;
    // Preview and thumb are copied only after the player copy succeeds, so a player is never
    // paired with another template's previews.
    if (QFileInfo(item->SwfFile).isFile() && CopyFileOver(item->SwfFile, working + PlayerSwfName)) {
      if (QFileInfo(item->PreviewFile).isFile()) CopyFileOver(item->PreviewFile, working + PlayerPreviewName);
      if (QFileInfo(item->ThumbFile).isFile()) CopyFileOver(item->ThumbFile, working + PlayerThumbName);
    }
    // The Information is taken after the copies, whatever their outcome.
    project.Player.Information.Assign(&item->Project->Player.Information);
  } catch (const std::exception&) {
    // A skin change that cannot copy keeps the old player files; nothing to report.
  }
}

QString InstalledTemplateFolder(const QString& name) {
  const AppFolders& f = Folders();
  const QString user = f.UserTemplatesFolder + name + u'/';
  // The user's folder wins only when it holds both required files. Otherwise the installation's
  // path is returned, whether or not it exists.
  return IsTemplateFolder(user) ? user : f.TemplatesFolder + name + u'/';
}

bool UpdatePlayer(const TvpProject& project, Interaction& interaction) {
  const AppFolders& f = Folders();
  const QString& id = project.Player.Information.PlayerId;
  // The id comes from the project file: it names a folder under Templates/, never a path.
  const bool plainName = !id.isEmpty() && !id.contains(u'/') && !id.contains(u'\\') && id != u"." && id != u"..";
  // Short-circuit: no copy is tried for an id that is not a plain name.
  const bool ok = plainName && CopyFileOver(InstalledTemplateFolder(id) + PlayerSwfName, f.WorkingFolder + PlayerSwfName);
  if (ok)
    interaction.ShowInformation(Msg(QStringLiteral("msgUpdatePlayerSuccess"), QStringLiteral("Update Success!")));
  else
    interaction.ShowInformation(Msg(QStringLiteral("msgUpdatePlayerFail"),
                                    QStringLiteral("Update Fail! If you are previewing the videoplayer, \n"
                                                   "please close and try again!")));
  return ok;
}

TemplateInstall InstallTemplate(const QString& packagePath, Interaction& interaction) {
  QString path = packagePath;
  if (path.isEmpty()) {
    const std::optional<QString> chosen =
        interaction.ChooseOpenFile(Str(QStringLiteral("strInstallTemplateCaption"), QStringLiteral("Install Template")),
                                   DocumentsFolder(), QStringLiteral("ZIP Files (*.zip)"));
    // A cancelled question returns NotChosen without telling the user anything.
    if (!chosen) return TemplateInstall::NotChosen;
    path = *chosen;
  }
  if (!QFileInfo(path).isFile()) {
    interaction.ShowError(FormatText(
        Msg(QStringLiteral("msgFileDoesNotExist"), QStringLiteral("File \"%s\" does not exist.")), {path}));
    return TemplateInstall::Failed;
  }
  const AppFolders& f = Folders();
  const QString work = f.InstallTemplateFolder;
  if (!QDir().mkpath(work))
    throw Error(QStringLiteral("Cannot create folder \"%1\"").arg(work));
  ClearFolder(work);
  // The folder is cleared before unpacking, and the guard clears it again on every exit, returns
  // and exceptions alike.
  const auto cleanup = qScopeGuard([&] { ClearFolder(work); });

  UnzipToFolder(path, work);

  QStringList names;
  bool valid = true;
  for (const QFileInfo& entry : VisibleEntries(work)) {
    const QString dir = work + entry.fileName() + u'/';
    // A symlinked entry is refused rather than followed. Any entry that fails makes the whole
    // package invalid, and nothing is installed.
    if (!entry.isDir() || entry.isSymLink() || !IsTemplateFolder(dir) || !QFileInfo(dir + PlayerPreviewName).isFile() ||
        !QFileInfo(dir + PlayerThumbName).isFile()) {
      valid = false;
      break;
    }
    names << entry.fileName();
  }
  if (!valid) {
    interaction.ShowInformation(Msg(QStringLiteral("msgTemplatePackageInvalid"),
                                    QStringLiteral("The template package is not valid! Please ensure the "
                                                   "correct template pack before install!")));
    return TemplateInstall::Failed;
  }

  QStringList replaced;
  for (const QString& name : names)
    if (QFileInfo::exists(f.UserTemplatesFolder + name) || QFileInfo::exists(f.TemplatesFolder + name)) replaced << name;
  if (!replaced.isEmpty() &&
      !interaction.AskYesNo(FormatText(Msg(QStringLiteral("msgTemplateReplaceConfirm"),
                                           QStringLiteral("The package replaces the installed template(s) %s. Replace?")),
                                       {replaced.join(QStringLiteral(", "))})))
    return TemplateInstall::Refused;

  // An installed program's Templates/ is not the user's to write: such installs go to the
  // user's own folder, which the list reads as well.
  const bool installationWritable = CanWriteInto(f.TemplatesFolder);
  QStringList places;
  for (const QString& name : names) {
    // A user copy is always replaced in the user's folder. Otherwise Templates/ is used when the
    // probe succeeded, else the user's folder.
    const QString parent = QFileInfo::exists(f.UserTemplatesFolder + name) || !installationWritable
                               ? f.UserTemplatesFolder
                               : f.TemplatesFolder;
    // If one folder throws, the folders already placed stay installed.
    PutTemplateFolder(work + name + u'/', parent, name);
    // Each destination is listed once, so at most two "Installed in" lines follow.
    if (!places.contains(parent)) places << parent;
  }
  QString text = Msg(QStringLiteral("msgTemplateInstalled"),
                     QStringLiteral("Template installed successfully!\n\nTo use the newly "
                                    "installed template, please restart the application again!"));
  for (const QString& place : places)
    text += QStringLiteral("\n\n") +
            FormatText(Msg(QStringLiteral("msgTemplateInstalledIn"), QStringLiteral("Installed in \"%s\".")),
                       {QDir::toNativeSeparators(place)});
  interaction.ShowInformation(text);
  return TemplateInstall::Installed;
}

}  // namespace brivo
