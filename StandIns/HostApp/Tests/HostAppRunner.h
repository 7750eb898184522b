#pragma once
#include <string>
#include <vector>

#include "TestIO.h"

// Runs the host program as a real second process in the test's sandbox, on
// the test module, with Qt's offscreen platform.
struct HostAppResult {
    int exitCode = -1;
    std::string transcript;
    std::string ledger;
    std::string screenshots;  // the folder
};

// Writes `script` (and the files given as name and content) into a fresh
// folder of the sandbox and plays it; `extra` arguments go before the
// operands.
HostAppResult RunHostApp(const std::string& script,
                         const std::vector<std::pair<std::string, std::string>>& files = {},
                         const std::vector<std::string>& extra = {});

using TestIO::ReadWholeFile;
using TestIO::RunProgram;
using TestIO::WriteWholeFile;
