#pragma once
#include <QString>

#include "ViewWidgetBase.h"

// A progress item: a frame of 10-pixel cells filled in the highlight colour
// with the percentage to its right, or a text centred in the frame.
class ViewProgressBar : public ViewWidgetBase {
    Q_OBJECT
public:
    // Starts at 0%.
    explicit ViewProgressBar(QWidget* host);

    void paint(QPainter* painter) override;
    // A percentage.
    void setPercent(double percent);
    // Shows the text in place of the cells until the next value.
    void setText(const QString& text);

    bool hasValue = false;
    float progress = 0;
    QString barText;

public slots:
    // A fraction, clamped to 0..1.
    void value(float val);
    // A percentage, not clamped: beyond 0..100 only the frame is drawn.
    void value(int val);

private:
    int cellCount() const;
};
