// The core layer's start-up under failing allocations: this program's heap
// counts requests and throws std::bad_alloc at one chosen request.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "FailingHeap.h"
#include "GASCIIEncoding.h"
#include "GBasicFrameworkCoreLayer.h"
#include "GDict.h"
#include "GFileType.h"
#include "GIdleTimeManager.h"
#include "GInStreamTokenizer.h"
#include "GPlatformEncodingFactory.h"
#include "GPreferences.h"
#include "GProcessInfo.h"
#include "GProgressCenter.h"
#include "GShMemID.h"
#include "GSignalBase.h"
#include "GString.h"
#include "GStringPool.h"
#include "GStringPoolSupport.h"
#include "GSystemInfo.h"
#include "GTrace.h"
#include "GUnicodeEncoding.h"
#include "GWinAnsiEncoding.h"
#include "PSystem.h"
#include "PWin32PlatformLayer.h"

using FailingHeap::gFailAt;
using FailingHeap::gRequests;

// Replays the start-up's steps one by one, counting the requests before each,
// so that the sweep knows where every step begins; then stops the core.
class GBasicFrameworkCoreLayerTestAccess {
public:
    static std::vector<long> StepStarts()
    {
        void (*const steps[])() = {
            [] { PSystem::Initialize(); },
            [] { PWin32PlatformLayer::Initialize(); },
            &GUnicodeEncoding::Initialize,
            &GInStreamTokenizer::Initialize,
            &GSignalBase::Initialize,
            &GStringPoolSupport::Initialize,
            &GBasicFrameworkCoreLayer::InitializeSingletons,
            &GBasicFrameworkCoreLayer::InitializeStrings,
            &GPreferences::Initialize,
            &GFileType::Initialize,
            &GIdleTimeManager::Initialize,
            &GShMemID::Initialize,
        };
        std::vector<long> starts;
        for (void (*step)() : steps) {
            starts.push_back(gRequests);
            step();
        }
        starts.push_back(gRequests);  // the messaging and the user-message handler
        GBasicFrameworkCoreLayer::StopCore();
        return starts;
    }
};

