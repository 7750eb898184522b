/*
 * Holds the position, size, visibility, enabled state and pointer state that every painted item
 * shares, along with the host widget pointer. Hit tests use strict bounds. updateHover keeps
 * hovered and pressedInside in step with pointer moves and reports whether the hover state
 * changed.
 */
#include "ViewWidgetBase.h"

#include <QMouseEvent>

// The QObject has no parent; the host is kept only as a plain pointer.
ViewWidgetBase::ViewWidgetBase(QWidget* hostWidget) : QObject(nullptr), host(hostWidget) {}

void ViewWidgetBase::setSizeMode(int mode)
{
    sizeMode = mode;
}

void ViewWidgetBase::setSize(float newWidth, float newHeight)
{
    width = newWidth;
    height = newHeight;
}

void ViewWidgetBase::setWidth(float newWidth)
{
    width = newWidth;
}

void ViewWidgetBase::setHeight(float newHeight)
{
    height = newHeight;
}

QSize ViewWidgetBase::size() const
{
    return QSize(int(width), int(height));
}

void ViewWidgetBase::setPos(float newX, float newY)
{
    x = newX;
    y = newY;
}

bool ViewWidgetBase::alignTo(ViewWidgetBase* other, int dx, int dy)
{
    if (!other)
        return false;
    // Position is the other's plus the offset, e.g. another item at 10,20 with dx 5 and dy 0
    // places this one at 15,20.
    x = other->x + dx;
    y = other->y + dy;
    // A slave column keeps its own size: it only stands in for its master.
    if (!slaveColumn) {
        setWidth(other->width);
        setHeight(other->height);
    }
    return true;
}

void ViewWidgetBase::setVisible(bool show)
{
    visible = show;
}

bool ViewWidgetBase::isVisible() const
{
    return visible;
}

// Base items support no highlighting: this returns false, and linkTo below does nothing.
bool ViewWidgetBase::setHighlightWords(QStringList*)
{
    return false;
}

void ViewWidgetBase::linkTo(ViewWidgetBase*) {}

bool ViewWidgetBase::updateHover(QMouseEvent* event)
{
    if (!event)
        return false;
    const QPointF point = event->localPos();
    if (contains(float(point.x()), float(point.y()))) {
        const bool changed = !hovered;
        hovered = true;
        // Coming back over the item while the press is held marks it pressed inside again. Leaving
        // clears pressedInside but not pressed, so a release back inside still counts for a
        // button.
        if (pressed)
            pressedInside = true;
        return changed;
    }
    pressedInside = false;
    if (!hovered)
        return false;
    hovered = false;
    return true;
}

bool ViewWidgetBase::contentFlag() const
{
    return false;
}

bool ViewWidgetBase::isEnabled() const
{
    return enabled;
}

bool ViewWidgetBase::contains(float px, float py) const
{
    // Strict comparisons put points on an edge outside, e.g. an item at x 10 of width 20 contains
    // 10.5 and 29.9 but not 10 or 30.
    return x < px && px < x + width && y < py && py < y + height;
}
