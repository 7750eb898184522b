#include "HostAppRunner.h"

#include <sys/stat.h>

#include <cstdlib>

#include "TestSandbox.h"

HostAppResult RunHostApp(const std::string& script,
                         const std::vector<std::pair<std::string, std::string>>& files,
                         const std::vector<std::string>& extra)
{
    static int runs = 0;
    const std::string folder = TestSandboxRoot() + "/run" + std::to_string(++runs);
    mkdir(folder.c_str(), 0700);
    // Qt's run-time folder must be private.
    const std::string runtime = TestSandboxRoot() + "/xdg-runtime";
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (const auto& file : files)
        WriteWholeFile(folder + "/" + file.first, file.second);
    const std::string scriptPath = folder + "/session.txt";
    WriteWholeFile(scriptPath, script);

    HostAppResult result;
    result.screenshots = folder + "/shots";
    std::vector<std::string> arguments = {HOSTAPP_PROGRAM, "--transcript",
                                          folder + "/transcript.txt", "--ledger",
                                          folder + "/ledger.txt", "--screenshots",
                                          result.screenshots};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back(HOSTAPP_TEST_MODULE);
    arguments.push_back(scriptPath);
    result.exitCode = RunProgram(arguments);
    result.transcript = ReadWholeFile(folder + "/transcript.txt");
    result.ledger = ReadWholeFile(folder + "/ledger.txt");
    return result;
}
