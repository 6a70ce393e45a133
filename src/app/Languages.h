#pragma once

#include "app/Localization.h"

namespace brivo {

// The installation's language files: FilesFolder + "Languages/".
QString LanguagesFolder();
// How a language is offered: its own name with the English one, "Deutsch (German)".
QString LanguageCaption(const TLanguageInfo& language);

}  // namespace brivo
