#pragma once

class QWidget;

// Gives a widget that has no size attribute yet the native size the kit
// wants: normal for tab widgets, tab bars and menus, small for all else. A
// widget with a mini, small, normal or variable size attribute keeps it.
void GQUISetNativeWidgetSize(QWidget* widget);
