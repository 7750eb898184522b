// Path subjects, as the library makes them: the path reaches each observer.
#include <gtest/gtest.h>

#include <vector>

#include "GPathName.h"
#include "GSubjectT.h"
#include "PathTestSupport.h"

namespace {

// Brings Notify into the public section, so the test can call it directly.
class FolderSubject : public GSubjectT<GPathName> {
public:
    using GSubjectT<GPathName>::Notify;
};

class FolderObserver : public GObserverT<GPathName> {
public:
    // Records each path it is notified of, as portable text, in the order received.
    void Update(GSubjectT<GPathName>*, const GPathName& path) override { seen.push_back(Portable(path)); }
    std::vector<std::u16string> seen;
};

using PathSubject = PathTest;

TEST_F(PathSubject, ObserversGetThePath)
{
    FolderSubject subject;
    FolderObserver first, second;
    subject.Attach(&first);
    subject.Attach(&second);
    subject.Notify(Path(u"C:/Work/a.pdf"));
    // The overload with a leading number still delivers the path to every observer.
    subject.Notify(3, Path(u"D:/b"));
    EXPECT_EQ(first.seen, (std::vector<std::u16string>{u"C:/Work/a.pdf", u"D:/b"}));
    EXPECT_EQ(second.seen, first.seen);
    {
        // The copy of an observer is also attached to the subject, which raises the count to 3.
        // When the copy is destroyed it is detached again.
        FolderObserver copy(first);
        EXPECT_EQ(subject.GetNumObservers(), 3);
    }
    EXPECT_EQ(subject.GetNumObservers(), 2);
}

}  // namespace
