#pragma once

#include "TestSupport.h"
#include "core/Helpers.h"
#include "model/Project.h"

#include <QDir>

namespace brivo::test {

inline QString ModelFixtures() { return SourceFolder() + QStringLiteral("tests/model/fixtures/"); }

// Application folders in a temporary root with the fixture templates (and, when asked, the
// fixture common videos) installed in its program folder.
class ModelFolders : public TestFolders {
 public:
  explicit ModelFolders(bool commonVideos = false) {
    CopyFolder(ModelFixtures() + QStringLiteral("Templates/"), Get().TemplatesFolder);
    if (commonVideos) CopyFolder(ModelFixtures() + QStringLiteral("Common/"), Get().CommonFilesFolder);
  }
};

}  // namespace brivo::test
