// publish: writes the servable folder of a project file, as the Publish command of the window.

#include "app/AppFolders.h"
#include "cli/Cli.h"
#include "core/Error.h"
#include "core/Preferences.h"
#include "core/RecentItems.h"
#include "model/Documents.h"
#include "model/Templates.h"
#include "publish/PublishRun.h"

#include <QDir>
#include <QFileInfo>

namespace brivo::cli {
namespace {

// Without --overwrite the command lists the files it would replace and stops.
class ListingOverwritePrompt final : public PublishOverwritePrompt {
 public:
  // Keeps a reference to the context, so the context must outlive the prompt. It does here,
  // because the prompt lives only inside RunPublish.
  explicit ListingOverwritePrompt(Context& ctx) : m_ctx(ctx) {}
  // Lists every file to the error stream and always answers no. The unnamed bool& parameter is
  // ignored. The flush makes the listing appear before the notices that follow.
  bool ConfirmOverwrite(const QString& publishFolder, const QStringList& files, bool&) override {
    m_ctx.err << "brivo-vp: these files already exist in " << QDir::toNativeSeparators(publishFolder)
              << " (use --overwrite to replace them):\n";
    for (const QString& file : files) m_ctx.err << "  " << file << "\n";
    m_ctx.err.flush();
    return false;
  }

 private:
  Context& m_ctx;
};

// Prints every recorded "Error" and "Warning" event in the order recorded, through PrintError. All
// other event kinds are skipped.
void PrintNotices(Context& ctx) {
  for (const auto& event : ctx.interaction.Events())
    if (event.kind == u"Error" || event.kind == u"Warning") PrintError(ctx, event.text);
}

int RunPublish(Context& ctx) {
  QCommandLineParser parser;
  const QCommandLineOption location(QStringLiteral("location"),
                                    QStringLiteral("Parent folder of the player folder (required)."),
                                    QStringLiteral("DIR"));
  const QCommandLineOption folder(QStringLiteral("folder"),
                                  QStringLiteral("Player folder name (default: from the project title)."),
                                  QStringLiteral("NAME"));
  const QCommandLineOption overwrite(QStringLiteral("overwrite"),
                                     QStringLiteral("Replace files of an earlier publication without asking."));
  const QCommandLineOption cdrom(QStringLiteral("cdrom"), QStringLiteral("Add autorun.inf for CD-ROM autorun."));
  parser.addOptions({location, folder, overwrite, cdrom});
  parser.addPositionalArgument(QStringLiteral("PROJECT.vpz"), QStringLiteral("The project file."));
  bool done = false;
  if (int code = Parse(ctx, parser,
                       QStringLiteral("usage: brivo-vp publish PROJECT.vpz --location DIR [--folder NAME] "
                                      "[--overwrite] [--cdrom]\n\n"
                                      "Writes videoplayer.htm and the zembra folder into DIR/NAME."),
                       &done);
      done)
    return code;
  // Both the project file and --location are required. --folder, --overwrite and --cdrom are
  // optional.
  if (parser.positionalArguments().size() != 1 || !parser.isSet(location)) {
    return UsageError(ctx, QStringLiteral("publish needs a project file and --location DIR"));
  }

  // The model gets freshly loaded templates, default preferences and an empty recent list, as the
  // other commands do.
  TvpTemplateList installed;
  installed.LoadInstalled();
  TvpPreferences preferences;
  TRecentItems recent;
  TvpDocuments documents(installed, preferences, recent, ctx.interaction, ctx.progress);
  const QString projectFile = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
  // When opening fails or leaves no project, the recorded notices are printed so the user sees why
  // before the command returns.
  if (!documents.OpenProject(projectFile) || !documents.Project()) {
    PrintNotices(ctx);
    return documents.Project() ? kOk : kFailed;
  }
  const TvpProject& project = *documents.Project();

  // The request starts from the preference defaults and a folder name taken from the project
  // title. The flags below then override the location, the folder name, overwriting and the CD-ROM
  // option.
  TPublishRequest request = TPublishRequest::FromPreferences(preferences, project.Title());
  request.Location = WithSlash(QFileInfo(parser.value(location)).absoluteFilePath());
  if (parser.isSet(folder)) request.FolderName = parser.value(folder);
  // When AutoOverwrite is false, the ListingOverwritePrompt is consulted for existing files and
  // refuses.
  request.AutoOverwrite = parser.isSet(overwrite);
  request.CDRom = parser.isSet(cdrom);

  ListingOverwritePrompt prompt(ctx);
  const TPublishResult result = PublishProject(project, request, ctx.interaction, ctx.progress, prompt);
  // Notices are printed before the outcome is handled, so warnings appear even after a successful
  // publication.
  PrintNotices(ctx);
  switch (result.Outcome) {
    case PublishOutcome::Published:
      // On success, stdout holds exactly one line: the full path of the published page in native
      // separators.
      ctx.out << QDir::toNativeSeparators(result.PublishFolder + QStringLiteral("videoplayer.htm")) << "\n";
      return kOk;
    case PublishOutcome::OverwriteRefused:
    case PublishOutcome::Cancelled:
      return kCancelled;
    case PublishOutcome::PageNotBuilt:
      PrintError(ctx, QStringLiteral("the page templates are missing from %1")
                          .arg(QDir::toNativeSeparators(Folders().PublishFilesFolder)));
      return kFailed;
    case PublishOutcome::FolderNameRefused:
      // The hint about --folder is printed only when the name came from the title. With --folder
      // given, the notices printed above are all the output.
      if (!parser.isSet(folder)) PrintError(ctx, QStringLiteral("the project title gives no usable folder name: give one with --folder NAME"));
      return kFailed;
    case PublishOutcome::FolderNotCreated:
      return kFailed;
  }
  // Reached only for an outcome value that none of the cases handle.
  return kFailed;
}

const Registration reg{{QStringLiteral("publish"),
                        QStringLiteral("Publish a project into a web folder"), &RunPublish}};

}  // namespace
}  // namespace brivo::cli
