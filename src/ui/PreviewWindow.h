#pragma once

#include "publish/Preview.h"
#include "publish/PreviewServer.h"

#include <QDialog>
#include <QUrl>
#include <memory>

class QLabel;
class QPushButton;

namespace brivo {
class TvpProject;
}

namespace brivo::ui {

// Call before QApplication exists: the embedded browser needs shared GL contexts, and as root
// it cannot start its sandbox.
void PrepareWebPreview();
// Whether the program was built with the embedded browser; without it previews open in the
// default browser.
bool HasEmbeddedBrowser();

// "Preview ...": a dark top bar with the title and the size, the page in an embedded browser,
// and Close. The page and the player runtime are served to the browser from 127.0.0.1 for as
// long as the window is open.
class TfrmPreview : public QDialog {
  Q_OBJECT
 public:
  // server: one already serving the page's folder (with files mapped into it); without one the
  // window starts its own.
  explicit TfrmPreview(const TPreviewPage& page, std::unique_ptr<TPreviewServer> server = {}, QWidget* parent = nullptr);
  ~TfrmPreview() override;

  QUrl PageUrl() const { return m_url; }
  const TPreviewServer& Server() const { return *m_server; }
  QWidget* Browser() const { return m_browser; }
  // True once the browser reported the page loaded (always false without the browser).
  bool PageLoaded() const { return m_loaded; }
  int TopBarHeight() const;
  int BottomBarHeight() const;

 signals:
  void PageLoadFinished(bool ok);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TPreviewPage m_page;
  std::unique_ptr<TPreviewServer> m_server;
  QUrl m_url;
  QWidget* m_topBar = nullptr;
  QWidget* m_bottomBar = nullptr;
  QWidget* m_browser = nullptr;
  bool m_loaded = false;
  bool m_opened = false;
};

// The single-video preview: builds the page, shows it modally, removes the scratch folder in
// every case. Does nothing when the page cannot be made.
void PreviewVideoItem(const QString& videoPath, const QString& title, int width, int height, QWidget* parent);
// The project preview: saves videoplayer.xml, builds the player page, shows it modally, removes
// the page again.
void PreviewProject(const TvpProject& project, QWidget* parent);

}  // namespace brivo::ui
