/*
 * A row made of a checkable button, optional companion widgets after it, and a trailing stretch.
 * An event filter on each companion checks the button on a mouse press and remembers its state
 * from before the press. If the companion leaves the press unaccepted, Qt passes it on to this
 * parent widget. mousePressEvent then sets the opposite of that remembered state, so the click
 * toggles. Companions can be added only once a button exists.
 */
#include "GQUICustomCheckableWidget.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>

GQUICustomCheckableWidget::GQUICustomCheckableWidget(QAbstractButton* button, QWidget* companion,
                                                     QWidget* parent)
    : QWidget(parent), mButton(button), mLayout(new QHBoxLayout(this))
{
    mLayout->setContentsMargins(0, 0, 0, 0);
    // A companion is taken only together with a button. Without a button, the companion is neither
    // filtered nor laid out.
    if (mButton) {
        mLayout->addWidget(mButton);
        if (companion) {
            companion->installEventFilter(this);
            mLayout->addWidget(companion);
        }
    }
    // The trailing stretch stays last. Insert places every later widget just before it.
    mLayout->addStretch(0);
}

void GQUICustomCheckableWidget::SetButton(QAbstractButton* button)
{
    // The button can be set only once. Later calls are ignored.
    if (mButton)
        return;
    mButton = button;
    Insert(button);
}

void GQUICustomCheckableWidget::AddCompanion(QWidget* companion)
{
    if (!mButton)
        return;
    companion->installEventFilter(this);
    Insert(companion);
}

void GQUICustomCheckableWidget::Insert(QWidget* widget)
{
    mLayout->insertWidget(mLayout->count() - 1, widget);
}

bool GQUICustomCheckableWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && mButton) {
        mCheckedBeforePress = mButton->isChecked();
        mButton->setChecked(true);
    }
    // The press is not consumed here, so the companion still receives it.
    return QWidget::eventFilter(watched, event);
}

void GQUICustomCheckableWidget::mousePressEvent(QMouseEvent* event)
{
    if (mButton)
        mButton->setChecked(!mCheckedBeforePress);
    // The press is ignored so that it continues on to this widget's parent.
    event->ignore();
}
