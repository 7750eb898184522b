// Windows as records of one in-process table. There is no window manager
// behind them: a record keeps what the window functions set and answer
// (names, style, rectangle, parent, owner, creator, procedure), and the table
// keeps the process's one active and one focus window. One mutex guards it
// all; procedures and enumeration callbacks run outside it, since they call
// back into the table.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <vector>

#include "StandIn.h"
#include "StandInWindows.h"
#include "StandInLifetime.h"

namespace {

// One window's record. parent and owner are table keys, 0 for none, and each nonzero one names a
// live record, since DestroyWindow removes children and owned windows along with their window.
struct Window {
    std::u16string className;
    std::u16string windowName;
    DWORD style = 0;
    DWORD exStyle = 0;
    // Coordinates are 64-bit so that sums along a chain of parents cannot overflow before Clamp
    // cuts them to LONG.
    int64_t x = 0;  // relative to the parent for a child
    int64_t y = 0;
    int64_t width = 0;
    int64_t height = 0;
    uintptr_t parent = 0;
    uintptr_t owner = 0;
    DWORD processId = 0;
    DWORD threadId = 0;
    DWORD broughtToTop = 0;
    // Stays null until StandIn::SetWindowProcedure sets it; SendMessageW answers 0 for a window
    // without one.
    WNDPROC procedure = nullptr;
};

// Handles grow and are never reused, so a stale handle stays invalid. They
// start well apart from the desktop's fixed handle and from small numbers
// other window systems hand out.
const uintptr_t kFirstHandle = 0x00040000;
// Each new handle is the previous one plus this step, so key 0 never names a window and can mean
// none throughout the table.
const uintptr_t kHandleStep = 4;

struct Table {
    std::mutex mutex;
    std::map<uintptr_t, Window> windows;  // in handle order: creation order
    uintptr_t next = kFirstHandle;
    // active and focus hold 0 when no window has them; DestroyWindow resets them when their window
    // goes.
    uintptr_t active = 0;
    uintptr_t focus = 0;
    // Per virtual key: 0x8000 while down, 1 while toggled, as SetKeyState stores them.
    SHORT keys[256] = {};
};

Table& TheTable()
{
    // Created on first use; the function-local static makes that happen once even when threads
    // race to it.
    static auto* const table = StandIn::KeepForProcess(new Table());
    return *table;
}

uintptr_t Key(HWND window)
{
    return reinterpret_cast<uintptr_t>(window);
}

HWND Handle(uintptr_t key)
{
    return reinterpret_cast<HWND>(key);
}

bool IsDesktop(HWND window)
{
    return window == GetDesktopWindow();
}

// The record of a window, or null with the Windows error set: 1400 for a
// null or unknown handle; the desktop is no record, and calls the stand-in
// cannot honour on it fail with 120. Called under the table's mutex.
Window* Find(Table& table, HWND window)
{
    // The desktop is tested first so that it fails with ERROR_CALL_NOT_IMPLEMENTED rather than as
    // unknown; a null handle goes on to the lookup, where key 0 is never present.
    if (window != nullptr && IsDesktop(window)) {
        StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED);
        return nullptr;
    }
    auto found = table.windows.find(Key(window));
    if (found == table.windows.end()) {
        StandIn::Fail(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return &found->second;
}

LONG Clamp(int64_t value)
{
    // For example, 3,000,000,000 becomes 2,147,483,647, and anything below LONG's minimum becomes
    // that minimum.
    const int64_t low = std::numeric_limits<LONG>::min();
    const int64_t high = std::numeric_limits<LONG>::max();
    return LONG(std::min(std::max(value, low), high));
}

// Windows gives an owned window the top-level ancestor of the window named.
uintptr_t TopLevelAncestor(Table& table, uintptr_t key)
{
    // Follows parent links to the record that has none. at() relies on each parent key being live,
    // and the loop check in SetParent keeps the walk finite.
    for (;;) {
        const Window& window = table.windows.at(key);
        if (window.parent == 0)
            return key;
        key = window.parent;
    }
}

bool IsAncestorOrSelf(Table& table, uintptr_t ancestor, uintptr_t key)
{
    // Walks up from key, testing key itself first, until a record with no parent ends the chain.
    for (; key != 0; key = table.windows.at(key).parent)
        if (key == ancestor)
            return true;
    return false;
}

// The window with every window below it as a child or owned window.
std::vector<uintptr_t> WithDescendants(Table& table, uintptr_t root)
{
    // found doubles as the work list: each entry is checked against the whole table, adding
    // children and owned windows not yet listed, so the cost grows quadratically with the table.
    std::vector<uintptr_t> found{root};
    for (size_t index = 0; index < found.size(); ++index)
        for (const auto& entry : table.windows)
            if ((entry.second.parent == found[index] || entry.second.owner == found[index]) &&
                std::find(found.begin(), found.end(), entry.first) == found.end())
                found.push_back(entry.first);
    return found;
}

std::u16string Text(LPCWSTR text)
{
    return text ? std::u16string(text, StandIn::Length(text)) : std::u16string();
}

// A class name below 0x10000 is an atom; no atoms are registered here.
bool IsAtom(LPCWSTR className)
{
    return reinterpret_cast<uintptr_t>(className) < 0x10000;
}

}  // namespace

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU, HINSTANCE, LPVOID)
{
    if (IsAtom(className)) {
        StandIn::Fail(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    const bool child = (style & WS_CHILD) != 0;
    // The desktop given as a parent counts as none, so a WS_CHILD window needs a real window as
    // its parent.
    const bool noParent = parent == nullptr || IsDesktop(parent);
    if (child && noParent) {
        StandIn::Fail(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    Window window;
    window.className = Text(className);
    window.windowName = Text(windowName);
    window.style = style;
    window.exStyle = exStyle;
    // CW_USEDEFAULT in x leaves both x and y at 0, whatever y holds; in width it leaves both width
    // and height at 0.
    if (x != CW_USEDEFAULT) {
        window.x = x;
        window.y = y;
    }
    if (width != CW_USEDEFAULT) {
        window.width = width;
        window.height = height;
    }
    window.processId = GetCurrentProcessId();
    window.threadId = GetCurrentThreadId();

    // The record is filled before the lock is taken; only the parent check and the insertion need
    // the table.
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (!noParent) {
        if (!Find(table, parent))
            return nullptr;
        // A child gets the parent. Any other window given a parent stays top-level and is owned by
        // that parent's top-level ancestor: a popup created over a child of A is owned by A.
        if (child)
            window.parent = Key(parent);
        else
            window.owner = TopLevelAncestor(table, Key(parent));
    }
    // The counter advances only once creation can no longer fail, and a handle is never handed out
    // twice.
    const uintptr_t key = table.next;
    table.next += kHandleStep;
    table.windows.emplace(key, std::move(window));
    return Handle(key);
}

BOOL DestroyWindow(HWND window)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (!Find(table, window))
        return FALSE;
    // The keys are collected before any are erased, and owned windows go with their owner. No
    // message reaches any procedure.
    for (uintptr_t key : WithDescendants(table, Key(window))) {
        table.windows.erase(key);
        if (table.active == key)
            table.active = 0;
        if (table.focus == key)
            table.focus = 0;
    }
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    if (window == nullptr)
        return FALSE;
    if (IsDesktop(window))
        return TRUE;
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.windows.count(Key(window)) ? TRUE : FALSE;
}

HWND GetParent(HWND window)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const Window* record = Find(table, window);
    if (!record)
        return nullptr;
    if (record->parent)
        return Handle(record->parent);
    // A top-level window answers its owner only when WS_POPUP is set; an owned window without that
    // style answers null.
    return (record->style & WS_POPUP) ? Handle(record->owner) : nullptr;
}

HWND SetParent(HWND window, HWND newParent)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    Window* record = Find(table, window);
    if (!record)
        return nullptr;
    uintptr_t parentKey = 0;
    // Null or the desktop makes the window top-level; its style and owner are left as they are.
    if (newParent != nullptr && !IsDesktop(newParent)) {
        if (!Find(table, newParent))
            return nullptr;
        parentKey = Key(newParent);
        // A window under itself would make the tree a loop.
        if (IsAncestorOrSelf(table, Key(window), parentKey)) {
            StandIn::Fail(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    }
    const uintptr_t previous = record->parent;
    record->parent = parentKey;
    return previous ? Handle(previous) : GetDesktopWindow();
}

namespace {

DWORD* StyleField(Window& record, int index)
{
    if (index == GWL_STYLE)
        return &record.style;
    if (index == GWL_EXSTYLE)
        return &record.exStyle;
    // Only the two style indexes are kept; every other index fails with ERROR_INVALID_INDEX.
    StandIn::Fail(ERROR_INVALID_INDEX);
    return nullptr;
}

}  // namespace

LONG GetWindowLongA(HWND window, int index)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    Window* record = Find(table, window);
    const DWORD* field = record ? StyleField(*record, index) : nullptr;
    // A failed call and a style of 0 both answer 0; only the last error tells them apart.
    return field ? LONG(*field) : 0;
}

LONG SetWindowLongA(HWND window, int index, LONG value)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    Window* record = Find(table, window);
    DWORD* field = record ? StyleField(*record, index) : nullptr;
    if (!field)
        return 0;
    // The DWORD is reinterpreted as LONG, so a style with the top bit set comes back negative.
    const LONG previous = LONG(*field);
    *field = DWORD(value);
    return previous;
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    Window* record = Find(table, window);
    if (!record)
        return FALSE;
    const bool wasDisabled = (record->style & WS_DISABLED) != 0;
    if (enable)
        record->style &= ~DWORD(WS_DISABLED);
    else
        record->style |= DWORD(WS_DISABLED);
    // The answer is the previous state: nonzero when the window was already disabled, not whether
    // the call worked.
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const Window* record = Find(table, window);
    return record && !(record->style & WS_DISABLED) ? TRUE : FALSE;
}

HWND SetActiveWindow(HWND window)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (!Find(table, window))
        return nullptr;
    const uintptr_t previous = table.active;
    table.active = Key(window);
    return Handle(previous);
}

