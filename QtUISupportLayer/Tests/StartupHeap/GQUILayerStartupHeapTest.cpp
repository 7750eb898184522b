// The kit's start under failing allocations: this program's heap counts
// requests and throws std::bad_alloc at one chosen request. Its main makes no
// application.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "FailingHeap.h"
#include "GBQCSharedObject.h"
#include "GBasicFrameworkCoreLayer.h"
#include "GQUILayer.h"
#include "GQUIUserMessage.h"
#include "GString.h"
#include "GStringPool.h"
#include "GUserMessage.h"

using FailingHeap::gFailAt;
using FailingHeap::gFailed;
using FailingHeap::gRequests;

class GQUILayerTestAccess {
public:
    static int32_t InitCount() { return GQUILayer::sInitCount; }
};

namespace {

int gArgc = 1;
char gName[] = "QtUISupportLayerStartupHeapTests";
char* gArgv[] = {gName, nullptr};

// Starts the kit with request `point` of the start made to fail; true when
// the failure reached the caller.
bool StartFailingAt(long point)
{
    gFailed = false;
    gFailAt = gRequests + point;
    bool started = false;
    bool thrown = false;
    try {
        started = GQUILayer::Initialize();
    } catch (const std::bad_alloc&) {
        thrown = true;
    }
    gFailAt = -1;
    if (started) {
        // The failed request was swallowed on the way (a cache made on
        // demand), or the start made fewer requests; the start is whole.
        GQUILayer::Finalize();
        return false;
    }
    EXPECT_TRUE(thrown || gFailed) << "a start failed with no failed request, at " << point;
    return true;
}

// Requests of one whole start of the framework core, once starts repeat them.
long RequestsOfACoreStart()
{
    long total = -1;
    for (int i = 0; i < 8; ++i) {
        const long before = gRequests;
        EXPECT_TRUE(GBasicFrameworkCoreLayer::Initialize());
        const long requests = gRequests - before;
        GBasicFrameworkCoreLayer::Finalize();
        if (requests == total)
            break;
        total = requests;
    }
    return total;
}

TEST(GQUILayerStartUnderFailingAllocations, AFailedCoreStartLeavesBothCountsAndNoApplication)
{
    // A first application builds what Qt keeps for the process, some of which
    // the core's start uses too.
    ASSERT_TRUE(GQUILayer::Initialize());
    GQUILayer::Finalize();
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    const long total = RequestsOfACoreStart();
    ASSERT_GT(total, 0);
    // The first requests, then a fixed-seed sample of the rest.
    std::vector<long> points;
    for (long point = 0; point < std::min(total, 20L); ++point)
        points.push_back(point);
    std::mt19937 random(20261214);
    for (int i = 0; i < 40; ++i)
        points.push_back(long(random() % unsigned(total)));
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());

    int failures = 0;
    for (long point : points) {
        // What a failed start leaves cached can shorten the next starts: a
        // point is used only while it falls inside the core's start.
        if (point >= RequestsOfACoreStart())
            continue;
        if (!StartFailingAt(point))
            continue;
        ++failures;
        EXPECT_EQ(GQUILayerTestAccess::InitCount(), 0) << point;
        EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 0) << point;
        ASSERT_EQ(QCoreApplication::instance(), nullptr) << point;
        // A stop after the failed start takes nothing away.
        GQUILayer::Finalize();
        EXPECT_EQ(GQUILayerTestAccess::InitCount(), 0) << point;
    }
    EXPECT_GT(failures, int(points.size()) / 2) << "most failures must reach the caller";

    // A later start works.
    ASSERT_TRUE(GQUILayer::Initialize());
    EXPECT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 1);
    GString text;
    EXPECT_TRUE(GStringPool::GetString(GString("enUS"), 2443, text));
    GQUILayer::Finalize();
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 0);
}

TEST(GQUILayerStartUnderFailingAllocations, AFailureAfterTheCoreStartedUndoesTheStart)
{
    // The host's application and another layer's hold on the core: what the
    // kit's start adds to them is all a failure may undo.
    QApplication application(gArgc, gArgv);
    GBQCSharedObject::Acquire(&application, 1);
    GBasicFrameworkCoreLayer core;
    GQUILayer::SetApplicationStyleEnabled(false);

    int failures = 0;
    for (long point = 0;; ++point) {
        ASSERT_LT(point, 100000) << "the start never succeeds";
        if (!StartFailingAt(point)) {
            if (gFailed)
                continue;  // swallowed on the way
            break;         // no request failed: the start ran whole
        }
        ++failures;
        EXPECT_EQ(GQUILayerTestAccess::InitCount(), 0) << point;
        EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 1) << point;
        ASSERT_EQ(QCoreApplication::instance(), &application) << point;
        EXPECT_EQ(GBQCSharedObject::GetRefCount(&application), 1u) << point;
    }
    EXPECT_GT(failures, 0);

    // The start that ran whole was stopped again; one more works too.
    ASSERT_TRUE(GQUILayer::Initialize());
    EXPECT_EQ(GBQCSharedObject::GetRefCount(&application), 2u);
    EXPECT_NE(dynamic_cast<const GQUIUserMessage*>(&GUserMessage::GetInstance()), nullptr);
    GQUILayer::Finalize();
    EXPECT_EQ(GBQCSharedObject::GetRefCount(&application), 1u);
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 1);
    GQUILayer::SetApplicationStyleEnabled(true);
}

}  // namespace
