#pragma once

#include "UiFixture.h"

#include <QString>

// Renders the pictures of the import, publishing, embed wizard, preview and FTP windows into
// out (a folder ending with "/"), driving each over the harness's open project. True when
// every picture was written.
bool RenderWindowScreenshots(const QString& out, brivo::test::WindowHarness& h);