HWND GetActiveWindow()
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    return Handle(table.active);
}

HWND SetFocus(HWND window)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    // A null window takes the focus away, as on Windows.
    if (window != nullptr && !Find(table, window))
        return nullptr;
    const uintptr_t previous = table.focus;
    table.focus = Key(window);
    return Handle(previous);
}

HWND GetFocus()
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    return Handle(table.focus);
}

BOOL BringWindowToTop(HWND window)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    Window* record = Find(table, window);
    if (!record)
        return FALSE;
    // Only counted, for GetWindowRecord; no stacking order is kept or changed.
    ++record->broughtToTop;
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const Window* record = Find(table, window);
    if (!record)
        return FALSE;
    // The handle is checked before the pointer, so an unknown window reports
    // ERROR_INVALID_WINDOW_HANDLE even with a null rect.
    if (!rect) {
        StandIn::Fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t left = record->x;
    int64_t top = record->y;
    // Each ancestor's offset is added: a child at (10, 20) in a parent at (100, 200) gets left 110
    // and top 220.
    for (uintptr_t key = record->parent; key != 0;) {
        const Window& parent = table.windows.at(key);
        left += parent.x;
        top += parent.y;
        key = parent.parent;
    }
    rect->left = Clamp(left);
    rect->top = Clamp(top);
    rect->right = Clamp(left + record->width);
    rect->bottom = Clamp(top + record->height);
    return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC procedure = nullptr;
    {
        Table& table = TheTable();
        std::lock_guard<std::mutex> lock(table.mutex);
        const Window* record = Find(table, window);
        if (!record)
            return 0;
        // The procedure is copied under the lock and called after the lock is released, so it may
        // call back into the table without deadlocking on the non-recursive mutex.
        procedure = record->procedure;
    }
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM parameter)
{
    if (!callback) {
        StandIn::Fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<uintptr_t> topLevel;
    {
        Table& table = TheTable();
        std::lock_guard<std::mutex> lock(table.mutex);
        // Top-level means having no parent, so owned windows are listed too, in creation order;
        // windows made during the callbacks are not visited.
        for (const auto& entry : table.windows)
            if (entry.second.parent == 0)
                topLevel.push_back(entry.first);
    }
    // Windows destroyed by an earlier callback are passed over.
    for (uintptr_t key : topLevel)
        if (IsWindow(Handle(key)) && !callback(Handle(key), parameter))
            return FALSE;
    return TRUE;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const Window* record = Find(table, window);
    if (!record)
        return 0;
    // On failure processId is left untouched and 0 is returned.
    if (processId)
        *processId = record->processId;
    return record->threadId;
}

SHORT GetKeyState(int virtualKey)
{
    // Keys outside 0 to 255 read as up and untoggled, with no error set.
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.keys[virtualKey];
}

namespace StandIn {

BOOL SetWindowProcedure(HWND window, WNDPROC procedure)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    Window* record = Find(table, window);
    if (!record)
        return FALSE;
    record->procedure = procedure;
    return TRUE;
}

void SetKeyState(int virtualKey, bool down, bool toggled)
{
    if (virtualKey < 0 || virtualKey > 255)
        return;
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    // Down and toggled gives 0x8001, which is negative as a SHORT, so callers can test the sign
    // for a pressed key.
    table.keys[virtualKey] = SHORT((down ? 0x8000 : 0) | (toggled ? 1 : 0));
}

void ResetKeyStates()
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    std::fill(std::begin(table.keys), std::end(table.keys), SHORT(0));
}

bool GetWindowRecord(HWND window, WindowRecord& out)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const Window* record = Find(table, window);
    if (!record)
        return false;
    out.className = record->className;
    out.windowName = record->windowName;
    out.style = record->style;
    out.exStyle = record->exStyle;
    // Unlike GetWindowRect, this rectangle stays relative to the parent; each edge is clamped on
    // its own.
    out.rect = {Clamp(record->x), Clamp(record->y), Clamp(record->x + record->width),
                Clamp(record->y + record->height)};
    // A missing parent or owner comes out as a null handle.
    out.parent = Handle(record->parent);
    out.owner = Handle(record->owner);
    out.processId = record->processId;
    out.threadId = record->threadId;
    out.broughtToTop = record->broughtToTop;
    return true;
}

}  // namespace StandIn