namespace {

// Built at load from this program's own object file, which the link puts
// ahead of the library's: the constants valid in their all-zero state are
// usable before the library's initialisers ran.
struct UsedAtLoad {
    UsedAtLoad()
        : emptyBufferLength(GBuffer::cEmptyBuffer.GetLength()),
          emptyStringEmpty(GString::cEmptyString.GetEncodedBuffer().GetLength() == 0 &&
                           GString::cEmptyString.GetEncoding().Get() == nullptr),
          noEncodingYet(GASCIIEncoding::GetInstance() == nullptr && GWinAnsiEncoding::GetInstance() == nullptr)
    {
    }
    int32_t emptyBufferLength;
    bool emptyStringEmpty;
    bool noEncodingYet;
};
const UsedAtLoad cUsedAtLoad;

TEST(NamespaceScopeObjects, TheAllZeroConstantsAreUsableAtLoad)
{
    EXPECT_EQ(cUsedAtLoad.emptyBufferLength, 0);
    EXPECT_TRUE(cUsedAtLoad.emptyStringEmpty);
    EXPECT_TRUE(cUsedAtLoad.noEncodingYet);
}

bool NothingInstalled()
{
    GString text;
    return !GASCIIEncoding::GetInstance() && !GUnicodeEncoding::GetInstance() &&
           !GWinAnsiEncoding::GetInstance() && !GPlatformEncodingFactory::GetInstance() &&
           !GProcessInfo::GetInstance() && !GSystemInfo::GetInstance() && !GTrace::GetInstance() &&
           !GProgressCenter::GetInstance() && !GIdleTimeManager::GetInstance() &&
           !GFileType::GetFromUserID(1) && GShMemID::GetSpecialID(1).IsEmpty() &&
           PWin32PlatformLayer::GetInitializeCount() == 0;
}

// Requests of one whole start, measured on a start that succeeds.
long RequestsOfAStart()
{
    const long before = gRequests;
    EXPECT_TRUE(GBasicFrameworkCoreLayer::Initialize());
    const long requests = gRequests - before;
    GBasicFrameworkCoreLayer::Finalize();
    return requests;
}

TEST(CoreLayerStartUnderFailingAllocations, EachFailedStartLeavesNothingAndTheNextSucceeds)
{
    // The first starts build what lives for the process (the allocator's
    // pools, first-use constants); later starts repeat their requests.
    long total = RequestsOfAStart();
    for (int i = 0; i < 5; ++i) {
        const long again = RequestsOfAStart();
        if (again == total)
            break;
        total = again;
    }
    ASSERT_EQ(RequestsOfAStart(), total) << "starts must repeat their requests";
    ASSERT_GT(total, 0);

    // Every request where a start makes few (the pooling allocator); else
    // every step's first request, the ones around it, and a fixed-seed sample
    // inside the steps.
    std::vector<long> points;
    if (total <= 3000) {
        for (long point = 0; point < total; ++point)
            points.push_back(point);
    } else {
        const long base = gRequests;
        for (long start : GBasicFrameworkCoreLayerTestAccess::StepStarts())
            for (long offset : {-1L, 0L, 1L}) {
                const long point = start - base + offset;
                if (point >= 0 && point < total)
                    points.push_back(point);
            }
        std::mt19937 random(20261214);
        for (int i = 0; i < 400; ++i)
            points.push_back(long(random() % unsigned(total)));
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());

    int failures = 0;
    for (long point : points) {
        gFailAt = gRequests + point;
        bool started = false;
        try {
            started = GBasicFrameworkCoreLayer::Initialize();
        } catch (const std::bad_alloc&) {
        }
        gFailAt = -1;
        if (started) {
            // The failed request was swallowed on the way (a cache made on
            // demand); the start is whole.
            GBasicFrameworkCoreLayer::Finalize();
            continue;
        }
        ++failures;
        EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 0) << "failure at request " << point;
        EXPECT_TRUE(NothingInstalled()) << "failure at request " << point;
        ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize()) << "after a failure at request " << point;
        GString english;
        EXPECT_TRUE(GStringPool::GetString(GString("enUS"), 921032, english)) << point;
        GBasicFrameworkCoreLayer::Finalize();
    }
    EXPECT_GT(failures, int(points.size()) / 2) << "most failures must reach the caller";
}

}  // namespace

// A new key whose insertion needs a larger table, when the larger table cannot
// be had: the caller gets the failure, and the dictionary keeps exactly what
// it held, so that the caller still owns what it tried to store.
TEST(GDictUnderFailingAllocations, AFailedGrowthStoresNothing)
{
    // Grown past 1 KiB of 16-byte slots, the table comes from the heap itself,
    // not the allocator's pools; then filled to one short of the count at
    // which an insertion grows it.
    GDict<int32_t, int32_t> dict;
    int32_t key = 0;
    while (dict.GetCapacity() * 16 <= 1024 || dict.GetCount() + 1 < dict.GetCapacity() * 3 / 4) {
        dict.Set(key, key * 10);
        ++key;
    }
    const int32_t capacity = dict.GetCapacity();
    const int32_t count = dict.GetCount();

    gFailAt = gRequests.load();
    EXPECT_THROW(dict.Set(key, key * 10), std::bad_alloc);
    gFailAt = -1;
    EXPECT_TRUE(FailingHeap::gFailed.exchange(false));
    EXPECT_EQ(dict.GetCount(), count);
    EXPECT_EQ(dict.GetCapacity(), capacity);
    EXPECT_EQ(dict.Lookup(key), nullptr);
    for (int32_t k = 0; k < key; ++k) {
        const int32_t* value = dict.Lookup(k);
        ASSERT_NE(value, nullptr) << k;
        EXPECT_EQ(*value, k * 10);
    }

    // With memory again the same insertion grows the table and keeps the key.
    dict.Set(key, key * 10);
    EXPECT_GT(dict.GetCapacity(), capacity);
    EXPECT_EQ(dict.GetCount(), count + 1);
    ASSERT_NE(dict.Lookup(key), nullptr);
    EXPECT_EQ(*dict.Lookup(key), key * 10);
}

