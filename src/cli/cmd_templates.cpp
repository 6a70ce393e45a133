// templates: lists the installed player templates, or installs a template package.

#include "app/AppFolders.h"
#include "cli/Cli.h"
#include "model/Project.h"
#include "model/Templates.h"

#include <QFileInfo>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace brivo::cli {
namespace {

// Installs through the model, whose notices come back as the interaction's events: the
// information on success, the error or the invalid-package notice otherwise. The replace
// question is answered by --overwrite.
int InstallPackage(Context& ctx, const QString& package, bool overwrite) {
  // The package must be an existing regular file. A folder or a missing path stops here.
  if (!QFileInfo(package).isFile()) {
    PrintError(ctx, QStringLiteral("%1: no such file").arg(package));
    return kFailed;
  }
  // The answer must be in place before InstallTemplate runs, because the model asks its replace
  // question during the install.
  ctx.interaction.SetFallback(overwrite);
  const TemplateInstall result = InstallTemplate(QFileInfo(package).absoluteFilePath(), ctx.interaction);
  if (result == TemplateInstall::Refused) {
    // Prints the first "YesNo" event's text, which is the question that was refused.
    // QList::value(0) yields a default event, with empty text, when there is none.
    PrintError(ctx, QStringLiteral("%1: %2").arg(package, ctx.interaction.EventsOf(QStringLiteral("YesNo")).value(0).text));
    PrintError(ctx, QStringLiteral("nothing installed: use --overwrite to replace them"));
    return kCancelled;
  }
  const bool installed = result == TemplateInstall::Installed;
  // "YesNo" events are skipped. On success the remaining events go to stdout unless the command is
  // quiet. On failure each one goes to the error stream, prefixed with the package name.
  for (const ScriptedInteraction::Event& e : ctx.interaction.Events()) {
    if (e.kind == u"YesNo") continue;
    if (installed && !ctx.quiet) ctx.out << e.text << "\n";
    if (!installed) PrintError(ctx, QStringLiteral("%1: %2").arg(package, e.text));
  }
  return installed ? kOk : kFailed;
}

int RunTemplates(Context& ctx) {
  QCommandLineParser parser;
  const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print a JSON array."));
  const QCommandLineOption overwrite(QStringLiteral("overwrite"),
                                     QStringLiteral("install: replace installed templates of the same names."));
  parser.addOptions({json, overwrite});
  const QString usage = QStringLiteral("usage: brivo-vp templates [--json] | templates install PACKAGE.zip [--overwrite]");
  bool done = false;
  if (int code = Parse(ctx, parser,
                       usage + QStringLiteral("\n\n"
                                              "Lists the installed player templates: index, name and PlayerId.\n"
                                              "'install' copies the template folders of a package (a zip of\n"
                                              "complete template folders) into the installation's Templates/, or\n"
                                              "into the per-user templates folder when that is not writable."),
                       &done);
      done)
    return code;
  const QStringList args = parser.positionalArguments();
  // "install" is recognised only as the first positional argument and must be followed by exactly
  // one package path.
  if (!args.isEmpty() && args.first() == u"install") {
    if (args.size() != 2) {
      return UsageError(ctx, QStringLiteral("templates install takes one package file"));
    }
    return InstallPackage(ctx, args[1], parser.isSet(overwrite));
  }
  // Any other positional argument is rejected, so a plain listing takes no positional arguments.
  if (!args.isEmpty()) {
    return UsageError(ctx, QStringLiteral("unknown argument '%1'").arg(args.first()));
  }
  TvpTemplateList list;
  list.LoadInstalled();
  // Each JSON entry's index is the same number that new --template accepts.
  if (parser.isSet(json)) {
    QJsonArray array;
    for (int i = 0; i < list.Count(); ++i) {
      const TvpTemplateItem* item = list.Items(i);
      array.append(QJsonObject{{QStringLiteral("index"), i},
                               {QStringLiteral("name"), item->Name},
                               {QStringLiteral("playerId"), item->PlayerId()},
                               {QStringLiteral("title"), item->Project->Title()},
                               {QStringLiteral("playerWidth"), item->Project->Player.Information.PlayerWidth},
                               {QStringLiteral("playerHeight"), item->Project->Player.Information.PlayerHeight},
                               {QStringLiteral("folder"), QFileInfo(item->XmlFile).absolutePath()}});
    }
    ctx.out << QJsonDocument(array).toJson(QJsonDocument::Indented);
    return kOk;
  }
  // An empty list is reported as a message, not as an error, and the command still returns kOk.
  if (list.Count() == 0) {
    ctx.out << "No templates installed in " << Folders().TemplatesFolder << " or " << Folders().UserTemplatesFolder
            << "\n";
    return kOk;
  }
  for (int i = 0; i < list.Count(); ++i) {
    const TvpTemplateItem* item = list.Items(i);
    // The index is right-justified to three characters and the name is padded to twenty.
    // leftJustified does not truncate, so longer names push the PlayerId to the right.
    ctx.out << QString::number(i).rightJustified(3) << "  " << item->Name.leftJustified(20) << "  "
            << item->PlayerId() << "\n";
  }
  return kOk;
}

// Binds the command name "templates" and its description to RunTemplates.
const Registration reg{{QStringLiteral("templates"), QStringLiteral("List the installed player templates"),
                        &RunTemplates}};

}  // namespace
}  // namespace brivo::cli
