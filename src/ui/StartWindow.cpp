/*
 * Builds the program's start window: a centred title and version heading and a line naming the
 * program folder from Folders(), in a 640x360 window.
 */
#include "ui/StartWindow.h"

#include "app/AppFolders.h"
#include "app/Identity.h"

#include <QLabel>
#include <QVBoxLayout>

namespace brivo::ui {

StartWindow::StartWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(ApplicationCaption());
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  // Title and version are put inside HTML heading markup, so the label shows them as rich text.
  auto* title = new QLabel(QStringLiteral("<h1>%1</h1><p>Version %2</p>").arg(ProductTitle, ProductVersion), central);
  title->setAlignment(Qt::AlignCenter);
  auto* folders = new QLabel(QStringLiteral("Installation: %1").arg(Folders().ProgramFolder), central);
  folders->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  layout->addWidget(folders);
  setCentralWidget(central);
  resize(640, 360);
}

}  // namespace brivo::ui
