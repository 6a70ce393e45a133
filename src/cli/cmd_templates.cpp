// templates: lists the installed player templates.

#include "app/AppFolders.h"
#include "cli/Cli.h"
#include "model/Project.h"
#include "model/Templates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace brivo::cli {
namespace {

int RunTemplates(Context& ctx) {
  QCommandLineParser parser;
  const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print a JSON array."));
  parser.addOption(json);
  bool done = false;
  if (int code = Parse(ctx, parser,
                       QStringLiteral("usage: brivo-vp templates [--json]\n\n"
                                      "Lists the installed player templates: index, name and PlayerId."),
                       &done);
      done)
    return code;
  if (!parser.positionalArguments().isEmpty()) {
    PrintError(ctx, QStringLiteral("templates takes no arguments"));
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
