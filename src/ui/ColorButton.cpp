/*
 * Implements the colour button. Its main part opens the full colour dialog. Its arrow drops a menu
 * with a grid of fixed swatches and a "More Colors..." entry that opens the same dialog. Both ways
 * end in ChooseColor, which stores the colour, repaints the icon and emits ColorChosen only when
 * the colour differs. SetColor updates the look without emitting. The icon is a framed pixmap from
 * ColorSwatch at the button's icon size.
 */
#include "ui/ColorButton.h"

#include "app/Localization.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QWidgetAction>

namespace brivo::ui {

namespace {
// Swatches per row of the palette grid; the 48 palette entries make six rows.
constexpr int PaletteColumns = 8;
}

std::optional<QColor> AskColor(QWidget* parent, const QColor& initial) {
  QColorDialog dialog(initial, parent);
  dialog.setObjectName(QStringLiteral("dlgColor"));
  // Qt's own dialog is used instead of the platform's, so the object name and the initial colour
  // apply to it.
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  // Cancel or closing gives nothing, and the caller's colour stays as it was.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedColor();
}

QList<QColor> TColorButton::PaletteColors() {
  static const unsigned rgb[] = {
      0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399, 0x333333,
      0x800000, 0xFF6600, 0x808000, 0x008000, 0x008080, 0x0000FF, 0x666699, 0x808080,
      0xFF0000, 0xFF9900, 0x99CC00, 0x339966, 0x33CCCC, 0x3366FF, 0x800080, 0x999999,
      0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0,
      0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF,
      0xDDDDDD, 0x0000CC, 0x000033, 0x666666, 0xCC0000, 0x006600, 0x663300, 0xEEEEEE};
  QList<QColor> colors;
  // Each entry is read as 0xRRGGBB; QColor::fromRgb(QRgb) ignores the alpha byte and makes the
  // colour opaque.
  for (unsigned value : rgb) colors << QColor::fromRgb(value);
  return colors;
}

TColorButton::TColorButton(QWidget* parent) : QToolButton(parent) {
  setPopupMode(QToolButton::MenuButtonPopup);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setIconSize(QSize(44, 16));
  setMinimumHeight(26);
  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("pmPalette"));
  auto* grid = new QWidget(m_menu);
  auto* layout = new QGridLayout(grid);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(2);
  const QList<QColor> colors = PaletteColors();
  for (int i = 0; i < colors.size(); ++i) {
    const QColor color = colors.at(i);
    auto* swatch = new QToolButton(grid);
    // The object name is the colour's #rrggbb name without the hash, upper-cased, so a swatch can
    // be looked up by its colour.
    swatch->setObjectName(QStringLiteral("swatch") + color.name().mid(1).toUpper());
    swatch->setFixedSize(18, 18);
    swatch->setAutoRaise(false);
    swatch->setToolTip(color.name().toUpper());
    swatch->setStyleSheet(QStringLiteral("QToolButton{background:%1; border:1px solid #808080;}"
                                         "QToolButton:hover{border:2px solid #000000;}")
                              .arg(color.name()));
    // The colour is captured by value. The menu is closed first, so the palette is gone before
    // ColorChosen reaches its listeners.
    connect(swatch, &QToolButton::clicked, this, [this, color] {
      m_menu->close();
      ChooseColor(color);
    });
    // Index i goes to row i / 8 and column i % 8: swatch 10 lands in row 1, column 2.
    layout->addWidget(swatch, i / PaletteColumns, i % PaletteColumns);
  }
  // The QWidgetAction lets the whole grid of buttons sit in the menu as one entry.
  auto* gridAction = new QWidgetAction(m_menu);
  gridAction->setDefaultWidget(grid);
  m_menu->addAction(gridAction);
  m_menu->addSeparator();
  QAction* more = m_menu->addAction(Str(QStringLiteral("strMoreColors"), QStringLiteral("More Colors...")));
  more->setObjectName(QStringLiteral("miMoreColors"));
  connect(more, &QAction::triggered, this, &TColorButton::OpenColorDialog);
  setMenu(m_menu);
  // In MenuButtonPopup mode, clicked fires only for the main part; the arrow shows the menu.
  connect(this, &QToolButton::clicked, this, &TColorButton::OpenColorDialog);
  // Paints the initial black swatch and its tooltip; the icon size is already 44x16 here, so the
  // swatch gets its final size.
  SetColor(m_color);
}

QIcon ColorSwatch(const QColor& color, const QSize& size) {
  QPixmap swatch(size);
  swatch.fill(color);
  QPainter painter(&swatch);
  painter.setPen(QColor(0x80, 0x80, 0x80));
  // The rectangle is shrunk by one pixel on the right and bottom so the 1-pixel pen stays inside
  // the pixmap.
  painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
  painter.end();
  return QIcon(swatch);
}

void TColorButton::SetColor(const QColor& color) {
  m_color = color;
  setIcon(ColorSwatch(color, iconSize()));
  setToolTip(color.name().toUpper());
}

void TColorButton::ChooseColor(const QColor& color) {
  // Invalid colours are ignored, and so is a colour whose RGB equals the current one: confirming
  // the same colour again emits nothing. QColor::rgb() reports alpha as opaque, so alpha plays no
  // part.
  if (!color.isValid() || color.rgb() == m_color.rgb()) return;
  SetColor(color);
  emit ColorChosen(color);
}

void TColorButton::OpenColorDialog() {
  // The dialog is parented to the top-level window and opens on the current colour.
  if (const std::optional<QColor> chosen = AskColor(window(), m_color)) ChooseColor(*chosen);
}

}  // namespace brivo::ui
