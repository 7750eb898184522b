/*
 * Runs the host program as a child process on a plug-in module inside a fresh sandbox folder, and
 * turns what it leaves behind into a HostRun. RunHost writes the script and any extra files, sets
 * the environment, runs the program and reads back its transcript and ledger. ParseLedger splits
 * the ledger's tab-separated lines into HostRecord values. The HostRun methods then search those
 * records, or the transcript line by line.
 */
#include "ExportPluginHost.h"

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>

#include "TestSandbox.h"

namespace {

// A field is cut at every separator, so two adjacent tabs give an empty field, but a trailing
// separator adds none because getline stops at the end of input.
std::vector<std::string> Split(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, separator))
        fields.push_back(field);
    return fields;
}

// The first line is a header and is skipped, and records run only up to the first empty line.
// Field 0 of each line is dropped, and fields 1 to 7 fill the record in the struct's member order.
std::vector<HostRecord> ParseLedger(const std::string& ledger)
{
    std::vector<HostRecord> records;
    std::istringstream in(ledger);
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (header) {
            header = false;
            continue;
        }
        if (line.empty())
            break;  // the summary follows
        std::vector<std::string> fields = Split(line, '\t');
        // Padding to eight fields lets a short line still be read, with its missing fields left
        // empty; any fields past the eighth are cut off.
        fields.resize(8);
        records.push_back({fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], fields[7]});
    }
    return records;
}

}  // namespace

std::vector<HostRecord> HostRun::Calls(const std::string& call) const
{
    std::vector<HostRecord> found;
    for (const HostRecord& record : records)
        if (record.call == call)
            found.push_back(record);
    return found;
}

int HostRun::Find(const std::string& call, int from) const
{
    // A negative from converts to a huge size_t, so the loop finds nothing and -1 comes back.
    for (size_t i = static_cast<size_t>(from); i < records.size(); ++i)
        if (records[i].call == call)
            return static_cast<int>(i);
    return -1;
}

bool HostRun::TranscriptHas(const std::string& line) const
{
    std::istringstream in(transcript);
    std::string each;
    // Only a whole-line match counts; a line that merely contains the text does not.
    while (std::getline(in, each))
        if (each == line)
            return true;
    return false;
}

std::vector<std::string> HostRun::Notes(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const HostRecord& record : records)
        if (record.call == "note" && record.arguments.compare(0, prefix.size(), prefix) == 0)
            found.push_back(record.arguments);
    return found;
}

HostRun RunHost(const std::string& script, const HostRunOptions& options)
{
    // The counter gives each run in this test process its own folder: host-run1, then host-run2,
    // and so on. The result of mkdir is not checked.
    static int runs = 0;
    const std::string folder = TestSandboxRoot() + "/host-run" + std::to_string(++runs);
    mkdir(folder.c_str(), 0700);
    // Qt's run-time folder must be private.
    const std::string runtime = TestSandboxRoot() + "/xdg-runtime";
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (const auto& setting : options.environment)
        setenv(setting.first.c_str(), setting.second.c_str(), 1);
    for (const auto& file : options.files)
        WriteWholeFile(folder + "/" + file.first, file.second);
    const std::string scriptPath = folder + "/session.txt";
    WriteWholeFile(scriptPath, script);

    HostRun run;
    run.exitCode = RunProgram({HOSTAPP_PROGRAM, "--transcript", folder + "/transcript.txt",
                               "--ledger", folder + "/ledger.txt", "--screenshots",
                               folder + "/shots",
                               options.module.empty() ? EXPORT_PLUGIN_MODULE : options.module,
                               scriptPath});
    // Only the names from the options are unset here, so a variable that was already set before
    // the run is removed rather than restored. The XDG and Qt settings above stay in place.
    for (const auto& setting : options.environment)
        unsetenv(setting.first.c_str());
    run.transcript = ReadWholeFile(folder + "/transcript.txt");
    run.ledger = ReadWholeFile(folder + "/ledger.txt");
    run.records = ParseLedger(run.ledger);
    return run;
}
