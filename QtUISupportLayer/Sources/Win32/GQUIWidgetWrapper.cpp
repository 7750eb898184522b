/*
 * Constructs a GQUIWinWidget around the given native parent window, adding nothing of its own.
 */
#include "GQUIWidgetWrapper.h"

GQUIWidgetWrapper::GQUIWidgetWrapper(HWND hParentWnd, QObject* parent, Qt::WindowFlags f)
    : GQUIWinWidget(hParentWnd, parent, f)
{
}

GQUIWidgetWrapper::~GQUIWidgetWrapper() = default;
