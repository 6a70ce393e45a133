// new: creates a project from an installed template and saves it, as the window's
// "New..." followed by "Save As..." does.

#include "app/AppFolders.h"
#include "cli/Cli.h"
#include "core/Preferences.h"
#include "core/RecentItems.h"
#include "model/Documents.h"

#include <QDir>
#include <QFileInfo>

namespace brivo::cli {
namespace {

// Text that parses as an integer is used only as an index, so "5" with three templates gives -1
// and never falls back to a name. A template named "3" therefore cannot be picked by name. Other
// text is matched first against names, then against PlayerIds. -1 means no match.
int FindTemplate(const TvpTemplateList& list, const QString& wanted) {
  bool isNumber = false;
  const int index = wanted.toInt(&isNumber);
  if (isNumber) return index >= 0 && index < list.Count() ? index : -1;
  const int byName = list.IndexOf(wanted);
  return byName >= 0 ? byName : list.IndexOfPlayerId(wanted);
}

// Accepts "#RRGGBB", "0xRRGGBB" (prefix in any case) or bare "RRGGBB". For example, "#ff8000"
// becomes 0xFF8000, which splits into red 255, green 128 and blue 0. On any failure *color is left
// untouched and false is returned.
bool ParseColor(QString text, QColor* color) {
  if (text.startsWith(u'#')) text.remove(0, 1);
  else if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) text.remove(0, 2);
  // The length is checked after the prefix is stripped, so "#fff" and "0x12345" both fail.
  if (text.size() != 6) return false;
  bool ok = false;
  const uint rgb = text.toUInt(&ok, 16);
  if (!ok) return false;
  *color = QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  return true;
}

// Builds TvpNewProjectOptions from the template's own settings and then applies each given flag on
// top. It refuses to replace an existing file without --overwrite, then creates and saves the
// project through the same model steps the window uses.
int RunNew(Context& ctx) {
  QCommandLineParser parser;
  const QCommandLineOption templ(QStringLiteral("template"), QStringLiteral("Template by name, PlayerId or index (default 0)."),
                                 QStringLiteral("NAME|INDEX"));
  const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("Project title."), QStringLiteral("T"));
  const QCommandLineOption author(QStringLiteral("author"), QStringLiteral("Author."), QStringLiteral("A"));
  const QCommandLineOption autoPlay(QStringLiteral("auto-play"), QStringLiteral("Start playing at once."),
                                    QStringLiteral("yes|no"));
  const QCommandLineOption playMode(QStringLiteral("play-mode"), QStringLiteral("After a video ends."),
                                    QStringLiteral("normal|stop|shuffle"));
  const QCommandLineOption color(QStringLiteral("color"), QStringLiteral("Primary colour."), QStringLiteral("RRGGBB"));
  const QCommandLineOption overwrite(QStringLiteral("overwrite"), QStringLiteral("Replace an existing OUT."));
  parser.addOptions({templ, title, author, autoPlay, playMode, color, overwrite});
  parser.addPositionalArgument(QStringLiteral("OUT.vpz"), QStringLiteral("The project file to write."));
  bool done = false;
  if (int code = Parse(ctx, parser,
                       QStringLiteral("usage: brivo-vp new OUT.vpz [--template NAME|INDEX] [--title T] [--author A]\n"
                                      "       [--auto-play yes|no] [--play-mode normal|stop|shuffle] [--color RRGGBB]\n"
                                      "       [--overwrite]\n\n"
                                      "Creates a project from an installed template (with the common videos) and\n"
                                      "saves it. Settings not given are the template's own."),
                       &done);
      done)
    return code;
  if (parser.positionalArguments().size() != 1) {
    return UsageError(ctx, QStringLiteral("new needs exactly one OUT.vpz"));
  }
  // This path has no default suffix yet. The suffix is added to target further down.
  const QString out = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();

