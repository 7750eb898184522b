#pragma once
#include <QString>

namespace Quorvel {

class ILogInterface;

// The start and stop of the Qt utilities as a library.
class BasicQtInitializer {
public:
    // Makes the file handler, installs `logger` as the global logger (the
    // library owns it then) and reads the Mac type table from `tablePath`.
    // What is running already stays as it is: a second call reports each
    // part through `logger`, which stays the caller's, and changes nothing.
    static void Initialize(const QString& tablePath, ILogInterface* logger);
    // Releases the table and destroys the global logger.
    static void Finalize();

    BasicQtInitializer() = delete;
};

}  // namespace Quorvel
