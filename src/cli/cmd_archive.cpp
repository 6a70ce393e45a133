// archive: the per-user video archive: list it, import into it, remove items, copy items into a
// project. The same operations as the window's "Video Archive" page.

#include "app/AppFolders.h"
#include "cli/Cli.h"
#include "core/Helpers.h"
#include "core/Preferences.h"
#include "core/RecentItems.h"
#include "core/Interaction.h"
#include "media/Import.h"
#include "media/Library.h"
#include "model/Documents.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace brivo::cli {

// The argument list starts with a name standing for the command, here "archive add", followed by
// the words after "add", in the same layout as ctx.args, whose first element is the command word.
int RunArchiveImport(Context& ctx, const QStringList& args);  // cmd_import.cpp

namespace {

// Parse prints this text for help and usage errors. "add" is listed here, but its own options are
// handled by RunArchiveImport before this parser ever runs.
const QString Usage = QStringLiteral(
    "usage: brivo-vp archive list|add FILE...|remove N...|to-project PROJECT.vpz N... [--archive-folder DIR] "
    "[--json] [--on-collision replace|add|replace-all|add-all|cancel]\n\n"
    "list: the archived videos (N is the number shown first)\n"
    "add: converts the files into the archive (see 'archive add --help')\n"
    "remove: deletes items with their videos and thumbnails\n"
    "to-project: copies items into a project's playlist and saves the project");

// Item numbers (the Id shown by list) to rows; false after printing the bad one.
bool Rows(Context& ctx, const QStringList& numbers, const TvpVideoList& list, QList<int>* rows) {
  // Each word must parse as an integer that matches an item's Id. "x7" fails toInt and "7" with no
  // item of Id 7 gets row -1; either one stops the whole call. Both callers then return kUsage, so
  // a partly filled rows list is never used.
  for (const QString& n : numbers) {
    bool ok = false;
    const int id = n.toInt(&ok);
    const int row = ok ? list.IndexOfId(id) : -1;
    if (row < 0) {
      PrintError(ctx, QStringLiteral("no archive item %1 (see 'brivo-vp archive list')").arg(n));
      return false;
    }
    // A number given twice names one item: counting it twice would report a kept or skipped item.
    if (!rows->contains(row)) rows->append(row);
  }
  return true;
}

// Parses the shared options, loads the archive from --archive-folder or the preference, and then
// runs one action. Each branch returns its own exit code. An unknown action word is reported at
// the end.
int RunArchive(Context& ctx) {
  // "add" has options of its own: hand its arguments over before parsing here.
  if (ctx.args.size() >= 2 && ctx.args[1] == u"add")
    return RunArchiveImport(ctx, QStringList{QStringLiteral("archive add")} + ctx.args.mid(2));

  QCommandLineParser parser;
  const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("list: print a JSON array."));
  const QCommandLineOption folderOption(QStringLiteral("archive-folder"),
                                        QStringLiteral("The video archive folder (default: the preference)."),
                                        QStringLiteral("DIR"));
  const QCommandLineOption collision(QStringLiteral("on-collision"),
                                     QStringLiteral("to-project: when a video of that name exists in the project: "
                                                    "replace, add, replace-all, add-all or cancel (default: cancel)."),
                                     QStringLiteral("CHOICE"));
  parser.addOptions({json, folderOption, collision});
  parser.addPositionalArgument(QStringLiteral("ACTION"), QStringLiteral("list, add, remove or to-project."));
  bool done = false;
  // When Parse reports done (help was shown or the parse failed), its code is returned unchanged
  // and nothing else runs.
  if (int code = Parse(ctx, parser, Usage, &done); done) return code;
  QStringList positional = parser.positionalArguments();
  if (positional.isEmpty()) {
    return UsageError(ctx, QStringLiteral("archive needs an action: list, add, remove or to-project"));
  }
  // Removing the action word leaves positional holding only that action's arguments. list requires
  // it to be empty, remove reads it as item numbers, and to-project reads the project followed by
  // item numbers.
  const QString action = positional.takeFirst();

  // The preferences are loaded even when --archive-folder is given, because to-project also passes
  // them to TvpDocuments.
  TvpPreferences preferences;
  preferences.LoadFromRegistry(*OpenUserRegistry(), PreferencesKey);
  const QString folderText = parser.isSet(folderOption) ? parser.value(folderOption) : preferences.VideoArchivePath;
  if (folderText.isEmpty()) {
    return UsageError(ctx, QStringLiteral("no video archive folder is set: give --archive-folder"));
  }
  TvpVideoArchive archive;
  TvpLibrary library(archive, ctx.interaction);
  library.SetArchiveFolder(QFileInfo(folderText).absoluteFilePath());
  // The archive is loaded before any action, so list, the Id lookups in Rows and to-project's
  // copies all see the stored items.
  library.LoadArchive();

