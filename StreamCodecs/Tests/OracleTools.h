#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Independent tools as oracles for the filter tests, run as child processes by
// argument vector (the search path is used), with files in the test's
// sandbox. A tool that cannot be started fails the test.
namespace OracleTools {

struct ToolResult {
    int exitCode = -1;  // -1: not started or killed
    std::string out;
    std::string err;
};

// Runs the argument vector with `input` as its standard input.
ToolResult Run(const std::vector<std::string>& argv, const std::string& input = std::string());

// The Python 3 interpreter the oracles run on.
const char* PythonProgram();

// Runs a Python 3 script that finds the input bytes in `data` and hands each
// result to `out(bytes)`; gives the results in order. Fails the test unless
// the script exits with 0.
std::vector<std::string> Python(const std::string& script, const std::string& input = std::string());

// The path of a file of that name in the sandbox.
std::string SandboxPath(const std::string& name);

// A file in the sandbox holding the bytes; gives its path.
std::string WriteFile(const std::string& name, const std::string& bytes);
std::string ReadFile(const std::string& path);

// A directory entry of a TIFF file: one value of type 3 (SHORT) or 4 (LONG).
struct TiffTag {
    uint16_t tag;
    uint16_t type;
    uint32_t value;
};

// A little-endian TIFF file of one strip holding `strip`, for the libtiff
// tools to read: the given entries, in order, one of them the strip's offset
// (273, whose value is filled in here).
std::string OneStripTiff(const std::vector<TiffTag>& tags, const std::string& strip);

// A one-page PDF whose object 4 is a stream holding `data`, with the extra
// dictionary entries given (e.g. "/Filter /LZWDecode /DecodeParms <<
// /EarlyChange 0 >>"). The cross-reference table is exact.
std::string PdfWithStream(const std::string& data, const std::string& entries);

// What qpdf decodes from that stream (--filtered-stream-data); fails the test
// unless qpdf exits with 0 and warns of nothing.
std::string QpdfDecode(const std::string& data, const std::string& entries);

}  // namespace OracleTools
