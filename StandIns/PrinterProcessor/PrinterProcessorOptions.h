#pragma once
#include <cstdint>
#include <string>

class GString;
template <class T>
class GTable;

// What the stand-in printer processor is told on its command line:
//
//   --jobs <folder>        where received messages are stored (required)
//   --no-listen            never registers
//   --no-read              registers, never processes its messages
//   --pump-delay-ms <n>    registers, processes only after n ms
//   --pump-ms <n>          the pause between two passes (50)
//   --hold-table-lock      takes the registration tables' mutex and keeps
//                          it until the program is killed
//   --fill-queue <n>       registers, and holds its own queue open with a
//                          record of n bytes (message 777) put there first,
//                          so that a larger job finds no room until read
class PrinterProcessorOptions {
public:
    // The arguments as GCommandArgs gives them, the program path first.
    // False, with the reason in `error`, for anything else.
    bool Parse(const GTable<GString>& arguments, std::string& error);

    std::string jobsFolder;
    bool listen = true;
    bool read = true;
    int32_t pumpDelayMilliseconds = 0;
    int32_t pumpMilliseconds = 50;
    bool holdTableLock = false;
    int32_t fillQueueBytes = 0;
};
