// A document's name, pages, fonts and database as the PDF export reads them,
// and the id list the pages go into.
#include "HostSdkFixture.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "IPageList.h"
#include "IUsedFontList.h"
#include "PMString.h"
#include "UIDList.h"
#include "UtilsBoss.h"
#include "Utf8Text.h"

using HostSdk::FailureSwitches;
using HostSdk::HostState;
using HostSdk::Ledger;

namespace {

// The fixture opens documents through the host state and reads back their faces.
class DocumentFacesTest : public HostSdkTest {
protected:
    // Opens a document and holds it (one reference) for the test.
    IDocument* Open(const HostSdk::DocumentDescription& description)
    {
        // The opened document becomes the one QueryFrontDocument returns.
        HostState::Get().OpenDocument(description);
        auto* utils = static_cast<IDocumentUtils*>(UtilsBoss::QueryUtils(IDocumentUtils::kDefaultIID));
        IDocument* document = utils->QueryFrontDocument();
        // The utilities are released at once, so the only reference the test holds is the
        // document's. Each test must release that to keep the ledger balanced.
        utils->Release();
        return document;
    }
    static HostSdk::DocumentDescription Pages(int32_t count)
    {
        HostSdk::DocumentDescription description = Document("Pages.indd");
        description.pageCount = count;
        return description;
    }
    // Names are compared as UTF-8 bytes by running the host string through Utf8Text::Encode.
    static std::string Utf8(const PMString& text) { return HostSdk::Utf8Text::Encode(text); }
};

}  // namespace

TEST_F(DocumentFacesTest, TheNameComesAsTheDocumentHasIt)
{
    IDocument* document = Open(Document("Bro\xC3\xA7hure.final.indd"));
    PMString name;
    document->GetName(name);
    EXPECT_EQ(Utf8(name), "Bro\xC3\xA7hure.final.indd");
    EXPECT_EQ(LastRecord().op, 15);
    // The switch makes later GetName calls fail, and a failed call leaves the name empty.
    ASSERT_TRUE(FailureSwitches::Get().Set("20007.op15"));
    document->GetName(name);
    EXPECT_TRUE(name.IsEmpty());
    document->Release();
    EXPECT_TRUE(Ledger::Get().IsBalanced());
}

TEST_F(DocumentFacesTest, PagesAreCountedAndNamedByIdsOfTheDocument)
{
    IDocument* document = Open(Pages(3));
    auto* pages = static_cast<IPageList*>(document->QueryInterface(IPageList::kDefaultIID));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->GetPageCount(), 3);
    std::vector<UID> ids;
    // Indices -1 through 3 are read for three pages. The two ends fall outside the list and give
    // kInvalidUID.
    for (int32_t i = -1; i <= 3; ++i)
        ids.push_back(pages->GetNthPageUID(i));
    EXPECT_EQ(ids[0], kInvalidUID);
    EXPECT_EQ(ids[4], kInvalidUID);
    EXPECT_NE(ids[1], kInvalidUID);
    // Page ids follow one another, starting from the first page's id.
    EXPECT_EQ(ids[2], ids[1] + 1);
    EXPECT_EQ(ids[3], ids[1] + 2);
    // The page list is a face of the document: it answers for the document.
    IPMUnknown* again = pages->QueryInterface(IDocument::kDefaultIID);
    EXPECT_EQ(again, static_cast<IPMUnknown*>(document));
    again->Release();
    pages->Release();
    document->Release();
    EXPECT_TRUE(Ledger::Get().IsBalanced());
}

TEST_F(DocumentFacesTest, ARangeTextAppendsTheNamedPagesThatExistInItsOrder)
{
    IDocument* document = Open(Pages(5));
    auto* pages = static_cast<IPageList*>(document->QueryInterface(IPageList::kDefaultIID));
    const UID first = pages->GetNthPageUID(0);
    // Pages are numbered from 1. Ranges run in either direction and are clipped to the pages that
    // exist: "4-99" over five pages gives 4 and 5, and "0-2" gives 1 and 2. Repeats are kept. A
    // list that parses but names no page succeeds and appends nothing. Bad syntax returns 1, and
    // so does a ten-digit number, while nine digits are accepted.
    const struct {
        const char* text;
        ErrorCode result;
        std::vector<int> pages;
    } cases[] = {
        {"1,3", 0, {1, 3}},
        {"3,1", 0, {3, 1}},
        {"2-4", 0, {2, 3, 4}},
        {"4-2", 0, {4, 3, 2}},
        {" 1 , 2 - 3 ,5", 0, {1, 2, 3, 5}},
        {"1,1", 0, {1, 1}},
        {"4-99", 0, {4, 5}},
        {"0-2", 0, {1, 2}},
        {"99-4", 0, {5, 4}},
        {"0", 0, {}},
        {"7,9-12", 0, {}},
        {"123456789", 0, {}},
        {"", 1, {}},
        {" ", 1, {}},
        {"1,,2", 1, {}},
        {"1,", 1, {}},
        {"-3", 1, {}},
        {"3-", 1, {}},
        {"1-2-3", 1, {}},
        {"a", 1, {}},
        {"+1", 1, {}},
        {"1234567890", 1, {}},
        {"1;2", 1, {}},
    };
    for (const auto& c : cases) {
        UIDList list(GetDataBase(document));
        // The sentinel 77 checks that the range appends to the list and never clears it, even when
        // it fails.
        list.Append(77);  // what the list held stays in front
        EXPECT_EQ(pages->GetPageUIDListFromRange(c.text, &list, 0), c.result) << c.text;
        std::vector<int> numbers;
        for (size_t i = 1; i < list.GetIDs().size(); ++i)
            numbers.push_back(static_cast<int>(list.GetIDs()[i] - first) + 1);
        EXPECT_EQ(list.GetIDs().front(), 77u) << c.text;
        EXPECT_EQ(numbers, c.pages) << c.text;
    }
    // Without a list to fill, the call returns 1.
    EXPECT_EQ(pages->GetPageUIDListFromRange("1", nullptr, 0), 1);
    pages->Release();
    document->Release();
    EXPECT_TRUE(Ledger::Get().IsBalanced());
}

