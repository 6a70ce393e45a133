/*
 * Checks the folder layout that AppFolders::Compute derives from a program folder and an
 * application-data folder, and that InstanceLock admits one holder at a time. The first test
 * compares every path letter for letter, because the rest of the program builds file names from
 * them. The second shows a refused lock succeeding once its first holder is destroyed.
 */
#include "app/AppFolders.h"
#include "app/Identity.h"
#include "app/InstanceLock.h"
#include "TestSupport.h"

#include <QFileInfo>

using namespace brivo;
using namespace brivo::test;

TEST(AppFolders, ComputedInOrderWithTheirNamesLetterForLetter) {
  TempDir dir;
  // The program folder is passed without a trailing slash and still comes back with one, as p
  // shows.
  const AppFolders f = AppFolders::Compute(dir.Path() + QStringLiteral("prog"), dir.Path() + QStringLiteral("data/"));
  const QString p = dir.Path() + QStringLiteral("prog/"), u = dir.Path() + QStringLiteral("data/BrivoVideoPlayer/");
  EXPECT_EQ(f.ProgramFolder, p);
  EXPECT_EQ(f.FilesFolder, p + QStringLiteral("Files/"));
  EXPECT_EQ(f.CommonFilesFolder, p + QStringLiteral("Files/Common/"));
  EXPECT_EQ(f.PublishFilesFolder, p + QStringLiteral("Files/Publish/"));
  EXPECT_EQ(f.TemplatesFolder, p + QStringLiteral("Templates/"));
  EXPECT_EQ(f.UserDataFolder, u);
  EXPECT_EQ(f.PreviewVideoFolder, u + QStringLiteral("PreviewVideo/"));
  EXPECT_EQ(f.PreviewPlayerFolder, u + QStringLiteral("PreviewPlayer/"));
  EXPECT_EQ(f.WorkingFolder, u + QStringLiteral("PreviewPlayer/zembra/"));
  EXPECT_EQ(f.WorkingVideoFolder, u + QStringLiteral("PreviewPlayer/zembra/Video/"));
  EXPECT_EQ(f.SkinBackupFolder, u + QStringLiteral("PlayerSkin.Backup/"));
  EXPECT_EQ(f.InstallTemplateFolder, u + QStringLiteral("InstallTemplate/"));
  // Compute is expected to create the user data folder, with any missing parents.
  EXPECT_TRUE(QFileInfo(u).isDir());  // created with its missing parents
  // The user's templates outlive the scratch folder, which is emptied at every exit.
  EXPECT_EQ(f.UserTemplatesFolder, qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/brivo-vp/Templates/"));
  // A third argument replaces the per-user templates folder, and "mine" gains a trailing slash
  // like the others.
  EXPECT_EQ(AppFolders::Compute(p, dir.Path() + QStringLiteral("data/"), dir.Path() + QStringLiteral("mine")).UserTemplatesFolder,
            dir.Path() + QStringLiteral("mine/"));
  EXPECT_EQ(ApplicationCaption(), u"Brivo Flash Video Player  4.00");
}

TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstReleases) {
  TempDir dir;
  auto first = std::make_unique<InstanceLock>(dir.Path());
  ASSERT_TRUE(first->TryAcquire());
  InstanceLock second(dir.Path());
  EXPECT_FALSE(second.TryAcquire());
  // Destroying the first holder releases the lock, which is all that changes between the two
  // TryAcquire calls.
  first.reset();
  EXPECT_TRUE(second.TryAcquire());
}