  if (action == u"list") {
    if (!positional.isEmpty()) {
      return UsageError(ctx, QStringLiteral("archive list takes no arguments"));
    }
    if (parser.isSet(json)) {
      QJsonArray items;
      for (int i = 0; i < archive.Videos.Count(); ++i) items.append(VideoItemJson(*archive.Videos.Items(i)));
      ctx.out << QJsonDocument(items).toJson(QJsonDocument::Indented);
    } else {
      for (int i = 0; i < archive.Videos.Count(); ++i) {
        const TvpVideoItem& v = *archive.Videos.Items(i);
        // The text form pads the Id to 4 columns and "WxH" to 10. For example, item 7 at 640x360
        // prints "   7  <duration>  640x360   Title  (url)".
        ctx.out << QString::number(v.Id).rightJustified(4) << "  " << FormatDuration(v.Time) << "  "
                << QStringLiteral("%1x%2").arg(v.Width).arg(v.Height).leftJustified(10) << v.Title << "  (" << v.Url
                << ")\n";
      }
    }
    return kOk;
  }

  if (action == u"remove") {
    QList<int> rows;
    if (positional.isEmpty()) {
      return UsageError(ctx, QStringLiteral("archive remove needs item numbers"));
    }
    if (!Rows(ctx, positional, archive.Videos, &rows)) return kUsage;
    const int before = archive.Videos.Count();
    ctx.interaction.Then(true);  // naming the items on the command line is the confirmation
    library.DeleteArchiveItems(rows);
    // Rows has removed duplicates, so rows.size() counts distinct items. For example, 3 items
    // asked with the count going from 10 to 8 means 2 were removed, so kept = 3 - 2 = 1 and the
    // run fails.
    const int kept = rows.size() - (before - archive.Videos.Count());
    if (kept > 0) {
      PrintError(ctx, QStringLiteral("%1 item(s) kept: their videos could not be deleted").arg(kept));
      return kFailed;
    }
    return kOk;
  }

  if (action == u"to-project") {
    // The first argument is the project and the rest are item numbers, so fewer than two means no
    // item was named.
    if (positional.size() < 2) {
      return UsageError(ctx, QStringLiteral("archive to-project needs a PROJECT.vpz and item numbers"));
    }
    QList<int> rows;
    if (!Rows(ctx, positional.mid(1), archive.Videos, &rows)) return kUsage;
    CollisionChoice choice = CollisionChoice::Cancel;
    if (parser.isSet(collision) && !ParseCollisionChoice(parser.value(collision), &choice)) {
      return UsageError(ctx, QStringLiteral("unknown --on-collision '%1'").arg(parser.value(collision)));
    }
    // The choice, Cancel unless --on-collision is given, is set on the interaction before any
    // copying, so it is already in place when CopyToProject runs.
    ctx.interaction.SetFallback(choice);
    TvpTemplateList installed;
    installed.LoadInstalled();
    TRecentItems recent;
    TvpDocuments documents(installed, preferences, recent, ctx.interaction, ctx.progress);
    // Opening failures are not returned as text. Each "Error" event the interaction recorded is
    // printed instead.
    if (!documents.OpenProject(QFileInfo(positional.first()).absoluteFilePath()) || !documents.Project()) {
      for (const auto& e : ctx.interaction.EventsOf(QStringLiteral("Error"))) PrintError(ctx, e.text);
      return kFailed;
    }
    TvpProject& project = *documents.Project();
    // The returned list holds project playlist rows of the items actually added, and their Urls
    // are printed.
    const QList<int> added = library.CopyToProject(project, rows);
    for (int row : added) ctx.out << project.Videos.Items(row)->Url << "\n";
    // The project is saved only when something was added, so a run where nothing was added leaves
    // the file as it was.
    if (!added.isEmpty() && !documents.SaveProject()) return kFailed;
    documents.CloseProject();
    // Fewer added than asked returns kCancelled. The hint repeats the last "Collision" event's
    // text, and only when the user did not choose with --on-collision.
    if (added.size() == rows.size()) return kOk;
    if (!parser.isSet(collision) && !ctx.interaction.EventsOf(QStringLiteral("Collision")).isEmpty())
      PrintError(ctx, ctx.interaction.EventsOf(QStringLiteral("Collision")).back().text +
                          QStringLiteral(" (choose with --on-collision)"));
    return kCancelled;
  }

  return UsageError(ctx, QStringLiteral("unknown archive action '%1'").arg(action));
}

// A namespace-scope Registration ties the name "archive" and its one-line description to
// RunArchive.
const Registration reg{{QStringLiteral("archive"), QStringLiteral("List, fill and use the video archive"), &RunArchive}};

}  // namespace
}  // namespace brivo::cli
