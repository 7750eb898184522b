// Subjects and observers: order by key, re-attachment, changes during a
// notification, destruction in every order and copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "ObserverTestSupport.h"

namespace {

// Keys order the walk from highest to lowest, with equal keys in attach order: ten, first5,
// second5, zero. Notifying with an aspect logs "name:aspect" for each observer.
TEST(Subject, ObserversAreCalledByKeyHighestFirstEqualKeysInAttachOrder)
{
    UpdateLog log;
    OpenSubject subject;
    LoggingObserver first5("first5", log), ten("ten", log), second5("second5", log), zero("zero", log);
    subject.Attach(&first5, 5);
    subject.Attach(&ten, 10);
    subject.Attach(&second5, 5);
    subject.Attach(&zero, 0);
    EXPECT_EQ(subject.GetNumObservers(), 4);

    subject.Notify();
    EXPECT_EQ(log, (UpdateLog{"ten", "first5", "second5", "zero"}));
    log.clear();
    subject.Notify(11);
    EXPECT_EQ(log, (UpdateLog{"ten:11", "first5:11", "second5:11", "zero:11"}))
        << "the aspect form is overridden: the plain one is not called";
}

// PlainObserver overrides only the plain Update, so Notify(12) still reaches it and it logs
// "plain" without the aspect.
TEST(Subject, AnAspectReachesAnObserverWithOnlyThePlainUpdate)
{
    UpdateLog log;
    OpenSubject subject;
    PlainObserver plain(log);
    subject.Attach(&plain, 0);
    subject.Notify(12);
    EXPECT_EQ(log, (UpdateLog{"plain"}));
    GObserver bare;  // both Updates do nothing by default
    subject.Attach(&bare, 1);
    subject.Notify(12);
    EXPECT_EQ(log, (UpdateLog{"plain", "plain"}));
}

// Each row starts from the same four observers, re-attaches one with a new key, and checks both
// the walk order and that no second entry was made.
TEST(Subject, AttachingAgainKeepsOrMovesThePlace)
{
    const struct {
        const char* name;
        int32_t key;
        UpdateLog expected;
    } table[] = {
        // Starting order: b(10) a(5) c(5) d(0).
        {"c", 5, {"b", "a", "c", "d"}},   // same key: unchanged
        {"a", 5, {"b", "a", "c", "d"}},   // same key: stays before its equal
        {"a", 20, {"a", "b", "c", "d"}},  // higher: to the front
        {"b", -1, {"a", "c", "d", "b"}},  // lower than all: to the end
        {"a", 0, {"b", "c", "d", "a"}},   // an equal key elsewhere: after it
        {"d", 5, {"b", "a", "c", "d"}},   // after the equal keys
    };
    for (const auto& row : table) {
        UpdateLog log;
        OpenSubject subject;
        LoggingObserver a("a", log), b("b", log), c("c", log), d("d", log);
        subject.Attach(&a, 5);
        subject.Attach(&b, 10);
        subject.Attach(&c, 5);
        subject.Attach(&d, 0);
        LoggingObserver* named[] = {&a, &b, &c, &d};
        // Maps the row's letter to its observer: 'c' minus 'a' is 2, so &c.
        subject.Attach(named[row.name[0] - 'a'], row.key);
        EXPECT_EQ(subject.GetNumObservers(), 4) << row.name << row.key;
        subject.Notify();
        EXPECT_EQ(log, row.expected) << row.name << " " << row.key;
    }
}

TEST(Subject, DetachRemovesBothSidesAndIsHarmlessWhenNotAttached)
{
    UpdateLog log;
    OpenSubject subject, other;
    LoggingObserver a("a", log), b("b", log);
    subject.Attach(&a, 1);
    subject.Attach(&b, 2);
    other.Attach(&a, 0);
    // Detach clears the link on both sides but leaves a attached to other.
    subject.Detach(&a);
    EXPECT_FALSE(subject.IsAttached(&a));
    EXPECT_FALSE(a.IsObserving(&subject));
    EXPECT_TRUE(a.IsObserving(&other));
    EXPECT_TRUE(other.IsAttached(&a));
    subject.Detach(&a);  // again: nothing
    subject.Detach(nullptr);
    // Null is ignored by both Detach and Attach, so only b stays listed.
    subject.Attach(nullptr, 3);
    EXPECT_EQ(subject.GetNumObservers(), 1);
    subject.Notify();
    EXPECT_EQ(log, (UpdateLog{"b"}));
}

// b detaches itself while being notified; c, next in key order, must still be called.
TEST(Subject, AnObserverDetachingItselfDoesNotMakeTheNextOneMissTheNotification)
{
    UpdateLog log;
    OpenSubject subject;
    LoggingObserver a("a", log), b("b", log), c("c", log);
    subject.Attach(&a, 3);
    subject.Attach(&b, 2);
    subject.Attach(&c, 1);
    b.hook = [&](LoggingObserver& self, GSubject* from) { from->Detach(&self); };
    subject.Notify(4);
    EXPECT_EQ(log, (UpdateLog{"a:4", "b:4", "c:4"}));
    log.clear();
    // b no longer hears later notifications.
    subject.Notify();
    EXPECT_EQ(log, (UpdateLog{"a", "c"}));
}

TEST(Subject, AnObserverDetachedDuringTheWalkIsNotCalledAfterwards)
{
    UpdateLog log;
    OpenSubject subject;
    LoggingObserver a("a", log), b("b", log), c("c", log);
    subject.Attach(&a, 3);
    subject.Attach(&b, 2);
    subject.Attach(&c, 1);
    // a detaches b before b's turn in the same walk, so b is skipped.
    a.hook = [&](LoggingObserver&, GSubject*) { subject.Detach(&b); };
    subject.Notify();
    EXPECT_EQ(log, (UpdateLog{"a", "c"}));
}

TEST(Subject, AnObserverMayDestroyItselfOrTheSubjectDuringTheWalk)
{
    UpdateLog log;
    auto subject = std::make_unique<OpenSubject>();
    LoggingObserver a("a", log), c("c", log);
    auto* b = new LoggingObserver("b", log);
    subject->Attach(&a, 3);
    subject->Attach(b, 2);
    subject->Attach(&c, 1);
    // b deletes itself during its Update; its destruction removes it from the subject, yet c is
    // still called and two observers remain.
    b->hook = [](LoggingObserver& self, GSubject*) { delete &self; };
    subject->Notify();
    EXPECT_EQ(log, (UpdateLog{"a", "b", "c"}));
    EXPECT_EQ(subject->GetNumObservers(), 2);

    log.clear();
    // Kept so that the observers can be asked afterwards whether they still list the destroyed
    // subject.
    GSubject* address = subject.get();
    // a destroys the subject during the walk; c, with the lower key, is not called, and neither a
    // nor c lists the old subject any more.
    a.hook = [&](LoggingObserver&, GSubject*) { subject.reset(); };
    subject->Notify(1);
    EXPECT_EQ(log, (UpdateLog{"a:1"})) << "the walk ends with its subject";
    EXPECT_FALSE(a.IsObserving(address));
    EXPECT_FALSE(c.IsObserving(address));
}

// The subject dies at the end of the inner block; b must lose that link while keeping the one to
// keeper.
TEST(Subject, DestroyingASubjectDetachesAllItsObservers)
{
    UpdateLog log;
    LoggingObserver a("a", log), b("b", log), c("c", log);
    OpenSubject keeper;
    keeper.Attach(&b, 0);
    GSubject* address;
    {
        OpenSubject subject;
        address = &subject;
        subject.Attach(&a, 1);
        subject.Attach(&b, 2);
        subject.Attach(&c, 3);
        EXPECT_TRUE(b.IsObserving(address));
    }
    for (LoggingObserver* observer : {&a, &b, &c})
        EXPECT_FALSE(observer->IsObserving(address));
    EXPECT_TRUE(b.IsObserving(&keeper));
    keeper.Notify();
    EXPECT_EQ(log, (UpdateLog{"b"}));
}

// doomed dies at block end and must leave s1, s2 and s3, while s2 keeps other.
TEST(Subject, DestroyingAnObserverRemovesItFromEverySubject)
{
    UpdateLog log;
    OpenSubject s1, s2, s3;
    LoggingObserver other("other", log);
    {
        LoggingObserver doomed("doomed", log);
        s1.Attach(&doomed, 0);
        s2.Attach(&doomed, 5);
        s2.Attach(&other, 1);
        s3.Attach(&doomed, 0);
        s1.Attach(&doomed, 0);  // listed once however often attached
        EXPECT_EQ(s1.GetNumObservers(), 1);
    }
    EXPECT_EQ(s1.GetNumObservers(), 0);
    EXPECT_EQ(s2.GetNumObservers(), 1);
    EXPECT_EQ(s3.GetNumObservers(), 0);
    s2.Notify();
    EXPECT_EQ(log, (UpdateLog{"other"}));
}

// A subject that logs the Detach calls it gets.
class NamedSubject : public OpenSubject {
public:
    NamedSubject(std::string name, UpdateLog& log) : mName(std::move(name)), mLog(&log) {}
    // Logs before forwarding to the base, so the log shows the order in which a dying observer
    // visits its subjects.
    void Detach(GObserver* observer) override
    {
        mLog->push_back("detach " + mName);
        OpenSubject::Detach(observer);
    }

private:
    std::string mName;
    UpdateLog* mLog;
};

// o lists its subjects in first-attach order s2, s1, s3, and when destroyed it calls their Detach
// starting from the last: s3, s1, s2. Re-attaching to s2 with key 4 does not move s2 in that list.
TEST(Subject, ADestroyedObserverDetachesFromItsSubjectsLastFirstThroughTheirDetach)
{
    UpdateLog log;
    NamedSubject s1("s1", log), s2("s2", log), s3("s3", log);
    {
        LoggingObserver o("o", log);
        s2.Attach(&o, 0);
        s1.Attach(&o, 0);
        s3.Attach(&o, 0);
        s2.Attach(&o, 4);  // moves within s2, but s2 stays first in o's list
    }
    EXPECT_EQ(log, (UpdateLog{"detach s3", "detach s1", "detach s2"}));
    for (NamedSubject* s : {&s1, &s2, &s3})
        EXPECT_EQ(s->GetNumObservers(), 0);
}

// A subject whose Detach override forgets the base: destroying an observer
// must still leave no pointer to it behind.
class ForgetfulSubject : public OpenSubject {
public:
    // Counts calls and does not call the base Detach.
    void Detach(GObserver*) override { ++calls; }
    int calls = 0;
};

TEST(Subject, AnObserverLeavesNoLinkEvenWhenDetachIsOverriddenWithoutTheBase)
{
    UpdateLog log;
    ForgetfulSubject subject;
    {
        LoggingObserver a("a", log);
        subject.Attach(&a, 0);
    }
    // The override is called once, yet the subject no longer lists the observer, so Notify reaches
    // nobody.
    EXPECT_EQ(subject.calls, 1) << "the override is asked first";
    EXPECT_EQ(subject.GetNumObservers(), 0);
    subject.Notify();
    EXPECT_TRUE(log.empty());
}

// The links among live subjects and observers agree on both sides.
void ExpectLinksAgree(const std::vector<OpenSubject*>& subjects,
                      const std::vector<LoggingObserver*>& observers, const std::string& where)
{
    // Each live observer must be linked on both sides or on neither. Because the vector holds only
    // live observers, a GetNumObservers larger than the number found here means a dead observer is
    // still listed.
    for (OpenSubject* s : subjects) {
        int32_t listed = 0;
        for (LoggingObserver* o : observers) {
            EXPECT_EQ(s->IsAttached(o), o->IsObserving(s)) << where;
            listed += s->IsAttached(o) ? 1 : 0;
        }
        EXPECT_EQ(s->GetNumObservers(), listed) << where << ": a subject lists a dead observer";
    }
}

TEST(Subject, DestructionInEveryOrderCopiesIncludedLeavesNoDanglingLink)
{
    // Objects 0-1 subjects, 2-3 observers, 4 a copied subject, 5 a copied
    // observer; every destruction order of all six.
    std::array<int, 6> order = {0, 1, 2, 3, 4, 5};
    // Counts the permutations walked, checked against 6! = 720 at the end.
    int runs = 0;
    do {
        UpdateLog log;
        std::unique_ptr<OpenSubject> s[3];
        std::unique_ptr<LoggingObserver> o[3];
        s[0] = std::make_unique<OpenSubject>();
        s[1] = std::make_unique<OpenSubject>();
        o[0] = std::make_unique<LoggingObserver>("o0", log);
        o[1] = std::make_unique<LoggingObserver>("o1", log);
        s[0]->Attach(o[0].get(), 1);
        s[0]->Attach(o[1].get(), 2);
        s[1]->Attach(o[0].get(), 0);
        // The copy of s[0] holds o0 and o1; copying o0 afterwards adds o2 to s[0], s[1] and s[2],
        // the subjects o0 observes, giving s[2] three observers.
        s[2] = std::make_unique<OpenSubject>(*s[0]);
        o[2] = std::make_unique<LoggingObserver>(*o[0]);
        EXPECT_EQ(s[2]->GetNumObservers(), 3) << "the copied observer joins the copied subject";

        // Names the permutation in failure messages.
        std::string where = "order";
        for (int index : order)
            where += " " + std::to_string(index);
        for (int index : order) {
            // Indices 0, 1 and 4 name s[0], s[1] and s[2]; indices 2, 3 and 5 name o[0], o[1] and
            // o[2].
            if (index == 0 || index == 1 || index == 4)
                s[index == 4 ? 2 : index].reset();
            else
                o[index == 5 ? 2 : index - 2].reset();
            // Only live objects are collected, so the checks never touch a destroyed one.
            std::vector<OpenSubject*> subjects;
            std::vector<LoggingObserver*> observers;
            for (auto& p : s)
                if (p)
                    subjects.push_back(p.get());
            for (auto& p : o)
                if (p)
                    observers.push_back(p.get());
            ExpectLinksAgree(subjects, observers, where);
            for (OpenSubject* subject : subjects)
                subject->Notify();  // reaches only live observers
        }
        ++runs;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(runs, 720);
}

TEST(Subject, ACopiedSubjectHasTheSameObserversWithTheSameKeysOnBothSides)
{
    UpdateLog log;
    OpenSubject original;
    LoggingObserver a("a", log), b("b", log), c("c", log);
    original.Attach(&a, 1);
    original.Attach(&b, 9);
    original.Attach(&c, 1);
    // The copy gets a, b and c with their keys, and each observer then lists both subjects.
    OpenSubject copy(original);
    for (LoggingObserver* o : {&a, &b, &c}) {
        EXPECT_TRUE(copy.IsAttached(o));
        EXPECT_TRUE(o->IsObserving(&copy));
        EXPECT_TRUE(o->IsObserving(&original));
    }
    copy.Notify();
    EXPECT_EQ(log, (UpdateLog{"b", "a", "c"}));
    // The keys came along: a new observer with key 5 goes between b and a.
    LoggingObserver d("d", log);
    copy.Attach(&d, 5);
    log.clear();
    copy.Notify();
    // d with key 5 lands after b(9) and before a(1), which shows that the keys were copied.
    EXPECT_EQ(log, (UpdateLog{"b", "d", "a", "c"}));
}

TEST(Subject, AssigningASubjectReplacesItsObserversOnBothSides)
{
    UpdateLog log;
    OpenSubject source, target;
    LoggingObserver kept("kept", log), dropped("dropped", log), both("both", log);
    source.Attach(&kept, 2);
    source.Attach(&both, 1);
    target.Attach(&dropped, 0);
    target.Attach(&both, 7);
    // target ends with kept(2) and both(1): dropped is detached on both sides, and both's key 7 is
    // replaced by the source's key 1.
    target = source;
    EXPECT_FALSE(dropped.IsObserving(&target));
    EXPECT_FALSE(target.IsAttached(&dropped));
    EXPECT_TRUE(kept.IsObserving(&target));
    target.Notify();
    EXPECT_EQ(log, (UpdateLog{"kept", "both"})) << "both takes the source's key";
    OpenSubject& same = target;
    // Self-assignment through a reference must keep the two observers and their links.
    target = same;
    EXPECT_EQ(target.GetNumObservers(), 2);
    EXPECT_TRUE(both.IsObserving(&target));
}

TEST(Subject, ACopiedObserverJoinsTheSameSubjectsWithTheOriginalsKeys)
{
    UpdateLog log;
    OpenSubject s1, s2;
    LoggingObserver high("high", log), original("orig", log), low("low", log);
    s1.Attach(&high, 5);
    s1.Attach(&original, 1);
    s1.Attach(&low, 0);
    s2.Attach(&original, 3);
    // The copy joins s1 with key 1 and s2 with key 3. In s1 it follows the original among equal
    // keys, giving high, orig, orig, low.
    LoggingObserver copy(original);  // logs under the original's name
    EXPECT_TRUE(copy.IsObserving(&s1));
    EXPECT_TRUE(copy.IsObserving(&s2));
    EXPECT_EQ(s1.GetNumObservers(), 4);
    s1.Notify();
    EXPECT_EQ(log, (UpdateLog{"high", "orig", "orig", "low"}));

    // Assignment leaves the old subjects first.
    OpenSubject s3;
    LoggingObserver other("other", log);
    s3.Attach(&other, 0);
    // Assignment leaves s1 and s2 and joins s3, the only subject other observes.
    copy = other;
    EXPECT_FALSE(s1.IsAttached(&copy));
    EXPECT_FALSE(s2.IsAttached(&copy));
    EXPECT_TRUE(s3.IsAttached(&copy));
    EXPECT_TRUE(copy.IsObserving(&s3));
}

}  // namespace
