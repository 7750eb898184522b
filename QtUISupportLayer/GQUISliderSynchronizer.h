#pragma once
#include <QObject>
#include <QString>
#include <QTimer>

class QLineEdit;
class QSlider;

// Ties a slider (1000 steps) to a field holding a decimal number from a
// minimum to a maximum along a power curve: moving one writes the other.
// Every change is reported; a settled, acceptable new number is reported once
// more, when the slider is released, the edit finishes, or one second after
// the last keystroke that moved the slider. A child of the slider; neither
// slider nor field is owned.
class GQUISliderSynchronizer : public QObject {
    Q_OBJECT

public:
    GQUISliderSynchronizer(QSlider* slider, QLineEdit* field);

    // Passed on to the field's validator; nothing is rewritten.
    void SetRange(double minimum, double maximum);
    void SetDecimals(int decimals);
    void SetExponent(double exponent) { mExponent = exponent; }

signals:
    void valueChanged();
    void valueFinished();

private slots:
    void SliderChanged();
    void EntryChanged();
    void CheckFinished();

private:
    QString TextFor(int position) const;
    int PositionFor(const QString& text) const;

    QSlider* mSlider;
    QLineEdit* mField;
    double mMinimum = 0.0;
    double mMaximum = 255.0;
    int mDecimals = 0;
    double mExponent = 1.0;
    bool mUpdating = false;
    QString mLastFinishedText;
    QTimer mTimer;
};
