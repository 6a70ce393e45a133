#pragma once

// Drives modal windows from a test: an action queued for the next window of a kind runs from
// inside that window's own event loop, as a user's clicks would.

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace brivo::test {

// Runs act on the first visible top-level window of type T that appears (polls every 20 ms;
// gives up after timeoutMs and fails the test).
template <class T>
void WhenShown(std::function<void(T*)> act, int timeoutMs = 30000) {
  auto* timer = new QTimer;
  auto waited = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, act, waited, timeoutMs] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* window = qobject_cast<T*>(widget);
      if (!window || !window->isVisible()) continue;
      timer->stop();
      timer->deleteLater();
      act(window);
      return;
    }
    if ((*waited += 20) > timeoutMs) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "no " << T::staticMetaObject.className() << " appeared";
    }
  });
  timer->start(20);
}

inline void Click(QWidget* window, const char* name) {
  auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
  ASSERT_NE(button, nullptr) << name;
  ASSERT_TRUE(button->isEnabled()) << name;
  button->click();
}

// Records what the program asks the desktop to open instead of starting a browser.
class OpenedUrls : public QObject {
  Q_OBJECT
 public:
  OpenedUrls() {
    for (const char* scheme : {"file", "http", "https"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
  }
  ~OpenedUrls() override {
    for (const char* scheme : {"file", "http", "https"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  QList<QUrl> urls;

 public slots:
  void Open(const QUrl& url) { urls << url; }
};

}  // namespace brivo::test
