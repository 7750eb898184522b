/*
 * Implements the in-memory document and its faces. The document gives its name, the page list
 * gives the count, page ids and parsed page ranges, and the used-font list reports fonts that the
 * description marks missing. Every face shares one DocumentObject, and its FindFace answers
 * interface lookups for all of them, so any face can reach its siblings. Page ids are dense: page
 * n is kFirstPageUID + n - 1, and PageOf inverts that. Each operation opens a ledger record,
 * returns a fixed result if its switch fails it, and otherwise records its real result.
 */
#include "DocumentObject.h"

#include "PageRangeText.h"
#include "Utf8Text.h"

namespace HostSdk {

// The faces only store the reference to *this. fDescription is declared before them, so it is
// already built when they are.
DocumentObject::DocumentObject(const DocumentDescription& description)
    : HostObject("document"),
      fDescription(description),
      fPages(*this),
      fFonts(*this),
      fDataBase(*this)
{
}

void DocumentObject::GetName(PMString& name) const
{
    LedgerRecord record = Begin(15, "GetName", "");
    // When the operation is switched to fail, the caller receives an empty name and the ledger
    // shows it as switched.
    if (Fails(15)) {
        name = PMString();
        Switched(record, 0, "\"\"");
        return;
    }
    // The name is kept as UTF-8 and turned into UTF-16 units with an explicit length for PMString.
    const std::u16string text = Utf8Text::Decode(fDescription.name);
    name = PMString(text.c_str(), static_cast<int32_t>(text.size()));
    Done(record, 0, QuoteText(name));
}

// The database is not returned here; it is reached only through GetDataBase or DocumentOf.
IPMUnknown* DocumentObject::FindFace(PMIID id) const
{
    switch (id) {
    case IDocument::kDefaultIID:
        return const_cast<DocumentObject*>(this);
    case IPageList::kDefaultIID:
        return const_cast<PageListObject*>(&fPages);
    case IUsedFontList::kDefaultIID:
        return const_cast<UsedFontListObject*>(&fFonts);
    default:
        return nullptr;
    }
}

int32_t DocumentObject::PageOf(UID id) const
{
    // The lower bound is tested first, so the subtraction cannot go below zero. With 3 pages, 1001
    // gives 1, 1003 gives 3, and 1000 or 1004 gives 0.
    if (id < kFirstPageUID || id - kFirstPageUID >= static_cast<UID>(fDescription.pageCount))
        return 0;
    return static_cast<int32_t>(id - kFirstPageUID) + 1;
}

// Each dynamic_cast yields null for a null or unrelated object, so any object that is not one of
// these four types gives null.
const DocumentObject* DocumentOf(const IPMUnknown* object)
{
    if (const auto* document = dynamic_cast<const DocumentObject*>(object))
        return document;
    if (const auto* dataBase = dynamic_cast<const DataBaseObject*>(object))
        return &dataBase->GetDocument();
    if (const auto* pages = dynamic_cast<const PageListObject*>(object))
        return &pages->GetDocument();
    if (const auto* fonts = dynamic_cast<const UsedFontListObject*>(object))
        return &fonts->GetDocument();
    return nullptr;
}

int32_t PageListObject::GetPageCount() const
{
    LedgerRecord record = Begin(3, "GetPageCount", "");
    if (Fails(3))
        return Switched(record, 0, "0");
    const int32_t count = fDocument.GetDescription().pageCount;
    return Done(record, count, std::to_string(count));
}

UID PageListObject::GetNthPageUID(int32_t index) const
{
    LedgerRecord record = Begin(4, "GetNthPageUID", std::to_string(index));
    if (Fails(4))
        return Switched(record, kInvalidUID, std::to_string(kInvalidUID));
    // The index counts from 0, unlike page numbers: index 0 gives 1001. An out-of-range index
    // returns kInvalidUID as a normal, non-switched result.
    const bool inRange = index >= 0 && index < fDocument.GetDescription().pageCount;
    const UID id = inRange ? DocumentObject::kFirstPageUID + static_cast<UID>(index) : kInvalidUID;
    return Done(record, id, std::to_string(id));
}

ErrorCode PageListObject::GetPageUIDListFromRange(const PMString& range, UIDList* pages,
                                                  int32_t options) const
{
    LedgerRecord record =
        Begin(12, "GetPageUIDListFromRange",
              JoinArguments({QuoteText(range),
                             pages != nullptr ? pages->GetLedgerName() : std::string("null"),
                             std::to_string(options)}));
    if (Fails(12))
        return Switched(record, kFailure, "kFailure");
    int32_t count = 0;
    const char16_t* units = range.GrabUTF16Buffer(&count);
    std::vector<int32_t> numbers;
    // A null list or an unparsable range returns kFailure before anything is appended.
    if (pages == nullptr ||
        !PageRangeText::Parse(std::u16string(units, count), fDocument.GetDescription().pageCount,
                              numbers))
        return Done(record, kFailure, "kFailure");
    std::string listed;
    // Joins the page numbers with commas, for example "1,3,4" for pages 1, 3 and 4.
    for (int32_t number : numbers)
        listed += (listed.empty() ? "" : ",") + std::to_string(number);
    // The list's own operation, recorded after this one.
    Done(record, 0, "kSuccess, pages " + (listed.empty() ? std::string("none") : listed));
    // Pages are appended in the order the parser returned them; page 3 becomes id 1003.
    for (int32_t number : numbers)
        pages->Append(DocumentObject::kFirstPageUID + static_cast<UID>(number) - 1);
    return kSuccess;
}

IPMUnknown* PageListObject::FindInterface(PMIID id) const
{
    return fDocument.FindFace(id);
}

int32_t UsedFontListObject::GetMissingFontCount() const
{
    LedgerRecord record = Begin(3, "GetMissingFontCount", "");
    if (Fails(3))
        return Switched(record, 0, "0");
    // Counts only what the last successful CollectFonts found, so it is 0 before any collection.
    const auto count = static_cast<int32_t>(fMissing.size());
    return Done(record, count, std::to_string(count));
}

PMString UsedFontListObject::GetNthMissingFontName(int32_t index) const
{
    LedgerRecord record = Begin(4, "GetNthMissingFontName", std::to_string(index));
    if (Fails(4))
        return Switched(record, PMString(), "\"\"");
    // An out-of-range index gives an empty name as a normal result, not as a switched one.
    if (index < 0 || static_cast<size_t>(index) >= fMissing.size())
        return Done(record, PMString(), "\"\"");
    const std::u16string text = Utf8Text::Decode(fMissing[static_cast<size_t>(index)]);
    const PMString name(text.c_str(), static_cast<int32_t>(text.size()));
    return Done(record, name, QuoteText(name));
}

void UsedFontListObject::CollectFonts()
{
    LedgerRecord record = Begin(17, "CollectFonts", "");
    // A switched collection leaves the previous fMissing list in place.
    if (Fails(17)) {
        Switched(record, 0, "nothing collected");
        return;
    }
    // Clearing first means that repeated collections do not duplicate names; names keep the order
    // of the description.
    fMissing.clear();
    for (const DocumentDescription::Font& font : fDocument.GetDescription().fonts)
        if (font.missing)
            fMissing.push_back(font.name);
    Done(record, 0, std::to_string(fMissing.size()) + " missing");
}

IPMUnknown* UsedFontListObject::FindInterface(PMIID id) const
{
    return fDocument.FindFace(id);
}

}  // namespace HostSdk
