#include "ui/AboutDialog.h"

#include "app/Identity.h"
#include "core/Helpers.h"
#include "model/TextFormat.h"
#include "ui/DialogParts.h"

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
  icon->setPixmap(style()->standardIcon(QStyle::SP_MediaPlay).pixmap(48, 48));
  icon->setAlignment(Qt::AlignTop);
  top->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  auto* product = new QLabel(ProductTitle, this);
  product->setObjectName(QStringLiteral("lblProduct"));
  product->setStyleSheet(QStringLiteral("font-weight:bold; font-size:16pt;"));
  auto* version = new QLabel(FormatText(S("strAboutVersion", "Version %s"), {ProductVersion}), this);
  version->setObjectName(QStringLiteral("lblVersion"));
  auto* publisher = new QLabel(FormatText(S("strAboutPublisher", "Published by %s"), {PublisherName}), this);
  publisher->setObjectName(QStringLiteral("lblPublisher"));
  auto* rights = new QLabel(S("strAboutRights", "Copyright (c) 2026 the Brivo team. All rights reserved."), this);
  rights->setObjectName(QStringLiteral("lblRights"));
  auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(PublisherAddress.toHtmlEscaped()), this);
  link->setObjectName(QStringLiteral("lblWebSite"));
  link->setTextInteractionFlags(Qt::TextBrowserInteraction);
  connect(link, &QLabel::linkActivated, this, [](const QString& address) { OpenDocument(address); });
  for (QWidget* w : std::initializer_list<QWidget*>{product, version, publisher, rights, link}) texts->addWidget(w);
  top->addLayout(texts, 1);
  outer->addLayout(top);
  outer->addSpacing(8);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* close = new QPushButton(S("strAboutClose", "&Close"), this);
  close->setObjectName(QStringLiteral("btnClose"));
  close->setDefault(true);
  close->setFocus();
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(close);
  outer->addLayout(buttons);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace brivo::ui
