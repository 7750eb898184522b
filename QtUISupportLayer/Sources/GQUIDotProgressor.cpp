#include "GQUIDotProgressor.h"

#include <QGridLayout>
#include <QLabel>

#include <algorithm>

#include "GQUIDotProgressItem.h"

namespace {
// Above this preferred width a caption no longer fits under its dot.
constexpr int cWidestCaption = 96;
// Neighbouring dots with less free space between them than this get spacing.
constexpr int cClosestFreeSpace = 6;
constexpr int cSpacingWhenClose = 8;
constexpr int cPendingState = 0;
constexpr int cCurrentState = 1;
constexpr int cFailedState = 3;
constexpr int cDoneState = 4;
}  // namespace

GQUIDotProgressor::GQUIDotProgressor(QWidget* parent)
    : QWidget(parent),
      mCurrentStage(-1),
      mColumnWidth(0),
      mStageCount(0),
      mCaptionLabel(nullptr),
      mCompact(false)
{
    BuildGrid();
}

GQUIDotProgressor::GQUIDotProgressor(const QImage& pending, const QImage& current,
                                     const QImage& marked, const QImage& failed,
                                     const QImage& done, QWidget* parent)
    : QWidget(parent),
      mCurrentStage(-1),
      mImages{pending, current, marked, failed, done},
      mColumnWidth(0),
      mStageCount(0),
      mCaptionLabel(nullptr),
      mCompact(false)
{
    BuildGrid();
}

// Dots in row 0, one column each; the caption line under all of them, to the
// grid's last column however many are added.
void GQUIDotProgressor::BuildGrid()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    mCaptionLabel = new QLabel(this);
    mCaptionLabel->hide();
    grid->addWidget(mCaptionLabel, 1, 0, 1, -1, Qt::AlignHCenter);
}

bool GQUIDotProgressor::IsStage(int index) const
{
    return index >= 0 && index < mStages.size();
}

int GQUIDotProgressor::AddStage(const QChar& symbol, const QString& caption,
                                const QVariant& data)
{
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!grid)
        return -1;
    auto* item = mImages.isEmpty() ? new GQUIDotProgressItem(symbol, caption, nullptr)
                                   : new GQUIDotProgressItem(mImages, caption, nullptr);
    grid->addWidget(item, 0, mStageCount);
    ++mStageCount;

    if (item->sizeHint().width() > cWidestCaption)
        EnterCompactMode();
    item->SetShowCaption(!mCompact);

    mColumnWidth = std::max(mColumnWidth, item->sizeHint().width());
    for (int column = 0; column < grid->columnCount(); ++column)
        grid->setColumnMinimumWidth(column, mColumnWidth);

    mStages.append(Stage{item, data});
    updateGeometry();

    if (!mCompact)
        grid->setHorizontalSpacing(SpacingForColumns());
    // The caption line is the one grid item that is not a stage.
    return grid->count() - 1;
}

void GQUIDotProgressor::EnterCompactMode()
{
    mCaptionLabel->show();
    mCompact = true;
    for (const Stage& stage : mStages)
        stage.item->SetShowCaption(false);
}

// Items narrower than the column leave half their free space on each side.
int GQUIDotProgressor::SpacingForColumns() const
{
    for (int i = 1; i < mStages.size(); ++i) {
        const int freeRight = (mColumnWidth - mStages.at(i - 1).item->sizeHint().width()) / 2;
        const int freeLeft = (mColumnWidth - mStages.at(i).item->sizeHint().width()) / 2;
        if (freeRight + freeLeft < cClosestFreeSpace)
            return cSpacingWhenClose;
    }
    return 0;
}

bool GQUIDotProgressor::SetCurrentStage(int index)
{
    if (index <= mCurrentStage || index >= mStages.size())
        return false;
    if (IsStage(mCurrentStage)) {
        GQUIDotProgressItem* item = mStages.at(mCurrentStage).item;
        if (item->mState == cFailedState)
            return false;
        if (item->mState == cCurrentState)
            item->SetState(cDoneState);
    }
    mCurrentStage = index;
    SetCurrentStageState(cCurrentState);
    emit StageChanged();
    return true;
}

void GQUIDotProgressor::SetCurrentStageState(int state)
{
    if (!IsStage(mCurrentStage))
        return;
    GQUIDotProgressItem* item = mStages.at(mCurrentStage).item;
    mCaptionLabel->setText(item->GetCaption());
    item->SetState(state);
}

void GQUIDotProgressor::Reset()
{
    for (const Stage& stage : mStages)
        stage.item->SetState(cPendingState);
    mCurrentStage = -1;
    emit StageChanged();
}

int GQUIDotProgressor::FindStage(const QVariant& value, int role) const
{
    if (role != Qt::UserRole)
        return -1;
    for (int i = 0; i < mStages.size(); ++i) {
        if (mStages.at(i).data == value)
            return i;
    }
    return -1;
}

QVariant GQUIDotProgressor::GetStageData(int index, int role) const
{
    if (role != Qt::UserRole || !IsStage(index))
        return QVariant();
    return mStages.at(index).data;
}

QString GQUIDotProgressor::GetStageCaption(int index) const
{
    if (!IsStage(index))
        return QString();
    return mStages.at(index).item->GetCaption();
}
