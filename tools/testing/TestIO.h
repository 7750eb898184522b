#pragma once
#include <string>
#include <vector>

// Whole-file reads and writes and programs run by argument vector, for the
// tests that check what a second process wrote. In a namespace because
// several test folders add helpers of the same names on top of these.
namespace TestIO {

// The bytes of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Replaces the file's bytes; a folder that is not there is not made.
void WriteWholeFile(const std::string& path, const std::string& bytes);
// Runs a program (looked up on PATH) with an argument vector; its exit code
// (-1 when it did not run or was killed) and its standard output.
int RunProgram(const std::vector<std::string>& arguments, std::string* output = nullptr);

struct CapturedRun {
    int exitCode = -1;  // -1: not started or killed
    std::string output;
    std::string error;
};

// Runs a program (looked up on PATH) with an argument vector, its standard
// input read from the file `input`, in `folder` (empty: this process's),
// its standard output and error written to `stem`.out and `stem`.err and
// read back. A program that cannot start is a test failure.
CapturedRun RunCaptured(const std::vector<std::string>& arguments, const std::string& input,
                        const std::string& folder, const std::string& stem);

}  // namespace TestIO
