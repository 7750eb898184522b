#include "GQUILineEditWithWidgets.h"

#include <QEvent>
#include <QStyle>

#include <algorithm>

namespace {

// The narrowest a left widget is squeezed to in a short line edit.
const int cMinimumLeftWidth = 20;

}  // namespace

GQUILineEditWithWidgets::GQUILineEditWithWidgets(QWidget* left, QWidget* right, QWidget* parent)
    : QLineEdit(parent), mBaseSize(50, minimumSizeHint().height())
{
    SetLeftWidget(left);
    SetRightWidget(right);
}

void GQUILineEditWithWidgets::SetLeftWidget(QWidget* widget)
{
    ReplaceWidget(mLeftWidget, widget);
}

void GQUILineEditWithWidgets::SetRightWidget(QWidget* widget)
{
    ReplaceWidget(mRightWidget, widget);
}

void GQUILineEditWithWidgets::ReplaceWidget(QWidget*& side, QWidget* widget)
{
    // Deleting the widget already there and keeping its pointer would leave
    // the side dangling.
    if (widget == side)
        return;
    if (QWidget* old = side) {
        old->hide();
        PositionWidgets();
        side = nullptr;
        delete old;
    }
    side = widget;
    if (widget) {
        widget->setParent(this);
        widget->hide();
    }
}

void GQUILineEditWithWidgets::SetLeftWidgetVisible(bool visible)
{
    if (mLeftWidget)
        mLeftWidget->setVisible(visible);
    PositionWidgets();
}

void GQUILineEditWithWidgets::SetRightWidgetVisible(bool visible)
{
    if (mRightWidget)
        mRightWidget->setVisible(visible);
    PositionWidgets();
}

bool GQUILineEditWithWidgets::IsLeftWidgetHidden() const
{
    return !mLeftWidget || mLeftWidget->isHidden();
}

bool GQUILineEditWithWidgets::IsRightWidgetHidden() const
{
    return !mRightWidget || mRightWidget->isHidden();
}

int GQUILineEditWithWidgets::FrameWidth() const
{
    return style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, nullptr);
}

QSize GQUILineEditWithWidgets::HintOf(const QWidget* widget)
{
    return widget ? widget->sizeHint() : QSize(0, 0);
}

QSize GQUILineEditWithWidgets::ShownHintOf(const QWidget* widget)
{
    return widget && !widget->isHidden() ? widget->sizeHint() : QSize(0, 0);
}

void GQUILineEditWithWidgets::PositionWidgets()
{
    if (IsLeftWidgetHidden() && IsRightWidgetHidden()) {
        setStyleSheet(QString());
        return;
    }
    const int frame = FrameWidth();
    QSize left = ShownHintOf(mLeftWidget);
    const QSize right = ShownHintOf(mRightWidget);
    const int gap = left.width() > 0 && right.width() > 0 ? frame : 0;
    const int shortfall = left.width() + gap + right.width() - (width() - 2 * frame);
    // Squeezed, never below the minimum; a narrower (or missing) left widget
    // is never widened by this.
    if (shortfall > 0)
        left.setWidth(std::max(left.width() - shortfall, std::min(left.width(), cMinimumLeftWidth)));
    setStyleSheet(QStringLiteral("QLineEdit { padding-left: %1px; padding-right: %2px; } ")
                      .arg(left.width())
                      .arg(right.width()));
    const QRect area = rect();
    if (!IsLeftWidgetHidden())
        mLeftWidget->setGeometry(area.left() + frame, (area.bottom() - left.height() + 1) / 2,
                                 left.width(), left.height());
    if (!IsRightWidgetHidden())
        mRightWidget->setGeometry(area.right() - frame - right.width(),
                                  (area.bottom() - right.height() + 1) / 2, right.width(),
                                  right.height());
}

bool GQUILineEditWithWidgets::event(QEvent* event)
{
    const bool result = QLineEdit::event(event);
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        PositionWidgets();
    return result;
}

int GQUILineEditWithWidgets::GetWidthForMode(int mode) const
{
    const int frame = FrameWidth();
    const int left = HintOf(mLeftWidget).width();
    const int right = HintOf(mRightWidget).width();
    int width = mBaseSize.width();
    switch (mode) {
    case 1: width = 2 * frame + left + 2; break;
    case 2: width = 2 * frame + right + 2; break;
    case 3: width = 2 * frame + left + right + 2; break;
    case 4: width = 2 * frame + std::max(left, right) + 2; break;
    default: break;
    }
    return std::max(width, mBaseSize.width());
}

int GQUILineEditWithWidgets::GetHeightForMode(int mode) const
{
    const int frame = FrameWidth();
    const int left = HintOf(mLeftWidget).height();
    const int right = HintOf(mRightWidget).height();
    int height = mBaseSize.height();
    switch (mode) {
    case 1: height = left + 2 * frame + 2; break;
    case 2: height = right + 2 * frame + 2; break;
    case 3:
    case 4: height = std::max(left, right) + 2 * frame + 2; break;
    default: break;
    }
    return std::max(height, mBaseSize.height());
}
