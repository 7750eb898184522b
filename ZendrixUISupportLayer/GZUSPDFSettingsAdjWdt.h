#pragma once
#include <QWidget>

class GQUIUnitSpinBox;
class GZUSPDFSettings;
class QCheckBox;
class QComboBox;
class QLabel;

// The bleed and printer's-marks pane of the export dialog. It loads from and
// stores into an Ostrane's settings and keeps no values of its own; lengths
// are shown in the framework's default unit and held in points.
//
// The all-marks box follows the five mark items: checked when all are,
// unchecked when none is, partly checked in between. The bleed-mark item
// takes part only while it is not hidden (its option may be off).
class GZUSPDFSettingsAdjWdt : public QWidget {
    Q_OBJECT

public:
    explicit GZUSPDFSettingsAdjWdt(QWidget* parent);

    // Never writes into the settings.
    void LoadSettings(GZUSPDFSettings* settings);
    // Does nothing while a load runs. The bleed field's value goes to all
    // four sides; a partly checked all-marks box counts as checked.
    void StoreSettings(GZUSPDFSettings* settings);
    bool HasNonDefaultValues() const;

    void SetSlugAreaVisible(bool visible);
    void SetPrintSpreadsVisible(bool visible);
    void SetBleedMarkVisible(bool visible);
    // The weight label and list together.
    void SetMarkWeightVisible(bool visible);

signals:
    void DataChanged();

public slots:
    // Each takes a Qt::CheckState value.
    void OnBleedValueChecked(int inState);
    void OnUseDocSettingsChecked(int inState);
    void OnPrinterMarksChecked(int inState);
    void OnPrinterMarkItemChecked(int inState);

private:
    void BuildWidgets();
    void BuildLayout();
    void LinkSignals();
    bool BleedMarkCounts() const;
    void UpdateBleedFieldEnabled();
    void LoadBleed(GZUSPDFSettings* settings);

    bool mLoading;
    QCheckBox* mBleedBox;
    GQUIUnitSpinBox* mBleedField;
    QCheckBox* mDocBleedBox;
    QCheckBox* mSlugBox;
    QCheckBox* mSpreadsBox;
    QCheckBox* mAllMarksBox;
    QLabel* mWeightLabel;
    QComboBox* mWeightCombo;
    QLabel* mOffsetLabel;
    GQUIUnitSpinBox* mOffsetField;
    QCheckBox* mColorBarsBox;
    QCheckBox* mPageInfoBox;
    QCheckBox* mCropBox;
    QCheckBox* mBleedMarkBox;
    QCheckBox* mRegistrationBox;
};
