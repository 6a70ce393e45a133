#pragma once

#include <QDialog>

namespace brivo::ui {

// "About Brivo Flash Video Player": product name, version, publisher, rights and the user guide.
class TfrmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAbout(QWidget* parent = nullptr);
};

inline const QString PublisherName = QStringLiteral("the Brivo team");

}  // namespace brivo::ui
