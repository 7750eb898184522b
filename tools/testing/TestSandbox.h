#pragma once
#include <string>

// The per-process sandbox folder that the test main made and exported as
// STANDIN_ROOT; removed when the test process ends.
const std::string& TestSandboxRoot();
