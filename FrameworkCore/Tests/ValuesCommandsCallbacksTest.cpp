/*
 * Tests four framework pieces. The first is GValue, which shares one reference-counted
 * implementation among its copies. The second is GInvoker, which runs whatever command it
 * currently points to. The third is GCallbackManager, a static table from integer ids to pointers.
 * The fourth is GCallbackAssert, a process-wide instance whose default can only be taken while
 * none was ever set. Small subclasses count into a caller's int when they are destroyed or run, so
 * each test can see exactly when something is released or executed.
 */
#include <gtest/gtest.h>

#include "GCallbackAssert.h"
#include "GCallbackManager.h"
#include "GCommand.h"
#include "GInvoker.h"
#include "GValue.h"
#include "GValueImp.h"

namespace {

// An implementation that reports its own destruction.
class CountedImp : public GValueImp {
public:
    // The counter is held by reference, so it must outlive the object. Each destruction adds one,
    // and that is how the tests see the final release.
    CountedImp(int32_t type, int& destroyed) : mType(type), mDestroyed(destroyed) {}
    ~CountedImp() override { ++mDestroyed; }
    int32_t GetType() const override { return mType; }

private:
    int32_t mType;
    int& mDestroyed;
};

TEST(GValue, CopiesShareTheImplementationUntilTheLast)
{
    int destroyed = 0;
    // The raw pointer is kept only to read the reference count. It stays valid while some GValue
    // still refers to it.
    CountedImp* imp = new CountedImp(7, destroyed);
    {
        GValue value(imp);
        // Constructing from a new implementation takes its first reference, so the count starts at
        // 1, not 2.
        EXPECT_EQ(imp->GetRefCount(), 1);
        {
            const GValue copy(value);
            EXPECT_EQ(copy.GetType(), 7);
            EXPECT_EQ(imp->GetRefCount(), 2);
        }
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(imp->GetRefCount(), 1);
    }
    // The count reached zero here and the implementation was deleted exactly once, so imp must not
    // be read any more.
    EXPECT_EQ(destroyed, 1);
}

TEST(GValue, AssignmentReleasesTheOldImplementation)
{
    int destroyedA = 0, destroyedB = 0;
    GValue a(new CountedImp(1, destroyedA));
    {
        GValue b(new CountedImp(2, destroyedB));
        // b held the only reference to its implementation, so assigning a destroys it at once. a's
        // implementation then has two references until b leaves its scope.
        b = a;
        EXPECT_EQ(destroyedB, 1);
        EXPECT_EQ(b.GetType(), 1);
    }
    EXPECT_EQ(destroyedA, 0);
    EXPECT_EQ(a.GetType(), 1);
}

TEST(GValue, SelfAssignmentKeepsTheImplementation)
{
    int destroyed = 0;
    CountedImp* imp = new CountedImp(3, destroyed);
    GValue value(imp);
    const GValue& same = value;
    // Self-assignment must leave the count at 1. Releasing the old implementation before taking
    // the new one would delete it here.
    value = same;
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(imp->GetRefCount(), 1);
    EXPECT_EQ(value.GetType(), 3);
}

class CountingCommand : public GCommand {
public:
    explicit CountingCommand(int& runs) : mRuns(runs) {}
    void Execute() override { ++mRuns; }

private:
    int& mRuns;
};

class TestInvoker : public GInvoker {
public:
    TestInvoker() = default;
    explicit TestInvoker(GCommand* command) : GInvoker(command) {}
    void Run() { Invoke(); }
};

TEST(GInvoker, RunsTheCommandItPointsTo)
{
    int firstRuns = 0, secondRuns = 0;
    CountingCommand first(firstRuns), second(secondRuns);
    // An invoker with no command must treat Run as doing nothing.
    TestInvoker none;
    none.Run();  // no command: nothing
    TestInvoker invoker(&first);
    invoker.Run();
    // The commands live on the stack, so the invoker only points at them. SetCommand retargets it
    // without running anything.
    invoker.SetCommand(&second);
    invoker.Run();
    invoker.Run();
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(secondRuns, 2);
    invoker.SetCommand(nullptr);
    invoker.Run();
    EXPECT_EQ(secondRuns, 2);
}

TEST(GCallbackManager, StoresOnePointerPerIdUntilCleared)
{
    int a = 0, b = 0;
    // The table is static and shared by the whole process. An unknown id gives nullptr, a second
    // Put to an id overwrites it, negative ids work, and Clear empties everything (twice in a row
    // is harmless).
    EXPECT_EQ(GCallbackManager::Get(5), nullptr);
    GCallbackManager::Put(5, &a);
    GCallbackManager::Put(-1, &b);
    EXPECT_EQ(GCallbackManager::Get(5), &a);
    EXPECT_EQ(GCallbackManager::Get(-1), &b);
    EXPECT_EQ(GCallbackManager::Get(6), nullptr);
    GCallbackManager::Put(5, &b);
    EXPECT_EQ(GCallbackManager::Get(5), &b);
    for (int32_t id = 100; id < 200; ++id)
        GCallbackManager::Put(id, &a);
    EXPECT_EQ(GCallbackManager::Get(150), &a);
    EXPECT_EQ(GCallbackManager::Get(5), &b);
    GCallbackManager::Clear();
    EXPECT_EQ(GCallbackManager::Get(5), nullptr);
    EXPECT_EQ(GCallbackManager::Get(150), nullptr);
    GCallbackManager::Put(5, &a);
    EXPECT_EQ(GCallbackManager::Get(5), &a);
    EXPECT_EQ(GCallbackManager::Get(-1), nullptr);
    GCallbackManager::Clear();
    GCallbackManager::Clear();
}

class RecordingAssert : public GCallbackAssert {
public:
    explicit RecordingAssert(int& deleted) : mDeleted(deleted) {}
    ~RecordingAssert() override { ++mDeleted; }
    void Assert(const char*, const char*, int32_t) override {}

private:
    int& mDeleted;
};

// Every test runs in a process of its own, so no instance was set before.
TEST(GCallbackAssert, DefaultNeverReplacesAChosenInstance)
{
    int chosenDeleted = 0, defaultDeleted = 0, replacedDeleted = 0;
    EXPECT_EQ(GCallbackAssert::GetInstance(), nullptr);
    auto* chosen = new RecordingAssert(chosenDeleted);
    GCallbackAssert::SetInstance(chosen);
    // With an instance already chosen, the offered default is deleted at once, so the call takes
    // ownership whether or not it keeps the object.
    GCallbackAssert::SetDefaultInstance(new RecordingAssert(defaultDeleted));
    EXPECT_EQ(defaultDeleted, 1);
    EXPECT_EQ(GCallbackAssert::GetInstance(), chosen);
    GCallbackAssert::SetInstance(chosen);  // the same one again: kept, not deleted
    EXPECT_EQ(chosenDeleted, 0);
    auto* replacement = new RecordingAssert(replacedDeleted);
    // Setting a different pointer deletes the previous instance, while setting the same pointer
    // again keeps it. Setting nullptr deletes the current instance.
    GCallbackAssert::SetInstance(replacement);
    EXPECT_EQ(chosenDeleted, 1);
    EXPECT_EQ(GCallbackAssert::GetInstance(), replacement);
    GCallbackAssert::SetInstance(nullptr);
    EXPECT_EQ(replacedDeleted, 1);
    // An instance was set once: a default is still refused.
    int lateDeleted = 0;
    GCallbackAssert::SetDefaultInstance(new RecordingAssert(lateDeleted));
    EXPECT_EQ(lateDeleted, 1);
    EXPECT_EQ(GCallbackAssert::GetInstance(), nullptr);
}

TEST(GCallbackAssert, DefaultIsTakenWhileNoneWasChosen)
{
    int firstDeleted = 0, secondDeleted = 0;
    auto* first = new RecordingAssert(firstDeleted);
    // Accepted only because no instance has been set yet in this process.
    GCallbackAssert::SetDefaultInstance(first);
    EXPECT_EQ(GCallbackAssert::GetInstance(), first);
    // Taking the default counts as setting an instance.
    GCallbackAssert::SetDefaultInstance(new RecordingAssert(secondDeleted));
    EXPECT_EQ(secondDeleted, 1);
    EXPECT_EQ(GCallbackAssert::GetInstance(), first);
    GCallbackAssert::SetInstance(nullptr);
    EXPECT_EQ(firstDeleted, 1);
}

}  // namespace
