/*
 * Collects the run's transcript and its first failure. Say appends a line to the text, and Fail
 * writes a FAILED line for every failure but keeps the code and reason of the first one only.
 * Write saves the text to a file. GetUsage gives the help text with the options and exit codes.
 */
#include "HostAppRun.h"

#include <fstream>

const char* HostAppRun::GetUsage()
{
    return "usage: HostApp [options] MODULE SCRIPT\n"
           "Loads the plug-in MODULE, starts it up as the host does and plays SCRIPT:\n"
           "documents opened and closed, action states refreshed, actions performed\n"
           "and the user's steps in their dialogs.\n"
           "options:\n"
           "  --transcript FILE   what the user saw (default: SCRIPT.transcript)\n"
           "  --ledger FILE       the host calls (default: SCRIPT.ledger)\n"
           "  --screenshots DIR   where screenshots go (default: \"screenshots\"\n"
           "                      beside the transcript)\n"
           "  --watchdog SECONDS  how long one step may wait (default 10)\n"
           "  --interactive       leave the dialogs to a person (no user steps run)\n"
           "exit codes:\n"
           "  0  every expectation held and the ledger balanced\n"
           "  1  wrong arguments\n"
           "  2  the script or a document file cannot be read\n"
           "  3  the module, its entry or its host objects could not be made\n"
           "  4  an expectation of the script did not hold\n"
           "  5  a message box or alert the script did not expect\n"
           "  6  the watchdog: a step waited too long (open windows were rejected)\n"
           "  7  the ledger does not balance (references or modal states outstanding)\n"
           "  8  the transcript or the ledger cannot be written\n"
           "  9  an exception left a call into the plug-in\n";
}

void HostAppRun::Say(const std::string& line)
{
    fText += line;
    fText += '\n';
}

// A failure is recorded only while the run still holds kPassed. After a kExpectation, a later
// kNotWritten still prints its own line, but the exit code and reason stay those of the
// kExpectation.
void HostAppRun::Fail(ExitCode code, const std::string& reason)
{
    Say("FAILED (" + std::to_string(code) + "): " + reason);
    if (fCode == kPassed) {
        fCode = code;
        fReason = reason;
    }
}

// Truncates the file and writes the whole text in binary mode, so the '\n' line ends stay as they
// are. The stream is checked after close, so a failed final flush also gives false.
bool HostAppRun::Write(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << fText;
    out.close();
    return static_cast<bool>(out);
}
