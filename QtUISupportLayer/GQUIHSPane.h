#pragma once
#include <QImage>
#include <QWidget>

#include "GScreenColor.h"

// The angle of (x, y) from the positive x axis, in radians, with the exact
// answers for points on the axes (within 0.0001) that the disc relies on.
double GQUIPolarAngle(double x, double y);

// The hue/saturation disc of the colour wheel: hue around the circle,
// saturation from the centre out, at the value of its colour. Its picture is
// kept as a 100 x 100 image and rebuilt only after the wheel marked it
// invalid; a pick changes the colour and is announced, but the wheel decides
// what is repainted.
class GQUIHSPane : public QWidget {
    Q_OBJECT

public:
    explicit GQUIHSPane(QWidget* parent);

    // A press is ignored while not editable; a drag already begun goes on.
    void SetEditable(bool editable) { mEditable = editable; }

    const GScreenColor& GetColor() const { return mColor; }
    void SetColor(const GScreenColor& color) { mColor = color; }
    void InvalidateImage() { mImageValid = false; }
    bool IsDragging() const { return mDragging; }

    // A point of a disc image width x height to hue and saturation (limited
    // to 1), and back to the marker's point.
    static void PointToHueSaturation(int x, int y, int width, int height, double& hue,
                                     double& saturation);
    static QPoint MarkerPoint(double hue, double saturation, int width, int height);

signals:
    void ValueChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Pick(const QPoint& at);
    void RebuildImage();

    QImage mImage;
    bool mImageValid = false;
    bool mDragging = false;
    bool mEditable = true;
    GScreenColor mColor;
};
