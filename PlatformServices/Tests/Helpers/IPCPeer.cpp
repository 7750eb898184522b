// A second process for the messaging tests, driven line by line on its
// standard input; every command answers one line on standard output:
//
//   register <name> <id>        receiver <name> (made on first use) registers
//   unregister <name> <id>
//   leave-when-called <name> <id>   the receiver unregisters itself from <id>
//                               when a message of <id> reaches it
//   pump on|off                 deliver signal 101 every few milliseconds
//   pass                        one processing pass now
//   send <pid> <id> <text>      SendRaw; "-" sends no data
//   fill <pid> <id> <n>         SendRaw of n bytes 'x'
//   sync                        answers "ok" (everything before is done)
//   exit
//
// Answers are "ok" or "error <exception id>". A received message is reported
// as "got <name> <sender> <id> <n> <data>" ("-" for no data), in the order the
// receivers were called.
#include <poll.h>
#include <unistd.h>

#include <iostream>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>

#include "GBasicSignals.h"
#include "GException.h"
#include "GIPCManager.h"
#include "GIPCMessage.h"
#include "GIPCReceiver.h"
#include "GProcessInfo.h"
#include "GShMemID.h"
#include "GSignalBase.h"
#include "PWinProcessInfo.h"

namespace {

class NamedReceiver : public GIPCReceiver {
public:
    explicit NamedReceiver(std::string name) : mName(std::move(name)) {}

    void ReceiveMessage(const GIPCMessage& message) override
    {
        const GBuffer& data = message.GetRawMessageData();
        std::string text(reinterpret_cast<const char*>(data.GetPtr()), size_t(data.GetLength()));
        if (text.size() > 64)
            text = text.substr(0, 8) + "...";
        std::cout << "got " << mName << ' ' << message.GetSenderProcessID() << ' ' << message.GetMessageID() << ' '
                  << data.GetLength() << ' ' << (text.empty() ? "-" : text) << std::endl;
        if (mLeaveOn.count(message.GetMessageID()) > 0) {
            mLeaveOn.erase(message.GetMessageID());
            Unregister(message.GetMessageID());
        }
    }

    std::set<int32_t> mLeaveOn;

private:
    std::string mName;
};

std::map<std::string, std::unique_ptr<NamedReceiver>> sReceivers;

NamedReceiver& ReceiverNamed(const std::string& name)
{
    std::unique_ptr<NamedReceiver>& receiver = sReceivers[name];
    if (!receiver)
        receiver = std::make_unique<NamedReceiver>(name);
    return *receiver;
}

// Carries out one command; false for "exit".
bool Execute(const std::string& line, bool& pumping)
{
    std::istringstream in(line);
    std::string command, name, text;
    int32_t first = 0, second = 0;
    in >> command;
    GIPCManager& manager = *GIPCManager::GetInstance();
    if (command == "exit")
        return false;
    try {
        if (command == "register" && in >> name >> first) {
            ReceiverNamed(name).Register(first);
        } else if (command == "unregister" && in >> name >> first) {
            ReceiverNamed(name).Unregister(first);
        } else if (command == "leave-when-called" && in >> name >> first) {
            ReceiverNamed(name).mLeaveOn.insert(first);
        } else if (command == "pump" && in >> text) {
            pumping = text == "on";
        } else if (command == "pass") {
            manager.ForceProcessPendingMessages();
        } else if (command == "send" && in >> first >> second >> text) {
            manager.SendRaw(first, second, text == "-" ? GBuffer() : GBuffer(text.c_str()));
        } else if (command == "fill" && in >> first >> second >> text) {
            manager.SendRaw(first, second, GBuffer(std::string(size_t(std::stoi(text)), 'x').c_str()));
        } else if (command != "sync") {
            std::cout << "error unknown command" << std::endl;
            return true;
        }
        std::cout << "ok" << std::endl;
    } catch (const GException& e) {
        std::cout << "error " << e.GetExceptionID() << std::endl;
    }
    return true;
}

bool InputWaiting(int milliseconds)
{
    pollfd input = {0, POLLIN, 0};
    return poll(&input, 1, milliseconds) > 0;
}

}  // namespace

int main()
{
    GProcessInfo::SetInstance(new PWinProcessInfo);
    GShMemID::Initialize();
    GSignalBase::Initialize();
    GIPCManager::Initialize();
    std::cout << "ready" << std::endl;
    bool pumping = false;
    bool running = true;
    std::string pending;
    while (running) {
        if (InputWaiting(pumping ? 5 : -1)) {
            // Read by hand: a buffered stream would hide lines from poll.
            char bytes[4096];
            const ssize_t n = read(0, bytes, sizeof bytes);
            if (n <= 0)
                break;
            pending.append(bytes, size_t(n));
            for (size_t end = pending.find('\n'); running && end != std::string::npos; end = pending.find('\n')) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                running = Execute(line, pumping);
            }
        } else if (pumping) {
            try {
                GBasicSignals::DevoteTimeToRepeaters();
            } catch (const GException& e) {
                std::cout << "error " << e.GetExceptionID() << std::endl;
            }
        }
    }
    sReceivers.clear();
    GIPCManager::Finalize();
    GSignalBase::Finalize();
    GShMemID::Finalize();
    GProcessInfo::SetInstance(nullptr);
    return 0;
}
