/*
 * Builds the on-disk state a main-window test starts from, then drives that window. WriteTemplate
 * and WriteVideoIndex put a template and an index of real clips into the test's private folders.
 * WindowHarness saves preferences that point at its own archive folder. Start then opens the
 * window, NewProject creates a project through the window's documents, and Select changes a
 * table's selection. Call Start before NewProject or Select, since both use the window.
 */
#include "UiFixture.h"

#include "MediaGenerator.h"
#include "core/Preferences.h"
#include "model/Project.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTableWidget>
#include <QTest>

namespace brivo::test {

void WriteTemplate(const QString& templatesFolder, const QString& name, const QString& playerId) {
  const QString folder = WithSlash(templatesFolder) + name + u'/';
  QDir().mkpath(folder);
  TvpProject player;
  player.Player.Information.PlayerId = playerId;
  player.Player.Settings.Size.Width.SizeUnit = TvpWidthHeight::Percent;
  player.Player.Settings.Size.Width.PercentValue = 100;
  player.Player.Settings.Size.Height.SizeUnit = TvpWidthHeight::Pixels;
  player.Player.Settings.Size.Height.PixelValue = 280;
  player.SaveToFile(folder + QStringLiteral("videoplayer.xml"));
  QFile swf(folder + QStringLiteral("videoplayer.swf"));
  // A failed open or write throws, so a test never runs with a half-written template.
  if (!swf.open(QIODevice::WriteOnly) || swf.write("FWS\x0a test player") < 0) throw std::runtime_error("swf");
  // A small picture of a player: a screen, a play mark and a control bar.
  QImage preview(160, 100, QImage::Format_RGB32);
  preview.fill(QColor(0x22, 0x22, 0x22));
  {
    // The painter lives in this block, so painting has ended before the image is saved below.
    QPainter painter(&preview);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 4, 0, 80);
    sky.setColorAt(0, QColor(0x33, 0x66, 0x99));
    sky.setColorAt(1, QColor(0x99, 0xCC, 0xEE));
    painter.fillRect(QRect(4, 4, 152, 76), sky);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.setPen(Qt::NoPen);
    const QPointF play[3] = {{70, 28}, {70, 56}, {94, 42}};
    painter.drawPolygon(play, 3);
    painter.fillRect(QRect(4, 84, 152, 12), QColor(0x44, 0x44, 0x44));
    painter.fillRect(QRect(24, 89, 80, 3), QColor(0xDD, 0xDD, 0xDD));
    painter.fillRect(QRect(24, 89, 34, 3), QColor(0xFF, 0x99, 0x00));
  }
  preview.save(folder + QStringLiteral("videoplayer.jpg"), "JPG");
  preview.save(folder + QStringLiteral("videoplayer_s.bmp"), "BMP");
}

void WriteVideoIndex(const QString& folder, const QString& indexName, const QList<TestVideo>& videos) {
  QDir().mkpath(folder);
  TvpVideoArchive index;
  const QColor colours[] = {QColor(220, 30, 30), QColor(30, 160, 30), QColor(30, 30, 220), QColor(200, 200, 30)};
  int i = 0;
  for (const TestVideo& video : videos) {
    // Clips are silent, 160x120 and 0.4 s long. Video n (counting from 0) changes from colours[n %
    // 4] to the next colour, so the first goes red to green and the fifth starts red again.
    WriteTestClip(WithSlash(folder) + video.file, 160, 120, 0.4, colours[i % 4], colours[(i + 1) % 4], false);
    TvpVideoItem* item = index.Videos.FindOrAdd(++i);
    item->Title = video.title;
    item->Comment = QStringLiteral("About ") + video.title;
    item->Url = video.file;
    // Time and Size come from the TestVideo as given, not from the clip just written.
    item->Time = video.seconds;
    item->Size = video.bytes;
    item->Width = 160;
    item->Height = 120;
    item->AddDate = QDateTime(QDate(2026, 3, 14), QTime(10, 0));
  }
  index.SaveToFile(WithSlash(folder) + indexName);
}

WindowHarness::WindowHarness(bool templates, const QList<TestVideo>& common) : folders(false) {
  // folders(false) copies nothing from the build, so this is the only template installed.
  if (templates) WriteTemplate(Folders().TemplatesFolder, QStringLiteral("Zembra"), QStringLiteral("ZEMBRA001"));
  if (!common.isEmpty()) WriteVideoIndex(Folders().CommonFilesFolder, QStringLiteral("CommonVideos.xml"), common);
  archiveFolder = folders.Root().Path() + QStringLiteral("archive/");
  QDir().mkpath(archiveFolder);
  // The window reads its preferences from the (test-private) registry.
  TvpPreferences preferences;
  preferences.VideoArchivePath = archiveFolder;
  preferences.DefaultProjectPath = folders.Root().Path();
  auto registry = OpenUserRegistry();
  // The recent list is removed so that no earlier test's projects appear in the window.
  registry->remove(RecentKey);
  preferences.SaveToRegistry(*registry, PreferencesKey);
}

WindowHarness::~WindowHarness() {
  // The window goes first, while the interaction and folders it uses still exist.
  window.reset();
}

void WindowHarness::Start(ui::TWindowDialogs dialogs, bool activate) {
  window = std::make_unique<ui::TfrmMain>(&interaction, std::move(dialogs));
  window->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // Shortcuts reach an active window only.
  QApplication::setActiveWindow(window.get());
  if (activate) {
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  QApplication::processEvents();
}

void WindowHarness::NewProject(const QString& title) {
  TvpNewProjectOptions options;
  options.TemplateIndex = 0;
  options.Title = title;
  options.Author = QStringLiteral("Ann Author");
  // An ASSERT inside the lambda only leaves the lambda, so the project is checked again
  // afterwards.
  window->RunCommand([&] { ASSERT_TRUE(window->Documents().NewProject(options)); });
  ASSERT_NE(window->Project(), nullptr);
}

void WindowHarness::Select(QTableWidget* view, const QList<int>& rows) {
  view->clearSelection();
  for (int row : rows)
    view->selectionModel()->select(view->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Processing events lets the view's selection handlers run before the test looks at the result.
  QApplication::processEvents();
}

}  // namespace brivo::test