// Keys whose hash is computed through a converted copy of their text: a
// growth must have every key's new home before it gives up the old table, so
// that a conversion that runs out of memory leaves the dictionary whole.
TEST(GDictUnderFailingAllocations, AGrowthWhoseRehashRunsOutOfMemoryLeavesTheDictionaryAsItWas)
{
    ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize());
    {
        // 3,000 WinAnsi bytes from 0xE9 on: each hash converts through a
        // 6,002-byte UTF-16 buffer, which comes from the heap.
        auto longKey = [](int32_t n) {
            std::vector<unsigned char> bytes(3000, 'a');
            bytes[0] = 0xE9;
            for (int32_t i = 1; n > 0; ++i, n /= 10)
                bytes[size_t(i)] = static_cast<unsigned char>('0' + n % 10);
            // Kept in WinAnsi (composed in place, not converted).
            return GString(bytes.data(), int32_t(bytes.size()), GWinAnsiEncoding::GetInstance(), true);
        };
        GDict<GString, int32_t> dict;
        int32_t n = 0;
        while (dict.GetCount() + 1 < dict.GetCapacity() * 3 / 4) {
            dict.Set(longKey(n), n);
            ++n;
        }
        // Printable ASCII in the keys' encoding: its own hash and its
        // comparisons with the keys take no memory; only the growth does.
        const GString fresh("new", GWinAnsiEncoding::GetInstance(), true);
        const int32_t capacity = dict.GetCapacity();
        const int32_t count = dict.GetCount();
        ASSERT_EQ(count, n);

        FailingHeap::gFailToSize = 6010;
        FailingHeap::gFailFromSize = 6000;
        EXPECT_THROW(dict.Set(fresh, -1), std::bad_alloc);
        FailingHeap::gFailFromSize = 0;
        EXPECT_TRUE(FailingHeap::gFailed.exchange(false));

        EXPECT_EQ(dict.GetCapacity(), capacity);
        EXPECT_EQ(dict.GetCount(), count);
        EXPECT_EQ(dict.Lookup(fresh), nullptr);
        for (int32_t k = 0; k < n; ++k) {
            const int32_t* value = dict.Lookup(longKey(k));
            ASSERT_NE(value, nullptr) << k;
            EXPECT_EQ(*value, k);
        }

        // With memory again the same insertion grows the table.
        dict.Set(fresh, -1);
        EXPECT_GT(dict.GetCapacity(), capacity);
        EXPECT_EQ(dict.GetCount(), count + 1);
        ASSERT_NE(dict.Lookup(fresh), nullptr);
        EXPECT_EQ(*dict.Lookup(fresh), -1);
        for (int32_t k = 0; k < n; ++k)
            ASSERT_NE(dict.Lookup(longKey(k)), nullptr) << k;
    }
    GBasicFrameworkCoreLayer::Finalize();
}

// An assignment whose copy cannot be made leaves the target as it was.
TEST(GDictUnderFailingAllocations, AFailedAssignmentKeepsTheTarget)
{
    GDict<int32_t, int32_t> source;
    for (int32_t k = 0; source.GetCapacity() * 16 <= 1024; ++k)
        source.Set(k, -k);
    GDict<int32_t, int32_t> target;
    target.Set(7, 70);
    target.Set(8, 80);

    gFailAt = gRequests.load();
    EXPECT_THROW(target = source, std::bad_alloc);
    gFailAt = -1;
    EXPECT_TRUE(FailingHeap::gFailed.exchange(false));
    EXPECT_EQ(target.GetCount(), 2);
    ASSERT_NE(target.Lookup(7), nullptr);
    EXPECT_EQ(*target.Lookup(7), 70);
    ASSERT_NE(target.Lookup(8), nullptr);
    EXPECT_EQ(*target.Lookup(8), 80);

    target = source;
    EXPECT_EQ(target.GetCount(), source.GetCount());
    EXPECT_EQ(*target.Lookup(9), -9);
}
