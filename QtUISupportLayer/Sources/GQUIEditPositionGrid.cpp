#include "GQUIEditPositionGrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QToolButton>

#include "GBQCSignalBlocker.h"
#include "GQStringSupport.h"
#include "GQUIAnchorButtons.h"
#include "GQUIPreferenceBridge.h"
#include "GQUISupport.h"
#include "GQUIUnitSpinBox.h"

using GQUIAnchorButtons::cAnchors;

namespace {

constexpr int cNoAnchor = 9;
const QString cFlatButton =
    QStringLiteral("QToolButton { border:0;padding:0;spacing:0;margin:0; }");

QLabel* Label(int32_t id)
{
    return new QLabel(GQStringSupport::StringIDToQString(id));
}

GQUIUnitSpinBox* LengthField(double minimum)
{
    auto* field = new GQUIUnitSpinBox(nullptr);
    if (minimum > 0)
        field->setMinimum(minimum);
    field->setMaximumWidth(100);
    return field;
}

void SizeToIcon(QToolButton* button)
{
    const QList<QSize> sizes = button->icon().availableSizes();
    if (sizes.isEmpty())
        return;
    button->setIconSize(sizes.first());
    button->setMaximumSize(sizes.first());
}

// Silently, as the program sets it.
void SetField(GQUIUnitSpinBox* field, double value)
{
    GBQCSignalBlocker blocker(field);
    field->setValue(value);
}

}  // namespace

GQUIEditPositionGrid::GQUIEditPositionGrid(QWidget* parent) : QWidget(parent)
{
    BuildControls();
    BuildLayout();
    mButtons[GQUIAnchorButtons::IndexOfCode(1)]->setChecked(true);
    Connect();
}

void GQUIEditPositionGrid::BuildControls()
{
    mXLabel = Label(11010108);
    mYLabel = Label(11010109);
    mWLabel = Label(11010071);
    mHLabel = Label(11010072);
    mSizeLabel = Label(11010106);
    mAnchorLabel = Label(11010070);
    for (int i = 0; i < cButtons; ++i) {
        mButtons[i] = GQUIAnchorButtons::MakeButton(cAnchors[i], nullptr);
        SizeToIcon(mButtons[i]);
    }
    mX = LengthField(0.0);
    mY = LengthField(0.0);
    mW = LengthField(0.0001);
    mH = LengthField(0.0001);
    mLock = new QToolButton;
    mLock->setCheckable(true);
    mLock->setContentsMargins(0, 0, 0, 0);
    mLock->setStyleSheet(cFlatButton);
    QIcon lock = GQUISupport::LoadIcon(QStringLiteral("Gau_Unlock20x20.png"));
    lock.addPixmap(QPixmap(GQUISupport::GetArtworkFilePath(QStringLiteral("Gau_Lock20x20.png"))),
                   QIcon::Normal, QIcon::On);
    mLock->setIcon(lock);
    SizeToIcon(mLock);
    mLock->setChecked(GQUIPreferenceBridge::GetInstance()->GetSizeLock());
}

void GQUIEditPositionGrid::BuildLayout()
{
    auto* anchors = new QGridLayout;
    anchors->setContentsMargins(0, 0, 0, 0);
    anchors->setSpacing(0);
    for (int i = 0; i < cButtons; ++i)
        anchors->addWidget(mButtons[i], cAnchors[i].row, cAnchors[i].column);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(mAnchorLabel, 0, 0, 1, 2);
    grid->addLayout(anchors, 1, 0, 2, 1);
    grid->addWidget(mXLabel, 1, 1);
    grid->addWidget(mYLabel, 2, 1);
    grid->addWidget(mX, 1, 2);
    grid->addWidget(mY, 2, 2);
    grid->addItem(new QSpacerItem(30, 1, QSizePolicy::Minimum, QSizePolicy::Minimum), 0, 3);
    grid->addWidget(mSizeLabel, 0, 5);
    grid->addWidget(mWLabel, 1, 4);
    grid->addWidget(mHLabel, 2, 4);
    grid->addWidget(mW, 1, 5);
    grid->addWidget(mH, 2, 5);
    grid->addWidget(mLock, 1, 6, 2, 1);
    grid->addItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Minimum), 1, 7);
    grid->setColumnStretch(7, 1);
    setLayout(grid);
}

