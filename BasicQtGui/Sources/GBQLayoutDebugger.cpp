#include "GBQLayoutDebugger.h"

#include <QEvent>
#include <QGridLayout>
#include <QLayout>
#include <QLayoutItem>
#include <QPainter>
#include <QPen>
#include <QWidget>

namespace {

void OutlineGridCells(QPainter& painter, QGridLayout* grid)
{
    const QPen pen = painter.pen();
    QPen dotted = pen;
    dotted.setStyle(Qt::DotLine);
    painter.setPen(dotted);
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < grid->columnCount(); ++column)
            painter.drawRect(grid->cellRect(row, column));
    painter.setPen(pen);
}

// Layout geometries are in the coordinates of the widget that holds the
// layout, so the painter moves to each child widget before its own layout.
void OutlineItem(QPainter& painter, QLayoutItem* item)
{
    if (!item)
        return;
    if (QLayout* layout = item->layout()) {
        if (auto* grid = qobject_cast<QGridLayout*>(layout))
            OutlineGridCells(painter, grid);
        for (int i = 0; i < layout->count(); ++i)
            OutlineItem(painter, layout->itemAt(i));
        painter.drawRect(layout->geometry());
        return;
    }
    QWidget* widget = item->widget();
    if (!widget || !widget->isVisible())
        return;
    painter.save();
    painter.translate(widget->pos());
    OutlineItem(painter, widget->layout());
    painter.setPen(Qt::blue);
    painter.drawRect(widget->rect());
    painter.restore();
}

void PaintGuides(QWidget* widget)
{
    QPainter painter(widget);
    // A paint event sent by hand, outside a paint pass, cannot be painted on.
    if (!painter.isActive())
        return;
    painter.setPen(Qt::red);
    OutlineItem(painter, widget->layout());
    painter.setPen(Qt::blue);
    painter.drawRect(widget->rect());
}

}  // namespace

GBQLayoutDebugger::GBQLayoutDebugger(QObject* parent) : QObject(parent) {}

bool GBQLayoutDebugger::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::Paint && object->isWidgetType())
        PaintGuides(static_cast<QWidget*>(object));
    return QObject::eventFilter(object, event);
}
