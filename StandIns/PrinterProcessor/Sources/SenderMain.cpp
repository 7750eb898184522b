// A sender for the printer processor's tests: sends each given file's bytes
// to one process with GPPIPCManager::SendRaw, one after the other, and
// prints "sent <file>" or "failed <file> <exception id>" for each. Ends with
// the number of failed sends.
//
//   PrinterProcessorSender <process id> <message id> <file>...
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "GException.h"
#include "GPPIPCLayer.h"
#include "GPPIPCManager.h"

namespace {

bool ReadFile(const char* path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad() && in.is_open();
}

int SendAll(int32_t processID, int32_t messageID, int count, char** files)
{
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        std::string bytes;
        if (!ReadFile(files[i], bytes)) {
            std::cout << "failed " << files[i] << " unreadable" << std::endl;
            ++failures;
            continue;
        }
        try {
            GPPIPCManager::GetInstance()->SendRaw(processID, messageID,
                                                   GBuffer(reinterpret_cast<const unsigned char*>(bytes.data()), int32_t(bytes.size())));
            std::cout << "sent " << files[i] << std::endl;
        } catch (const GException& e) {
            std::cout << "failed " << files[i] << ' ' << e.GetExceptionID() << std::endl;
            ++failures;
        }
    }
    return failures;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::cerr << "usage: PrinterProcessorSender <process id> <message id> <file>..." << std::endl;
        return 255;
    }
    int result = 255;
    try {
        if (!GPPIPCLayer::Initialize())
            return 255;
        result = SendAll(int32_t(std::stol(argv[1])), int32_t(std::stol(argv[2])), argc - 3, argv + 3);
    } catch (const std::exception& e) {
        std::cerr << "PrinterProcessorSender: " << e.what() << std::endl;
    } catch (const GException& e) {
        std::cerr << "PrinterProcessorSender: exception " << e.GetExceptionID() << std::endl;
    }
    try {
        GPPIPCLayer::Finalize();
    } catch (...) {
        return 255;
    }
    return result;
}