void GQUIEditPositionGrid::Connect()
{
    connect(mX, SIGNAL(ValueChanged (double)), this, SLOT(RectChanged()));
    connect(mY, SIGNAL(ValueChanged (double)), this, SLOT(RectChanged()));
    connect(mW, SIGNAL(ValueChanged (double)), this, SLOT(SizeXChanged()));
    connect(mH, SIGNAL(ValueChanged (double)), this, SLOT(SizeYChanged()));
    connect(mLock, SIGNAL(clicked ()), this, SLOT(LockChanged()));
    for (QToolButton* button : mButtons)
        connect(button, SIGNAL(clicked()), this, SLOT(AnchorPointsChanged()));
}

int GQUIEditPositionGrid::AnchorIndex() const
{
    for (int i = 0; i < cButtons; ++i) {
        if (mButtons[i]->isChecked())
            return i;
    }
    return cNoAnchor;
}

void GQUIEditPositionGrid::SetRect(const GRectBase<double>& rect)
{
    const int index = AnchorIndex();
    const int column = index % 3;
    const int row = index / 3;
    const double minX = rect.GetMinX(), maxX = rect.GetMaxX();
    const double minY = rect.GetMinY(), maxY = rect.GetMaxY();
    SetField(mX, column == 0 ? minX : column == 1 ? (minX + maxX) / 2 : maxX);
    if (index != cNoAnchor)
        SetField(mY, row == 0 ? maxY : row == 1 ? (minY + maxY) / 2 : minY);
    SetField(mW, maxX - minX);
    SetField(mH, maxY - minY);
    mLastWidth = mW->value();
    mLastHeight = mH->value();
    mRect = rect;
}

void GQUIEditPositionGrid::UpdateRectFromFields()
{
    const int index = AnchorIndex();
    const int column = index % 3;
    const int row = index / 3;  // 3 without an anchor: read as the bottom row
    const double w = mW->value();
    const double h = mH->value();
    double x = mX->value();
    double y = mY->value();
    if (column == 1)
        x -= w / 2;
    else if (column == 2)
        x -= w;
    if (row == 0)
        y -= h;
    else if (row == 1)
        y -= h / 2;
    mRect.Set(x, y, x + w, y + h);
}

void GQUIEditPositionGrid::AnchorPointsChanged()
{
    // The sender keeps what the click gave it: a click on the checked one
    // leaves none checked.
    for (QToolButton* button : mButtons) {
        if (button == sender())
            continue;
        GBQCSignalBlocker blocker(button);
        button->setChecked(false);
    }
    SetRect(mRect);
}

void GQUIEditPositionGrid::RectChanged()
{
    UpdateRectFromFields();
    emit PositionGridChanged();
}

void GQUIEditPositionGrid::SizeXChanged()
{
    if (mLock->isChecked() && mLastWidth != 0.0)
        SetField(mH, mH->value() * (mW->value() / mLastWidth));
    mLastWidth = mW->value();
    mLastHeight = mH->value();
    UpdateRectFromFields();
    emit PositionGridChanged();
}

void GQUIEditPositionGrid::SizeYChanged()
{
    if (mLock->isChecked() && mLastHeight != 0.0)
        SetField(mW, mW->value() * (mH->value() / mLastHeight));
    mLastWidth = mW->value();
    mLastHeight = mH->value();
    UpdateRectFromFields();
    emit PositionGridChanged();
}

void GQUIEditPositionGrid::LockChanged()
{
    GQUIPreferenceBridge::SetSizeLock(mLock->isChecked());
}
