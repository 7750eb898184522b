/*
 * Stacks collapsible frames vertically with no margins or spacing, and places a grey two-pixel
 * line widget above each one. mItems maps each pane id to its frame and that frame's line, so
 * there is one entry per id. Whenever a frame is added, changes state or is expanded through the
 * group, RecomputeSeparators shows a line only between two visible frames that are both collapsed,
 * taken in the map's iteration order. When a frame is destroyed, its entry is erased and its line
 * is deleted. Frame state changes are passed on through ItemStateChanged.
 */
#include "GQUICollapsibleGroup.h"

#include <QVBoxLayout>

#include "GCodeLocation.h"
#include "GQUICollapsibleFrame.h"
#include "GQUILineWidget.h"
#include "GTrace.h"

GQUICollapsibleGroup::GQUICollapsibleGroup(QWidget* parent)
    : QWidget(parent), mLayout(new QVBoxLayout)
{
    mLayout->setContentsMargins(0, 0, 0, 0);
    mLayout->setSpacing(0);
    setLayout(mLayout);
}

GQUICollapsibleGroup::~GQUICollapsibleGroup()
{
    // Child frames go in QWidget's destructor, after the map: their destroyed
    // signals must not reach this group any more.
    for (const auto& item : mItems)
        disconnect(item.first, &QObject::destroyed, this, nullptr);
}

void GQUICollapsibleGroup::AddFrame(GQUICollapsibleFrame* inFrame)
{
    if (!inFrame) {
        GTrace::TraceAssert("inFrame != NULL",
                            GCodeLocation("QtUISupportLayer/Sources/GQUICollapsibleGroup",
                                          __LINE__, "GQUICollapsibleGroup::AddFrame"));
        return;
    }
    // Each added frame gets its own separator, created as a child of the group and placed directly
    // above the frame in the layout.
    auto* line = new GQUILineWidget(this);
    line->SetLineWidth(2);
    line->SetColor(128, 128, 128);

    // insert replaces any entry with the same pane id. If that entry held a different frame, the
    // old frame's destroyed signal is cut here, so the later FrameDestroyed for it no longer
    // reaches this group.
    const auto previous = mItems.constFind(inFrame->GetPaneId());
    if (previous != mItems.constEnd() && previous->first != inFrame)
        disconnect(previous->first, &QObject::destroyed, this, nullptr);
    mItems.insert(inFrame->GetPaneId(), qMakePair(inFrame, line));

    mLayout->addWidget(line);
    mLayout->addWidget(inFrame);
    // UniqueConnection keeps a frame that is added twice from being connected twice.
    connect(inFrame, &GQUICollapsibleFrame::StateChanged, this,
            &GQUICollapsibleGroup::ItemExpandStateChanged, Qt::UniqueConnection);
    connect(inFrame, &QObject::destroyed, this, &GQUICollapsibleGroup::FrameDestroyed,
            Qt::UniqueConnection);
    RecomputeSeparators();
}

GQUICollapsibleFrame* GQUICollapsibleGroup::GetFrame(int paneId) const
{
    const auto item = mItems.constFind(paneId);
    return item == mItems.constEnd() ? nullptr : item->first;
}

void GQUICollapsibleGroup::SetFrameExpanded(int paneId, bool expanded)
{
    // An unknown pane id changes nothing, but the separators are still recomputed.
    if (GQUICollapsibleFrame* frame = GetFrame(paneId))
        frame->SetExpanded(expanded);
    RecomputeSeparators();
}

void GQUICollapsibleGroup::ItemExpandStateChanged(int inPaneID, bool inState)
{
    RecomputeSeparators();
    emit ItemStateChanged(inPaneID, inState);
}

void GQUICollapsibleGroup::RecomputeSeparators()
{
    bool previousCollapsed = false;
    // The loop walks a copy of the map, so any change to mItems made while widgets are shown or
    // hidden does not disturb the iteration.
    const auto items = mItems;
    for (const auto& item : items) {
        GQUICollapsibleFrame* frame = item.first;
        // A hidden frame hides its line and leaves previousCollapsed untouched, so it is skipped
        // over. For example, with collapsed A, hidden B and collapsed C, C's line shows.
        if (!frame->isVisible()) {
            item.second->hide();
            continue;
        }
        const bool collapsed = !frame->IsExpanded();
        // previousCollapsed starts false, so the first visible frame never gets a line. For
        // example, expanded, collapsed and collapsed frames give hidden, hidden and shown lines.
        item.second->setVisible(previousCollapsed && collapsed);
        previousCollapsed = collapsed;
    }
    updateGeometry();
}

void GQUICollapsibleGroup::FrameDestroyed(QObject* frame)
{
    // The frame arrives only as a QObject while it is being destroyed, so it is compared by
    // pointer alone. Every entry holding it is erased, and the line of each is deleted.
    for (auto item = mItems.begin(); item != mItems.end();) {
        if (item->first == frame) {
            delete item->second;
            item = mItems.erase(item);
        } else {
            ++item;
        }
    }
}
