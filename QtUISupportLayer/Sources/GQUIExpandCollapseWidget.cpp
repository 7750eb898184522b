#include "GQUIExpandCollapseWidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "GQUIExpandCollapseButton.h"

GQUIExpandCollapseWidget::GQUIExpandCollapseWidget(QWidget* content, bool contentUnderTitle,
                                                   int separatorMode, bool expanded,
                                                   QString title, QWidget* parent)
    : QWidget(parent),
      mContentWidget(content),
      mTitleWidget(nullptr),
      mDisclosureButton(new GQUIExpandCollapseButton(expanded, parent))
{
    if (!title.isEmpty())
        mTitleWidget = new QLabel(title, parent);
    BuildLayout(contentUnderTitle, separatorMode, expanded);
}

GQUIExpandCollapseWidget::GQUIExpandCollapseWidget(QWidget* content, bool contentUnderTitle,
                                                   int separatorMode, bool expanded,
                                                   QWidget* titleWidget, QWidget* parent)
    : QWidget(parent),
      mContentWidget(content),
      mTitleWidget(titleWidget),
      mDisclosureButton(new GQUIExpandCollapseButton(expanded, parent))
{
    BuildLayout(contentUnderTitle, separatorMode, expanded);
}

void GQUIExpandCollapseWidget::BuildLayout(bool contentUnderTitle, int separatorMode,
                                           bool expanded)
{
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    if (mTitleWidget)
        titleRow->addWidget(mTitleWidget, 0);
    if (separatorMode == cSeparatorBesideTitle)
        titleRow->addWidget(NewSeparator(), 1);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const int row = separatorMode == cSeparatorAbove ? 1 : 0;
    if (separatorMode == cSeparatorAbove)
        grid->addWidget(NewSeparator(), 0, 0, 1, 2);
    grid->addWidget(mDisclosureButton, row, 0);
    grid->addLayout(titleRow, row, 1);
    if (contentUnderTitle)
        grid->addWidget(mContentWidget, row + 1, 1);
    else
        grid->addWidget(mContentWidget, row + 1, 0, 1, 2);
    if (separatorMode == cSeparatorBelow)
        grid->addWidget(NewSeparator(), row + 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    setLayout(grid);
    mContentWidget->setVisible(expanded);

    connect(mDisclosureButton, &QAbstractButton::clicked, this,
            &GQUIExpandCollapseWidget::ExpandCollapseButtonClicked);
}

QWidget* GQUIExpandCollapseWidget::NewSeparator()
{
    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    return line;
}

void GQUIExpandCollapseWidget::SetExpanded(bool expanded)
{
    mDisclosureButton->SetExpanded(expanded);
    mContentWidget->setVisible(expanded);
    emit StateChanged();
}

bool GQUIExpandCollapseWidget::IsExpanded() const
{
    return mDisclosureButton->IsExpanded();
}

void GQUIExpandCollapseWidget::Toggle()
{
    mContentWidget->setVisible(!mDisclosureButton->IsExpanded());
    mDisclosureButton->ToggleExpanded();
    emit StateChanged();
}

void GQUIExpandCollapseWidget::ExpandCollapseButtonClicked()
{
    Toggle();
}

void GQUIExpandCollapseWidget::SetTitle(const QString& title)
{
    if (mTitleWidget && mTitleWidget->inherits("QLabel"))
        static_cast<QLabel*>(mTitleWidget)->setText(title);
}

void GQUIExpandCollapseWidget::SetTitleBold(bool bold)
{
    auto* label = qobject_cast<QLabel*>(mTitleWidget);
    if (!label)
        return;
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}
