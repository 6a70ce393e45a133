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

namespace brivo {

namespace {

// Entries directly inside a folder, hidden ones left out, by name.
QFileInfoList VisibleEntries(const QString& folder) {
  return QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

bool CopyFileOver(const QString& source, const QString& target) {
  if (!QFileInfo(source).isFile()) return false;
  const QString temp = target + QStringLiteral(".copying");
  QFile::remove(temp);
  if (!QFile::copy(source, temp)) return false;
  QFile::remove(target);
  if (QFile::rename(temp, target)) return true;
  QFile::remove(temp);
  return false;
}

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
  Project->Assign(source->Project.get());
}

TvpTemplateItem* TvpTemplateList::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return m_items[size_t(index)].get();
}

TvpTemplateItem* TvpTemplateList::FindOrAdd(const QString& name) {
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
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i]->PlayerId() == id) return int(i);
  return -1;
}

void TvpTemplateList::Assign(const TvpTemplateList* source) {
  if (!source || source == this) return;
  Clear();
  for (const auto& item : source->m_items) FindOrAdd(item->Name)->Assign(item.get());
}

void TvpTemplateList::LoadFromFolder(const QString& folder) {
  Clear();
  const QString root = WithSlash(folder);
  for (const QFileInfo& entry : VisibleEntries(root)) {
    if (!entry.isDir()) continue;
    const QString dir = root + entry.fileName() + u'/';
    if (!QFileInfo(dir + PlayerXmlName).isFile() || !QFileInfo(dir + PlayerSwfName).isFile()) continue;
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
    item->Project = std::move(project);
  }
}

void ApplySkin(TvpProject& project, int index) {
  try {
    const TvpTemplateItem* item = project.Templates.Items(index);
    if (!item) return;
    const QString working = Folders().WorkingFolder;
    if (QFileInfo(item->SwfFile).isFile() && CopyFileOver(item->SwfFile, working + PlayerSwfName)) {
      if (QFileInfo(item->PreviewFile).isFile()) CopyFileOver(item->PreviewFile, working + PlayerPreviewName);
      if (QFileInfo(item->ThumbFile).isFile()) CopyFileOver(item->ThumbFile, working + PlayerThumbName);
    }
    project.Player.Information.Assign(&item->Project->Player.Information);
  } catch (const std::exception&) {
    // A skin change that cannot copy keeps the old player files; nothing to report.
  }
}

bool UpdatePlayer(const TvpProject& project, Interaction& interaction) {
  const AppFolders& f = Folders();
  const QString source = f.TemplatesFolder + project.Player.Information.PlayerId + u'/' + PlayerSwfName;
  const bool ok = !project.Player.Information.PlayerId.isEmpty() &&
                  CopyFileOver(source, f.WorkingFolder + PlayerSwfName);
  if (ok)
    interaction.ShowInformation(Msg(QStringLiteral("msgUpdatePlayerSuccess"), QStringLiteral("Update Success!")));
  else
    interaction.ShowInformation(Msg(QStringLiteral("msgUpdatePlayerFail"),
                                    QStringLiteral("Update Fail! If you are previewing the videoplayer, \n"
                                                   "please close and try again!")));
  return ok;
}

bool InstallTemplate(const QString& packagePath, Interaction& interaction) {
  QString path = packagePath;
  if (path.isEmpty()) {
    const std::optional<QString> chosen =
        interaction.ChooseOpenFile(Str(QStringLiteral("strInstallTemplateCaption"), QStringLiteral("Install Template")),
                                   DocumentsFolder(), QStringLiteral("ZIP Files (*.zip)"));
    if (!chosen) return false;
    path = *chosen;
  }
  if (!QFileInfo(path).isFile()) {
    interaction.ShowError(FormatText(
        Msg(QStringLiteral("msgFileDoesNotExist"), QStringLiteral("File \"%s\" does not exist.")), {path}));
    return false;
  }
  const AppFolders& f = Folders();
  const QString work = f.InstallTemplateFolder;
  if (!QDir().mkpath(work))
    throw Error(QStringLiteral("Cannot create folder \"%1\"").arg(work));
  ClearFolder(work);
  const auto cleanup = qScopeGuard([&] { ClearFolder(work); });

  UnzipToFolder(path, work);

  bool valid = true;
  for (const QFileInfo& entry : VisibleEntries(work)) {
    const QString dir = work + entry.fileName() + u'/';
    if (!entry.isDir() || entry.isSymLink() || !QFileInfo(dir + PlayerXmlName).isFile() ||
        !QFileInfo(dir + PlayerSwfName).isFile() || !QFileInfo(dir + PlayerPreviewName).isFile() ||
        !QFileInfo(dir + PlayerThumbName).isFile()) {
      valid = false;
      break;
    }
  }
  if (!valid) {
    interaction.ShowInformation(Msg(QStringLiteral("msgTemplatePackageInvalid"),
                                    QStringLiteral("The template package is not valid! Please ensure the "
                                                   "correct template pack before install!")));
    return false;
  }
  QDir().mkpath(f.TemplatesFolder);
  CopyFolder(work, f.TemplatesFolder);
  interaction.ShowInformation(Msg(QStringLiteral("msgTemplateInstalled"),
                                  QStringLiteral("Template installed successfully!\n\nTo use the newly "
                                                 "installed template, please restart the application again!")));
  return true;
}

}  // namespace brivo
