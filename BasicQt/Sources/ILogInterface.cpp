#include "ILogInterface.h"

#include <QSet>

#include <mutex>

#include "GProcessLifetime.h"

namespace Quorvel {

namespace {

// The process-wide logging state. Never destroyed: loggers may register and
// leave from static objects of any lifetime.
struct LogRegistry {
    std::mutex mutex;
    ILogInterface* global = nullptr;
    QSet<ILogInterface*> registered;
};

LogRegistry& Registry()
{
    static LogRegistry* const registry = GProcessLifetime::Keep(new LogRegistry);
    return *registry;
}

bool IsRegistered(ILogInterface* logger)
{
    LogRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.registered.contains(logger);
}

}  // namespace

ILogInterface::ILogInterface(bool registered) : mRegistered(registered)
{
    LogRegistry& registry = Registry();
    if (registered) {
        std::lock_guard<std::mutex> lock(registry.mutex);
        registry.registered.insert(this);
    }
}

ILogInterface::ILogInterface(const ILogInterface& other) : mRegistered(other.mRegistered)
{
    Registry();
}

ILogInterface& ILogInterface::operator=(const ILogInterface& other)
{
    mRegistered = other.mRegistered;
    return *this;
}

ILogInterface::~ILogInterface()
{
    // Removed whatever the flag says now: an assignment may have cleared the
    // flag of a logger that registered itself.
    LogRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.registered.remove(this);
}

void ILogInterface::InitializeGlobalLogger(ILogInterface* logger)
{
    ILogInterface* previous = nullptr;
    {
        LogRegistry& registry = Registry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        if (registry.global == logger)
            return;
        previous = registry.global;
        registry.global = logger;
    }
    // Outside the lock: the destructor takes it to leave the registered set.
    delete previous;
}

void ILogInterface::FinalizeGlobalLogger()
{
    InitializeGlobalLogger(nullptr);
}

ILogInterface* ILogInterface::GetGlobalLogger()
{
    LogRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.global;
}

void ILogInterface::Log(Severity severity, const QString& message, const QString& location)
{
    LogRegistry& registry = Registry();
    if (ILogInterface* global = GetGlobalLogger())
        global->log(severity, message, location);
    QSet<ILogInterface*> receivers;
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        receivers = registry.registered;
    }
    // Loggers run unlocked, so they may register, install or destroy loggers;
    // one destroyed by an earlier receiver is no longer registered.
    for (ILogInterface* logger : qAsConst(receivers))
        if (IsRegistered(logger))
            logger->log(severity, message, location);
}

void ILogInterface::Log(const QString& message, const QString& location)
{
    Log(cInfo, message, location);
}

}  // namespace Quorvel

void log_assert(const QString& message, const QString& location)
{
    Quorvel::ILogInterface::Log(Quorvel::ILogInterface::cAssert, message, location);
}

void log_debug(const QString& message, const QString& location)
{
    Quorvel::ILogInterface::Log(Quorvel::ILogInterface::cDebug, message, location);
}
