#pragma once
#include "GQUIWinWidget.h"

// The widget that the kit's layer keeps around the host's main window, the
// default parent of the kit's windows.
class GQUIWidgetWrapper : public GQUIWinWidget {
public:
    explicit GQUIWidgetWrapper(HWND hParentWnd, QObject* parent = nullptr,
                               Qt::WindowFlags f = Qt::WindowFlags());
    ~GQUIWidgetWrapper() override;
};
