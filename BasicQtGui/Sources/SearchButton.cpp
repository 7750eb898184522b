/*
 * A focusless button with an arrow cursor that paints the magnifier glyph. When it has a menu, the
 * button opens that menu on a left press. The glyph's drop triangle is drawn only while a menu is
 * set.
 */
#include "SearchButton.h"

#include <QMouseEvent>
#include <QPainter>

#include "MagnifierGlyph.h"

SearchButton::SearchButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("SearchButton"));
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
}

// The menu opens under the search widget's bottom-left corner.
void SearchButton::mousePressEvent(QMouseEvent* event)
{
    if (menu && event->button() == Qt::LeftButton) {
        if (QWidget* parent = parentWidget())
            menu->exec(parent->mapToGlobal(QPoint(0, parent->height())) +
                       QPoint(height() / 2, 0));
        event->accept();
    }
    // The base handler still runs after a menu press.
    QAbstractButton::mousePressEvent(event);
}

void SearchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A null menu pointer drops the triangle, so clearing the menu changes the glyph on the next
    // repaint.
    PaintMagnifier(painter, width(), height(), Qt::darkGray, !menu.isNull());
}
