#pragma once

// Small pieces the dialogs and windows share: section and header bars in the main window's
// colours, notes and link labels, and localized texts fetched by key.

#include "app/Localization.h"

#include <QLabel>
#include <QString>

class QButtonGroup;
class QDialogButtonBox;
class QPushButton;
class QWidget;

namespace brivo::ui {

// A light grey bar with a bold title (#DDDDDD), as the main window's sections.
QLabel* DialogSection(const QString& text, QWidget* parent);
// A dark grey header bar (#999999) with white bold text.
QLabel* DialogHeader(const QString& text, QWidget* parent);

// Str/Msg with literal arguments.
inline QString S(const char* key, const char* english) {
  return Str(QString::fromLatin1(key), QString::fromUtf8(english));
}
inline QString M(const char* key, const char* english) {
  return Msg(QString::fromLatin1(key), QString::fromUtf8(english));
}

// A wrapped text, optionally coloured and bold.
QLabel* Note(const QString& text, QWidget* parent, const QString& colour = {}, bool bold = false);
// A label that looks like a link and reports a click through linkActivated.
QLabel* LinkLabel(const QString& text, QWidget* parent);
void SetLinkText(QLabel* label, const QString& text);

// OK (default) and Cancel (Escape) at the foot of a dialog, named btnOK and btnCancel.
QDialogButtonBox* OkCancelButtons(QWidget* dialog);

// Checks the button of an id in an exclusive group; an id no button has leaves all unchecked.
void CheckInGroup(QButtonGroup* group, int id);

}  // namespace brivo::ui
