#pragma once
#include <QWidget>

class GQUICMYKColoredSlider;
class GQUIDoubleSpinBox;
class QGridLayout;
class QLabel;

// Edits a CMYK colour: a row per ink with its name, a slider showing how the
// colour changes along that ink, and an entry in percent. The program's
// setters are silent; a change made by the user is announced.
class GQUICMYKColoredSliderGrid : public QWidget {
    Q_OBJECT

public:
    explicit GQUICMYKColoredSliderGrid(QWidget* parent);

    // Stored unchanged (the sliders clamp what they show); nothing happens
    // when the values are equal to the stored ones and no entry is empty.
    void SetValues(double c, double m, double y, double k);
    // What the sliders hold.
    void GetValues(double& c, double& m, double& y, double& k) const;
    // Zeros, and entries showing no text.
    void Clear();
    bool IsSliderDragging() const;

signals:
    void ValueChanged();

private slots:
    void CEntryChanged();
    void CSliderChanged();
    void MEntryChanged();
    void MSliderChanged();
    void YEntryChanged();
    void YSliderChanged();
    void KEntryChanged();
    void KSliderChanged();

private:
    static constexpr int cInks = 4;
    // Controls are numbered row by row, slider before entry; this code
    // stands for all of them.
    static constexpr int cAllControls = 2 * cInks;

    void BuildRows();
    void BuildLayout();
    void Connect();
    void UpdateControls(int changed);
    void ApplyGradient(int ink);
    void EntryChanged(int ink);
    void SliderChanged(int ink);

    double mValues[cInks] = {0.0, 0.0, 0.0, 0.0};
    QLabel* mNameLabels[cInks] = {};
    GQUICMYKColoredSlider* mSliders[cInks] = {};
    GQUIDoubleSpinBox* mEntries[cInks] = {};
    QLabel* mUnitLabels[cInks] = {};
    QGridLayout* mLayout = nullptr;
};
