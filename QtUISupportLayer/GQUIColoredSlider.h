#pragma once
#include <QImage>
#include <QWidget>

// A horizontal slider whose track shows a colour gradient: a value from 0 to
// 1 picks a position along it, a marker shows the position and the colour
// found there. The kinds say which colour each column has; the track is kept
// as an image and rebuilt only when its size changes or a kind marked it
// outdated.
class GQUIColoredSlider : public QWidget {
    Q_OBJECT

public:
    explicit GQUIColoredSlider(QWidget* parent);

    // Clamped into 0..1 (NaN stores 0); repaints and always announces, even
    // an unchanged value.
    void SetValue(double value);
    double GetValue() const { return mValue; }
    bool IsDragging() const { return mDragging; }

    // The colour (each component 0..255) of column i of a gradient n columns
    // wide.
    virtual void GetGradientColor(unsigned char& red, unsigned char& green, unsigned char& blue,
                                  unsigned i, unsigned n) const = 0;

signals:
    void ValueChanged(double);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // The kinds' colour setters call this: the next paint rebuilds the track,
    // but nothing repaints now.
    void SetImageOutdated() { mImageOutdated = true; }

private:
    void RebuildImage(const QSize& size);

    bool mImageOutdated = false;
    double mValue = 0.0;
    QImage mGradientImage;
    bool mDragging = false;
};
