// The ledger keeps every record in memory: a host session makes a few
// hundred calls, and the whole list is written once at the end.
#include "Ledger.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace HostSdk {

namespace {

// Tabs and line ends inside a field would break the one-line form.
std::string Field(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// This is true only for a non-empty run of ASCII digits, so "" and "-3" count as names, not
// interface ids.
bool IsNumber(const std::string& key)
{
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
}

// Interfaces by their numeric id, then the other keys by name.
bool KeyBefore(const std::string& a, const std::string& b)
{
    // Numeric keys come before names, and among themselves they sort by value: "9" < "10" <
    // "20001" < "abc", where plain string order would put "10" before "9".
    const bool numberA = IsNumber(a);
    const bool numberB = IsNumber(b);
    if (numberA != numberB)
        return numberA;
    if (numberA)
        return std::strtoull(a.c_str(), nullptr, 10) < std::strtoull(b.c_str(), nullptr, 10);
    return a < b;
}

}  // namespace

Ledger& Ledger::Get()
{
    // Never destroyed: module statics may still write notes while the
    // process ends.
    static Ledger* ledger = new Ledger();
    return *ledger;
}

// Under the lock, the sequence is one more than the number of records held, so the first record
// after start or Clear is 1. A nonzero reference moves the count for referenceKey, which is
// created on first use.
uint64_t Ledger::Record(LedgerRecord record)
{
    std::lock_guard<std::mutex> lock(fMutex);
    record.sequence = fRecords.size() + 1;
    if (record.reference != 0) {
        Count& count = fCounts[record.referenceKey];
        count.key = record.referenceKey;
        // A positive reference adds its size to taken and a negative one adds its size to
        // released: -2 adds 2 to released.
        if (record.reference > 0)
            count.taken += static_cast<uint64_t>(record.reference);
        else
            count.released += static_cast<uint64_t>(-record.reference);
    }
    // The sequence is read back from the stored copy because record has been moved.
    fRecords.push_back(std::move(record));
    return fRecords.back().sequence;
}

void Ledger::Note(const std::string& object, const std::string& text)
{
    // A note fills in only the object, the call "note" and the text; every other field keeps its
    // default.
    LedgerRecord record;
    record.object = object;
    record.call = "note";
    record.arguments = text;
    Record(std::move(record));
}

// Returns a copy taken under the lock, so callers can format it without holding the mutex.
std::vector<LedgerRecord> Ledger::GetRecords() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fRecords;
}

std::vector<Ledger::Count> Ledger::GetCounts() const
{
    // Counts are copied under the lock and sorted after it is released, in KeyBefore's order, so
    // numeric interface keys come first.
    std::vector<Count> counts;
    {
        std::lock_guard<std::mutex> lock(fMutex);
        for (const auto& entry : fCounts)
            counts.push_back(entry.second);
    }
    std::sort(counts.begin(), counts.end(),
              [](const Count& a, const Count& b) { return KeyBefore(a.key, b.key); });
    return counts;
}

bool Ledger::IsBalanced() const
{
    // The ledger is balanced when every key has taken equal to released; with no counts at all it
    // is balanced.
    for (const Count& count : GetCounts())
        if (count.taken != count.released)
            return false;
    return true;
}

std::string Ledger::GetText() const
{
    // One header line is followed by one tab-separated line per record. The reference column gives
    // only the sign and the key, as in "+20007", not the amount.
    std::string text = "sequence\tobject\tinterface\top\tcall\targuments\tresult\treference\n";
    for (const LedgerRecord& record : GetRecords()) {
        text += std::to_string(record.sequence) + '\t' + Field(record.object) + '\t';
        // An interface id of 0 and a negative op, such as the -1 of host functions, print as "-".
        text += (record.interfaceID != 0 ? std::to_string(record.interfaceID) : "-") + '\t';
        text += (record.op >= 0 ? std::to_string(record.op) : "-") + '\t';
        text += Field(record.call) + '\t' + Field(record.arguments) + '\t' + Field(record.result);
        text += '\t';
        if (record.reference > 0)
            text += "+" + record.referenceKey;
        else if (record.reference < 0)
            text += "-" + record.referenceKey;
        text += '\n';
    }
    return text;
}

