#pragma once

namespace brivo {
class Interaction;
}

namespace brivo::ui {

struct TWindowDialogs;

// Fills the main window's hooks for the start wizard, the project wizard, the skin gallery,
// the project settings, the preferences and the about box. interaction: how those dialogs ask
// and report (nullptr: message boxes and the platform's file dialogs).
void AttachProjectDialogs(TWindowDialogs& dialogs, Interaction* interaction = nullptr);

}  // namespace brivo::ui
