#include "GQUISetNativeWidgetSize.h"

#include <QWidget>

namespace {

bool HasSizeAttribute(const QWidget* widget)
{
    return widget->testAttribute(Qt::WA_MacMiniSize) || widget->testAttribute(Qt::WA_MacSmallSize) ||
           widget->testAttribute(Qt::WA_MacNormalSize) ||
           widget->testAttribute(Qt::WA_MacVariableSize);
}

bool WantsNormalSize(const QWidget* widget)
{
    return widget->inherits("QTabWidget") || widget->inherits("QTabBar") ||
           widget->inherits("QMenu");
}

}  // namespace

void GQUISetNativeWidgetSize(QWidget* widget)
{
    if (HasSizeAttribute(widget))
        return;
    widget->setAttribute(WantsNormalSize(widget) ? Qt::WA_MacNormalSize : Qt::WA_MacSmallSize);
}
