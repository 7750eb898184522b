/*
 * A holder that shows one pane at a time in a margin-free layout, swapping it in place on SetPane.
 */
#include "GQUIPaneHolder.h"

#include <QLayoutItem>
#include <QVBoxLayout>

GQUIPaneHolder::GQUIPaneHolder(QWidget* parent)
    : QWidget(parent), mPane(new QWidget(this)), mLayout(new QVBoxLayout(this))
{
    mLayout->setContentsMargins(0, 0, 0, 0);
    mLayout->addWidget(mPane);
}

void GQUIPaneHolder::SetPane(QWidget* newPane, bool deleteOld)
{
    if (newPane == mPane)
        return;
    QWidget* oldPane = mPane;
    if (oldPane)
        oldPane->hide();
    // The layout's item goes, the widget it held stays.
    delete mLayout->takeAt(0);
    mLayout->addWidget(newPane);
    updateGeometry();
    // Without deleteOld, the old pane stays a hidden child of the holder.
    if (deleteOld && oldPane)
        delete oldPane;
    mPane = newPane;
}
