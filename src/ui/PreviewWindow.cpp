/*
 * Shows a generated preview page in a modal dialog. With the embedded browser the page is loaded
 * in a web engine view; without it, the page's address goes to the system browser and the dialog
 * shows a note. A TPreviewServer serves the page's folder and the player runtime, and the dialog
 * owns it, so serving ends when the dialog is destroyed. The constructor works out the address,
 * and the first showEvent loads it. PreviewVideoItem and PreviewProject build a page, run the
 * dialog with exec and return after it closes, with a PreviewScratch object alive for the whole
 * run.
 */
#include "ui/PreviewWindow.h"

#include "app/AppFolders.h"
#include "core/Helpers.h"
#include "model/Project.h"
#include "ui/DialogParts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <unistd.h>

#ifdef BRIVO_HAS_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#endif

namespace brivo::ui {

void PrepareWebPreview() {
#ifdef BRIVO_HAS_WEBENGINE
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The sandbox is turned off only for an effective root user, and a value already in the
  // environment is never overwritten, so a caller's own setting of the variable wins.
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
}

bool HasEmbeddedBrowser() {
#ifdef BRIVO_HAS_WEBENGINE
  return true;
#else
  return false;
#endif
}

TfrmPreview::TfrmPreview(const TPreviewPage& page, std::unique_ptr<TPreviewServer> server, QWidget* parent)
    : QDialog(parent), m_page(page), m_server(std::move(server)) {
  setObjectName(QStringLiteral("frmPreview"));
  setWindowTitle(page.Caption);
  setMinimumSize(336, 276);
  const QFileInfo pageFile(page.PagePath);
  // A server passed in is used as it is, without Start. Only a server the window creates itself is
  // started, on the page's folder, so the bare page file name resolves to its address.
  if (!m_server) {
    m_server = std::make_unique<TPreviewServer>();
    m_server->Start(pageFile.absolutePath());
  }
  // When the server is not listening, m_url stays empty and showEvent loads and opens nothing. The
  // dialog still shows its bars.
  if (m_server->Listening()) {
    m_server->MapFolder(page.RuntimeUrlPath, page.RuntimeFolder);
    m_url = m_server->UrlOf(pageFile.fileName());
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_topBar = new QWidget(this);
  m_topBar->setObjectName(QStringLiteral("pnlTop"));
  m_topBar->setAttribute(Qt::WA_StyledBackground);
  m_topBar->setStyleSheet(QStringLiteral("#pnlTop { background:#333333; } QLabel { color:white; }"));
  auto* top = new QHBoxLayout(m_topBar);
  top->setContentsMargins(8, 6, 8, 6);
  auto* title = new QLabel(page.Title, m_topBar);
  title->setObjectName(QStringLiteral("lblTitle"));
  title->setTextFormat(Qt::PlainText);
  title->setStyleSheet(QStringLiteral("font-weight:bold;"));
  auto* information = new QLabel(page.Information, m_topBar);
  information->setObjectName(QStringLiteral("lblInformation"));
  top->addWidget(title, 1);
  top->addWidget(information);
  layout->addWidget(m_topBar);

#ifdef BRIVO_HAS_WEBENGINE
  auto* view = new QWebEngineView(this);
  view->setObjectName(QStringLiteral("wbPreview"));
  view->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  view->setContextMenuPolicy(Qt::NoContextMenu);
  // Errors of the page are the page's business: the window stays with whatever it shows.
  connect(view, &QWebEngineView::loadFinished, this, [this](bool ok) {
    m_loaded = ok;
    emit PageLoadFinished(ok);
  });
  m_browser = view;
#else
  auto* note = new QLabel(S("strPreviewInBrowser", "The preview has been opened in your web browser."), this);
  note->setAlignment(Qt::AlignCenter);
  note->setWordWrap(true);
  m_browser = note;
#endif
  m_browser->setMinimumSize(1, 1);
  layout->addWidget(m_browser, 1);

  m_bottomBar = new QWidget(this);
  auto* bottom = new QHBoxLayout(m_bottomBar);
  bottom->setContentsMargins(8, 6, 8, 6);
  bottom->addStretch();
  auto* close = new QPushButton(S("strPreviewClose", "&Close"), m_bottomBar);
  close->setObjectName(QStringLiteral("btnClose"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  bottom->addWidget(close);
  layout->addWidget(m_bottomBar);

  // The bars' size hints feed the height below: the window is ClientHeightWithoutBars plus both
  // bar heights, so the page area gets the requested client height. For example, a 320 x 240 page
  // with bars hinting 30 and 40 gives 336 x 310: the width is raised to the 336 minimum, and 310
  // is already above 276.
  m_topBar->adjustSize();
  m_bottomBar->adjustSize();
  resize(qMax(336, page.ClientWidth),
         qMax(276, page.ClientHeightWithoutBars + TopBarHeight() + BottomBarHeight()));
}

TfrmPreview::~TfrmPreview() = default;

int TfrmPreview::TopBarHeight() const { return m_topBar->sizeHint().height(); }
int TfrmPreview::BottomBarHeight() const { return m_bottomBar->sizeHint().height(); }

void TfrmPreview::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // m_opened makes the load happen on the first show only. Hiding and showing the dialog again
  // neither reloads the page nor opens another browser window.
  if (m_opened || m_url.isEmpty()) return;
  m_opened = true;
#ifdef BRIVO_HAS_WEBENGINE
  static_cast<QWebEngineView*>(m_browser)->load(m_url);
#else
  OpenDocument(m_url.toString());
#endif
}

void PreviewVideoItem(const QString& videoPath, const QString& title, int width, int height, QWidget* parent) {
  PreviewScratch scratch(PreviewScratch::VideoItem);
  // scratch is constructed first, so it is destroyed last, after the window and its server, on
  // every return path including the early ones.
  const QString folder = Folders().PreviewVideoFolder;
  if (!QDir().mkpath(folder)) return;
  auto server = std::make_unique<TPreviewServer>();
  QString moviePath = videoPath;
  // If the server fails to start or the video is not a file, moviePath keeps the path as given.
  // The server is still handed to the window.
  if (server->Start(folder) && QFileInfo(videoPath).isFile()) {
    // The movie turns a local path into a file:// address, which a page served over http may
    // not load; it gets the video's served address instead.
    const QString alias = QStringLiteral("video/") + QFileInfo(videoPath).fileName();
    server->MapFile(alias, videoPath);
    moviePath = server->UrlOf(alias).toString(QUrl::FullyEncoded);
  }
  const std::optional<TPreviewPage> page = BuildVideoItemPreview(moviePath, title, width, height);
  if (!page) return;
  // exec blocks until the dialog closes. The window and the server it owns are destroyed when the
  // function returns.
  TfrmPreview window(*page, std::move(server), parent);
  window.exec();
}

void PreviewProject(const TvpProject& project, QWidget* parent) {
  PreviewScratch scratch(PreviewScratch::Project);
  const std::optional<TPreviewPage> page = BuildProjectPreview(project);
  if (!page) return;
  // An empty server pointer makes the window start its own server on the page's folder.
  TfrmPreview window(*page, {}, parent);
  window.exec();
}

}  // namespace brivo::ui
