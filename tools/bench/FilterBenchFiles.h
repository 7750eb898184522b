#pragma once
#include <string>
#include <vector>

// What the filter benchmarks that run a program of ours against a peer
// program share: their input files, the programs' runs and a one-page PDF
// around a stream for the peer.
namespace FilterBench {

// A folder of the temporary folder, made at first use and removed at exit.
const std::string& Folder();
// Writes the bytes to a file of that folder; its path.
std::string Write(const std::string& name, const std::string& bytes);
// Runs the argument vector with its output to /dev/null; its exit status
// (-1 when it did not run or was killed).
int Run(const std::vector<std::string>& argv);
// A PDF whose object 4 is a stream of these bytes with these dictionary
// entries (besides its /Length).
std::string Pdf(const std::string& stream, const std::string& entries);

}  // namespace FilterBench
