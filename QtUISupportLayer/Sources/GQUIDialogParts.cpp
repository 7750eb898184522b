/*
 * Builds the icon label and the title-widened size hint that the small message windows share. Both
 * read the window's style, font and title.
 */
#include "GQUIDialogParts.h"

#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QWidget>

namespace GQUIDialogParts {

QLabel* CreateStandardIconLabel(QWidget* window, QStyle::StandardPixmap kind)
{
    auto* label = new QLabel(window);
    label->setPixmap(window->style()->standardIcon(kind).pixmap(40, 40, QIcon::Normal, QIcon::Off));
    return label;
}

QSize WidenToTitle(const QWidget* window, const QSize& hint)
{
    const int titleWidth = window->fontMetrics().horizontalAdvance(window->windowTitle()) + 80;
    QSize size = hint;
    if (titleWidth > size.width())
        size.setWidth(titleWidth);
    return size;
}

}  // namespace GQUIDialogParts
