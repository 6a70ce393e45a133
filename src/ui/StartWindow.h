#pragma once

#include <QMainWindow>

namespace brivo::ui {

// The first window of the program: title, version and where the program reads its files.
class StartWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit StartWindow(QWidget* parent = nullptr);
};

}  // namespace brivo::ui
