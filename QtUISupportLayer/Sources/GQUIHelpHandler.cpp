#include "GQUIHelpHandler.h"

#include <QMetaObject>
#include <QObject>
#include <QTextEdit>
#include <QWidget>

#include "GDict.h"
#include "GProcessLifetime.h"
#include "GQUIHelpHandlerListener.h"
#include "GQUIHelpHandlerTimeIdler.h"
#include "GQUIHelpPaneState.h"
#include "GStringPool.h"
#include "GTable.h"

namespace {

constexpr int32_t cDelayMs = 500;

// A registered pane with the connection that unregisters it when its owner
// is destroyed.
struct OwnerEntry {
    GQUIHelpPaneState* state;
    QMetaObject::Connection* ownerGone;
};

// Made on first use and never destroyed: the kit's windows may unregister
// their panes late in the process's end.
GDict<QWidget*, OwnerEntry>& Owners()
{
    static auto* const owners = GProcessLifetime::Keep(new GDict<QWidget*, OwnerEntry>);
    return *owners;
}

// The states waiting for their delay, in the order of activation.
GTable<GQUIHelpPaneState*>& ActiveOwners()
{
    static auto* const active = GProcessLifetime::Keep(new GTable<GQUIHelpPaneState*>);
    return *active;
}

GQUIHelpHandlerListener* sListener = nullptr;
GQUIHelpHandlerTimeIdler* sIdler = nullptr;
GTimer::Clock sClock = nullptr;

void ShowDueTexts();

void Activate(GQUIHelpPaneState* state)
{
    GTable<GQUIHelpPaneState*>& active = ActiveOwners();
    if (active.Find(state) >= 0)
        return;
    active.Append(state);
    if (active.GetCount() == 1 && !sIdler)
        sIdler = new GQUIHelpHandlerTimeIdler(&ShowDueTexts);
}

void DeleteIdlerWhenIdle()
{
    if (ActiveOwners().GetCount() == 0) {
        delete sIdler;
        sIdler = nullptr;
    }
}

void Deactivate(GQUIHelpPaneState* state)
{
    GTable<GQUIHelpPaneState*>& active = ActiveOwners();
    const int32_t index = active.Find(state);
    if (index < 0)
        return;
    active.RemoveAt(index);
    DeleteIdlerWhenIdle();
}

// The idler's pass: every state whose delay has passed shows its top text and
// leaves the active list.
void ShowDueTexts()
{
    GTable<GQUIHelpPaneState*>& active = ActiveOwners();
    for (int32_t i = 0; i < active.GetCount();) {
        GQUIHelpPaneState* state = active[i];
        if (!state->IsDue()) {
            ++i;
            continue;
        }
        state->StopTimer();
        if (!state->IsEmpty())
            state->ShowText(state->GetTopText());
        active.RemoveAt(i);
    }
    DeleteIdlerWhenIdle();
}

// The nearest registered owner among the widget and its ancestors.
GQUIHelpPaneState* FindOwnerState(QWidget* widget, QWidget** ownerOut = nullptr)
{
    const GDict<QWidget*, OwnerEntry>& owners = Owners();
    for (QWidget* candidate = widget; candidate; candidate = candidate->parentWidget()) {
        if (const OwnerEntry* entry = owners.Lookup(candidate)) {
            if (ownerOut)
                *ownerOut = candidate;
            return entry->state;
        }
    }
    return nullptr;
}

void DropEntry(const OwnerEntry& entry)
{
    QObject::disconnect(*entry.ownerGone);
    delete entry.ownerGone;
    Deactivate(entry.state);
    delete entry.state;
}

GString PoolText(int32_t stringID)
{
    return GStringPool::GetString(stringID);
}

}  // namespace

namespace GQUIHelpHandler {

void Start()
{
    if (!sListener)
        sListener = new GQUIHelpHandlerListener;
}

void Stop()
{
    delete sListener;
    sListener = nullptr;
}

void SetWidgetHelp(QWidget* widget, const GString& text)
{
    if (sListener)
        sListener->SetWidgetHelp(widget, text);
}

void SetWidgetHelp(QWidget* widget, int32_t stringID)
{
    if (sListener)
        sListener->SetWidgetHelp(widget, PoolText(stringID));
}

void RemoveWidgetHelp(QWidget* widget)
{
    if (sListener)
        sListener->RemoveWidgetHelp(widget);
}

void RegisterHelpPane(QWidget* owner, QTextEdit* pane)
{
    if (!owner)
        return;
    GDict<QWidget*, OwnerEntry>& owners = Owners();
    // The replaced state would stay active and write into a pane nobody
    // registered any more.
    if (const OwnerEntry* previous = owners.Lookup(owner)) {
        const OwnerEntry replaced = *previous;
        owners.Remove(owner);
        DropEntry(replaced);
    }
    auto* ownerGone = new QMetaObject::Connection(
        QObject::connect(owner, &QObject::destroyed, [owner] { UnregisterHelpPane(owner); }));
    owners.Set(owner, OwnerEntry{new GQUIHelpPaneState(pane, cDelayMs, sClock), ownerGone});
}

void UnregisterHelpPane(QWidget* owner)
{
    GDict<QWidget*, OwnerEntry>& owners = Owners();
    const OwnerEntry* found = owners.Lookup(owner);
    if (!found)
        return;
    const OwnerEntry entry = *found;
    owners.Remove(owner);
    DropEntry(entry);
}

void PushHelp(QWidget* widget, const GString& text)
{
    QWidget* owner = nullptr;
    GQUIHelpPaneState* state = FindOwnerState(widget, &owner);
    if (!state)
        return;
    if (owner->window()->isModal()) {
        Deactivate(state);
        state->ShowText(text);
        return;
    }
    state->Push(text, widget);
    Activate(state);
}

void PushHelp(QWidget* widget, int32_t stringID)
{
    PushHelp(widget, PoolText(stringID));
}

void PopHelp(QWidget* widget)
{
    GQUIHelpPaneState* state = FindOwnerState(widget);
    if (!state)
        return;
    if (state->Pop())
        Activate(state);
    else
        Deactivate(state);
}

void ShowHelpNow(QWidget* widget, const GString& text)
{
    GQUIHelpPaneState* state = FindOwnerState(widget);
    if (!state)
        return;
    Deactivate(state);
    state->ShowText(text);
}

void ShowHelpNow(QWidget* widget, int32_t stringID)
{
    ShowHelpNow(widget, PoolText(stringID));
}

void SetClock(GTimer::Clock clock)
{
    sClock = clock;
}

bool HasPendingHelp()
{
    return sIdler != nullptr;
}

}  // namespace GQUIHelpHandler
