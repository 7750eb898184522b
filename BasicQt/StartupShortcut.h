#pragma once
#include <QString>

namespace Quorvel {

// The user's Startup folder as a Qt-side path (GBQCSystem's folders); a null
// text when the shell has none.
QString getStartupFolderPath();

// Writes the shortcut file `shortcutPath` that starts the program `name`.exe
// in `folder` through the command interpreter, minimised without taking the
// focus: "cmd.exe /C cd <folder> && start <name>.exe", with the program as its
// icon and the folder as its working folder. The folder and name go in as
// they are while they hold only letters, digits and . _ - \ : and are quoted
// otherwise; a folder or name holding a double quote or "%" would let the
// interpreter run something else and is refused. True when the shortcut was
// saved.
bool createStartupShortcut(const QString& name, const QString& folder, const QString& shortcutPath);

}  // namespace Quorvel
