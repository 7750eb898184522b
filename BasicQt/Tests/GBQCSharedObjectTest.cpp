// The reference count kept on a shared object, and the scoped signal blocker.
#include <gtest/gtest.h>

#include <QObject>
#include <QPointer>
#include <QVariant>

#include "GBQCSharedObject.h"
#include "GBQCSignalBlocker.h"

using namespace GBQCSharedObject;

namespace {

const char kProperty[] = "ZIRA:Quorvel_GBQCSharedObject_RefCount";

// Watches an object's end through QObject::destroyed.
struct DeletionWatch {
    explicit DeletionWatch(QObject* object)
    {
        QObject::connect(object, &QObject::destroyed, [this] { ++deletions; });
    }
    int deletions = 0;
};

TEST(SharedObject, AcquiredTwiceLivesUntilTheSecondRelease)
{
    auto* object = new QObject;
    DeletionWatch watch(object);
    EXPECT_FALSE(IsShared(object));
    Acquire(object, 2);
    EXPECT_EQ(GetRefCount(object), 2u);
    EXPECT_TRUE(IsShared(object));
    // The count is the property other modules read.
    EXPECT_EQ(object->property(kProperty), QVariant(2u));
    Release(object, 1);
    EXPECT_EQ(watch.deletions, 0);
    EXPECT_EQ(GetRefCount(object), 1u);
    Release(object, 1);
    EXPECT_EQ(watch.deletions, 1);
}

TEST(SharedObject, ReleasingAnObjectWithoutACountDeletesItAtOnce)
{
    auto* object = new QObject;
    DeletionWatch watch(object);
    EXPECT_FALSE(IsShared(object));
    EXPECT_EQ(GetRefCount(object), 0u);
    Release(object, 1);
    EXPECT_EQ(watch.deletions, 1) << "not deleteLater: no event loop is needed";
}

TEST(SharedObject, ReleasingMoreThanTheCountDeletes)
{
    QPointer<QObject> object(new QObject);
    Acquire(object, 3);
    Release(object, 5);
    EXPECT_TRUE(object.isNull());
}

TEST(SharedObject, AcquireAddsToACountAnotherModuleWrote)
{
    QObject object;
    object.setProperty(kProperty, QVariant(4u));
    Acquire(&object, 1);
    EXPECT_EQ(GetRefCount(&object), 5u);
    // A value that is not a number counts as no count.
    object.setProperty(kProperty, QVariant(QStringLiteral("many")));
    EXPECT_EQ(GetRefCount(&object), 0u);
    EXPECT_FALSE(IsShared(&object));
    Acquire(&object, 1);
    EXPECT_EQ(GetRefCount(&object), 1u);
}

TEST(SharedObject, NullObjectsAreLeftAlone)
{
    EXPECT_EQ(GetRefCount(nullptr), 0u);
    EXPECT_FALSE(IsShared(nullptr));
    Acquire(nullptr, 1);
    Release(nullptr, 1);
    SetRefCount(nullptr, 3);
}

// --- signal blocker ------------------------------------------------------------

TEST(SignalBlocker, NestedBlockersPutBackTheStateTheyFound)
{
    for (const bool blockedBefore : {false, true}) {
        QObject object;
        int emitted = 0;
        QObject::connect(&object, &QObject::objectNameChanged, [&] { ++emitted; });
        object.blockSignals(blockedBefore);
        {
            GBQCSignalBlocker outer(&object);
            EXPECT_TRUE(object.signalsBlocked());
            {
                GBQCSignalBlocker inner(object);
                EXPECT_TRUE(object.signalsBlocked());
                object.setObjectName(QStringLiteral("a"));
            }
            EXPECT_TRUE(object.signalsBlocked()) << "the inner blocker found them blocked";
            object.setObjectName(QStringLiteral("b"));
        }
        EXPECT_EQ(object.signalsBlocked(), blockedBefore);
        EXPECT_EQ(emitted, 0);
        object.setObjectName(QStringLiteral("c"));
        EXPECT_EQ(emitted, blockedBefore ? 0 : 1);
    }
}

}  // namespace
