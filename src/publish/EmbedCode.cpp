/*
 * Builds the embed code shown after a publish. ForPublish gathers the player size texts, folder
 * reference, symbol and template paths into a TEmbedValues. EmbedCode reads the no-script template
 * through ReadPageLines and replaces the width, height and folder placeholders in every line.
 * FullPathPrefix supplies the optional text placed before the folder reference.
 */
#include "publish/EmbedCode.h"

#include "app/AppFolders.h"
#include "publish/PageText.h"
#include "publish/PlayerPage.h"

namespace brivo {

TEmbedValues TEmbedValues::ForPublish(const QString& publishFolder, const QString& width,
                                      const QString& height) {
  TEmbedValues values;
  values.Width = width;
  values.Height = height;
  values.FolderReference = PlayerFolderReference;
  values.Symbol = EmbedSymbol;
  // One folder for every template: on a case-sensitive file system a lower-case "files" would
  // miss the installation's "Files".
  values.EmbedPageTemplate = Folders().PublishFilesFolder + EmbedPageTemplateName;
  values.EmbedPageNoScriptTemplate = Folders().PublishFilesFolder + EmbedPageNoScriptTemplateName;
  values.PublishFolder = WithSlash(publishFolder);
  return values;
}

QString FullPathPrefix(bool useFullPath, const QString& text) {
  if (!useFullPath) return {};
  // For example, "  base " gives "base/", "base/" stays as it is, and an empty text with the
  // option on gives "/".
  QString prefix = text.trimmed();
  if (!prefix.endsWith(u'/')) prefix += u'/';
  return prefix;
}

QStringList FillEmbedCodeLines(const QStringList& templateLines, const TEmbedValues& values,
                               const QString& width, const QString& height,
                               const QString& folder) {
  QStringList lines;
  lines.reserve(templateLines.size());
  const auto replace = [](QString& line, const QString& placeholder, const QString& value) {
    // An empty placeholder leaves the line as it is.
    if (!placeholder.isEmpty()) line.replace(placeholder, value, Qt::CaseSensitive);
  };
  // Each line is a copy, so templateLines stays unchanged. Replacement runs width, then height,
  // then folder, so a width value containing the height placeholder would itself be replaced by
  // the height.
  for (QString line : templateLines) {
    replace(line, values.WidthPlaceholder, width);
    replace(line, values.HeightPlaceholder, height);
    replace(line, values.FolderPlaceholder, folder);
    lines << line;
  }
  return lines;
}

QStringList FillEmbedCode(const QString& templatePath, const TEmbedValues& values,
                          const QString& width, const QString& height, const QString& folder) {
  return FillEmbedCodeLines(ReadPageLines(templatePath), values, width, height, folder);
}

QStringList EmbedCode(const TEmbedValues& values, const QString& fullPathPrefix) {
  // The folder value is prefix plus reference: prefix "base/" with "zembra/" gives "base/zembra/";
  // with the option off it is just "zembra/".
  return FillEmbedCode(values.EmbedPageNoScriptTemplate, values, values.Width, values.Height,
                       fullPathPrefix + values.FolderReference);
}

QString EmbedCodeClipboardText(const QStringList& lines) { return JoinCrLf(lines); }

}  // namespace brivo
