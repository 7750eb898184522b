#pragma once
#include <QWidget>

class GQUIDoubleSpinBox;

// A compact row of four CMYK entries in percent, without sliders. It
// announces when the user has finished editing any of them.
class GQUICMYKColorEntry : public QWidget {
    Q_OBJECT

public:
    explicit GQUICMYKColorEntry(QWidget* parent);

    // Each entry's value divided by 100.
    void GetValues(double& c, double& m, double& y, double& k) const;
    // Each entry set to the value times 100; announces nothing.
    void SetValues(double c, double m, double y, double k);

signals:
    void ValueChanged();

private:
    static constexpr int cInks = 4;

    GQUIDoubleSpinBox* mEntries[cInks] = {};
};
