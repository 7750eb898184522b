#pragma once
#include <QString>

#include <cstdint>

namespace Quorvel {

// Base of every logger of the Qt utilities. The library holds no logger of its
// own: with none installed or registered every log call does nothing.
//
// Two kinds of receivers get each message: the global logger, which the
// library owns once installed, and any number of registered loggers, which
// their owners keep (a logger registers itself at construction unless told not
// to, and leaves at destruction). Messages reach them unchanged: nothing is
// filtered, formatted or stamped, and a logger that is both global and
// registered receives each message twice.
//
// Threads: delivery runs on the logging thread (the ZIP extraction thread, for
// one), so `log` must accept calls from any thread. The global logger and the
// registered set are guarded, so loggers may be installed, made and destroyed
// while other threads log. But a registered logger joins the set before its
// own constructor has run and leaves it only after its own destructor: making
// or destroying one while another thread may deliver to it, and replacing a
// global logger another thread may be calling, are the caller's to avoid.
class ILogInterface {
public:
    // Carried as a signed integer: loggers may receive other values too.
    enum Severity : int32_t {
        cAssert = -2,   // log_assert
        cDebug = -1,    // log_debug
        cInfo = 1,      // Log without a severity
        cWarning = 2,   // e.g. a part of the library found already started
        cError = 3      // e.g. an unusable file path at start-up
    };

    // Registers the logger when `registered` is true.
    explicit ILogInterface(bool registered = true);
    // A copy takes the original's flag but is never registered.
    ILogInterface(const ILogInterface& other);
    // Takes the other's flag; whether this logger is registered stays as it is.
    ILogInterface& operator=(const ILogInterface& other);
    // Leaves the set of registered loggers.
    virtual ~ILogInterface();

    // One message; `location` is by convention the qualified name of the
    // reporting function ("Quorvel::AppleDouble::getMacFileType").
    virtual void log(Severity severity, const QString& message, const QString& location) = 0;

    // Destroys the current global logger, unless it is `logger` itself, and
    // makes `logger` (possibly null) the global one; the library owns it.
    static void InitializeGlobalLogger(ILogInterface* logger);
    // Destroys the global logger, if any, and leaves none.
    static void FinalizeGlobalLogger();
    static ILogInterface* GetGlobalLogger();

    // Delivers one message: to the global logger first, then to each logger
    // registered when the global one returned (in no defined order). A logger
    // that another one registers during the delivery gets the next message; one
    // that is destroyed during it is skipped.
    static void Log(Severity severity, const QString& message, const QString& location);
    static void Log(const QString& message, const QString& location);

private:
    bool mRegistered;
};

}  // namespace Quorvel

// Log with severity cAssert and cDebug.
void log_assert(const QString& message, const QString& location);
void log_debug(const QString& message, const QString& location);
