/*
 * Holds failure switches parsed from a comma-separated list, read from HOSTSDK_FAIL on first use
 * or passed to Set. Each item names one of the known functions, an interface id, or an interface
 * id plus operation such as "12.op3", and may end in "@n" to fail only the n-th matching call
 * instead of every one. HandOutFails, OpFails and FunctionFails each count matching calls per
 * switch under a mutex and report whether any switch fires. Set replaces the whole list, and an
 * invalid list leaves no switch active.
 */
#include "FailureSwitches.h"

#include <cstdlib>

#include "Ledger.h"

namespace HostSdk {

namespace {

const char* const kFunctions[] = {"CAlert::ModalAlert", "CmdUtils::CreateCommand",
                                   "CmdUtils::ProcessCommand", "GetDataBase",
                                   "PDFExport::Write"};

// A decimal number without sign or blanks, within `limit`.
bool ParseNumber(const std::string& text, uint64_t limit, uint64_t& value)
{
    // At most 19 digits, since 10^19 - 1 still fits in uint64_t, so value * 10 cannot overflow
    // before the limit check.
    if (text.empty() || text.size() > 19)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value <= limit;
}

bool IsFunction(const std::string& text)
{
    for (const char* name : kFunctions)
        if (text == name)
            return true;
    return false;
}

}  // namespace

FailureSwitches& FailureSwitches::Get()
{
    static FailureSwitches* switches = [] {
        auto* made = new FailureSwitches();
        const char* setting = std::getenv("HOSTSDK_FAIL");
        // Set has already left the list empty, so a malformed setting only adds a note.
        if (setting != nullptr && !made->Set(setting))
            Ledger::Get().Note("HostSdk", std::string("malformed HOSTSDK_FAIL ignored: ") + setting);
        return made;
    }();
    return *switches;
}

bool FailureSwitches::ParseItem(std::string item, Switch& entry)
{
    // The "@n" suffix is split off first. An n of 0 is rejected, because 0 means that every call
    // fails.
    const size_t at = item.find('@');
    if (at != std::string::npos) {
        if (!ParseNumber(item.substr(at + 1), UINT32_MAX, entry.nth) || entry.nth == 0)
            return false;
        item.resize(at);
    }
    // Function names are compared before numbers, so "CmdUtils::CreateCommand@2" is a function
    // switch.
    if (IsFunction(item)) {
        entry.function = item;
        return true;
    }
    const size_t dot = item.find('.');
    uint64_t id = 0;
    // With no dot, substr takes the whole item. Id 0 is rejected.
    if (!ParseNumber(item.substr(0, dot), UINT32_MAX, id) || id == 0)
        return false;
    entry.interfaceID = static_cast<PMIID>(id);
    if (dot == std::string::npos)
        return true;
    const std::string op = item.substr(dot + 1);
    uint64_t number = 0;
    // The text after the dot must be "op" followed by 0 to 1000; "op" alone fails because
    // ParseNumber rejects empty text.
    if (op.compare(0, 2, "op") != 0 || !ParseNumber(op.substr(2), 1000, number))
        return false;
    entry.op = static_cast<int>(number);
    return true;
}

bool FailureSwitches::Parse(const std::string& list, std::vector<Switch>& switches)
{
    // An empty list is valid and means no switches. A trailing comma leaves an empty item, which
    // makes the whole list invalid.
    switches.clear();
    if (list.empty())
        return true;
    size_t start = 0;
    for (;;) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        Switch entry;
        if (!ParseItem(list.substr(start, end - start), entry))
            return false;
        switches.push_back(entry);
        if (end == list.size())
            return true;
        start = end + 1;
    }
}

bool FailureSwitches::IsValidList(const std::string& list)
{
    std::vector<Switch> switches;
    return Parse(list, switches);
}

bool FailureSwitches::Set(const std::string& list)
{
    std::vector<Switch> switches;
    const bool valid = Parse(list, switches);
    std::lock_guard<std::mutex> lock(fMutex);
    // Parsing runs outside the lock. An invalid list clears the old switches instead of keeping
    // them.
    fSwitches = valid ? switches : std::vector<Switch>();
    return valid;
}

void FailureSwitches::Clear()
{
    std::lock_guard<std::mutex> lock(fMutex);
    fSwitches.clear();
}

bool FailureSwitches::Matches(bool (*matches)(const Switch&, PMIID, int, const std::string&),
                              PMIID id, int op, const std::string& function)
{
    std::lock_guard<std::mutex> lock(fMutex);
    bool fails = false;
    // Every matching switch counts the call, even after another has fired. With @2, calls 1 and 3
    // pass and only call 2 fails, since calls keeps rising past nth.
    for (Switch& entry : fSwitches) {
        if (!matches(entry, id, op, function))
            continue;
        ++entry.calls;
        if (entry.nth == 0 || entry.calls == entry.nth)
            fails = true;
    }
    return fails;
}

bool FailureSwitches::HandOutFails(PMIID interfaceID)
{
    return Matches(
        [](const Switch& entry, PMIID id, int, const std::string&) {
            // Matches only switches with an interface id and no operation or function.
            return entry.function.empty() && entry.op < 0 && entry.interfaceID == id;
        },
        interfaceID, -1, std::string());
}

bool FailureSwitches::OpFails(PMIID interfaceID, int op)
{
    return Matches(
        [](const Switch& entry, PMIID id, int number, const std::string&) {
            // Matches only switches whose operation number equals this one on the same interface.
            return entry.function.empty() && entry.op == number && entry.interfaceID == id;
        },
        interfaceID, op, std::string());
}

bool FailureSwitches::FunctionFails(const std::string& name)
{
    return Matches(
        [](const Switch& entry, PMIID, int, const std::string& function) {
            // Function switches ignore the interface id and operation.
            return !entry.function.empty() && entry.function == function;
        },
        0, -1, name);
}

}  // namespace HostSdk
