#pragma once
#include <string>
#include <vector>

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

// Runs a program with an argument vector; its exit code (-1 when it did not
// run or was killed) and its standard output.
int RunProgram(const std::vector<std::string>& arguments, std::string* output = nullptr);

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& text);
