#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "HostSdkTypes.h"

namespace HostSdk {

// One call as the ledger keeps it.
struct LedgerRecord {
    uint64_t sequence = 0;   // set by the ledger, from 1
    std::string object;      // "session#1", a function's name, "HostApp"
    PMIID interfaceID = 0;   // the interface called, or asked for by a function
    int op = -1;             // the op number; -1 for a function or a host step
    std::string call;        // the operation's name
    std::string arguments;   // as text, separated by ", "
    std::string result;
    int reference = 0;       // +1 a reference taken, -1 one given back
    std::string referenceKey;  // what that reference is on: an interface id
                               // in decimal, or "modal state"
};

// The record of every host call of the process and of the references taken
// and given back, with a balance per interface. Safe from any thread.
class HOSTSDK_API Ledger {
public:
    static Ledger& Get();

    // Appends the record with the next sequence number, which it answers,
    // and counts its reference.
    uint64_t Record(LedgerRecord record);
    // A line of the host or of a plug-in that is no call (op -1, no interface).
    void Note(const std::string& object, const std::string& text);
    std::vector<LedgerRecord> GetRecords() const;

    struct Count {
        std::string key;
        uint64_t taken = 0;
        uint64_t released = 0;
        int64_t Outstanding() const { return static_cast<int64_t>(taken - released); }
    };
    // Interfaces in ascending id, then the other keys.
    std::vector<Count> GetCounts() const;
    // True when every reference taken was given back, and no more.
    bool IsBalanced() const;

    // The records, one a line: sequence, object, interface, op, call,
    // arguments, result, reference, separated by tabs after a header line.
    std::string GetText() const;
    // References per interface and the balance.
    std::string GetSummary() const;
    // The text, then the summary; false when the file cannot be written.
    bool WriteFile(const std::string& path) const;
    void Clear();

    // Object names, "<kind>#<n>" with n counted per kind, kept by address
    // while the object lives; NameOf gives "null" for null and "?" for an
    // address it does not know.
    std::string NameObject(const void* object, const std::string& kind);
    // Another address (an implementation of a boss) answering to a name.
    void AddAlias(const void* object, const std::string& name);
    void ForgetObject(const void* object);
    std::string NameOf(const void* object) const;

    // The name of an interface the host knows ("IMenuManager"), else empty.
    static std::string InterfaceName(PMIID interfaceID);

private:
    Ledger() = default;

    mutable std::mutex fMutex;
    std::vector<LedgerRecord> fRecords;
    std::map<std::string, Count> fCounts;
    std::map<const void*, std::string> fNames;
    std::map<std::string, int> fKinds;
};

}  // namespace HostSdk
