#pragma once
#include <QWidget>

#include "GRectBase.h"

class GQUIUnitSpinBox;
class QLabel;
class QToolButton;

// Edits a rectangle (y growing upward) by one of its nine anchor points:
// the anchor's X and Y and the width and height in length fields, with a
// size lock shared through the preference bridge. A change the user makes
// is announced; SetRect is silent.
class GQUIEditPositionGrid : public QWidget {
    Q_OBJECT

public:
    explicit GQUIEditPositionGrid(QWidget* parent);

    const GRectBase<double>& GetRect() const { return mRect; }
    void SetRect(const GRectBase<double>& rect);

signals:
    void PositionGridChanged();

private slots:
    void AnchorPointsChanged();
    void RectChanged();
    void SizeXChanged();
    void SizeYChanged();
    void LockChanged();

private:
    static constexpr int cButtons = 9;

    void BuildControls();
    void BuildLayout();
    void Connect();
    // The first checked anchor in table order; 9 when none is.
    int AnchorIndex() const;
    void UpdateRectFromFields();

    QToolButton* mButtons[cButtons] = {};
    QLabel* mXLabel = nullptr;
    QLabel* mYLabel = nullptr;
    QLabel* mWLabel = nullptr;
    QLabel* mHLabel = nullptr;
    QLabel* mSizeLabel = nullptr;
    QLabel* mAnchorLabel = nullptr;
    GQUIUnitSpinBox* mX = nullptr;
    GQUIUnitSpinBox* mY = nullptr;
    GQUIUnitSpinBox* mW = nullptr;
    GQUIUnitSpinBox* mH = nullptr;
    QToolButton* mLock = nullptr;
    GRectBase<double> mRect;
    double mLastWidth = 0.0;
    double mLastHeight = 0.0;
};
