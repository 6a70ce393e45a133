/*
 * Builds the small widgets the dialogs share: styled section and header labels, plain-text notes,
 * labels that look like links, an OK/Cancel button box, and a helper that sets the checked button
 * of an exclusive group. Each factory returns a new widget with the given parent.
 */
#include "ui/DialogParts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

namespace brivo::ui {

QLabel* DialogSection(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setStyleSheet(QStringLiteral("background:#DDDDDD; font-weight:bold; padding:3px 6px;"));
  return label;
}

QLabel* DialogHeader(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setStyleSheet(QStringLiteral("background:#999999; color:white; font-weight:bold; padding:6px 8px;"));
  return label;
}

QLabel* Note(const QString& text, QWidget* parent, const QString& colour, bool bold) {
  auto* label = new QLabel(text, parent);
  // File names, titles and server replies are shown as they stand, never read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  QString style;
  // The colour goes straight into a style sheet, so a CSS colour name or #RRGGBB both work. With
  // no colour and no bold, the label keeps its default style.
  if (!colour.isEmpty()) style += QStringLiteral("color:%1;").arg(colour);
  if (bold) style += QStringLiteral("font-weight:bold;");
  if (!style.isEmpty()) label->setStyleSheet(style);
  return label;
}

QLabel* LinkLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(parent);
  // Rich text makes the anchor show as a link. SetLinkText escapes the text, so a "<" in a file
  // name shows as written.
  label->setTextFormat(Qt::RichText);
  SetLinkText(label, text);
  // Clears the tooltip SetLinkText has just set, so the label shows one only after a later
  // SetLinkText call.
  label->setToolTip(QString());
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

void SetLinkText(QLabel* label, const QString& text) {
  // The href "#" carries nothing; callers react to linkActivated, not to the address.
  label->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()));
  label->setToolTip(text);
}

QDialogButtonBox* OkCancelButtons(QWidget* dialog) {
  auto* box = new QDialogButtonBox(dialog);
  QPushButton* ok = box->addButton(S("strButtonOK", "OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  QPushButton* cancel = box->addButton(S("strButtonCancel", "Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  // Only a QDialog is wired to accept and reject; for any other widget the caller connects the
  // box's signals itself.
  if (auto* d = qobject_cast<QDialog*>(dialog)) {
    QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
  }
  return box;
}

void CheckInGroup(QButtonGroup* group, int id) {
  // An exclusive group never lets its checked button go: clear it with exclusivity off.
  group->setExclusive(false);
  // Each button is checked only if its id matches, so an id no button has unchecks them all.
  for (QAbstractButton* button : group->buttons()) button->setChecked(group->id(button) == id);
  group->setExclusive(true);
}

}  // namespace brivo::ui
