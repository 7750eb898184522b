#pragma once
#include <QImage>
#include <QWidget>

// A slider from transparent to opaque: its track fades a checkerboard of
// light and dark cells to black. Built like the coloured sliders but not one
// of them: its value is stored as given and it has no drag state.
class GQUIOpacitySlider : public QWidget {
    Q_OBJECT

public:
    explicit GQUIOpacitySlider(QWidget* parent);

    // Stored unclamped (NaN stores 0); repaints and always announces.
    void SetValue(double value);
    double GetValue() const { return mValue; }

    // All three components (1 - i / n) * maximum, truncated toward zero.
    virtual void GetGradientColor(unsigned char& red, unsigned char& green, unsigned char& blue,
                                  unsigned i, unsigned n, unsigned maximum) const;

signals:
    void ValueChanged(double inValue);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void RebuildImage(const QSize& size);

    double mValue = 0.0;
    QImage mGradientImage;
};
