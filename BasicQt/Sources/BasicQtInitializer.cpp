#include "BasicQtInitializer.h"

#include <QFileInfo>

#include "FileHandler.h"
#include "ILogInterface.h"
#include "PcExchange.h"

namespace Quorvel {

namespace {

// A null logger hears nothing rather than crash the start.
void Report(ILogInterface* logger, ILogInterface::Severity severity, const QString& message,
            const QString& location)
{
    if (logger)
        logger->log(severity, message, location);
}

}  // namespace

void BasicQtInitializer::Initialize(const QString& tablePath, ILogInterface* logger)
{
    FileHandler::GetInstance();
    if (ILogInterface::GetGlobalLogger())
        Report(logger, ILogInterface::cWarning,
               QStringLiteral("BasicQt global logger is already initialized"), QString());
    else
        ILogInterface::InitializeGlobalLogger(logger);

    if (PcExchange::instance())
        Report(logger, ILogInterface::cWarning,
               QStringLiteral("Mac file type correspondence table is already initialized"),
               QString());
    else if (tablePath.isEmpty() || !QFileInfo(tablePath).isFile())
        Report(logger, ILogInterface::cError,
               QStringLiteral("Cannot initialize Mac file type correspondence table: invalid "
                              "file path '%1'")
                   .arg(tablePath),
               tablePath);
    else
        PcExchange::createPcExchange(tablePath);
}

void BasicQtInitializer::Finalize()
{
    PcExchange::release();
    ILogInterface::FinalizeGlobalLogger();
}

}  // namespace Quorvel
