#pragma once

#include <QColor>
#include <QList>
#include <QToolButton>
#include <optional>

class QMenu;

namespace brivo::ui {

// A colour picker: the main part opens the full colour dialog, the arrow pops up a palette of
// fixed colours (no system colours) with "More Colors..." at its foot.
class TColorButton : public QToolButton {
  Q_OBJECT
 public:
  explicit TColorButton(QWidget* parent = nullptr);

  QColor Color() const { return m_color; }
  // The program's own change: reports nothing.
  void SetColor(const QColor& color);
  // A choice of the user's, through either way: taken and reported when it differs.
  void ChooseColor(const QColor& color);
  // The palette's colours, row by row.
  static QList<QColor> PaletteColors();
  QMenu* PaletteMenu() const { return m_menu; }

 signals:
  void ColorChosen(const QColor& color);

 private:
  void OpenColorDialog();
  QColor m_color = Qt::black;
  QMenu* m_menu = nullptr;
};

// A framed square of a colour, for buttons that show one.
QIcon ColorSwatch(const QColor& color, const QSize& size);

// The full colour dialog on a colour; nothing when cancelled.
std::optional<QColor> AskColor(QWidget* parent, const QColor& initial);

}  // namespace brivo::ui
