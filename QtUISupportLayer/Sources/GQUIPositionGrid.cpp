/*
 * A grid of anchor tool buttons, of which at most one is checked. mAnchor holds the chosen code,
 * and a click emits PositionGridChanged.
 */
#include "GQUIPositionGrid.h"

#include <QGridLayout>
#include <QToolButton>

#include "GQUIAnchorButtons.h"

using GQUIAnchorButtons::cAnchors;

GQUIPositionGrid::GQUIPositionGrid(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QGridLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < cButtons; ++i) {
        mButtons[i] = GQUIAnchorButtons::MakeButton(cAnchors[i], this);
        layout->addWidget(mButtons[i], cAnchors[i].row, cAnchors[i].column);
    }
    setLayout(layout);
    // Called before the buttons are connected, and it emits nothing itself.
    SetAnchorPoint(1);
    for (QToolButton* button : mButtons)
        connect(button, SIGNAL(clicked()), this, SLOT(AnchorPointsChanged()));
}

void GQUIPositionGrid::SetAnchorPoint(int32_t code)
{
    mAnchor = code;
    for (QToolButton* button : mButtons)
        button->setChecked(false);
    const int index = GQUIAnchorButtons::IndexOfCode(code);
    // An unknown code is still stored in mAnchor, but then no button is checked.
    if (index >= 0)
        mButtons[index]->setChecked(true);
}

void GQUIPositionGrid::AnchorPointsChanged()
{
    // Every button is unchecked before the sender is checked, so at most one stays checked.
    for (QToolButton* button : mButtons)
        button->setChecked(false);
    for (int i = 0; i < cButtons; ++i) {
        if (mButtons[i] == sender()) {
            mButtons[i]->setChecked(true);
            mAnchor = cAnchors[i].code;
            emit PositionGridChanged();
            return;
        }
    }
}
