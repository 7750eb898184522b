#pragma once
#include <QWidget>

class GQUIDoubleSpinBox;
class GQUIOpacitySlider;
class QGridLayout;
class QLabel;

// Edits an opacity: the opacity slider and an entry in percent. The
// program's setter is silent; a change made by the user is announced with
// the new value.
class GQUIOpacitySliderGrid : public QWidget {
    Q_OBJECT

public:
    explicit GQUIOpacitySliderGrid(QWidget* parent);

    // Stored unchanged; nothing happens when it equals the stored value and
    // the entry is not empty.
    void SetValue(double value);
    // The stored value (not the slider's).
    double GetValue() const { return mValue; }
    // Fully opaque, with the entry showing no text.
    void Clear();

signals:
    void ValueChanged(double);

private slots:
    void OpacityEntryChanged();
    void OpacitySliderChanged();

private:
    static constexpr int cSliderCode = 0;
    static constexpr int cEntryCode = 1;
    static constexpr int cAllControls = 2;

    void UpdateControls(int changed);

    double mValue = 0.0;
    GQUIOpacitySlider* mSlider = nullptr;
    GQUIDoubleSpinBox* mEntry = nullptr;
    QLabel* mUnitLabel = nullptr;
    QGridLayout* mLayout = nullptr;
};
