#pragma once

namespace brivo {
class Interaction;
}

namespace brivo::ui {

class TfrmMain;
class TfrmEmbedWizard;
class TfrmFtpSetting;
class TfrmPublishing;

// The long-lived windows made once per run, owned by the main window.
struct TAttachedWindows {
  TfrmPublishing* Publishing = nullptr;
  TfrmEmbedWizard* EmbedWizard = nullptr;
  TfrmFtpSetting* FtpSetting = nullptr;
};

// Attaches the windows of publishing, previews and FTP to the main window's commands and
// dialog hooks; they ask through the window's interaction.
TAttachedWindows AttachWindows(TfrmMain& window);

}  // namespace brivo::ui
