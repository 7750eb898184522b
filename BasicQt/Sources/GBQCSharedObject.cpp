#include "GBQCSharedObject.h"

#include <QObject>
#include <QVariant>

namespace {

// Other modules read the count by this name: it never changes.
const char kRefCountProperty[] = "ZIRA:Quorvel_GBQCSharedObject_RefCount";

}  // namespace

namespace GBQCSharedObject {

unsigned int GetRefCount(const QObject* object)
{
    if (!object)
        return 0;
    bool isNumber = false;
    const unsigned int count = object->property(kRefCountProperty).toUInt(&isNumber);
    return isNumber ? count : 0;
}

bool IsShared(const QObject* object)
{
    return GetRefCount(object) != 0;
}

void Acquire(QObject* object, unsigned int n)
{
    if (object)
        SetRefCount(object, GetRefCount(object) + n);
}

void Release(QObject* object, unsigned int n)
{
    if (!object)
        return;
    const unsigned int count = GetRefCount(object);
    if (count > n)
        SetRefCount(object, count - n);
    else
        delete object;
}

void SetRefCount(QObject* object, unsigned int count)
{
    if (object)
        object->setProperty(kRefCountProperty, QVariant(count));
}

}  // namespace GBQCSharedObject
