#pragma once

#include <QString>
#include <QStringList>

namespace brivo {

// What a completed publish hands to the result window and, through it, to the embed page
// wizard.
struct TEmbedValues {
  QString Width;            // "400" or "100%"
  QString Height;
  QString FolderReference;  // "zembra/"
  QString Symbol;           // the embed symbol
  QString EmbedPageTemplate;
  QString EmbedPageNoScriptTemplate;
  QString WidthPlaceholder = QStringLiteral("%SWF_WIDTH%");
  QString HeightPlaceholder = QStringLiteral("%SWF_HEIGHT%");
  QString FolderPlaceholder = QStringLiteral("%FOLDER%");
  QString PublishFolder;    // the folder just published, ending with "/"

  // The values for a publish into publishFolder with the given player size texts; templates
  // from the installation's PublishFilesFolder.
  static TEmbedValues ForPublish(const QString& publishFolder, const QString& width,
                                 const QString& height);
};

// The full-path prefix of the embed code: empty when the option is off; otherwise the text
// trimmed, with "/" appended unless it already ends with one (an empty text gives "/").
QString FullPathPrefix(bool useFullPath, const QString& text);

// The embed template's lines with the three placeholders replaced in every line, in order,
// all occurrences, letter case respected. Lines are read leniently (see DecodePageLines).
// Throws Error when the template cannot be read.
QStringList FillEmbedCode(const QString& templatePath, const TEmbedValues& values,
                          const QString& width, const QString& height, const QString& folder);
QStringList FillEmbedCodeLines(const QStringList& templateLines, const TEmbedValues& values,
                               const QString& width, const QString& height,
                               const QString& folder);

// The result window's code: the no-script template (the script variant is never offered)
// with the handed-in size and prefix + folder reference.
QStringList EmbedCode(const TEmbedValues& values, const QString& fullPathPrefix);
// The text put on the clipboard: every line followed by CR LF.
QString EmbedCodeClipboardText(const QStringList& lines);

}  // namespace brivo
