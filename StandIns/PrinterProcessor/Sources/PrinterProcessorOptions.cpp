#include "PrinterProcessorOptions.h"

#include "GString.h"
#include "GTable.h"
#include "GUTF8Encoding.h"

namespace {

std::string ToUTF8(const GString& text)
{
    const GBuffer bytes = text.GetBuffer(GUTF8Encoding::GetInstance());
    return std::string(reinterpret_cast<const char*>(bytes.GetPtr()), size_t(bytes.GetLength()));
}

// A whole decimal number from 0 to 24 hours of milliseconds.
bool ToMilliseconds(const std::string& text, int32_t& value)
{
    if (text.empty() || text.size() > 8 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = int32_t(std::stol(text));
    return value <= 86400000;
}

// A record's payload size that an empty queue holds.
bool ToQueueBytes(const std::string& text, int32_t& value)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = int32_t(std::stol(text));
    return value >= 1 && value <= 32740;
}

}  // namespace

bool PrinterProcessorOptions::Parse(const GTable<GString>& arguments, std::string& error)
{
    for (int32_t i = 1; i < arguments.GetCount(); ++i) {
        const std::string option = ToUTF8(arguments[i]);
        const bool hasValue = i + 1 < arguments.GetCount();
        if (option == "--no-listen") {
            listen = false;
        } else if (option == "--no-read") {
            read = false;
        } else if (option == "--hold-table-lock") {
            holdTableLock = true;
        } else if (option == "--jobs" && hasValue) {
            jobsFolder = ToUTF8(arguments[++i]);
        } else if (option == "--pump-delay-ms" && hasValue) {
            if (!ToMilliseconds(ToUTF8(arguments[++i]), pumpDelayMilliseconds))
                return error = "--pump-delay-ms takes milliseconds", false;
        } else if (option == "--fill-queue" && hasValue) {
            if (!ToQueueBytes(ToUTF8(arguments[++i]), fillQueueBytes))
                return error = "--fill-queue takes a payload size from 1 to 32740 bytes", false;
        } else if (option == "--pump-ms" && hasValue) {
            if (!ToMilliseconds(ToUTF8(arguments[++i]), pumpMilliseconds) || pumpMilliseconds == 0)
                return error = "--pump-ms takes milliseconds above 0", false;
        } else {
            return error = "unknown or incomplete option " + option, false;
        }
    }
    if (jobsFolder.empty())
        return error = "--jobs <folder> is required", false;
    return true;
}
