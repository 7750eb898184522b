#pragma once
#include <QWidget>

#include "GObserver.h"

class GQUIDoubleSpinBox;
class GQUIRGBColoredSlider;
class QGridLayout;
class QLabel;

// Edits an RGB colour: a row per channel with its name, a slider showing how
// the colour changes along that channel, and an entry in percent or in
// 0..255, as the shared preference bridge's first flag says. It follows that
// flag while it lives. The program's setters are silent; a change made by
// the user is announced.
class GQUIRGBColoredSliderGrid : public QWidget, public GObserver {
    Q_OBJECT

public:
    explicit GQUIRGBColoredSliderGrid(QWidget* parent);
    ~GQUIRGBColoredSliderGrid() override;

    // Stored unchanged; nothing happens when the values are equal to the
    // stored ones and no entry is empty.
    void SetValues(double r, double g, double b);
    // What the sliders hold.
    void GetValues(double& r, double& g, double& b) const;
    void Clear();
    bool IsSliderDragging() const;

    using GObserver::Update;
    // From the preference bridge only: takes its percent flag and refreshes.
    void Update(GSubject* subject) override;

signals:
    void ValueChanged();

private slots:
    void REntryChanged();
    void RSliderChanged();
    void GEntryChanged();
    void GSliderChanged();
    void BEntryChanged();
    void BSliderChanged();

private:
    static constexpr int cChannels = 3;
    static constexpr int cAllControls = 2 * cChannels;

    void BuildRows();
    void BuildLayout();
    void Connect();
    void UpdateControls(int changed);
    void ApplyMode();
    void ApplyGradient(int channel);
    double EntryScale() const { return mPercent ? 100.0 : 255.0; }
    void EntryChanged(int channel);
    void SliderChanged(int channel);

    double mValues[cChannels] = {0.0, 0.0, 0.0};
    bool mPercent = true;
    QLabel* mNameLabels[cChannels] = {};
    GQUIRGBColoredSlider* mSliders[cChannels] = {};
    GQUIDoubleSpinBox* mEntries[cChannels] = {};
    QLabel* mUnitLabels[cChannels] = {};
    QGridLayout* mLayout = nullptr;
};
