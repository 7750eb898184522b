#pragma once
#include <QWidget>

class GQUIDoubleSpinBox;
class GQUIGrayColoredSlider;
class GString;
class QHBoxLayout;
class QLabel;

// Edits one gray level: a named slider and an entry in percent. The gradient
// kind fixes the track once: 1 black to white, 2 white to black, 0 white to
// black when a label is given (else the slider's own black to white), any
// other kind the slider's own.
class GQUIGrayColoredSliderGrid : public QWidget {
    Q_OBJECT

public:
    // An empty label shows the kit's "Brightness".
    GQUIGrayColoredSliderGrid(QWidget* parent, const GString& label, int gradientKind);

    // Stored unchanged; nothing happens when it equals the stored value and
    // the entry is not empty.
    void SetValue(double value);
    // What the slider holds.
    double GetValue() const;
    void Clear();
    bool IsSliderDragging() const;

signals:
    void ValueChanged();

private slots:
    void GrayEntryChanged();
    void GraySliderChanged();

private:
    static constexpr int cSliderCode = 0;
    static constexpr int cEntryCode = 1;
    static constexpr int cAllControls = 2;

    void ApplyGradientKind(int kind, bool labelGiven);
    void BuildLayout();
    void UpdateControls(int changed);

    double mValue = 0.0;
    QLabel* mNameLabel = nullptr;
    GQUIGrayColoredSlider* mSlider = nullptr;
    GQUIDoubleSpinBox* mEntry = nullptr;
    QLabel* mUnitLabel = nullptr;
    QHBoxLayout* mLayout = nullptr;
};
