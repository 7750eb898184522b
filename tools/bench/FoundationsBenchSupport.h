#pragma once
// What the benchmarks of the framework's foundations share: the text
// services started once, and a private sandbox folder as STANDIN_ROOT.
#include <string>
#include <vector>

namespace FoundationsBench {

// Starts the encodings and the platform code pages once, in a sandbox of
// its own; returns the sandbox's POSIX path.
const std::string& Start();

// n texts "<prefix>0" .. "<prefix>n-1".
std::vector<std::string> NumberedTexts(const std::string& prefix, int n);

}  // namespace FoundationsBench
