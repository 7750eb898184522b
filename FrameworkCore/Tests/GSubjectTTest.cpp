// Typed subjects: attach order, values and aspects, suspension, changes during
// a notification, destruction orders and copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GSubjectT.h"

namespace {

using ValueLog = std::vector<std::string>;

// Brings Notify, Suspend and Resume into this class's public section so the tests can call them on
// an int subject directly.
class IntSubject : public GSubjectT<int> {
public:
    using GSubjectT<int>::Notify;
    using GSubjectT<int>::Resume;
    using GSubjectT<int>::Suspend;
};

// Records each plain Update as "name=value" in a log shared by all observers of a test, so one
// vector shows the order of calls across observers.
class IntObserver : public GObserverT<int> {
public:
    IntObserver(std::string name, ValueLog& log) : mName(std::move(name)), mLog(&log) {}
    // Logs before running the hook, so an entry appears even when the hook detaches or deletes
    // this observer or destroys the subject.
    void Update(GSubjectT<int>* subject, const int& value) override
    {
        mLog->push_back(mName + "=" + std::to_string(value));
        last = subject;
        if (hook)
            hook(*this, subject);
    }
    // Optional action run at the end of Update; the tests use it to change the subject or the
    // observer in the middle of a notification.
    std::function<void(IntObserver&, GSubjectT<int>*)> hook;
    GSubjectT<int>* last = nullptr;

private:
    std::string mName;
    // Points at the caller's log, which must outlive the observer.
    ValueLog* mLog;
};

// Overrides the aspect form too.
class AspectObserver : public IntObserver {
public:
    using IntObserver::IntObserver;
    using IntObserver::Update;
    void Update(GSubjectT<int>*, int32_t aspect, const int& value) override
    {
        // Packs aspect and value into one number: aspect 7 and value 3 give 7003. Nothing goes to
        // the shared log, so the test can see that the plain Update was not called for this
        // observer.
        aspects.push_back(aspect * 1000 + value);
    }
    std::vector<int> aspects;
};

TEST(SubjectT, ObserversAreCalledInAttachOrderWithTheValue)
{
    ValueLog log;
    IntSubject subject;
    IntObserver a("a", log), b("b", log), c("c", log);
    subject.Attach(&b);
    subject.Attach(&a);
    subject.Attach(&b);  // already attached: nothing
    subject.Attach(&c);
    // A null observer is not counted, so three remain below.
    subject.Attach(nullptr);
    EXPECT_EQ(subject.GetNumObservers(), 3);
    subject.Notify(4);
    EXPECT_EQ(log, (ValueLog{"b=4", "a=4", "c=4"}));
    EXPECT_EQ(a.last, &subject);
}

TEST(SubjectT, TheAspectFormReachesThePlainUpdateUnlessOverridden)
{
    ValueLog log;
    IntSubject subject;
    IntObserver plain("p", log);
    AspectObserver aspect("x", log);
    subject.Attach(&plain);
    subject.Attach(&aspect);
    // Aspect 7 with value 3: the plain observer logs p=3 through its plain Update, while
    // AspectObserver records 7003.
    subject.Notify(7, 3);
    EXPECT_EQ(log, (ValueLog{"p=3"}));
    EXPECT_EQ(aspect.aspects, (std::vector<int>{7003}));
}

TEST(SubjectT, NotificationsBetweenSuspendAndTheMatchingResumeReachNobody)
{
    ValueLog log;
    IntSubject subject;
    IntObserver a("a", log);
    subject.Attach(&a);
    subject.Suspend();
    subject.Notify(1);
    // Suspensions nest: two Suspend calls need two Resume calls, and the aspect form is blocked as
    // well.
    subject.Suspend();
    subject.Notify(2);
    subject.Resume();
    subject.Notify(3, 3);
    EXPECT_TRUE(log.empty()) << "still suspended once";
    subject.Resume();
    subject.Notify(4);
    EXPECT_EQ(log, (ValueLog{"a=4"})) << "suspended notifications are dropped, not kept";
}

TEST(SubjectT, DetachingDuringTheWalkNeitherSkipsNorCallsTheDetached)
{
    ValueLog log;
    IntSubject subject;
    IntObserver a("a", log), b("b", log), c("c", log), d("d", log);
    for (IntObserver* o : {&a, &b, &c, &d})
        subject.Attach(o);
    // a removes itself from the subject that notifies it, and b removes c before c's turn; d must
    // still be called after both removals.
    a.hook = [&](IntObserver& self, GSubjectT<int>* from) { from->Detach(&self); };
    b.hook = [&](IntObserver&, GSubjectT<int>*) { subject.Detach(&c); };
    subject.Notify(1);
    EXPECT_EQ(log, (ValueLog{"a=1", "b=1", "d=1"}));
    EXPECT_EQ(subject.GetNumObservers(), 2);
}

TEST(SubjectT, AnObserverMayDestroyItselfOrTheSubjectDuringTheWalk)
{
    ValueLog log;
    auto subject = std::make_unique<IntSubject>();
    auto* doomed = new IntObserver("x", log);
    IntObserver a("a", log), b("b", log);
    subject->Attach(doomed);
    subject->Attach(&a);
    subject->Attach(&b);
    // The observer deletes itself inside its own Update; the walk must continue on to a and b.
    doomed->hook = [](IntObserver& self, GSubjectT<int>*) { delete &self; };
    subject->Notify(1);
    EXPECT_EQ(log, (ValueLog{"x=1", "a=1", "b=1"}));
    // a destroys the subject mid-walk, so b is not called for 2 and a=2 is the fourth and last
    // entry.
    a.hook = [&](IntObserver&, GSubjectT<int>*) { subject.reset(); };
    subject->Notify(2);
    EXPECT_EQ(log.back(), "a=2");
    EXPECT_EQ(log.size(), 4u);
}

TEST(SubjectT, DestructionInEveryOrderCopiesIncludedLeavesNoDanglingLink)
{
    // 0 subject, 1 observer, 2 a second observer, 3 a copied subject, 4 a
    // copied observer.
    std::array<int, 5> order = {0, 1, 2, 3, 4};
    // Runs all 120 permutations of the five destruction orders.
    do {
        ValueLog log;
        std::unique_ptr<IntSubject> s[2];
        std::unique_ptr<IntObserver> o[3];
        s[0] = std::make_unique<IntSubject>();
        o[0] = std::make_unique<IntObserver>("o0", log);
        o[1] = std::make_unique<IntObserver>("o1", log);
        s[0]->Attach(o[0].get());
        s[0]->Attach(o[1].get());
        // The copied subject starts with o0 and o1; copying o0 then adds o2 to both subjects,
        // giving each three observers.
        s[1] = std::make_unique<IntSubject>(*s[0]);
        o[2] = std::make_unique<IntObserver>(*o[0]);
        EXPECT_EQ(s[0]->GetNumObservers(), 3);
        EXPECT_EQ(s[1]->GetNumObservers(), 3);
        for (int index : order) {
            // Indices 0 and 3 name the two subjects; 1, 2 and 4 name o[0], o[1] and o[2].
            if (index == 0 || index == 3)
                s[index == 0 ? 0 : 1].reset();
            else
                o[index == 4 ? 2 : index - 1].reset();
            for (auto& subject : s) {
                if (!subject)
                    continue;
                // Counts the live observers this subject reports as attached; a total that differs
                // from GetNumObservers means a destroyed observer is still listed.
                int live = 0;
                for (auto& observer : o)
                    live += observer && subject->IsAttached(observer.get()) ? 1 : 0;
                EXPECT_EQ(subject->GetNumObservers(), live);
                subject->Notify(0);
            }
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(SubjectT, CopiesAndAssignmentsLinkBothSides)
{
    ValueLog log;
    IntSubject original;
    IntObserver a("a", log), b("b", log);
    original.Attach(&a);
    original.Attach(&b);
    original.Suspend();
    // The copy takes the observers and the suspension count, so it stays silent until one Resume.
    IntSubject copy(original);
    copy.Notify(1);
    EXPECT_TRUE(log.empty()) << "the suspension count is copied";
    copy.Resume();
    copy.Notify(2);
    EXPECT_EQ(log, (ValueLog{"a=2", "b=2"}));

    IntSubject other;
    IntObserver c("c", log);
    other.Attach(&c);
    // Assignment drops a and b from copy and attaches c, so only c hears 3.
    copy = other;
    EXPECT_FALSE(copy.IsAttached(&a));
    EXPECT_TRUE(copy.IsAttached(&c));
    log.clear();
    copy.Notify(3);
    EXPECT_EQ(log, (ValueLog{"c=3"}));

    // a is attached to original only, since the assignment above removed it from copy.
    IntObserver d(a);  // joins a's subjects: original
    EXPECT_TRUE(original.IsAttached(&d));
    d = c;  // leaves original, joins other and copy
    EXPECT_FALSE(original.IsAttached(&d));
    EXPECT_TRUE(other.IsAttached(&d));
    EXPECT_TRUE(copy.IsAttached(&d));
}

}  // namespace
