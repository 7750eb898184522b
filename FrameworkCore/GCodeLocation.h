#pragma once
#include <cstdint>

// A place in the program's source: file, line and function. The texts are
// not copied: they are the program's literal texts (__FILE__, __func__) and
// may be null.
class GCodeLocation {
public:
    GCodeLocation(const char* file, int32_t line, const char* function)
        : mFile(file), mFunction(function), mLine(line)
    {
    }

    const char* GetFile() const { return mFile; }
    const char* GetFunction() const { return mFunction; }
    int32_t GetLine() const { return mLine; }

private:
    const char* mFile;
    const char* mFunction;
    int32_t mLine;
};
