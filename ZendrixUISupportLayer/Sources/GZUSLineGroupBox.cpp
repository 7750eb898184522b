/*
 * A check box that works as a group box. Its checkable title is drawn at the top-left, a sunken
 * horizontal line runs from there to the right, and children are laid out below it, indented. The
 * size hints add the title size to the contents' hint. Display flags can hide the title or leave
 * the contents out of the hint. Tool tips, clicks and painting are limited to the title rectangle.
 * When toggleLayout is set, checking the box switches the layout's geometry management on and
 * unchecking switches it off.
 */
#include "GZUSLineGroupBox.h"

#include <QEvent>
#include <QFrame>
#include <QHelpEvent>
#include <QLayout>
#include <QPaintEvent>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>

namespace {

// Left indent of the contents under the title, in pixels. It is also added to the contents width
// in the size hint.
const int cIndent = 8;

}  // namespace

GZUSLineGroupBox::GZUSLineGroupBox(QWidget* parent, const QString& title, bool toggleLayout)
    : QCheckBox(title, parent)
    , mDisplayFlags(0)
{
    // Children start below the title and indented by cIndent. The title height is taken from the
    // style at construction.
    setContentsMargins(cIndent, GetTitleSize().height(), 0, 0);
    // The GroupBox control type makes layouts space this widget like a group box rather than a
    // check box.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding, QSizePolicy::GroupBox);
    setSizePolicy(policy);
    if (toggleLayout)
        connect(this, SIGNAL(stateChanged(int)), this, SLOT(OnStateChanged(int)));
}

void GZUSLineGroupBox::SetDisplayFlags(int flags)
{
    if (flags == mDisplayFlags)
        return;
    // Hiding the title drops the top margin, so the contents move up into the title's space.
    if (flags & cHideTitle) {
        const QMargins margins = contentsMargins();
        setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
    }
    // Both flags change the size hint, so the layout is told to recompute it.
    if (flags & (cHideTitle | cIgnoreContentsSize))
        updateGeometry();
    mDisplayFlags = flags;
}

// Measures only the check-box part through the style: the indicator, the mnemonic text and any
// icon plus a 4-pixel gap. The widget's current size plays no part.
QSize GZUSLineGroupBox::GetTitleSize() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    QSize size = style()->itemTextRect(fontMetrics(), QRect(), Qt::TextShowMnemonic, false, text()).size();
    if (!option.icon.isNull()) {
        size.rwidth() += option.iconSize.width() + 4;
        size.setHeight(std::max(size.height(), option.iconSize.height()));
    }
    return style()->sizeFromContents(QStyle::CT_CheckBox, &option, size, this);
}

QSize GZUSLineGroupBox::sizeHint() const
{
    ensurePolished();
    // With cIgnoreContentsSize set, only the title counts toward the hint.
    return CombinedHint((mDisplayFlags & cIgnoreContentsSize) ? QSize(0, 0) : QWidget::sizeHint());
}

QSize GZUSLineGroupBox::minimumSizeHint() const
{
    ensurePolished();
    return CombinedHint((mDisplayFlags & cIgnoreContentsSize) ? QSize(0, 0) : QWidget::minimumSizeHint());
}

// Width is the larger of the title and the indented contents; height is their sum. For example, a
// 100x20 title and 150x80 contents give 158x100.
QSize GZUSLineGroupBox::CombinedHint(const QSize& contents) const
{
    const QSize title = (mDisplayFlags & cHideTitle) ? QSize(0, 0) : GetTitleSize();
    return QSize(std::max(title.width(), contents.width() + cIndent), title.height() + contents.height());
}

void GZUSLineGroupBox::OnStateChanged(int state)
{
    // Checked turns the layout's geometry management on and any other state turns it off. Nothing
    // happens when no layout is set.
    if (QLayout* boxLayout = layout())
        boxLayout->setEnabled(state == Qt::Checked);
}

bool GZUSLineGroupBox::event(QEvent* event)
{
    // Tool tips show only over the title. Elsewhere any shown tip is hidden and the event is
    // marked ignored, though it is still reported as handled.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (TitleRect().contains(help->pos())) {
            QToolTip::showText(help->globalPos(), toolTip());
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    // With the title hidden, presses and releases are swallowed so the invisible check box cannot
    // toggle.
    if ((mDisplayFlags & cHideTitle) &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease))
        return true;
    // Past the check box's own handling: the box is a widget with a title.
    return QWidget::event(event);
}

void GZUSLineGroupBox::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect();
    const QRect title = TitleRect();
    // Only the title and its line are painted, since children draw themselves. Nothing is painted
    // when the title is hidden or lies outside the dirty area.
    if ((mDisplayFlags & cHideTitle) || !area.intersects(title))
        return;
    QStylePainter painter(this);
    QStyleOptionButton box;
    initStyleOption(&box);
    box.rect = title;
    painter.drawControl(QStyle::CE_CheckBox, box);

    // The line after the title is drawn as a sunken, inactive horizontal frame one pixel wide.
    QStyleOptionFrame line;
    line.initFrom(this);
    line.state &= ~QStyle::State_Active;
    line.state |= QStyle::State_Sunken;
    line.frameShape = QFrame::HLine;
    line.lineWidth = 1;
    line.midLineWidth = 0;
    // Runs from the title's right end to 16 pixels short of the dirty area's right edge, across
    // the title's height.
    line.rect = QRect(QPoint(title.width(), 0), QPoint(area.right() - 16, title.height() + area.top() - 1));
    painter.drawControl(QStyle::CE_ShapedFrame, line);
}

// A click toggles the box only inside the style's click rectangle for a check box placed at the
// title, not anywhere on the widget.
bool GZUSLineGroupBox::hitButton(const QPoint& point) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = TitleRect();
    return style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, this).contains(point);
}

QRect GZUSLineGroupBox::TitleRect() const
{
    return QRect(QPoint(0, 0), GetTitleSize());
}
