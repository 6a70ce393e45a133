// import: converts video files into a project's playlist (and, when asked, the video archive),
// as the window's "Add Videos..." does, then saves the project.

#include "app/AppFolders.h"
#include "cli/Cli.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Preferences.h"
#include "core/RecentItems.h"
#include "media/Import.h"
#include "media/Library.h"
#include "model/Documents.h"

#include <QDir>
#include <QFileInfo>

namespace brivo::cli {
namespace {

// The choices shared with "archive add".
struct ImportFlags {
  // The options are members, so the same objects first add themselves to a parser and are later
  // passed to isSet and value. Each flag is declared once for both import and archive add. preset
  // has no default, so leaving it out falls back to the preference.
  QCommandLineOption preset{QStringLiteral("preset"),
                            QStringLiteral("compact, standard, best, or a video bit rate in kbps (default: the preference)."),
                            QStringLiteral("PRESET")};
  QCommandLineOption size{QStringLiteral("size"), QStringLiteral("Frame size in percent: 100, 75, 50 or 25."),
                          QStringLiteral("PERCENT"), QStringLiteral("100")};
  QCommandLineOption skipFlv{QStringLiteral("skip-flv"), QStringLiteral("Copy FLV sources as they are.")};
  QCommandLineOption collision{QStringLiteral("on-collision"),
                               QStringLiteral("When a video of that name exists: replace, add, replace-all, add-all or "
                                              "cancel (default: cancel)."),
                               QStringLiteral("CHOICE")};
  QCommandLineOption archiveFolder{QStringLiteral("archive-folder"),
                                   QStringLiteral("The video archive folder (default: the preference)."),
                                   QStringLiteral("DIR")};

  // This must be called before parsing, or the parser rejects these options as unknown.
  void AddTo(QCommandLineParser& parser) const { parser.addOptions({preset, size, skipFlv, collision, archiveFolder}); }

  // Fills the request's choices; false (after printing why) on a bad value.
  bool Apply(Context& ctx, const QCommandLineParser& parser, const TvpPreferences& preferences,
             TImportRequest& request) const {
    // The quality starts from the preference and --preset overrides it. With no preference and no
    // --preset, the check below fails.
    request.Quality = QualityFromPreference(preferences.DefaultConvertionQuality);
    if (parser.isSet(preset)) {
      TQualityPreset chosen;
      // A numeric preset such as "800" writes its bit rate straight into request.CustomVideoKbps.
      if (!ParseQualityPreset(parser.value(preset), &chosen, &request.CustomVideoKbps)) {
        PrintError(ctx, QStringLiteral("unknown --preset '%1'").arg(parser.value(preset)));
        return false;
      }
      request.Quality = chosen;
    }
    if (!request.Quality) {
      PrintError(ctx, QStringLiteral("no default quality is set: choose one with --preset"));
      return false;
    }
    // --size defaults to "100", so this parse runs on every call.
    if (!ParseSizeFactor(parser.value(size), &request.SizeFactor)) {
      PrintError(ctx, QStringLiteral("--size takes 100, 75, 50 or 25"));
      return false;
    }
    request.SkipConversionFLV = parser.isSet(skipFlv);
    CollisionChoice choice = CollisionChoice::Cancel;
    if (parser.isSet(collision) && !ParseCollisionChoice(parser.value(collision), &choice)) {
      PrintError(ctx, QStringLiteral("unknown --on-collision '%1'").arg(parser.value(collision)));
      return false;
    }
    // The fallback is set on every call, so without --on-collision it is Cancel.
    ctx.interaction.SetFallback(choice);
    return true;
  }

