// embed: the embed code of a published folder, or the embed page wizard run on a page.

#include "app/AppFolders.h"
#include "cli/Cli.h"
#include "core/Error.h"
#include "model/Project.h"
#include "publish/EmbedCode.h"
#include "publish/EmbedWizard.h"
#include "publish/PlayerPage.h"

#include <QDir>
#include <QFileInfo>

namespace brivo::cli {
namespace {

// The player size as published, from the published videoplayer.xml.
bool PublishedSize(const QString& publishFolder, QString* width, QString* height) {
  // The folder is joined without a separator, so callers pass it with a trailing slash, as
  // RunEmbed does through WithSlash.
  const QString xml = publishFolder + PlayerFolderName + QStringLiteral("/videoplayer.xml");
  // Without the file, width and height are left untouched and false tells the caller to rely on
  // --width and --height.
  if (!QFileInfo(xml).isFile()) return false;
  TvpProject project;
  // The published player XML is read as a project only to take the player size from its settings.
  project.LoadFromFile(xml);
  *width = project.Player.Settings.Size.Width.SizeText();
  *height = project.Player.Settings.Size.Height.SizeText();
  return true;
}

// Has two modes. Without --page, it prints the embed code, optionally addressed through
// --full-path. With --page, it runs the embed wizard on that page and prints the path of the
// written copy.
int RunEmbed(Context& ctx) {
  QCommandLineParser parser;
  const QCommandLineOption fullPath(QStringLiteral("full-path"),
                                    QStringLiteral("Refer to the player by this site address."),
                                    QStringLiteral("URL"));
  const QCommandLineOption page(QStringLiteral("page"),
                                QStringLiteral("Write a copy of PAGE with the player in place of the embed symbol."),
                                QStringLiteral("PAGE"));
  const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Player width (default: as published)."),
                                 QStringLiteral("W"));
  const QCommandLineOption height(QStringLiteral("height"), QStringLiteral("Player height (default: as published)."),
                                  QStringLiteral("H"));
  parser.addOptions({fullPath, page, width, height});
  parser.addPositionalArgument(QStringLiteral("PUBLISHED_DIR"), QStringLiteral("A folder written by publish."));
  bool done = false;
  if (int code = Parse(ctx, parser,
                       QStringLiteral("usage: brivo-vp embed PUBLISHED_DIR [--full-path URL]\n"
                                      "       brivo-vp embed PUBLISHED_DIR --page PAGE\n\n"
                                      "Prints the embed code, or writes PAGE with the player in place of "
                                      "the embed symbol {brivo_flash_video_player} into PUBLISHED_DIR."),
                       &done);
      done)
    return code;
  // --page writes a page and --full-path shapes printed code, so both together are refused, as is
  // any folder count but one.
  if (parser.positionalArguments().size() != 1 || (parser.isSet(page) && parser.isSet(fullPath))) {
    return UsageError(ctx, QStringLiteral("embed needs one published folder, and --page or --full-path, not both"));
  }
  const QString folder = WithSlash(QFileInfo(parser.positionalArguments().first()).absoluteFilePath());
  QString w = QStringLiteral("100%"), h = QStringLiteral("100%");
  // The run goes on when the published size was found, or when both --width and --height are
  // given. For example, a folder with no videoplayer.xml and only --width stops here.
  if (!PublishedSize(folder, &w, &h) && !(parser.isSet(width) && parser.isSet(height))) {
    PrintError(ctx, QStringLiteral("%1 holds no published player settings; give --width and --height")
                        .arg(QDir::toNativeSeparators(folder)));
    return kFailed;
  }
  // The flags override the published values one at a time. For example, a published 640x480 with
  // --width 800 gives 800x480.
  if (parser.isSet(width)) w = parser.value(width);
  if (parser.isSet(height)) h = parser.value(height);
  const TEmbedValues values = TEmbedValues::ForPublish(folder, w, h);

  if (!parser.isSet(page)) {
    const QString prefix = FullPathPrefix(parser.isSet(fullPath), parser.value(fullPath));
    ctx.out << EmbedCodeClipboardText(EmbedCode(values, prefix));
    return kOk;
  }
  TEmbedWizard wizard;
  wizard.Begin(values);
  // When the page cannot be chosen, the reasons come as "Warning" events and each one is printed.
  if (!wizard.ChooseTargetPage(QFileInfo(parser.value(page)).absoluteFilePath(), ctx.interaction)) {
    for (const auto& event : ctx.interaction.EventsOf(QStringLiteral("Warning"))) PrintError(ctx, event.text);
    return kFailed;
  }
  // Prepare runs after the target page is chosen. Process returns the path of the written page,
  // printed with native separators.
  wizard.Prepare();
  ctx.out << QDir::toNativeSeparators(wizard.Process()) << "\n";
  return kOk;
}

const Registration reg{{QStringLiteral("embed"),
                        QStringLiteral("Print the embed code or put the player into a page"), &RunEmbed}};

}  // namespace
}  // namespace brivo::cli
