#pragma once

class QMessageBox;

// How the kit runs a message box: centred on the cursor's screen, between
// the host's modal hooks with the box's handle (the end also when exec
// leaves by an exception).
namespace GQUIMessageBoxRun {

// exec's result.
int Run(QMessageBox& box);

}  // namespace GQUIMessageBoxRun
