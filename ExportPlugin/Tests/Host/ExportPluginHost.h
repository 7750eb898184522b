#pragma once
#include <string>
#include <utility>
#include <vector>

#include "TestIO.h"

// The host program run as a second process on a plug-in module (the real one
// by default) in the test's sandbox, under Qt's offscreen platform.
struct HostRecord {
    std::string object;
    std::string interfaceID;  // "-" for none
    std::string op;           // "-" for none
    std::string call;
    std::string arguments;
    std::string result;
    std::string reference;
};

struct HostRun {
    int exitCode = -1;
    std::string transcript;
    std::string ledger;
    std::vector<HostRecord> records;

    // The records of a call ("AddAction"), in order.
    std::vector<HostRecord> Calls(const std::string& call) const;
    // The position of the first record of a call from `from` on, or -1.
    int Find(const std::string& call, int from = 0) const;
    bool TranscriptHas(const std::string& line) const;
    // Ledger notes whose text starts with `prefix`.
    std::vector<std::string> Notes(const std::string& prefix) const;
};

struct HostRunOptions {
    std::string module;  // empty: the real module
    // Files written beside the script (name, content).
    std::vector<std::pair<std::string, std::string>> files;
    // Settings of the host process's environment (name, value).
    std::vector<std::pair<std::string, std::string>> environment;
};

HostRun RunHost(const std::string& script, const HostRunOptions& options = HostRunOptions());

using TestIO::ReadWholeFile;
using TestIO::RunProgram;
using TestIO::WriteWholeFile;
