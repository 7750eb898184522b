// Named mutexes between processes: the Windows mutex, the framework's mutex
// with its holds, and the locker; across real processes, with holders that
// are killed.
#include "GIPMutexBase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>

#include "../../FrameworkCore/Tests/StringTestSupport.h"
#include "ChildProcess.h"
#include "GIPMutexLocker.h"
#include "PWin32IPMutexImp.h"
#include "SharedMemoryTestSupport.h"
#include "TestChild.h"

namespace {

using namespace SharedMemoryTests;
using IPMutex = GIPMutexBase<PWin32IPMutexImp>;

// Exception texts need the encodings as the core layer starts them.
using IPMutexes = StringsTest;

// A second process with its own mutex of the id: 't' tries it at once and
// answers '1' or '0' (giving back what it took), 'l' locks it without limit
// and answers 'l', then holds it until killed.
std::unique_ptr<ChildProcess> Prober(const char* id)
{
    return std::make_unique<ChildProcess>([id](ChildProcess& self) {
        IPMutex mutex{GBuffer(id)};
        // A zero byte ends the loop and with it the child.
        for (char command = self.Receive(); command != 0; command = self.Receive()) {
            if (command == 't') {
                const bool taken = mutex.TryToLock(0);
                if (taken)
                    mutex.Unlock();
                self.Send(taken ? '1' : '0');
            } else if (command == 'l') {
                mutex.Lock();
                self.Send('l');
            }
        }
    });
}

TEST_F(IPMutexes, TwoLocksNeedTwoUnlocksBeforeAnotherProcessGetsIt)
{
    auto other = Prober("Twice");
    IPMutex mutex{GBuffer("Twice")};
    mutex.Lock();
    // The same thread takes a second hold, so the mutex is now held twice.
    ASSERT_TRUE(mutex.TryToLock(0));  // the owner's thread takes it again at once
    EXPECT_EQ(other->Ask('t'), '0');
    mutex.Unlock();
    EXPECT_TRUE(mutex.IsLocked());
    // One unlock leaves one hold, so the other process still cannot take it.
    EXPECT_EQ(other->Ask('t'), '0');
    mutex.Unlock();
    EXPECT_FALSE(mutex.IsLocked());
    EXPECT_EQ(other->Ask('t'), '1');
}

TEST_F(IPMutexes, AKilledHolderLeavesTheMutexToTheNext)
{
    // Both ways of taking the mutex are tried once the holder has been killed.
    for (const bool waitWithoutLimit : {true, false}) {
        SCOPED_TRACE(waitWithoutLimit ? "Lock" : "TryToLock(0)");
        auto holder = Prober("Killed");
        ASSERT_EQ(holder->Ask('l'), 'l');
        IPMutex mutex{GBuffer("Killed")};
        // While the holder lives, an immediate try fails.
        EXPECT_FALSE(mutex.TryToLock(0));
        holder->Kill();
        // After the kill, both the unlimited wait and the immediate try get the mutex.
        if (waitWithoutLimit)
            mutex.Lock();
        else
            EXPECT_TRUE(mutex.TryToLock(0));
        EXPECT_TRUE(mutex.IsLocked());
        mutex.Unlock();
    }
}

TEST_F(IPMutexes, UnlockWithoutHoldingRaisesTheSystemText)
{
    IPMutex mutex{GBuffer("NotHeld")};
    // Unlocking without a hold raises 2450 followed by the system's text for ERROR_NOT_OWNER.
    EXPECT_EQ(Raised([&] { mutex.Unlock(); }), "2450 " + SystemText(ERROR_NOT_OWNER));
    auto holder = Prober("NotHeld");
    ASSERT_EQ(holder->Ask('l'), 'l');
    // The raw mutex takes the full name, the one behind the framework mutex of id NotHeld. That
    // mutex is now held by the other process, and unlocking it here raises the same text.
    PWin32IPMutexImp same{GBuffer("QvlMtxNotHeld")};
    EXPECT_EQ(Raised([&] { same.Unlock(); }), "2450 " + SystemText(ERROR_NOT_OWNER));
}

TEST_F(IPMutexes, ANameTooLongRaisesTheSystemText)
{
    // One character over the limit raises with the text for ERROR_FILENAME_EXCED_RANGE, while
    // exactly the limit raises nothing.
    const std::string id(PWin32IPMutexImp::GetMaxIDSize() + 1, 'x');
    EXPECT_EQ(Raised([&] { PWin32IPMutexImp mutex{GBuffer(id.c_str())}; }),
              "2450 " + SystemText(ERROR_FILENAME_EXCED_RANGE));
    const std::string longest(PWin32IPMutexImp::GetMaxIDSize(), 'x');
    EXPECT_EQ(Raised([&] { PWin32IPMutexImp mutex{GBuffer(longest.c_str())}; }), "none");
}

TEST_F(IPMutexes, DestructionGivesBackEveryHold)
{
    auto other = Prober("Given");
    {
        IPMutex mutex{GBuffer("Given")};
        // This side takes two holds, and the destructor gives both back.
        mutex.Lock();
        mutex.Lock();
        EXPECT_EQ(other->Ask('t'), '0');
    }
    EXPECT_EQ(other->Ask('t'), '1');
}

TEST_F(IPMutexes, DestructionOnAThreadThatHoldsNothingReportsInsteadOfRaising)
{
    KeptReports reports;
    auto* mutex = new IPMutex{GBuffer("Elsewhere")};
    // The hold is taken on a thread that then ends, so the deleting thread holds nothing.
    std::thread owner([&] { mutex->Lock(); });
    owner.join();  // the owner ended: the hold is abandoned, not this thread's
    delete mutex;
    // The failed release is reported once, with the system text, and delete does not throw.
    ASSERT_EQ(reports.Texts().size(), 1u);
    EXPECT_EQ(reports.Texts()[0], SystemText(ERROR_NOT_OWNER));
}

TEST_F(IPMutexes, TheLockerHoldsAGivenMutexOrItsOwn)
{
    auto other = Prober("Locked");
    IPMutex mutex{GBuffer("Locked")};
    {
        // The locker holds the given mutex until its scope ends.
        GIPMutexLocker locker(mutex);
        EXPECT_TRUE(mutex.IsLocked());
        EXPECT_EQ(other->Ask('t'), '0');
    }
    EXPECT_FALSE(mutex.IsLocked());
    EXPECT_EQ(other->Ask('t'), '1');
    {
        // Given an id, the locker makes its own mutex, so the object above stays unlocked while
        // the other process is still kept out.
        GIPMutexLocker own{GBuffer("Locked")};
        EXPECT_EQ(other->Ask('t'), '0');
        EXPECT_FALSE(mutex.IsLocked());
    }
    EXPECT_EQ(other->Ask('t'), '1');
}

TEST_F(IPMutexes, TheLockerOfAnIDMakesNoMutexWhenItCannotLock)
{
    const std::string id(300, 'x');
    // 300 characters exceed the 253 allowed, so construction raises 2450 and no mutex is made.
    EXPECT_EQ(RaisedID([&] { GIPMutexLocker locker{GBuffer(id.c_str())}; }), 2450);
}

struct NameCase {
    const char* version;
    const char* product;
    const char* name;   // the full name the stand-in sees
    const char* other;  // the name it must not be
};

TEST_F(IPMutexes, MutexNamesFollowTheSystem)
{
    const NameCase cases[] = {
        {"5.0.2195", "workstation", "QvlMtxNamed", "Global\\QvlMtxNamed"},
        {"5.1.2600", "workstation", "QvlMtxNamed", "Global\\QvlMtxNamed"},
        {"5.2.3790", "server", "QvlMtxNamed", "Global\\QvlMtxNamed"},
        {"6.0.6002", "workstation", "Global\\QvlMtxNamed", "QvlMtxNamed"},
        {"6.1.7601", "workstation", "Global\\QvlMtxNamed", "QvlMtxNamed"},
    };
    for (const NameCase& c : cases) {
        const std::string seen = RunInChild([&] {
            setenv("STANDIN_WINVER", c.version, 1);
            setenv("STANDIN_PRODUCT", c.product, 1);
            IPMutex mutex{GBuffer("Named")};
            const HANDLE expected = OpenMutexA(SYNCHRONIZE, FALSE, c.name);
            const HANDLE unexpected = OpenMutexA(SYNCHRONIZE, FALSE, c.other);
            // Only "found" passes: the expected name opened and the other did not.
            return std::string(expected ? "found" : "missing") + (unexpected ? " other found" : "");
        });
        EXPECT_EQ(seen, "found") << c.version << " " << c.product;
    }
    EXPECT_EQ(PWin32IPMutexImp::GetMaxIDSize(), 253);
}

}  // namespace
