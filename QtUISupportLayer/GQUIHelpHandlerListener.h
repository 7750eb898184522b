#pragma once
#include <QObject>

#include <cstdint>

#include "GDict.h"
#include "GEmptyMessage.h"
#include "GReceiver.h"
#include "GString.h"
#include "GTable.h"

class QPoint;
class QWidget;

// Watches the pointer at every idle signal (100): pops the help of the
// registered widgets it left and pushes the help of those it entered.
class GQUIHelpHandlerListener : public GReceiver<GEmptyMessage> {
public:
    GQUIHelpHandlerListener();
    ~GQUIHelpHandlerListener() override;

    // A widget registered already keeps its first text. A registered widget
    // that is destroyed is removed.
    void SetWidgetHelp(QWidget* widget, const GString& text);
    void RemoveWidgetHelp(QWidget* widget);

    // One pass at the pointer's global position (QCursor::pos()).
    void Receive(int32_t id, const GEmptyMessage& message) override;

private:
    void LeaveWidgets(const QPoint& pointer);
    void EnterWidgets(const QPoint& pointer);
    static bool IsUnder(QWidget* widget, const QPoint& pointer);

    GDict<QWidget*, GString> mHelpTexts;
    // Under the pointer, in the order it entered them.
    GTable<QWidget*> mHovered;
    // The context of the connections to the widgets' destroyed signals: they
    // end with the listener.
    QObject mGuard;
};
