// A published folder in a real browser: headless Chromium opens the player page and a page the
// embed wizard wrote, served on 127.0.0.1, and the player runtime must replace the player
// object with its own element without a single console error or failed request.

#include "core/Interaction.h"
#include "core/Preferences.h"
#include "core/RecentItems.h"
#include "model/Documents.h"
#include "model/Templates.h"
#include "model/VideoList.h"
#include "publish/EmbedWizard.h"
#include "publish/PublishRun.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace brivo;
using namespace brivo::test;

namespace {

// Prefers the fixed system path and otherwise searches PATH. An empty result means Chromium is
// absent, and the test then skips.
QString Chromium() {
  if (QFileInfo(QStringLiteral("/usr/lib/chromium/chromium")).isExecutable()) return QStringLiteral("/usr/lib/chromium/chromium");
  return QStandardPaths::findExecutable(QStringLiteral("chromium"));
}

// Answers yes to every overwrite question, so publishing never stops to ask.
class AlwaysOverwrite : public PublishOverwritePrompt {
 public:
  bool ConfirmOverwrite(const QString&, const QStringList&, bool&) override { return true; }
};

// The published folder served by tests/publish/serve_published.py; stopped with the object.
class Server {
 public:
  // Starts the Python server on the published folder and its request log. The first line the
  // script prints is taken as its port. Separate channels keep stderr out of that line. If the
  // start or the first output takes more than 10 s, the port stays 0.
  Server(const QString& root, const QString& log) {
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral("python3"),
                    {SourceFolder() + QStringLiteral("tests/publish/serve_published.py"), root, log});
    if (m_process.waitForStarted(10000) && m_process.waitForReadyRead(10000))
      m_port = QString::fromLatin1(m_process.readLine()).trimmed().toInt();
  }
  ~Server() {
    // Kills the server and waits, so the process does not outlive the test.
    m_process.kill();
    m_process.waitForFinished(5000);
  }
  int Port() const { return m_port; }

 private:
  QProcess m_process;
  int m_port = 0;
};

// The DOM after the page had time to load the runtime and the movie.
QString DumpDom(const QString& url, const QString& profile) {
  // --virtual-time-budget lets the page run up to 15 s of virtual time before --dump-dom prints
  // the DOM to stdout. Each page gets its own profile folder. If Chromium has not finished within
  // 180 s it is killed, and whatever it printed is returned, possibly nothing.
  QProcess chromium;
  chromium.start(Chromium(), {QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"),
                              QStringLiteral("--disable-gpu"), QStringLiteral("--enable-unsafe-swiftshader"),
                              QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
                              QStringLiteral("--disable-background-networking"),
                              QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                              QStringLiteral("--autoplay-policy=no-user-gesture-required"),
                              QStringLiteral("--user-data-dir=") + profile,
                              QStringLiteral("--virtual-time-budget=15000"), QStringLiteral("--dump-dom"), url});
  if (!chromium.waitForFinished(180000)) {
    chromium.kill();
    chromium.waitForFinished();
  }
  return QString::fromUtf8(chromium.readAllStandardOutput());
}

}  // namespace

