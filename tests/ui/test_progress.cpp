// The progress window as operations drive it: cancel requests, refused closing, reuse.

#include "core/Error.h"
#include "core/Zip.h"
#include "ui/GuiInteraction.h"
#include "ui/ProgressWindow.h"
#include "WindowDriver.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace brivo;
using namespace brivo::test;
using brivo::ui::TfrmProgress;

TEST(ProgressWindow, EscapeRequestsCancelWithoutClosingAndTheNextRunStartsClean) {
  TfrmProgress progress;
  progress.Begin(QStringLiteral("Saving Project"), QStringLiteral("Saving project \"a.vpz\" ..."));
  EXPECT_TRUE(progress.isVisible());
  EXPECT_EQ(progress.windowTitle(), u"Saving Project");
  EXPECT_EQ(progress.Text(), u"Saving project \"a.vpz\" ...");
  EXPECT_EQ(progress.Position(), 0);
  EXPECT_FALSE(progress.CancelRequested());

  QTest::keyClick(&progress, Qt::Key_Escape);
  EXPECT_TRUE(progress.CancelRequested());
  EXPECT_TRUE(progress.isVisible());

  // The title bar's close button (and Alt+F4) are refused while the operation runs.
  EXPECT_FALSE(progress.close());
  EXPECT_TRUE(progress.isVisible());

  progress.SetPosition(140);
  EXPECT_EQ(progress.Position(), 100);
  progress.End();
  EXPECT_FALSE(progress.isVisible());
  EXPECT_TRUE(progress.MayClose());

  progress.Begin(QStringLiteral("Opening Project"), QStringLiteral("Opening project \"b.vpz\" ..."));
  EXPECT_FALSE(progress.CancelRequested());
  EXPECT_FALSE(progress.MayClose());
  EXPECT_EQ(progress.windowTitle(), u"Opening Project");
  QTest::mouseClick(progress.CancelButton(), Qt::LeftButton);
  EXPECT_TRUE(progress.CancelRequested());
  EXPECT_TRUE(progress.isVisible());
  progress.End();
  // Once the operation is over a close is an ordinary close.
  progress.show();
  EXPECT_TRUE(progress.close());
}

// A real zip run reporting through the window: the Cancel click arrives while the operation
// processes events, the zip stops, and no archive is left behind.
TEST(ProgressWindow, CancelClickedDuringARealZipStopsIt) {
  TempDir dir;
  for (int i = 0; i < 20; ++i)
    dir.Write(QStringLiteral("src/file%1.bin").arg(i), QByteArray(200000, char('a' + i)));
  const QString target = dir.Path() + QStringLiteral("out.vpz");

  TfrmProgress progress;
  int reports = 0;
  {
    ProgressSession session(progress, QStringLiteral("Saving Project"), QStringLiteral("Saving ..."));
    QTimer::singleShot(0, progress.CancelButton(), [&] { progress.CancelButton()->click(); });
    EXPECT_THROW(ZipFolder(dir.Path() + QStringLiteral("src"), target,
                           [&](double fraction) {
                             ++reports;
                             progress.SetPosition(int(fraction * 100 + 0.5));
                             progress.ProcessEvents();
                             return !progress.CancelRequested();
                           }),
                 Cancelled);
    EXPECT_TRUE(progress.isVisible());
  }
  EXPECT_GE(reports, 1);
  EXPECT_FALSE(progress.isVisible());
  EXPECT_FALSE(QFileInfo::exists(target));
}

// A message naming a file whose name holds markup shows the name as it stands.
TEST(GuiInteraction, MessagesShowTheirTextAsItStands) {
  const QString text = QStringLiteral("Cannot create directory \"<b>clip</b>.flv\"");
  QString shown;
  Qt::TextFormat format = Qt::AutoText;
  WhenShown<QMessageBox>([&](QMessageBox* box) {
    format = box->textFormat();
    shown = box->text();
    box->accept();
  });
  ui::TGuiInteraction interaction(nullptr);
  interaction.ShowError(text);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(shown, text);
}