  TvpTemplateList installed;
  installed.LoadInstalled();
  // With no templates there is nothing to build from, so the command stops before the options are
  // read.
  if (installed.Count() == 0) {
    PrintError(ctx, QStringLiteral("no templates installed in %1 or %2")
                        .arg(Folders().TemplatesFolder, Folders().UserTemplatesFolder));
    return kFailed;
  }
  TvpNewProjectOptions options;
  // Index 0 is the default. An unmatched --template leaves -1, which is rejected just below.
  options.TemplateIndex = parser.isSet(templ) ? FindTemplate(installed, parser.value(templ)) : 0;
  if (options.TemplateIndex < 0) {
    return UsageError(ctx, QStringLiteral("no template '%1' (brivo-vp templates lists them)").arg(parser.value(templ)));
  }
  // The chosen template's own project supplies every default below. Items() is safe to dereference
  // here because the index was checked or is 0 with Count() > 0.
  const TvpPlayer& own = installed.Items(options.TemplateIndex)->Project->Player;
  options.Title = parser.isSet(title) ? parser.value(title) : own.Settings.Text.Title;
  options.Author = parser.isSet(author) ? parser.value(author) : own.Settings.Text.Author;
  // These defaults are set first so that the flag checks below only overwrite what the user gave.
  options.AutoPlay = own.Settings.Play.IsAutoPlay;
  options.PlayMode = own.Settings.Play.PlayMode;
  options.PrimaryColor = own.Style.Color(1).Value;
  if (parser.isSet(autoPlay)) {
    // Compared in lower case, so "YES" and "No" are accepted.
    const QString v = parser.value(autoPlay).toLower();
    if (v != u"yes" && v != u"no") {
      return UsageError(ctx, QStringLiteral("--auto-play takes yes or no"));
    }
    options.AutoPlay = v == u"yes";
  }
  if (parser.isSet(playMode)) {
    const QString v = parser.value(playMode).toLower();
    // The command-line words map onto the model's modes: normal to PlayModeAll, stop to
    // PlayModeStopAfterCurrent, shuffle to PlayModeShuffle.
    if (v == u"normal") options.PlayMode = PlayModeAll;
    else if (v == u"stop") options.PlayMode = PlayModeStopAfterCurrent;
    else if (v == u"shuffle") options.PlayMode = PlayModeShuffle;
    else {
      return UsageError(ctx, QStringLiteral("--play-mode takes normal, stop or shuffle"));
    }
  }
  // ParseColor writes into options.PrimaryColor only on success, so the template's colour stays in
  // place unless a valid value is given.
  if (parser.isSet(color) && !ParseColor(parser.value(color), &options.PrimaryColor)) {
    return UsageError(ctx, QStringLiteral("--color takes six hexadecimal digits RRGGBB"));
  }

  QString target = out;
  // A missing suffix gets ".vpz": "demo" becomes "demo.vpz", while "demo.v1" keeps its own suffix
  // "v1".
  if (QFileInfo(target).suffix().isEmpty()) target += QStringLiteral(".vpz");
  if (QFileInfo::exists(target) && !parser.isSet(overwrite)) {
    PrintError(ctx, QStringLiteral("%1 already exists (--overwrite replaces it)").arg(target));
    return kCancelled;  // the window's overwrite question, answered by the flag
  }

  TvpPreferences preferences;
  // The model's default project folder is set to the folder of the output file.
  preferences.DefaultProjectPath = WithSlash(QFileInfo(out).absolutePath());
  TRecentItems recent;  // the window program's recent list is left alone
  TvpDocuments documents(installed, preferences, recent, ctx.interaction, ctx.progress);
  if (!documents.NewProject(options)) {
    PrintError(ctx, QStringLiteral("the project could not be created"));
    return kFailed;
  }
  // Supplies the answers that SaveProjectAs asks for, in the order it asks: first the file name,
  // then, only when the file already exists (which passed the --overwrite check above), yes to
  // replacing it.
  ctx.interaction.Then(target);
  if (QFileInfo::exists(target)) ctx.interaction.Then(true);
  // A failed save counts as cancelled when cancellation was requested, and as failed otherwise.
  if (!documents.SaveProjectAs()) {
    if (ctx.progress.CancelRequested()) return kCancelled;
    PrintError(ctx, QStringLiteral("the project was not saved"));
    return kFailed;
  }
  const TvpProject* project = documents.Project();
  if (!ctx.quiet)
    ctx.out << "Created " << project->FileName << " from template " << installed.Items(options.TemplateIndex)->Name
            << " (" << project->Videos.Count() << " videos)\n";
  documents.CloseProject();
  return kOk;
}

// Binds the command name "new" and its description to RunNew.
const Registration reg{{QStringLiteral("new"), QStringLiteral("Create a project from a template and save it"), &RunNew}};

}  // namespace
}  // namespace brivo::cli
