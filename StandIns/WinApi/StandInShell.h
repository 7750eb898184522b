#pragma once
// The stand-in's own side of shell execution: the ledger of ShellExecuteW
// calls, one record per call, in the order they were made by any process of
// the root. Not part of the Windows API.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace StandIn {

struct ShellExecuteRecord {
    std::string owner;  // "none", "desktop" or "window"
    std::optional<std::u16string> verb;
    std::optional<std::u16string> file;
    std::optional<std::u16string> parameters;
    std::optional<std::u16string> directory;
    int showCommand = 0;
    intptr_t answer = 0;
};

// <root>/shell/ShellExecute.ledger
std::string ShellExecuteLedgerPath();
// Every record so far; none when the ledger does not exist.
std::vector<ShellExecuteRecord> ShellExecuteLedger();

}  // namespace StandIn
