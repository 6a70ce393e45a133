#include "ui/LibraryWindows.h"

#include "ftp/FtpAccount.h"
#include "model/Project.h"
#include "publish/EmbedCode.h"
#include "publish/PublishRun.h"
#include "ui/EmbedWizardWindow.h"
#include "ui/FtpWindows.h"
#include "ui/MainWindow.h"
#include "ui/PreviewWindow.h"
#include "ui/ProgressWindow.h"
#include "ui/PublishWindows.h"

#include <QAction>
#include <QApplication>

namespace brivo::ui {

namespace {
TFtpAccount AccountOf(const TFtpDefaults& d) { return {d.Host, d.User, d.Password, d.Folder, d.Port, d.TransferMode}; }
TFtpDefaults DefaultsOf(const TFtpAccount& a) { return {a.Host, a.User, a.Password, a.Dir, a.Port, a.TransferMode}; }

void Publish(TfrmMain& w, TfrmPublishing& publishing) {
  TvpProject* project = w.Project();
  if (!project) return;
  TfrmPublishOptions options(*project, TPublishRequest::FromPreferences(w.Preferences(), project->Title()),
                             w.UserInteraction(), w.ProgressWindow(), &w);
  if (options.exec() != QDialog::Accepted) return;
  ApplyPublishPreferences(w.Preferences(), options.Request());
  const TvpSize& size = project->Player.Settings.Size;
  publishing.ShowFor(TEmbedValues::ForPublish(options.Result().PublishFolder, size.Width.SizeText(),
                                              size.Height.SizeText()));
}
}  // namespace

TAttachedWindows AttachWindows(TfrmMain& w) {
  Interaction& interaction = w.UserInteraction();
  TAttachedWindows windows;
  windows.FtpSetting = new TfrmFtpSetting(interaction, &w);
  windows.EmbedWizard = new TfrmEmbedWizard(interaction, &w);
  TfrmPublishing::Hooks hooks;
  // The result window's "Ftp Setting" is the Tools command, which also writes the account file.
  hooks.FtpSetting = [&w] { w.Action(QStringLiteral("acToolsFtpSetting"))->trigger(); };
  hooks.Upload = [&w, &interaction](const QString& publishFolder) {
    QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &w;
    TfrmFtpModule upload(AccountOf(w.FtpDefaults()), publishFolder, interaction, parent);
    upload.exec();
  };
  windows.Publishing = new TfrmPublishing(interaction, windows.EmbedWizard, std::move(hooks), &w);

  TfrmFtpSetting* ftp = windows.FtpSetting;
  w.Dialogs().FtpSettings = [ftp](TFtpDefaults& defaults) {
    const std::optional<TFtpAccount> edited = ftp->Edit(AccountOf(defaults));
    if (!edited) return false;
    defaults = DefaultsOf(*edited);
    return true;
  };

  // Not busy: the publish's own windows are modal, and the result window reaches the Tools
  // command, which a busy main window would refuse.
  TfrmPublishing* publishing = windows.Publishing;
  w.SetCommand(QStringLiteral("acFilePublish"), [&w, publishing] { Publish(w, *publishing); }, false);
  w.SetCommand(QStringLiteral("acViewPreviewProject"), [&w] {
    if (TvpProject* project = w.Project()) PreviewProject(*project, &w);
  });
  w.SetCommand(QStringLiteral("ViewFullSize"), [&w] {
    const TvpVideoItem* item = w.ShownItem();
    if (!item) return;
    PreviewVideoItem(w.VideoPathOf(w.ShownList(), w.ShownRow()), item->Title, item->Width, item->Height, &w);
  });
  return windows;
}

}  // namespace brivo::ui
