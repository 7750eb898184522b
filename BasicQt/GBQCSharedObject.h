#pragma once

class QObject;

// A reference count kept on a QObject itself, as its dynamic property
// "ZIRA:Quorvel_GBQCSharedObject_RefCount" (an unsigned integer), so that
// modules that do not know of each other (plug-ins in one host process) can
// share one object, the application object above all: the last to release it
// deletes it. An object without the property, or with one that is not an
// integer, has count 0. No locking: use an object's count on its thread.
namespace GBQCSharedObject {

// 0 for a null pointer.
unsigned int GetRefCount(const QObject* object);
bool IsShared(const QObject* object);
// Adds n; nothing for a null pointer.
void Acquire(QObject* object, unsigned int n);
// Takes n off while more than n remain; otherwise deletes the object at once
// (also one that never had a count). Nothing for a null pointer.
void Release(QObject* object, unsigned int n);
// Writes the count; nothing for a null pointer.
void SetRefCount(QObject* object, unsigned int count);

}  // namespace GBQCSharedObject
