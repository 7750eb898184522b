#pragma once
#include <QWidget>

#include <cstdint>

class QToolButton;

// Nine image buttons for the anchor points of a rectangle (corners, edge
// midpoints, centre), reporting the choice as a framework position code
// (0 centre, 1 lower left, 2 upper left, 3 lower right, 4 upper right,
// 5 left, 6 top, 7 right, 8 bottom). Starts at lower left.
class GQUIPositionGrid : public QWidget {
    Q_OBJECT

public:
    explicit GQUIPositionGrid(QWidget* parent);

    int32_t GetAnchorPoint() const { return mAnchor; }
    // Silent; a code outside 0..8 leaves every button unchecked.
    void SetAnchorPoint(int32_t code);

signals:
    void PositionGridChanged();

private slots:
    void AnchorPointsChanged();

private:
    static constexpr int cButtons = 9;

    QToolButton* mButtons[cButtons] = {};
    int32_t mAnchor = 1;
};
