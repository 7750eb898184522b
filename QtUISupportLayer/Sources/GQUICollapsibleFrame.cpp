/*
 * A collapsible panel: a header row with a disclosure button, a title label and an optional header
 * widget, and below it an optional content widget that spans all three columns. The expanded state
 * is not stored in the frame. The button holds it, and IsExpanded reads it back from there.
 * SetExpanded is the one place that applies the state to the content, the header widget and the
 * title text. Every setter ends by calling SetExpanded(IsExpanded()) to re-apply the current
 * state. A click on the button inverts the state and reports it with the pane id.
 */
#include "GQUICollapsibleFrame.h"

#include <QGridLayout>
#include <QLabel>

#include "GQUIExpandCollapseButton.h"

GQUICollapsibleFrame::GQUICollapsibleFrame(QWidget* parent, const QString& expandedTitle,
                                           const QString& collapsedTitle, bool expanded,
                                           int paneId)
    : QWidget(parent),
      mExpandedTitle(expandedTitle),
      mCollapsedTitle(collapsedTitle),
      mTitleLabel(new QLabel(expanded ? expandedTitle : collapsedTitle)),
      mContentWidget(nullptr),
      mHeaderWidget(nullptr),
      mDisclosureButton(nullptr),
      mGridLayout(new QGridLayout),
      mHeaderWidgetMode(0),
      mPaneId(paneId)
{
    // The button and the label are created without a parent. setLayout below reparents them to
    // this frame.
    mDisclosureButton = new GQUIExpandCollapseButton(true, nullptr);
    mDisclosureButton->SetExpanded(expanded);

    mGridLayout->addWidget(mDisclosureButton, 0, 0);
    mGridLayout->addWidget(mTitleLabel, 0, 1);
    // Row 1 (the content) takes any spare height, and column 2 (the header widget) takes any spare
    // width.
    mGridLayout->setRowStretch(1, 1);
    mGridLayout->setColumnStretch(2, 1);
    mGridLayout->setContentsMargins(5, 5, 5, 5);
    setLayout(mGridLayout);

    connect(mDisclosureButton, &QAbstractButton::clicked, this,
            &GQUICollapsibleFrame::DisclosableButtonClicked);
}

void GQUICollapsibleFrame::SetContentWidget(QWidget* content)
{
    if (!content)
        return;
    // removeWidget only takes the old widget out of the layout. It is neither deleted nor hidden
    // here.
    if (mContentWidget)
        mGridLayout->removeWidget(mContentWidget);
    mContentWidget = content;
    mGridLayout->addWidget(mContentWidget, 1, 0, 1, 3);
    // Re-applies the current state so that the new content gets the visibility the state and the
    // mode call for.
    SetExpanded(IsExpanded());
}

void GQUICollapsibleFrame::SetHeaderWidget(QWidget* header)
{
    if (!header)
        return;
    if (mHeaderWidget)
        mGridLayout->removeWidget(mHeaderWidget);
    mHeaderWidget = header;
    mGridLayout->addWidget(mHeaderWidget, 0, 2);
    SetExpanded(IsExpanded());
}

void GQUICollapsibleFrame::SetHeaderWidgetMode(int mode)
{
    mHeaderWidgetMode = mode;
    // A new mode takes effect at once. Changing the bits does not change the expanded state.
    SetExpanded(IsExpanded());
}

void GQUICollapsibleFrame::SetExpanded(bool expanded)
{
    mDisclosureButton->SetExpanded(expanded);
    if (mContentWidget)
        mContentWidget->setVisible(expanded && !(mHeaderWidgetMode & cContentNeverShown));
    if (mHeaderWidget) {
        // cHeaderAlwaysShown wins over cHeaderNeverShown. With both bits set, the header is shown
        // even when collapsed. With neither bit set, the header follows the expanded state.
        const bool shown = (mHeaderWidgetMode & cHeaderAlwaysShown) ||
                           (!(mHeaderWidgetMode & cHeaderNeverShown) && expanded);
        mHeaderWidget->setVisible(shown);
    }
    mTitleLabel->setText(expanded ? mExpandedTitle : mCollapsedTitle);
    updateGeometry();
}

bool GQUICollapsibleFrame::IsExpanded() const
{
    return mDisclosureButton->IsExpanded();
}

void GQUICollapsibleFrame::DisclosableButtonClicked()
{
    // Inverts the button's state, applies it, and then announces it with mPaneId so that a
    // containing group can react.
    const bool expanded = !IsExpanded();
    SetExpanded(expanded);
    emit StateChanged(mPaneId, expanded);
}
