#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class GPathName;

// Starts, once per process, what the core layer starts for text: the
// platform's code pages, the shared encodings, the string pool (CR LF line
// ends) and the exception texts. For targets that read text files.
void FuzzStartFramework();

// Writes the input as the file "C:/<name>" of the sandbox and gives its path.
GPathName FuzzInputFile(const std::string& name, const uint8_t* data, size_t size);