std::string Ledger::GetSummary() const
{
    std::string text;
    for (const Count& count : GetCounts()) {
        text += "references " + count.key;
        // Only numeric keys are looked up, and a name appears only for ids in InterfaceName's
        // table; any other key gets a bare line.
        const std::string name =
            IsNumber(count.key) ? InterfaceName(std::strtoul(count.key.c_str(), nullptr, 10)) : "";
        if (!name.empty())
            text += " (" + name + ")";
        text += ": taken " + std::to_string(count.taken) + ", released " +
                std::to_string(count.released) + ", outstanding " +
                std::to_string(count.Outstanding()) + "\n";
    }
    // IsBalanced fetches and sorts the counts again, taking the lock a second time.
    text += IsBalanced() ? "balanced: yes\n" : "balanced: no\n";
    return text;
}

bool Ledger::WriteFile(const std::string& path) const
{
    // An existing file is truncated; the output is the record table, a blank line, then the
    // summary.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << GetText() << "\n" << GetSummary();
    out.close();
    // The stream state after close also reflects a failed final flush, so a write that fails late
    // still returns false.
    return static_cast<bool>(out);
}

void Ledger::Clear()
{
    // Records, counts and the per-kind counters are emptied, so sequences and generated names
    // restart at 1; fNames keeps its entries.
    std::lock_guard<std::mutex> lock(fMutex);
    fRecords.clear();
    fCounts.clear();
    fKinds.clear();
}

std::string Ledger::NameObject(const void* object, const std::string& kind)
{
    std::lock_guard<std::mutex> lock(fMutex);
    // A name is the kind plus a per-kind counter: the first two "uidList" objects get "uidList#1"
    // and "uidList#2". Naming the same address again replaces its earlier name.
    const std::string name = kind + "#" + std::to_string(++fKinds[kind]);
    fNames[object] = name;
    return name;
}

void Ledger::AddAlias(const void* object, const std::string& name)
{
    std::lock_guard<std::mutex> lock(fMutex);
    // Binds an explicit name to an address and replaces any generated one; the kind counters are
    // not touched.
    fNames[object] = name;
}

void Ledger::ForgetObject(const void* object)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fNames.erase(object);
}

std::string Ledger::NameOf(const void* object) const
{
    // A null pointer is "null" without taking the lock; an address never named, or already
    // forgotten, is "?".
    if (object == nullptr)
        return "null";
    std::lock_guard<std::mutex> lock(fMutex);
    const auto found = fNames.find(object);
    return found != fNames.end() ? found->second : "?";
}

std::string Ledger::InterfaceName(PMIID interfaceID)
{
    static const struct {
        PMIID id;
        const char* name;
    } kNames[] = {{1324, "IPageList"}, {1665, "IModalStateUtils"}, {3587, "ISysFileData"},
                  {4610, "IMeasurementPrefs"}, {9479, "IPDFExportPrefs"}, {20001, "ISession"},
                  {20002, "IApplication"}, {20003, "IActiveContext"}, {20004, "IActionManager"},
                  {20005, "ActionStateList"}, {20006, "IPMStream"}, {20007, "IDocument"},
                  {20010, "IActionComponent"}, {20011, "IStartupShutdownService"},
                  {20020, "ICommand"}, {20021, "IDataBase"}, {20022, "UIDList"},
                  {44804, "IUsedFontList"}, {53763, "IShortcutManager"}, {53764, "IMenuManager"},
                  {90379, "IShortcutUtils"}, {90904, "IOutputPages"}, {118846, "IDocumentUtils"}};
    // A linear search of the table; an unknown id gives an empty string, which GetSummary treats
    // as having no name.
    for (const auto& entry : kNames)
        if (entry.id == interfaceID)
            return entry.name;
    return std::string();
}

}  // namespace HostSdk
