#pragma once
#include <QList>
#include <QWidget>

class GQUIDoubleSpinBox;
class GString;
class QGridLayout;
class QLabel;
class QSlider;

// Rows of name, slider, number entry and unit, each editing one number. A row
// tells the value the program reads and writes (its value range) from the
// number the entry shows (its display range), and shows that number in a
// fixed count of steps per display unit, which also gives the entry's
// decimals and the slider's resolution. No signal is blocked: a change the
// program makes is reported like a user's, and one change may be reported
// twice. An operation on a row beyond the last does nothing.
class GQUISliderGrid : public QWidget {
    Q_OBJECT

public:
    GQUISliderGrid(QWidget* parent, unsigned rowCount);

    void SetLabel(const GString& text, unsigned row);
    void SetUnit(const GString& text, unsigned row);
    // Value and display range both, and the steps per display unit.
    void SetRange(const double& minimum, const double& maximum, int steps, unsigned row);
    void SetDisplayRange(const double& minimum, const double& maximum, unsigned row);
    // Leaves slider and entry as they are.
    void SetValueRange(const double& minimum, const double& maximum, unsigned row);
    void SetValue(const double& value, unsigned row);
    // The entry's number taken back into the value range (the value minimum
    // for an empty display range; 0 for a row beyond the last).
    double GetValue(unsigned row) const;
    // Shows the value 1, then empties the entry.
    void Clear(unsigned row);

signals:
    void SliderGridChanged(int);

private slots:
    void SliderChanged(int inValue);
    void EntryChanged();

private:
    void AddRow(unsigned row);
    void ConfigureRow(double minimum, double maximum, int steps, unsigned row);
    double Quantised(double number, unsigned row) const;
    int SliderPosition(double quantised, unsigned row) const;
    bool HasRow(unsigned row) const { return row < mRowCount; }

    QGridLayout* mLayout = nullptr;
    QList<QLabel*> mNameLabels;
    QList<QSlider*> mSliders;
    QList<GQUIDoubleSpinBox*> mEntries;
    QList<QLabel*> mUnitLabels;
    QList<double> mDisplayMinima;
    QList<double> mDisplayMaxima;
    QList<int> mSteps;
    QList<double> mValueMinima;
    QList<double> mValueMaxima;
    unsigned mRowCount;
};
