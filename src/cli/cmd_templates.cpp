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
// information on success, the error or the invalid-package notice otherwise.
int InstallPackage(Context& ctx, const QString& package) {
  if (!QFileInfo(package).isFile()) {
    PrintError(ctx, QStringLiteral("%1: no such file").arg(package));
    return kFailed;
  }
  const bool installed = InstallTemplate(QFileInfo(package).absoluteFilePath(), ctx.interaction);
  for (const ScriptedInteraction::Event& e : ctx.interaction.Events()) {
    if (installed && !ctx.quiet) ctx.out << e.text << "\n";
    if (!installed) PrintError(ctx, QStringLiteral("%1: %2").arg(package, e.text));
  }
  return installed ? kOk : kFailed;
}

int RunTemplates(Context& ctx) {
  QCommandLineParser parser;
  const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print a JSON array."));
  parser.addOption(json);
  bool done = false;
  if (int code = Parse(ctx, parser,
                       QStringLiteral("usage: brivo-vp templates [--json] | templates install PACKAGE.zip\n\n"
                                      "Lists the installed player templates: index, name and PlayerId.\n"
                                      "'install' copies the template folders of a package (a zip of\n"
                                      "complete template folders) into the installation's Templates/."),
                       &done);
      done)
    return code;
  const QStringList args = parser.positionalArguments();
  if (!args.isEmpty() && args.first() == u"install") {
    if (args.size() != 2) {
      PrintError(ctx, QStringLiteral("templates install takes one package file"));
      ctx.err << "usage: brivo-vp templates install PACKAGE.zip" << Qt::endl;
      return kUsage;
    }
    return InstallPackage(ctx, args[1]);
  }
  if (!args.isEmpty()) {
    PrintError(ctx, QStringLiteral("unknown argument '%1'").arg(args.first()));
    ctx.err << "usage: brivo-vp templates [--json] | templates install PACKAGE.zip" << Qt::endl;
    return kUsage;
  }
  TvpTemplateList list;
  list.LoadFromFolder(Folders().TemplatesFolder);
  if (parser.isSet(json)) {
    QJsonArray array;
    for (int i = 0; i < list.Count(); ++i) {
      const TvpTemplateItem* item = list.Items(i);
      array.append(QJsonObject{{QStringLiteral("index"), i},
                               {QStringLiteral("name"), item->Name},
                               {QStringLiteral("playerId"), item->PlayerId()},
                               {QStringLiteral("title"), item->Project->Title()},
                               {QStringLiteral("playerWidth"), item->Project->Player.Information.PlayerWidth},
                               {QStringLiteral("playerHeight"), item->Project->Player.Information.PlayerHeight}});
    }
    ctx.out << QJsonDocument(array).toJson(QJsonDocument::Indented);
    return kOk;
  }
  if (list.Count() == 0) {
    ctx.out << "No templates installed in " << Folders().TemplatesFolder << "\n";
    return kOk;
  }
  for (int i = 0; i < list.Count(); ++i) {
    const TvpTemplateItem* item = list.Items(i);
    ctx.out << QString::number(i).rightJustified(3) << "  " << item->Name.leftJustified(20) << "  "
            << item->PlayerId() << "\n";
  }
  return kOk;
}

const Registration reg{{QStringLiteral("templates"), QStringLiteral("List the installed player templates"),
                        &RunTemplates}};

}  // namespace
}  // namespace brivo::cli
