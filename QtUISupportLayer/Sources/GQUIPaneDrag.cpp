/*
 * Press and move rules for dragging in a pane. The caller keeps the `dragging` flag between
 * events. A press outside the pane ends a drag.
 */
#include "GQUIPaneDrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

bool GQUIPanePressPicks(const QWidget& pane, const QMouseEvent& event, bool editable,
                        bool& dragging)
{
    if (!editable)
        return false;
    if (!pane.rect().contains(event.pos())) {
        dragging = false;
        return false;
    }
    // A press with any other button inside the pane ends the drag.
    dragging = event.button() == Qt::LeftButton;
    return dragging;
}

bool GQUIPaneMovePicks(bool dragging)
{
    return dragging && QApplication::mouseButtons() == Qt::LeftButton;
}
