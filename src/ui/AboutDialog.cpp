/*
 * Builds the about window: an icon beside a column of product name, version, publisher, rights and
 * a user-guide link, with a single Close button below. Every text goes through S(), so the
 * localized text is shown when there is one and the English otherwise. FormatText fills the
 * version and the publisher into their %s. The guide link opens the installed guide's contents
 * page and turns a failure into an error window. The window takes a fixed size from its layout.
 */
#include "ui/AboutDialog.h"

#include "app/Identity.h"
#include "core/Error.h"
#include "core/UserGuide.h"
#include "model/TextFormat.h"
#include "ui/DialogParts.h"
#include "ui/GuiInteraction.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace brivo::ui {

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(S("strAboutCaption", "About Brivo Flash Video Player"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(18, 16, 18, 12);
  outer->setSpacing(6);
  auto* top = new QHBoxLayout;
  top->setSpacing(14);
  auto* icon = new QLabel(this);
  // The application's window icon is used when one is set; without one the style's media-play icon
  // is shown instead, both drawn at 48 by 48.
  icon->setPixmap(QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_MediaPlay).pixmap(48, 48)
                                                     : QApplication::windowIcon().pixmap(48, 48));
  icon->setAlignment(Qt::AlignTop);
  top->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  auto* product = new QLabel(ProductTitle, this);
  product->setObjectName(QStringLiteral("lblProduct"));
  product->setStyleSheet(QStringLiteral("font-weight:bold; font-size:16pt;"));
  // FormatText puts ProductVersion into the %s of the localized text, so a translation may place
  // the number anywhere in its sentence.
  auto* version = new QLabel(FormatText(S("strAboutVersion", "Version %s"), {ProductVersion}), this);
  version->setObjectName(QStringLiteral("lblVersion"));
  auto* publisher = new QLabel(FormatText(S("strAboutPublisher", "Published by %s"), {PublisherName}), this);
  publisher->setObjectName(QStringLiteral("lblPublisher"));
  auto* rights = new QLabel(S("strAboutRights", "Copyright (c) 2026 the Brivo team. All rights reserved."), this);
  rights->setObjectName(QStringLiteral("lblRights"));
  // The publisher has no web site to link; the guide installed with the program takes its place.
  auto* link = new QLabel(QStringLiteral("<a href=\"guide\">%1</a>").arg(S("strAboutUserGuide", "User Guide").toHtmlEscaped()), this);
  link->setObjectName(QStringLiteral("lblUserGuide"));
  link->setTextInteractionFlags(Qt::TextBrowserInteraction);
  // OpenUserGuide may throw Error; catching it here keeps the exception inside the click handler
  // and shows its text in an error window over this dialog.
  connect(link, &QLabel::linkActivated, this, [this] {
    try {
      OpenUserGuide(GuideContentsPage);
    } catch (const Error& e) {
      TGuiInteraction(this).ShowError(e.Text());
    }
  });
  for (QWidget* w : std::initializer_list<QWidget*>{product, version, publisher, rights, link}) texts->addWidget(w);
  top->addLayout(texts, 1);
  outer->addLayout(top);
  outer->addSpacing(8);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* close = new QPushButton(S("strAboutClose", "&Close"), this);
  close->setObjectName(QStringLiteral("btnClose"));
  close->setDefault(true);
  // Focus starts on Close, so Enter or Space dismisses the window at once.
  close->setFocus();
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(close);
  outer->addLayout(buttons);
  // SetFixedSize gives the dialog the layout's size hint and stops resizing, so longer translated
  // texts widen the window instead of being cut.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace brivo::ui
