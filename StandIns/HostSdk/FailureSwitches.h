#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "HostSdkTypes.h"

namespace HostSdk {

// Switches that make host calls fail with their failure value (a null
// interface, 0, kFailure), so that a plug-in's handling of a host without a
// facility can be tried. A list separated by commas, from the setting
// HOSTSDK_FAIL or from Set:
//   "53764"          every hand-out of interface 53764 (QueryInterface, the
//                    Query operations, UtilsBoss::QueryUtils, QueryPreferences,
//                    GetExecutionContextSession for 20001) gives null;
//   "118846.op4"     op 4 called on interface 118846 fails;
//   "CAlert::ModalAlert"  the alert shows nothing and answers 0 (so too
//                    "CmdUtils::CreateCommand" null, "CmdUtils::ProcessCommand"
//                    kFailure, "GetDataBase" null, and "PDFExport::Write" the
//                    writing of one piece of the export's PDF: the header,
//                    each object, the cross-reference table);
// each optionally followed by "@n": only the n-th matching call (from 1)
// fails. Safe from any thread.
class HOSTSDK_API FailureSwitches {
public:
    // The switches, set from HOSTSDK_FAIL at first use (none when it is
    // malformed; the ledger notes that).
    static FailureSwitches& Get();

    // Replaces the switches; false (leaving none) for a malformed list.
    bool Set(const std::string& list);
    void Clear();
    static bool IsValidList(const std::string& list);

    // Each question counts as one matching call for the switches it matches.
    bool HandOutFails(PMIID interfaceID);
    bool OpFails(PMIID interfaceID, int op);
    bool FunctionFails(const std::string& name);

private:
    struct Switch {
        PMIID interfaceID = 0;
        int op = -1;          // -1: the hand-outs of the interface
        std::string function;  // set for a function's switch
        uint64_t nth = 0;     // 0: every call
        uint64_t calls = 0;
    };
    FailureSwitches() = default;
    static bool ParseItem(std::string item, Switch& entry);
    static bool Parse(const std::string& list, std::vector<Switch>& switches);
    bool Matches(bool (*matches)(const Switch&, PMIID, int, const std::string&), PMIID id,
                 int op, const std::string& function);

    std::mutex fMutex;
    std::vector<Switch> fSwitches;
};

}  // namespace HostSdk
