#include "GBQCSignalBlocker.h"

#include <QObject>

GBQCSignalBlocker::GBQCSignalBlocker(QObject* object)
    : mObject(object), mWasBlocked(object->blockSignals(true))
{
}

GBQCSignalBlocker::GBQCSignalBlocker(QObject& object) : GBQCSignalBlocker(&object) {}

GBQCSignalBlocker::~GBQCSignalBlocker()
{
    mObject->blockSignals(mWasBlocked);
}
