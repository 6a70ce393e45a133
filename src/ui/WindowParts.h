#pragma once

// Small building blocks shared by the dialogs of publishing, previews, FTP and import: the
// section headers, coloured notes and link labels they all show.

#include "app/Localization.h"

#include <QLabel>
#include <QString>

namespace brivo::ui {

inline const QString HeaderBarStyle = QStringLiteral("background:#DDDDDD; font-weight:bold; padding:3px 6px;");
inline const QString LinkLabelStyle = QStringLiteral("color:#0645AD; text-decoration:underline;");

inline QString UiStr(const char* key, const char* english) {
  return Str(QString::fromLatin1(key), QString::fromUtf8(english));
}

// A light grey section header.
inline QLabel* HeaderBar(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setStyleSheet(HeaderBarStyle);
  return label;
}

// A wrapped text, optionally coloured and bold.
inline QLabel* Note(const QString& text, QWidget* parent, const QString& colour = {}, bool bold = false) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  QString style;
  if (!colour.isEmpty()) style += QStringLiteral("color:%1;").arg(colour);
  if (bold) style += QStringLiteral("font-weight:bold;");
  if (!style.isEmpty()) label->setStyleSheet(style);
  return label;
}

// A label that looks like a link and reports a click through linkActivated.
inline QLabel* LinkLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::RichText);
  label->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()));
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}
inline void SetLinkText(QLabel* label, const QString& text) {
  label->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()));
  label->setToolTip(text);
}

}  // namespace brivo::ui
