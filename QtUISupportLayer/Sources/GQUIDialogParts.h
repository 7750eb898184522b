#pragma once
#include <QSize>
#include <QStyle>

class QLabel;
class QWidget;

// Pieces the kit's small message windows share.
namespace GQUIDialogParts {

// A label with the style's standard pixmap of the kind, asked for at 40 x 40
// (normal mode, off state). Qt does not enlarge an icon, so a style whose
// largest one is smaller gives that size.
QLabel* CreateStandardIconLabel(QWidget* window, QStyle::StandardPixmap kind);

// The hint with its width raised to the window title's width in the window's
// font plus 80 pixels, when that is larger, so that the title is never cut.
QSize WidenToTitle(const QWidget* window, const QSize& hint);

}  // namespace GQUIDialogParts
