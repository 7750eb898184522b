#pragma once
#include <QString>
#include <QWidget>

#include <cstdint>

#include "GQUIScope.h"
#include "GTable.h"

class GQUIIntSpinBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// Chooses the pages an operation applies to (a GQUIScope): the scope, a page
// filter and, for a set of pages, a count from the current page or a range
// text kept exactly as typed. The controls' signals are never blocked while
// the pane refreshes them, so a refresh that moves a control reports it.
class GQUIPageRangePane : public QWidget {
    Q_OBJECT

public:
    explicit GQUIPageRangePane(QWidget* parent);

    const GQUIScope& GetScope() const { return mScope; }
    void SetScope(const GQUIScope& scope);
    // The kinds offered, as a mask of kinds.
    void SetAvailableScopes(int mask);

signals:
    void SelectionChanged();
    void PageRangeModified();

private slots:
    void FromCurrentOptionClicked(bool inChecked);
    void RangeOptionClicked(bool inChecked);
    void RangeSelctionChanged(int inIndex);
    void ApplySelctionChanged(int inIndex);
    void FromCurrentTextChanged(int inValue);
    void RangeTextChanged(const QString& inText);

private:
    void BuildLayout();
    void Connect();
    void UpdateControls();
    void EnableControls(int kind);
    void ShowRangeMode();
    void FillScopeCombo();

    GTable<int32_t> mKinds;
    GTable<int32_t> mFilters;
    QComboBox* mScopeCombo = nullptr;
    QComboBox* mFilterCombo = nullptr;
    QRadioButton* mFromCurrentRadio = nullptr;
    QRadioButton* mRangeRadio = nullptr;
    GQUIIntSpinBox* mPageCount = nullptr;
    QLabel* mPageCountLabel = nullptr;
    QLineEdit* mRangeText = nullptr;
    QLabel* mRangeTextLabel = nullptr;
    GQUIScope mScope{8, 2, 0, GString(""), 2};
    int mAvailableKinds = 13;
    bool mUpdating = false;
};
