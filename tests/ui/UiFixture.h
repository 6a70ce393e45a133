#pragma once

#include "core/Interaction.h"
#include "model/VideoList.h"
#include "TestSupport.h"
#include "ui/MainWindow.h"

#include <QList>
#include <memory>

namespace brivo::test {

// Writes an installed template folder Templates/<name>/ with the four template files; the
// player is 100% wide and 280 pixels high.
void WriteTemplate(const QString& templatesFolder, const QString& name, const QString& playerId);

struct TestVideo {
  QString file;  // name of the video file
  QString title;
  int seconds = 0;
  qint64 bytes = 0;
};
// Writes a real clip per video into folder and an index of them (VideoArchive.xml layout)
// named indexName there.
void WriteVideoIndex(const QString& folder, const QString& indexName, const QList<TestVideo>& videos);

// A real main window over a private installation tree, registry and archive folder, asking
// through a scripted interaction.
class WindowHarness {
 public:
  // templates: whether one template is installed; archive: videos put into the archive.
  explicit WindowHarness(bool templates = true, const QList<TestVideo>& common = {});
  ~WindowHarness();

  // activate: wait until the window is active (shortcuts need it; Xvfb without a window
  // manager never activates one).
  void Start(ui::TWindowDialogs dialogs = {}, bool activate = true);
  // A new project from the installed template, with the common videos.
  void NewProject(const QString& title = QStringLiteral("My Player"));
  void Select(QTableWidget* view, const QList<int>& rows);
  int ErrorCount() const { return int(interaction.EventsOf(QStringLiteral("Error")).size()); }

  TestFolders folders;
  QString archiveFolder;
  ScriptedInteraction interaction;
  std::unique_ptr<ui::TfrmMain> window;
};

}  // namespace brivo::test