// Skips unless the runtime, a template, Chromium and python3 are all present. It then creates a
// project from the first template, publishes it, and runs the embed wizard on a page of the user's
// own. The server opens both pages in Chromium. Each page must contain a ruffle element and no
// data-test-errors attribute. The log must show the movie and a .wasm file served with 200, and
// every other request must answer 2xx or 3xx, with /favicon.ico the only exception.
TEST(PublishBrowser, PublishedPagesPlayThroughTheRuntime) {
  const QString build = BuildProgramFolder();
  if (!QFileInfo::exists(build + QStringLiteral("Files/Publish/ruffle/ruffle.js")))
    GTEST_SKIP() << "no player runtime in " << build.toStdString()
                 << "Files/Publish/ruffle/ (the build places it there from the player's npm package)";
  TvpTemplateList probe;
  probe.LoadFromFolder(build + QStringLiteral("Templates/"));
  if (probe.Count() == 0) GTEST_SKIP() << "no player template installed in " << build.toStdString() << "Templates/";
  if (Chromium().isEmpty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
  if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) GTEST_SKIP() << "python3 is missing";

  // The probe only decides whether to skip. The project itself uses the templates installed by
  // TestFolders.
  TestFolders folders(true);
  TvpTemplateList installed;
  installed.LoadInstalled();
  TvpPreferences preferences;
  TRecentItems recent;
  ScriptedInteraction ui;
  NullProgress progress;
  TvpDocuments documents(installed, preferences, recent, ui, progress);
  TvpNewProjectOptions options;
  options.TemplateIndex = 0;
  options.Title = QStringLiteral("Browser Check");
  ASSERT_TRUE(documents.NewProject(options));
  // The project as created: every request of the page, the sample thumbnails included, must be
  // answered.
  TvpProject& project = *documents.Project();

  TempDir web;
  TPublishRequest request;
  request.Location = web.Path();
  request.FolderName = QStringLiteral("player");
  request.AutoOverwrite = true;
  AlwaysOverwrite overwrite;
  // AutoOverwrite and AlwaysOverwrite together make sure an existing folder never blocks the
  // publish.
  const TPublishResult result = PublishProject(project, request, ui, progress, overwrite);
  ASSERT_EQ(result.Outcome, PublishOutcome::Published);

  // A page of the user's own, put through the embed page wizard.
  TempDir site;
  const QString source = site.Write(QStringLiteral("mine.htm"),
                                    "<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\">"
                                    "<title>Mine</title></head>\n<body>\n<h1>My page</h1>\n"
                                    "{brivo_flash_video_player}\n</body>\n</html>\n");
  TEmbedWizard wizard;
  // ForPublish hands the wizard the published folder and a 400 x 300 player size.
  wizard.Begin(TEmbedValues::ForPublish(result.PublishFolder, QStringLiteral("400"), QStringLiteral("300")));
  ASSERT_TRUE(wizard.ChooseTargetPage(source, ui));
  wizard.Prepare();
  wizard.Process();

  const QString log = web.Path() + QStringLiteral("requests.log");
  Server server(result.PublishFolder, log);
  ASSERT_GT(server.Port(), 0) << "the test server did not start";
  for (const QString& page : {QStringLiteral("videoplayer.htm"), QStringLiteral("mine.htm")}) {
    SCOPED_TRACE(page.toStdString());
    // Each page gets its own profile folder inside the web TempDir.
    const QString dom = DumpDom(QStringLiteral("http://127.0.0.1:%1/%2").arg(server.Port()).arg(page),
                                web.Path() + QStringLiteral("profile-") + page);
    ASSERT_FALSE(dom.isEmpty()) << "Chromium printed no document";
    EXPECT_TRUE(dom.contains(QRegularExpression(QStringLiteral("<ruffle-(object|embed|player)\\b"))))
        << "the runtime created no player element:\n" << dom.left(4000).toStdString();
    const QRegularExpressionMatch errors = QRegularExpression(QStringLiteral("data-test-errors=\"([^\"]*)\"")).match(dom);
    EXPECT_FALSE(errors.hasMatch()) << "console errors: " << errors.captured(1).toStdString();
  }
  const QString requests = QString::fromUtf8(ReadAll(log));
  EXPECT_TRUE(requests.contains(QStringLiteral("200 /zembra/videoplayer.swf"))) << requests.toStdString();
  EXPECT_TRUE(requests.contains(QRegularExpression(QStringLiteral("200 /zembra/ruffle/[^ ]+\\.wasm")))) << requests.toStdString();
  // Log lines are checked by their leading status digit.
  for (const QString& line : requests.split(u'\n', Qt::SkipEmptyParts))
    if (!line.startsWith(u'2') && !line.startsWith(u'3') && !line.endsWith(QStringLiteral("/favicon.ico")))
      ADD_FAILURE() << "failed request: " << line.toStdString();
}
