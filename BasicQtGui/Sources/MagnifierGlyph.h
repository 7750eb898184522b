#pragma once
#include <QColor>

class QPainter;

// The magnifier of the search buttons, for a button of width w and height h:
// a lens with a handle to the lower right, and with `withTriangle` the small
// drop triangle that says a menu is there.
void PaintMagnifier(QPainter& painter, int w, int h, const QColor& color, bool withTriangle);
