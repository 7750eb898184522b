#pragma once
#include <string>

// The per-process sandbox folder that the test main made and exported as
// STANDIN_ROOT; removed when the test process ends.
const std::string& TestSandboxRoot();

// For test mains: makes a fresh sandbox folder in the temporary folder,
// exports it as STANDIN_ROOT and has it removed at exit. False (with the
// reason on standard error) when the folder cannot be made.
bool MakeTestSandbox();
void RemoveTestSandbox();
