#include "GQUIHelpHandlerListener.h"

#include <QCursor>
#include <QRect>
#include <QWidget>

#include "GBasicSignals.h"
#include "GDictIterator.h"
#include "GQUIHelpHandler.h"

GQUIHelpHandlerListener::GQUIHelpHandlerListener()
{
    Subscribe(GBasicSignals::cIdleSignal);
}

GQUIHelpHandlerListener::~GQUIHelpHandlerListener()
{
    UnSubscribe(GBasicSignals::cIdleSignal);
}

void GQUIHelpHandlerListener::SetWidgetHelp(QWidget* widget, const GString& text)
{
    if (!widget || mHelpTexts.Lookup(widget))
        return;
    mHelpTexts.Set(widget, text);
    // The pointer is the key only: it is never used once destroyed is sent.
    QObject::connect(widget, &QObject::destroyed, &mGuard,
                     [this, widget] { RemoveWidgetHelp(widget); });
}

void GQUIHelpHandlerListener::RemoveWidgetHelp(QWidget* widget)
{
    if (!mHelpTexts.Lookup(widget))
        return;
    mHelpTexts.Remove(widget);
    mHovered.Remove(widget);
    QObject::disconnect(widget, &QObject::destroyed, &mGuard, nullptr);
}

void GQUIHelpHandlerListener::Receive(int32_t id, const GEmptyMessage&)
{
    if (id != GBasicSignals::cIdleSignal)
        return;
    const QPoint pointer = QCursor::pos();
    LeaveWidgets(pointer);
    EnterWidgets(pointer);
}

bool GQUIHelpHandlerListener::IsUnder(QWidget* widget, const QPoint& pointer)
{
    const QRect area(widget->mapToGlobal(widget->rect().topLeft()), widget->size());
    return area.contains(pointer, false);
}

void GQUIHelpHandlerListener::LeaveWidgets(const QPoint& pointer)
{
    for (int32_t i = 0; i < mHovered.GetCount();) {
        QWidget* widget = mHovered[i];
        if (IsUnder(widget, pointer)) {
            ++i;
            continue;
        }
        mHovered.RemoveAt(i);
        GQUIHelpHandler::PopHelp(widget);
    }
}

void GQUIHelpHandlerListener::EnterWidgets(const QPoint& pointer)
{
    // Pushing never changes the registrations, so the walk stays valid.
    GDictIterator<QWidget*, GString> entries(mHelpTexts);
    QWidget* widget = nullptr;
    GString text;
    while (entries.GetNext(widget, text)) {
        if (widget->isVisible() && IsUnder(widget, pointer) && mHovered.Find(widget) < 0) {
            mHovered.Append(widget);
            GQUIHelpHandler::PushHelp(widget, text);
        }
    }
}