  // An empty folder stays an empty QString, which callers test with isEmpty. Otherwise a relative
  // DIR such as "arch" is made absolute against the current directory and passed through
  // WithSlash.
  QString ArchiveFolder(const QCommandLineParser& parser, const TvpPreferences& preferences) const {
    const QString folder = parser.isSet(archiveFolder) ? parser.value(archiveFolder) : preferences.VideoArchivePath;
    return folder.isEmpty() ? QString() : WithSlash(QFileInfo(folder).absoluteFilePath());
  }
};

// Returns a fresh preferences object read from the user registry under PreferencesKey.
TvpPreferences LoadPreferences() {
  TvpPreferences preferences;
  preferences.LoadFromRegistry(*OpenUserRegistry(), PreferencesKey);
  return preferences;
}

// Prints what the run did; returns the exit code.
int Report(Context& ctx, const TImportResult& result, const QString& listFolder, bool collisionFlagSet) {
  // Every imported video is listed even when an error or stop follows, with paths relative to
  // listFolder.
  for (int i = 0; i < result.ImportedVideos.Count(); ++i) {
    const TvpVideoItem& v = *result.ImportedVideos.Items(i);
    ctx.out << QDir::toNativeSeparators(RelativeToFolder(v.Url, listFolder)) << "  " << v.Width << "x" << v.Height
            << "  " << FormatDuration(v.Time) << "\n";
  }
  // Flushing first puts the listed videos on the output before any error message.
  ctx.out.flush();
  // The error is checked before the abort, so a run with both ends as kFailed.
  if (result.Error != TImportErrorKind::None) {
    // The folder and file name are joined as given, and CRLF is replaced by a space to keep the
    // message on one line. For example, "a\r\nb" prints as "a b".
    PrintError(ctx, QStringLiteral("%1%2: %3")
                        .arg(result.ErrorFolder, result.ErrorFileName,
                             QString(result.ErrorMessage).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
    return kFailed;
  }
  if (result.Aborted) {
    // The collision hint is shown only when the user did not choose with --on-collision and a
    // "Collision" event was recorded. The last such event is used.
    if (!collisionFlagSet && !ctx.interaction.EventsOf(QStringLiteral("Collision")).isEmpty())
      PrintError(ctx, ctx.interaction.EventsOf(QStringLiteral("Collision")).back().text +
                          QStringLiteral(" (choose with --on-collision)"));
    return kCancelled;
  }
  return kOk;
}

// Parses the options, fills an import request, opens the project, converts the files, merges the
// results into the playlist and optionally the archive, saves, and reports.
int RunImportCommand(Context& ctx) {
  QCommandLineParser parser;
  ImportFlags flags;
  flags.AddTo(parser);
  const QCommandLineOption toArchive(QStringLiteral("archive"), QStringLiteral("Store the videos in the video archive too."));
  parser.addOption(toArchive);
  parser.addPositionalArgument(QStringLiteral("PROJECT.vpz"), QStringLiteral("The project file."));
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Video files to import."), QStringLiteral("FILE..."));
  bool done = false;
  if (int code = Parse(ctx, parser,
                       QStringLiteral("usage: brivo-vp import PROJECT.vpz FILE... [--preset compact|standard|best|KBPS] "
                                      "[--size 100|75|50|25] [--skip-flv] [--archive] [--archive-folder DIR] "
                                      "[--on-collision replace|add|replace-all|add-all|cancel]\n\n"
                                      "Converts the files to FLV into the project's playlist and saves the project."),
                       &done);
      done)
    return code;
  const QStringList positional = parser.positionalArguments();
  // The first positional argument is the project, so at least two are needed for one file.
  if (positional.size() < 2) {
    return UsageError(ctx, QStringLiteral("import needs a PROJECT.vpz and at least one FILE"));
  }
  const TvpPreferences preferences = LoadPreferences();
  TImportRequest request;
  // Apply has already printed its reason, so kUsage is returned directly.
  if (!flags.Apply(ctx, parser, preferences, request)) return kUsage;
  const QString archiveFolder = flags.ArchiveFolder(parser, preferences);
  request.StoreInArchive = parser.isSet(toArchive);
  // The archive folder is required only with --archive. Without it, an empty folder is fine.
  if (request.StoreInArchive && archiveFolder.isEmpty()) {
    return UsageError(ctx, QStringLiteral("no video archive folder is set: give --archive-folder"));
  }
  for (const QString& file : positional.mid(1)) request.FileList << QFileInfo(file).absoluteFilePath();

  TvpTemplateList installed;
  installed.LoadInstalled();
  // TvpDocuments gets its own copy, so the const preferences used for the request stay as loaded.
  TvpPreferences documentPreferences = preferences;
  TRecentItems recent;
  TvpDocuments documents(installed, documentPreferences, recent, ctx.interaction, ctx.progress);
  // Opening failures come as "Error" events on the interaction, and each one is printed.
  if (!documents.OpenProject(QFileInfo(positional.first()).absoluteFilePath()) || !documents.Project()) {
    for (const auto& e : ctx.interaction.EventsOf(QStringLiteral("Error"))) PrintError(ctx, e.text);
    return kFailed;
  }
  TvpProject& project = *documents.Project();
  TvpVideoArchive archive;
  TvpLibrary library(archive, ctx.interaction);
  library.SetArchiveFolder(archiveFolder);
  // The archive is read only when storing into it, so a plain import never touches the archive
  // folder.
  if (request.StoreInArchive) library.LoadArchive();

  // The conversions write into the working video folder. The archive folder is passed separately
  // for the archived copies.
  request.TargetFolder = Folders().WorkingVideoFolder;
  request.ArchiveFolder = archiveFolder;
  TProgressImportListener listener(ctx.progress);
  const TImportResult result = RunImport(request, ctx.interaction, listener);

  // Whatever was placed before a stop is kept, as the window keeps it.
  if (result.ImportedVideos.Count() > 0) {
    // The playlist merge and the archive merge both happen before the save. A failed save returns
    // kFailed without the report listing.
    library.MergeIntoPlaylist(project, result.ImportedVideos);
    if (request.StoreInArchive) library.MergeIntoArchive(result.ArchivedVideos);
    if (!documents.SaveProject()) {
      for (const auto& e : ctx.interaction.EventsOf(QStringLiteral("Error"))) PrintError(ctx, e.text);
      return kFailed;
    }
  }
  // Paths are listed relative to the working folder. The project is closed after the report is
  // written.
  const int code = Report(ctx, result, Folders().WorkingFolder, parser.isSet(flags.collision));
  documents.CloseProject();
  return code;
}

const Registration reg{{QStringLiteral("import"), QStringLiteral("Convert videos into a project's playlist"),
                        &RunImportCommand}};

}  // namespace

// Shared with "archive add" (cmd_archive.cpp).
int RunArchiveImport(Context& ctx, const QStringList& args);

// The first element of args is the name "archive add". sub carries args in place of ctx's
// arguments and is used for Parse and usage errors. Apply prints through ctx and sets the fallback
// on ctx.interaction.
int RunArchiveImport(Context& ctx, const QStringList& args) {
  QCommandLineParser parser;
  ImportFlags flags;
  flags.AddTo(parser);
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Video files to import."), QStringLiteral("FILE..."));
  Context sub{args, ctx.out, ctx.err, ctx.quiet, ctx.progress, ctx.interaction, {}};
  bool done = false;
  if (int code = Parse(sub, parser,
                       QStringLiteral("usage: brivo-vp archive add FILE... [--preset compact|standard|best|KBPS] "
                                      "[--size 100|75|50|25] [--skip-flv] [--archive-folder DIR] "
                                      "[--on-collision replace|add|replace-all|add-all|cancel]\n\n"
                                      "Converts the files to FLV into the video archive."),
                       &done);
      done)
    return code;
  const QStringList files = parser.positionalArguments();
  if (files.isEmpty()) {
    return UsageError(sub, QStringLiteral("archive add needs at least one FILE"));
  }
  const TvpPreferences preferences = LoadPreferences();
  TImportRequest request;
  // Apply prints its own reason on a bad value, so only kUsage is returned.
  if (!flags.Apply(ctx, parser, preferences, request)) return kUsage;
  const QString archiveFolder = flags.ArchiveFolder(parser, preferences);
  if (archiveFolder.isEmpty()) {
    return UsageError(sub, QStringLiteral("no video archive folder is set: give --archive-folder"));
  }
  for (const QString& file : files) request.FileList << QFileInfo(file).absoluteFilePath();
  TvpVideoArchive archive;
  TvpLibrary library(archive, ctx.interaction);
  library.SetArchiveFolder(archiveFolder);
  // The existing archive is loaded so the merge below adds to the stored items.
  library.LoadArchive();
  // Unlike import, the files are converted straight into the archive folder, not the working video
  // folder.
  request.TargetFolder = archiveFolder;
  TProgressImportListener listener(ctx.progress);
  const TImportResult result = RunImport(request, ctx.interaction, listener);
  // The merge runs on every completed run, even after an error or stop, so whatever was converted
  // before that is kept in the archive.
  library.MergeIntoArchive(result.ImportedVideos);
  // The listing is relative to the archive folder, and the exit code follows the same error, abort
  // and success order as import.
  return Report(ctx, result, archiveFolder, parser.isSet(flags.collision));
}

}  // namespace brivo::cli
