#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "GThreadLocalTable.h"

namespace {

TEST(ThreadLocalTable, EachThreadHasItsOwnTable)
{
    GThreadLocalTable<int32_t> tables;
    EXPECT_EQ(tables.FindTable(), nullptr) << "finding makes nothing";
    GTable<int32_t>& mine = tables.GetTable();
    EXPECT_EQ(&tables.GetTable(), &mine);
    EXPECT_EQ(tables.FindTable(), &mine);
    mine.Append(1);

    const int cThreads = 8;
    std::vector<GTable<int32_t>*> seen(cThreads, nullptr);
    std::vector<int32_t> sums(cThreads, 0);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < cThreads; ++t) {
        threads.emplace_back([&, t] {
            if (tables.FindTable() != nullptr)
                return;
            GTable<int32_t>& own = tables.GetTable();
            seen[size_t(t)] = &own;
            ++ready;
            while (ready < cThreads)
                std::this_thread::yield();  // all threads hold their tables at once
            for (int32_t i = 0; i < 1000; ++i)
                own.Append(t);
            for (int32_t i = 0; i < own.GetCount(); ++i)
                sums[size_t(t)] += own[i];
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < cThreads; ++t) {
        ASSERT_NE(seen[size_t(t)], nullptr);
        EXPECT_NE(seen[size_t(t)], &mine);
        EXPECT_EQ(seen[size_t(t)]->GetCount(), 1000);
        EXPECT_EQ(sums[size_t(t)], 1000 * t);
        for (int u = 0; u < t; ++u)
            EXPECT_NE(seen[size_t(t)], seen[size_t(u)]);
    }
    EXPECT_EQ(mine.GetCount(), 1);
    EXPECT_EQ(tables.FindTable(), &mine);
}

TEST(ThreadLocalTable, ReleasedTablesAreReusedUpToFive)
{
    GThreadLocalTable<int32_t> tables;
    std::vector<GTable<int32_t>*> released;
    // Seven threads in turn take a table and release it.
    for (int t = 0; t < 7; ++t) {
        std::thread([&] {
            GTable<int32_t>& own = tables.GetTable();
            released.push_back(&own);
            tables.ReleaseTable();
            EXPECT_EQ(tables.FindTable(), nullptr);
        }).join();
    }
    // One spare at a time: each thread got the table the one before gave back.
    for (size_t i = 1; i < released.size(); ++i)
        EXPECT_EQ(released[i], released[0]);

    // Six tables released at once: five stay as spares.
    std::vector<GTable<int32_t>*> held(6, nullptr);
    std::atomic<int> taken{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            held[size_t(t)] = &tables.GetTable();
            // Left in the table as a mark: a spare keeps it, a new table is empty.
            held[size_t(t)]->Append(t + 1);
            ++taken;
            while (!release)
                std::this_thread::yield();
            tables.ReleaseTable();
        });
    }
    while (taken < 6)
        std::this_thread::yield();
    release = true;
    for (std::thread& thread : threads)
        thread.join();
    // The six takers live at the same time: a thread that ended keeps its table
    // under its id, and the system may hand that id to the next thread.
    std::vector<GTable<int32_t>*> reused(6, nullptr);
    std::atomic<int> reusedCount{0};
    std::atomic<bool> done{false};
    threads.clear();
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            reused[size_t(t)] = &tables.GetTable();
            ++reusedCount;
            while (!done)
                std::this_thread::yield();
        });
    }
    while (reusedCount < 6)
        std::this_thread::yield();
    done = true;
    for (std::thread& thread : threads)
        thread.join();
    // Counted by the marks, not by address: the sixth released table was
    // deleted, and a new table may be given its address.
    int fromSpares = 0;
    for (GTable<int32_t>* table : reused)
        fromSpares += table->GetCount() == 1;
    EXPECT_EQ(fromSpares, 5);
}

TEST(ThreadLocalTable, ReleasingWithoutATableDoesNothing)
{
    GThreadLocalTable<int32_t> tables;
    tables.ReleaseTable();
    EXPECT_EQ(tables.FindTable(), nullptr);
}

}  // namespace
