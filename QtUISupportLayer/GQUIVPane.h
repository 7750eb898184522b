#pragma once
#include <QImage>
#include <QWidget>

#include "GScreenColor.h"

// The value strip of the colour wheel: the hue and saturation of its colour
// from value 1 at the top to 0 at the bottom, kept as a 16 x 100 image and
// rebuilt only after the wheel marked it invalid.
class GQUIVPane : public QWidget {
    Q_OBJECT

public:
    explicit GQUIVPane(QWidget* parent);

    void SetEditable(bool editable) { mEditable = editable; }

    const GScreenColor& GetColor() const { return mColor; }
    void SetColor(const GScreenColor& color) { mColor = color; }
    void InvalidateImage() { mImageValid = false; }
    bool IsDragging() const { return mDragging; }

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
