#pragma once
#include <QWidget>

#include "GScreenColor.h"

class GQUIHSPane;
class GQUISliderGrid;
class GQUIVPane;

// A colour picker in hue, saturation and value: the hue/saturation disc, the
// value strip and three rows (hue in degrees, saturation and brightness in
// percent). A change in any view is mirrored into the others and announced.
// The rows' signals are never blocked, so a change the rows take emits once
// per row that moved, and the colour ends as the rows read it back
// (quantised to their steps).
class GQUIColorWheel : public QWidget {
    Q_OBJECT

public:
    explicit GQUIColorWheel(QWidget* parent);

    const GScreenColor& GetColor() const { return mColor; }
    // Emits nothing itself; the rows report what they had to change.
    void SetColor(const GScreenColor& color);
    // White panes and empty rows; the colour itself stays.
    void Clear();

signals:
    void ValueChanged();

private slots:
    void HSPaneChanged();
    void VPaneChanged();
    void ColorChanged();

private:
    void SetPane(GQUIHSPane* pane);
    void SetPane(GQUIVPane* pane);
    void ShowInRows();
    double ReadHue() const;

    GScreenColor mColor;
    GQUIHSPane* mDisc = nullptr;
    GQUIVPane* mStrip = nullptr;
    GQUISliderGrid* mRows = nullptr;
};
