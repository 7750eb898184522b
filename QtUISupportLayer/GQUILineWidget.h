#pragma once
#include <QColor>
#include <QWidget>

class QPaintEvent;

// Draws one horizontal line across the repainted area, near its top. The
// collapsible group uses it as the separator between collapsed frames. The
// setters request no repaint: the next paint uses the new values.
class GQUILineWidget : public QWidget {
public:
    // Black, 3 pixels wide, solid.
    explicit GQUILineWidget(QWidget* parent);
    // A width of 0 or less becomes 3.
    GQUILineWidget(int lineWidth, const QColor& color, QWidget* parent);

    // Widths of 0 or less are ignored.
    void SetLineWidth(int lineWidth);
    // Components 0 to 255, opaque.
    void SetColor(int red, int green, int blue);

    // No preferred width; the height is the line width made odd (2 gives 3).
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor mColor;
    int mLineWidth;
    Qt::PenStyle mPenStyle;
};
