#pragma once
#include <QWidget>

class GQUIDoubleSpinBox;
class GQUIGrayColoredSlider;
class QGridLayout;
class QLabel;

// Edits a Lab colour as three fractions 0..1: L shown in percent, a and b
// mapped onto their entries' ranges (-128..127 at first). The tracks are
// fixed gray ramps. The program's setters are silent; a change made by the
// user is announced.
class GQUILabColoredSliderGrid : public QWidget {
    Q_OBJECT

public:
    explicit GQUILabColoredSliderGrid(QWidget* parent);

    // Stored unchanged; nothing happens when the values are equal to the
    // stored ones and no entry is empty.
    void SetValues(double l, double a, double b);
    // What the sliders hold.
    void GetValues(double& l, double& a, double& b) const;
    void Clear();
    bool IsSliderDragging() const;

    // The a and b entries' ranges. The entries' signals stay open: an entry
    // that must move its value into the new range reports it as an edit.
    void SetAMinimum(double minimum);
    void SetAMaximum(double maximum);
    void SetBMinimum(double minimum);
    void SetBMaximum(double maximum);
    double GetAMinimum() const;
    double GetAMaximum() const;
    double GetBMinimum() const;
    double GetBMaximum() const;

signals:
    void ValueChanged();

private slots:
    void LEntryChanged();
    void LSliderChanged();
    void AEntryChanged();
    void ASliderChanged();
    void BEntryChanged();
    void BSliderChanged();

private:
    static constexpr int cComponents = 3;
    static constexpr int cAllControls = 2 * cComponents;

    void BuildRows();
    void BuildLayout();
    void Connect();
    void UpdateControls(int changed);
    // Value to entry and back: L in percent, a and b over the entry's range.
    double EntryFor(int component) const;
    double ValueFrom(int component) const;
    void EntryChanged(int component);
    void SliderChanged(int component);

    double mValues[cComponents] = {0.0, 0.0, 0.0};
    QLabel* mNameLabels[cComponents] = {};
    GQUIGrayColoredSlider* mSliders[cComponents] = {};
    GQUIDoubleSpinBox* mEntries[cComponents] = {};
    QGridLayout* mLayout = nullptr;
};
