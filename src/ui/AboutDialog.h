#pragma once

#include <QDialog>

namespace brivo::ui {

// "About Brivo Flash Video Player": product name, version, publisher, rights and web site.
class TfrmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAbout(QWidget* parent = nullptr);
};

inline const QString PublisherName = QStringLiteral("the Brivo team");
inline const QString PublisherAddress = QStringLiteral("https://brivo-vp.github.io/");

}  // namespace brivo::ui
