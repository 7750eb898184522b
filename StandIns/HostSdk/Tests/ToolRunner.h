#pragma once
#include <string>
#include <vector>

// Independent tools (qpdf, pdfinfo, pdftotext) as oracles: run as child
// processes by argument vector, found on the search path, their output kept
// in files of the test's sandbox.
struct ToolResult {
    int exitCode = -1;  // -1: not started or ended by a signal
    std::string out;
    std::string err;
};

ToolResult RunTool(const std::vector<std::string>& argv);
