#include "GQUIMessageBoxRun.h"

#include <QMessageBox>

#include "GQUILayer.h"
#include "GQUINativeWindow.h"
#include "GQUISupport.h"

namespace GQUIMessageBoxRun {

int Run(QMessageBox& box)
{
    const HWND handle = GQUINativeWindow::GetHandle(&box);
    GQUILayer::CallModalBeginHook(handle);
    int result = 0;
    try {
        GQUISupport::CenterOnCursorScreen(&box);
        result = box.exec();
    } catch (...) {
        GQUILayer::CallModalEndHook(handle);
        throw;
    }
    GQUILayer::CallModalEndHook(handle);
    return result;
}

}  // namespace GQUIMessageBoxRun
