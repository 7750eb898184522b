#pragma once
#include <string>
#include <vector>

// What one run of the host program found: the transcript of what the user
// saw and did, and the first failure, which gives the exit code.
class HostAppRun {
public:
    // The program's exit codes; the usage text lists them.
    enum ExitCode {
        kPassed = 0,          // every expectation held and the ledger balanced
        kUsage = 1,           // the arguments are wrong
        kBadScript = 2,       // the script or a document file cannot be read
        kModuleFailed = 3,    // the module or its host objects could not be made
        kExpectation = 4,     // an expectation of the script did not hold
        kUnexpectedBox = 5,   // a message box or alert the script did not expect
        kWatchdog = 6,        // a step waited too long; open windows were rejected
        kUnbalanced = 7,      // references or modal states left outstanding
        kNotWritten = 8,      // the transcript or the ledger cannot be written
        kException = 9        // an exception left a call into the plug-in
    };
    static const char* GetUsage();

    // A line of the transcript.
    void Say(const std::string& line);
    // Records a failure (also in the transcript); the first one stays.
    void Fail(ExitCode code, const std::string& reason);
    bool HasFailed() const { return fCode != kPassed; }
    ExitCode GetCode() const { return fCode; }
    const std::string& GetFirstFailure() const { return fReason; }
    const std::string& GetText() const { return fText; }
    bool Write(const std::string& path) const;

private:
    ExitCode fCode = kPassed;
    std::string fReason;
    std::string fText;
};
