#include "GQUIArrowButtonView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "GQStringSupport.h"
#include "GQUIIntValidator.h"
#include "GQUISupport.h"

namespace {

constexpr int32_t cOfID = 18;

QToolButton* MakeArrow(const char* artwork, QWidget* parent)
{
    QToolButton* button = GQUISupport::CreateMenuToolButton(QString::fromLatin1(artwork), parent);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none }"));
    return button;
}

}  // namespace

GQUIArrowButtonView::GQUIArrowButtonView(QWidget* parent, int count)
    : QWidget(parent), mCount(count)
{
    BuildControls();
    BuildLayout();
    connect(mFirstButton, SIGNAL(clicked()), this, SLOT(FirstButtonClicked()));
    connect(mPrevButton, SIGNAL(clicked()), this, SLOT(PrevButtonClicked()));
    connect(mNextButton, SIGNAL(clicked()), this, SLOT(NextButtonClicked()));
    connect(mLastButton, SIGNAL(clicked()), this, SLOT(LastButtonClicked()));
    connect(mPositionField, SIGNAL(editingFinished()), this, SLOT(PositionChanged()));
}

void GQUIArrowButtonView::BuildControls()
{
    mFirstButton = MakeArrow("Gau_first.png", this);
    mPrevButton = MakeArrow("Gau_prev.png", this);
    mNextButton = MakeArrow("Gau_next.png", this);
    mLastButton = MakeArrow("Gau_last.png", this);
    mOfLabel = new QLabel(GQStringSupport::StringIDToQString(cOfID), this);
    mCountLabel = new QLabel(QString::number(mCount), this);
    mCountLabel->setFixedWidth(40);
    mPositionField = new QLineEdit(this);
    mPositionField->setMaximumWidth(40);
    // Owned by the field, so it goes with the view.
    mValidator = new GQUIIntValidator(mFirst, mCount, mPositionField);
    mPositionField->setValidator(mValidator);
    mPositionField->setText(QStringLiteral("1"));
    UpdateButtons(1);
}

void GQUIArrowButtonView::BuildLayout()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(mFirstButton);
    row->addWidget(mPrevButton);
    row->addWidget(mPositionField, 1);
    row->addWidget(mOfLabel);
    row->addWidget(mCountLabel);
    row->addWidget(mNextButton);
    row->addWidget(mLastButton);
}

int GQUIArrowButtonView::GetPosition() const
{
    return mPositionField->text().toInt();
}

void GQUIArrowButtonView::SetPosition(int position)
{
    UpdateButtons(position);
    mPositionField->setText(QString::number(position));
    emit ValueChanged();
}

void GQUIArrowButtonView::SetCount(int count)
{
    const int shown = GetPosition();
    mCount = count;
    mValidator->SetTop(count);
    mCountLabel->setText(QString::number(count));
    updateGeometry();
    if (count < shown) {
        if (count < 1)
            mPositionField->clear();
        else
            SetPosition(count);
    }
    // The position shown now: a moved position must not leave the buttons
    // of the old one.
    UpdateButtons(GetPosition());
}

void GQUIArrowButtonView::UpdateButtons(int position)
{
    const bool before = mCount >= 1 && position > 1;
    const bool after = mCount >= 1 && position < mCount;
    mFirstButton->setEnabled(before);
    mPrevButton->setEnabled(before);
    mNextButton->setEnabled(after);
    mLastButton->setEnabled(after);
}

void GQUIArrowButtonView::FirstButtonClicked() { SetPosition(mFirst); }
void GQUIArrowButtonView::LastButtonClicked() { SetPosition(mCount); }
void GQUIArrowButtonView::NextButtonClicked() { SetPosition(GetPosition() + 1); }
void GQUIArrowButtonView::PrevButtonClicked() { SetPosition(GetPosition() - 1); }

void GQUIArrowButtonView::PositionChanged()
{
    UpdateButtons(GetPosition());
    emit ValueChanged();
}
