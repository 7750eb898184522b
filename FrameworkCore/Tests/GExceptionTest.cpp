// The exception family: locations from the per-thread context stack, copies,
// descriptions in the current language, the framework's message table and the
// default handler.
#include <atomic>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "GAbortException.h"
#include "GCustomException.h"
#include "GDefaultExceptionHandler.h"
#include "GDictIterator.h"
#include "GErrorReporter.h"
#include "GExceptionLocation.h"
#include "GLngException.h"
#include "GMemoryException.h"
#include "GPathName.h"
#include "GSimpleException.h"
#include "StringPoolTestSupport.h"

namespace {

// The English text of id 40010, expected whenever no location is current.
const char* const kNotFound = "File or directory not found or incomplete path name";

class ExceptionsTest : public StringPoolTest {
protected:
    void SetUp() override
    {
        StringPoolTest::SetUp();
        // Registers the framework's messages, so the enUS table holds the ids checked below.
        GException::Initialize();
    }

    static std::string Description(const GException& e) { return Utf8(e.GetDescription()); }
    // The full description adds the innermost location's text and ": " in front of the
    // description.
    static std::string Full(const GException& e) { return Utf8(e.GetFullDescription()); }
};

// Keeps every reported text.
class RecordingReporter : public GErrorReporter {
public:
    explicit RecordingReporter(std::vector<std::string>* texts) : mTexts(texts) {}
    void Report(const GString& text) const override
    {
        // Converted to UTF-8 bytes, so the tests compare plain std::string values.
        mTexts->push_back(Text(text.GetBuffer(GUTF8Encoding::GetInstance())));
    }

private:
    std::vector<std::string>* mTexts;
};

TEST_F(ExceptionsTest, MessageTableHasTheFrameworksIds)
{
    GDict<int32_t, GString> all;
    GStringPool::GetTable(GString("enUS")).GetAllStrings(all);
    std::set<int32_t> ids;
    GDictIterator<int32_t, GString> entries(all);
    int32_t id = 0;
    GString text;
    while (entries.GetNext(id, text))
        ids.insert(id);

    std::set<int32_t> expected;
    // The spans hold 15 + 80 + 5 + 7 + 6 + 12 + 8 + 7 + 1 = 141 ids.
    const int32_t spans[][2] = {{2450, 2464},   {40000, 40079}, {40090, 40094}, {40100, 40106},
                                {40150, 40155}, {40160, 40171}, {40200, 40207}, {40250, 40256},
                                {40270, 40270}};
    for (const auto& span : spans)
        for (int32_t i = span[0]; i <= span[1]; ++i)
            expected.insert(i);
    EXPECT_EQ(expected.size(), 141u);
    EXPECT_EQ(ids, expected);
}

TEST_F(ExceptionsTest, MessageTableTextsAsWritten)
{
    // The texts are kept exactly as registered, spacing and punctuation included.
    const std::pair<int32_t, const char*> texts[] = {
        {2450, "General Exception"},
        {2451, "Out of memory"},
        {2459, "Action has been canceled"},
        {40014, "Directory is not empty (or: One or more files are open or File is busy )"},
        {40015, "Duplicate file name and version / Destination file already exists / File found instead of folder"},
        {40024, "read/write permission doesn't allow writing"},
        {40027, "Volume does not support Desktop manager. Not an HFS volume."},
        {40035, "can't exchange file with itself"},
        {40039, "A supplied fork name was invalid (i.e., was syntactically illegal for the given volume)"},
        {40041, "A file reference number does not correspond to a fork opened with the FSOpenFork, "
                "PBOpenForkSync , or PBOpenForkAsync functions"},
        {40075, "Moving %1 to %2"},
        {40091, "Internal error. Files are not locked. Please contact Quorvel Support."},
        {40094, "The application could not open %1 because the file was created by another user. Please ask "
                "your Administrator to change the permissions for this file."},
        {40253, "System error, contact your System Administrator: \"The system lacked the necessary resources "
                "to create another thread, or the system-imposed limit on the total number of threads in a "
                "process would be exceeded.\""},
        {40255, "System error, contact your System Administrator: \"Error creating thread: permission denied\""},
        {40256, "System error, contact your System Administrator: \"Error creating thread\""},
        {40270, "Random generator already initialised"},
    };
    for (const auto& entry : texts)
        EXPECT_EQ(Utf8(GStringPool::GetString(GString("enUS"), entry.first)), entry.second) << entry.first;
    const GString* registered = GStringPool::GetTable(GString("enUS")).FindStringForID(2451);
    ASSERT_NE(registered, nullptr);
    // Registered messages carry WinAnsiEncoding as their encoding name.
    EXPECT_EQ(Text(registered->GetEncodingName()), "WinAnsiEncoding");
}

TEST_F(ExceptionsTest, WithoutAContextTheFullDescriptionIsTheDescription)
{
    const GSimpleException e(40010);
    EXPECT_EQ(e.GetExceptionID(), 40010);
    EXPECT_EQ(Description(e), kNotFound);
    EXPECT_EQ(Full(e), kNotFound);
    EXPECT_TRUE(e.GetLngFullDescription() == e.GetLngDescription());

    const GException general;
    // A default-constructed exception has id 2450, "General Exception".
    EXPECT_EQ(general.GetExceptionID(), 2450);
    EXPECT_EQ(Full(general), "General Exception");
}

// Locations form a stack: the innermost one gives the prefix, and leaving its scope restores the
// one outside it. A location made from an id shows that id's message.
TEST_F(ExceptionsTest, TheInnermostContextGivesTheLocation)
{
    const GString outerText("C:\\Data\\outer.txt");
    GExceptionLocation outer(outerText);
    EXPECT_EQ(Full(GSimpleException(40010)), std::string("C:\\Data\\outer.txt: ") + kNotFound);
    {
        GExceptionLocation inner(2459);
        EXPECT_EQ(Full(GSimpleException(40010)), std::string("Action has been canceled: ") + kNotFound);
        {
            const GString innermostText("innermost");
            GExceptionLocation innermost(innermostText);
            EXPECT_EQ(Full(GSimpleException(2452)), "innermost: Invalid data to decode");
        }
        EXPECT_EQ(Full(GSimpleException(2452)), "Action has been canceled: Invalid data to decode");
    }
    EXPECT_EQ(Full(GSimpleException(40010)), std::string("C:\\Data\\outer.txt: ") + kNotFound);
    // The static GetLngDescription reports the location that is current now.
    EXPECT_EQ(Utf8(GExceptionLocation::GetLngDescription().GetReadableString()), "C:\\Data\\outer.txt");
}

TEST_F(ExceptionsTest, AContextWithPlaceholdersRendersThemAsTheyAre)
{
    // Built from an id alone, the %1 and %2 placeholders stay as literal text.
    GExceptionLocation moving(40075);
    EXPECT_EQ(Full(GSimpleException(40065)), "Moving %1 to %2: Destination file already exists");
}

TEST_F(ExceptionsTest, PathContextsGiveTheNativeForm)
{
    GPathName path("C:/Data/Report.pdf");
    GExceptionLocation location(path);
    // The path is shown in its native form, with backslashes.
    EXPECT_EQ(Full(GSimpleException(40010)), std::string("C:\\Data\\Report.pdf: ") + kNotFound);
    // The path is read when the exception is created.
    path = GPathName("//server/share/In Box/a.txt");
    // The new path shows up, so the location reads the caller's object and does not keep a
    // snapshot.
    EXPECT_EQ(Full(GSimpleException(40012)), "\\\\server\\share\\In Box\\a.txt: File is locked");
}

TEST_F(ExceptionsTest, TwoPathContextsFillTheirMessage)
{
    const GPathName from("C:/Old/x.txt");
    const GPathName to("D:/New/x.txt");
    GExceptionLocation outer(from);
    {
        // The two paths fill %1 and %2 of the message, in the order given.
        GExceptionLocation moving(40075, from, to);
        EXPECT_EQ(Full(GSimpleException(40065)),
                  "Moving C:\\Old\\x.txt to D:\\New\\x.txt: Destination file already exists");
        GExceptionLocation copying(40076, to, from);
        EXPECT_EQ(Utf8(GExceptionLocation::GetLngDescription().GetReadableString()),
                  "Copying D:\\New\\x.txt to C:\\Old\\x.txt");
    }
    // Once the inner scopes end, the outer path-only location applies again.
    EXPECT_EQ(Full(GSimpleException(40065)), "C:\\Old\\x.txt: Destination file already exists");
}

TEST_F(ExceptionsTest, TheCallersTextIsReadWhenTheExceptionIsCreated)
{
    GString text("first");
    GExceptionLocation location(text);
    text = GString("second");
    const GSimpleException e(40010);
    text = GString("third");
    // A change made before construction shows, and one made after does not.
    EXPECT_EQ(Full(e), std::string("second: ") + kNotFound);
}

TEST_F(ExceptionsTest, OutOfMemoryCapturesNoLocation)
{
    const GString text("reading");
    GExceptionLocation location(text);
    const GMemoryException memory;
    // GMemoryException ignores the location.
    EXPECT_EQ(Full(memory), "Out of memory");
    EXPECT_STREQ(memory.what(), "bad allocation");
    // A GSimpleException with id 2451 also leaves the location out, so the rule follows the id,
    // not the class.
    EXPECT_EQ(Full(GSimpleException(2451)), "Out of memory");
    const GMemoryException copy(memory);
    EXPECT_EQ(Full(copy), "Out of memory");
    // Other ids still take the location.
    EXPECT_EQ(Full(GSimpleException(2452)), "reading: Invalid data to decode");
}

TEST_F(ExceptionsTest, CopiesTakeTheLocationWhereTheyAreMade)
{
    std::unique_ptr<GSimpleException> original;
    {
        const GString text("made here");
        GExceptionLocation location(text);
        original.reset(new GSimpleException(40010));
        EXPECT_EQ(Full(*original), std::string("made here: ") + kNotFound);
    }
    // Copy construction captures the location current at the copy, which here is none.
    const GSimpleException copiedOutside(*original);
    EXPECT_EQ(Full(copiedOutside), kNotFound);
    {
        GExceptionLocation location(2459);
        const GSimpleException copiedInside(*original);
        EXPECT_EQ(Full(copiedInside), std::string("Action has been canceled: ") + kNotFound);
    }
    GSimpleException assigned(2452);
    // Assignment takes the source's stored location instead.
    assigned = *original;
    EXPECT_EQ(assigned.GetExceptionID(), 40010);
    EXPECT_EQ(Full(assigned), std::string("made here: ") + kNotFound) << "assignment keeps the source's location";
}

TEST_F(ExceptionsTest, CustomExceptionsDescribeThemselvesByTheirTextOrTheirID)
{
    const GCustomException byID(40010);
    EXPECT_EQ(Description(byID), kNotFound);
    const GCustomException byText(40010, GString("Kein Zugriff"));
    EXPECT_EQ(byText.GetExceptionID(), 40010);
    EXPECT_EQ(Description(byText), "Kein Zugriff");
    // A given text is used as it stands and is not translatable.
    EXPECT_FALSE(byText.GetLngDescription().IsTranslatable());

    // Copies and assignments keep texts of their own.
    GCustomException assigned(2450);
    assigned = byText;
    const GCustomException copied(byText);
    EXPECT_EQ(Description(assigned), "Kein Zugriff");
    EXPECT_EQ(Description(copied), "Kein Zugriff");
    // Assigning an exception without text drops the earlier text and falls back to the id's
    // message.
    assigned = byID;
    EXPECT_EQ(Description(assigned), kNotFound);
}

TEST_F(ExceptionsTest, MessageExceptionsFillTheirArgument)
{
    // The argument fills %1 of message 40100.
    const GLngException e(40100, GString("Acrobat"));
    EXPECT_EQ(e.GetExceptionID(), 40100);
    EXPECT_EQ(Description(e), "Application Acrobat is not opened");

    GLngString message(40104);
    message.AddString(GString("Reader"));
    // Arguments fill the placeholders in the order they are added, here a string and then an
    // integer.
    message.AddInt32(5);
    const GLngException fromMessage(message);
    EXPECT_EQ(fromMessage.GetExceptionID(), 40104);
    EXPECT_EQ(Description(fromMessage), "Could not launch Reader, error code: 5");
}

TEST_F(ExceptionsTest, DescriptionsFollowTheLanguageCurrentWhenShown)
{
    // Adds a German text for 40010 only.
    Put("deDE", 40010, "Datei nicht gefunden");
    const GString text("Bericht.pdf");
    GExceptionLocation location(text);
    const GSimpleException e(40010);
    EXPECT_EQ(Full(e), std::string("Bericht.pdf: ") + kNotFound);
    {
        // Switches the current language until the end of this scope. The exception was made under
        // English but renders in German, so the text is looked up when it is shown.
        GStringPool::TempLanguageForcer german{GString("deDE")};
        ASSERT_EQ(Current(), "deDE");
        EXPECT_EQ(Full(e), "Bericht.pdf: Datei nicht gefunden");
        // An id without a German text is shown in English.
        EXPECT_EQ(Full(GSimpleException(2452)), "Bericht.pdf: Invalid data to decode");
    }
}

TEST_F(ExceptionsTest, TheDefaultHandlerReportsFullDescriptions)
{
    std::vector<std::string> reported;
    GErrorReporter::SetInstance(new RecordingReporter(&reported));
    // The default handler sends each full description to the installed GErrorReporter.
    const GDefaultExceptionHandler handler;
    const GString text("C:\\in.txt");
    GExceptionLocation location(text);
    // A generic lambda, so each call throws the concrete type of its argument.
    auto handle = [&](auto thrown) {
        try {
            throw thrown;
        } catch (...) {
            handler.Handle();
        }
    };
    handle(GSimpleException(40010));
    handle(GMemoryException());
    handle(GCustomException(40073, GString("custom text")));
    handle(GLngException(40101, GString("Reader")));
    EXPECT_EQ(reported, (std::vector<std::string>{std::string("C:\\in.txt: ") + kNotFound, "Out of memory",
                                                  "C:\\in.txt: custom text",
                                                  "C:\\in.txt: Could not determine process number for Reader"}));

    // Abort and foreign exceptions pass through without any report, which leaves four texts.
    EXPECT_THROW(handle(GAbortException()), GAbortException);
    EXPECT_THROW(handle(std::logic_error("foreign")), std::logic_error);
    EXPECT_EQ(reported.size(), 4u);
    // Deletes the RecordingReporter before `reported` goes out of scope.
    GErrorReporter::SetInstance(nullptr);
}

TEST_F(ExceptionsTest, EachThreadHasItsOwnContextStack)
{
    const GString mainText("main thread");
    GExceptionLocation location(mainText);
    std::atomic<int> inScope{0};
    GLngString seen[3];
    auto worker = [&](int index, const char* name) {
        const GString text(name);
        std::unique_ptr<GExceptionLocation> scope;
        // The worker with an empty name pushes no location.
        if (name[0] != '\0')
            scope.reset(new GExceptionLocation(text));
        ++inScope;
        // The atomic counter holds every worker until all three have pushed, so their stacks exist
        // at the same time.
        while (inScope < 3)
            std::this_thread::yield();  // all stacks are filled at once
        // The pool belongs to the main thread: the message is rendered there.
        seen[index] = GSimpleException(40010).GetLngFullDescription();
    };
    std::thread a(worker, 0, "thread A");
    std::thread b(worker, 1, "thread B");
    std::thread c(worker, 2, "");
    a.join();
    b.join();
    c.join();
    std::string rendered[3];
    for (int i = 0; i < 3; ++i)
        rendered[i] = Utf8(seen[i].GetReadableString());
    EXPECT_EQ(rendered[0], std::string("thread A: ") + kNotFound);
    EXPECT_EQ(rendered[1], std::string("thread B: ") + kNotFound);
    EXPECT_EQ(rendered[2], kNotFound) << "a thread without a context sees none of the others'";
    // The workers' locations leave the main thread's stack untouched.
    EXPECT_EQ(Full(GSimpleException(40010)), std::string("main thread: ") + kNotFound);
}

TEST_F(ExceptionsTest, AThreadsStackOutlivesItsScopes)
{
    {
        GExceptionLocation first(2459);
    }
    // Leaving the only scope empties the stack again, and a later push still works.
    EXPECT_TRUE(GExceptionLocation::GetLngDescription().IsEmpty());
    EXPECT_EQ(Full(GSimpleException(40010)), kNotFound);
    {
        GExceptionLocation second(2452);
        EXPECT_EQ(Utf8(GExceptionLocation::GetLngDescription().GetReadableString()), "Invalid data to decode");
    }
    EXPECT_TRUE(GExceptionLocation::GetLngDescription().IsEmpty());
}

}  // namespace