TEST_F(DocumentFacesTest, MissingFontsAreThoseTheLastCollectionFound)
{
    HostSdk::DocumentDescription description = Document("Fonts.indd");
    description.fonts = {{"Minion Pro", false}, {"Gar\xC3\xA1mond", true}, {"Futura", true}};
    IDocument* document = Open(description);
    auto* fonts = static_cast<IUsedFontList*>(document->QueryInterface(IUsedFontList::kDefaultIID));
    ASSERT_NE(fonts, nullptr);
    // Missing fonts are known only after CollectFonts has run.
    EXPECT_EQ(fonts->GetMissingFontCount(), 0);  // nothing collected yet
    fonts->CollectFonts();
    EXPECT_EQ(LastRecord().op, 17);
    // Two of the three fonts are missing, and they come back in the order the description lists
    // them.
    ASSERT_EQ(fonts->GetMissingFontCount(), 2);
    EXPECT_EQ(Utf8(fonts->GetNthMissingFontName(0)), "Gar\xC3\xA1mond");
    EXPECT_EQ(Utf8(fonts->GetNthMissingFontName(1)), "Futura");
    // Indices past either end give an empty name.
    EXPECT_TRUE(fonts->GetNthMissingFontName(2).IsEmpty());
    EXPECT_TRUE(fonts->GetNthMissingFontName(-1).IsEmpty());
    EXPECT_EQ(LastRecord().op, 4);
    fonts->Release();
    document->Release();
    EXPECT_TRUE(Ledger::Get().IsBalanced());
}

TEST_F(DocumentFacesTest, TheDataBaseIsBorrowedAndOnlyADocumentHasOne)
{
    IDocument* document = Open(Document("A.indd"));
    // GetDataBase gives a borrowed pointer. The record's reference field is 0, and the test never
    // releases the pointer.
    IDataBase* dataBase = GetDataBase(document);
    ASSERT_NE(dataBase, nullptr);
    EXPECT_EQ(LastRecord().call, "GetDataBase");
    EXPECT_EQ(LastRecord().reference, 0);
    auto* pages = document->QueryInterface(IPageList::kDefaultIID);
    // The page list reaches the same database as its document. A null object or the utilities boss
    // have none.
    EXPECT_EQ(GetDataBase(pages), dataBase);
    pages->Release();
    EXPECT_EQ(GetDataBase(nullptr), nullptr);
    auto* utils = UtilsBoss::QueryUtils(IDocumentUtils::kDefaultIID);
    EXPECT_EQ(GetDataBase(utils), nullptr);
    utils->Release();
    // The switch named by the call alone makes GetDataBase return null and records "null
    // (switched)".
    ASSERT_TRUE(FailureSwitches::Get().Set("GetDataBase"));
    EXPECT_EQ(GetDataBase(document), nullptr);
    EXPECT_EQ(LastRecord().result, "null (switched)");
    document->Release();
    EXPECT_TRUE(Ledger::Get().IsBalanced());
}

TEST_F(DocumentFacesTest, AListRecordsItsAppendsAndLengthAndCanBeSwitchedOff)
{
    IDocument* document = Open(Document("A.indd"));
    UIDList list(GetDataBase(document));
    EXPECT_EQ(list.GetDataBase(), GetDataBase(document));
    list.Append(1001);
    list.Append(1003);
    EXPECT_EQ(list.Length(), 2);
    // The records of Append and Length are filed under UIDList's interface id. Length's result is
    // recorded as "2".
    EXPECT_EQ(LastRecord().interfaceID, static_cast<PMIID>(UIDList::kDefaultIID));
    EXPECT_EQ(LastRecord().result, "2");
    // With both list operations switched, Append drops 1002 and Length reports 0, though two ids
    // are still held.
    ASSERT_TRUE(FailureSwitches::Get().Set("20022.op1,20022.op2"));
    list.Append(1002);
    EXPECT_EQ(list.GetIDs(), (std::vector<UID>{1001, 1003}));
    EXPECT_EQ(list.Length(), 0);
    document->Release();
}
