#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "StandInWindows.h"

namespace {

HWND MakeWindow(DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr,
                const char16_t* name = u"Window", int x = 0, int y = 0, int width = 100,
                int height = 50)
{
    return CreateWindowExW(0, u"AnyClass", name, style, x, y, width, height, parent, nullptr,
                           nullptr, nullptr);
}

std::vector<HWND> TopLevelWindows()
{
    std::vector<HWND> found;
    EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST(StandInWindows, CreationRecordsNamesStyleRectangleParentAndCreator)
{
    HWND host = CreateWindowExW(0x100, u"HostMainWindowClass", u"Host \u00e9", WS_OVERLAPPEDWINDOW,
                                10, 20, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, host, nullptr, 5, 6, 7, 8);
    ASSERT_NE(child, nullptr);

    StandIn::WindowRecord record;
    ASSERT_TRUE(StandIn::GetWindowRecord(host, record));
    EXPECT_EQ(record.className, u"HostMainWindowClass");
    EXPECT_EQ(record.windowName, u"Host \u00e9");
    EXPECT_EQ(record.style, DWORD(WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(record.exStyle, 0x100u);
    EXPECT_EQ(record.rect.left, 10);
    EXPECT_EQ(record.rect.top, 20);
    EXPECT_EQ(record.rect.right, 310);
    EXPECT_EQ(record.rect.bottom, 220);
    EXPECT_EQ(record.parent, nullptr);
    EXPECT_EQ(record.processId, GetCurrentProcessId());
    EXPECT_EQ(record.threadId, GetCurrentThreadId());

    ASSERT_TRUE(StandIn::GetWindowRecord(child, record));
    EXPECT_EQ(record.windowName, u"");
    EXPECT_EQ(record.parent, host);
    DWORD process = 0;
    EXPECT_EQ(GetWindowThreadProcessId(child, &process), GetCurrentThreadId());
    EXPECT_EQ(process, GetCurrentProcessId());

    // Screen coordinates: the child's position counts from its parent's.
    RECT rect;
    ASSERT_TRUE(GetWindowRect(child, &rect));
    EXPECT_EQ(rect.left, 15);
    EXPECT_EQ(rect.top, 26);
    EXPECT_EQ(rect.right, 22);
    EXPECT_EQ(rect.bottom, 34);
}

TEST(StandInWindows, CreationFailsTheWindowsWay)
{
    HWND stale = MakeWindow();
    ASSERT_TRUE(DestroyWindow(stale));
    const struct {
        const char* what;
        std::function<HWND()> create;
        DWORD error;
    } cases[] = {
        {"child without parent", [] { return MakeWindow(WS_CHILD); }, ERROR_TLW_WITH_WSCHILD},
        {"child of the desktop", [] { return MakeWindow(WS_CHILD, GetDesktopWindow()); },
         ERROR_TLW_WITH_WSCHILD},
        {"unknown parent", [&] { return MakeWindow(WS_CHILD, stale); },
         ERROR_INVALID_WINDOW_HANDLE},
        {"unknown owner", [&] { return MakeWindow(WS_POPUP, stale); },
         ERROR_INVALID_WINDOW_HANDLE},
        {"class atom",
         [] {
             return CreateWindowExW(0, reinterpret_cast<LPCWSTR>(uintptr_t(0xC001)), u"", 0, 0, 0,
                                    0, 0, nullptr, nullptr, nullptr, nullptr);
         },
         ERROR_CANNOT_FIND_WND_CLASS},
        {"null class",
         [] {
             return CreateWindowExW(0, nullptr, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                    nullptr);
         },
         ERROR_CANNOT_FIND_WND_CLASS},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(c.create(), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    EXPECT_TRUE(TopLevelWindows().empty());
}

// Every call on a window refuses a null, unknown or destroyed handle with
// 1400 and its failure value.
TEST(StandInWindows, NullAndUnknownHandlesFailWith1400)
{
    HWND destroyed = MakeWindow();
    ASSERT_TRUE(DestroyWindow(destroyed));
    HWND unknown = reinterpret_cast<HWND>(uintptr_t(0x7777));
    HWND live = MakeWindow();
    RECT rect;
    const struct {
        const char* call;
        std::function<bool(HWND)> failed;
    } calls[] = {
        {"DestroyWindow", [](HWND w) { return DestroyWindow(w) == FALSE; }},
        {"GetParent", [](HWND w) { return GetParent(w) == nullptr; }},
        {"SetParent", [](HWND w) { return SetParent(w, nullptr) == nullptr; }},
        {"SetParent to it", [&](HWND w) { return SetParent(live, w) == nullptr; }},
        {"GetWindowLongA", [](HWND w) { return GetWindowLongA(w, GWL_STYLE) == 0; }},
        {"SetWindowLongA", [](HWND w) { return SetWindowLongA(w, GWL_STYLE, WS_CHILD) == 0; }},
        {"EnableWindow", [](HWND w) { return EnableWindow(w, FALSE) == FALSE; }},
        {"IsWindowEnabled", [](HWND w) { return IsWindowEnabled(w) == FALSE; }},
        {"SetActiveWindow", [](HWND w) { return SetActiveWindow(w) == nullptr; }},
        {"BringWindowToTop", [](HWND w) { return BringWindowToTop(w) == FALSE; }},
        {"GetWindowRect", [&](HWND w) { return GetWindowRect(w, &rect) == FALSE; }},
        {"SendMessageW", [](HWND w) { return SendMessageW(w, WM_SETFOCUS, 1, 2) == 0; }},
        {"GetWindowThreadProcessId",
         [](HWND w) { return GetWindowThreadProcessId(w, nullptr) == 0; }},
        {"SetWindowProcedure", [](HWND w) { return StandIn::SetWindowProcedure(w, nullptr) == FALSE; }},
    };
    for (HWND bad : {HWND(nullptr), unknown, destroyed}) {
        for (const auto& c : calls) {
            if (bad == nullptr && std::string(c.call) == "SetParent to it")
                continue;  // a null new parent is the desktop
            SetLastError(0);
            EXPECT_TRUE(c.failed(bad)) << c.call << " " << bad;
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE)) << c.call << " " << bad;
        }
        EXPECT_FALSE(IsWindow(bad));
    }
    // SetFocus refuses unknown windows; a null window takes the focus away.
    ASSERT_EQ(SetFocus(live), nullptr);
    SetLastError(0);
    EXPECT_EQ(SetFocus(unknown), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(GetFocus(), live);
    EXPECT_EQ(SetFocus(nullptr), live);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST(StandInWindows, CallsAnswerWithPreviousStatesAndHandles)
{
    HWND host = MakeWindow();
    HWND other = MakeWindow();
    HWND panel = MakeWindow();

    EXPECT_TRUE(IsWindow(GetDesktopWindow()));
    EXPECT_TRUE(IsWindow(host));

    // EnableWindow answers whether the window was disabled before.
    EXPECT_TRUE(IsWindowEnabled(host));
    EXPECT_FALSE(EnableWindow(host, FALSE));
    EXPECT_FALSE(IsWindowEnabled(host));
    EXPECT_TRUE(GetWindowLongA(host, GWL_STYLE) & WS_DISABLED);
    EXPECT_TRUE(EnableWindow(host, FALSE));
    EXPECT_TRUE(EnableWindow(host, TRUE));
    EXPECT_FALSE(EnableWindow(host, TRUE));
    EXPECT_TRUE(IsWindowEnabled(host));

    // Styles: the previous value comes back; other indexes are refused.
    const LONG childStyle = LONG(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    EXPECT_EQ(childStyle, 0x46000000);
    EXPECT_EQ(SetWindowLongA(panel, GWL_STYLE, childStyle), LONG(WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(GetWindowLongA(panel, GWL_STYLE), childStyle);
    EXPECT_EQ(SetWindowLongA(panel, GWL_EXSTYLE, 8), 0);
    EXPECT_EQ(GetWindowLongA(panel, GWL_EXSTYLE), 8);
    SetLastError(0);
    EXPECT_EQ(GetWindowLongA(panel, -21), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));

    // SetParent gives the previous parent, the desktop for a top-level window.
    EXPECT_EQ(GetParent(panel), nullptr);
    EXPECT_EQ(SetParent(panel, host), GetDesktopWindow());
    EXPECT_EQ(GetParent(panel), host);
    EXPECT_EQ(SetParent(panel, other), host);
    EXPECT_EQ(SetParent(panel, GetDesktopWindow()), other);
    EXPECT_EQ(GetParent(panel), nullptr);
    EXPECT_EQ(SetParent(panel, host), GetDesktopWindow());
    // No window goes below itself.
    SetLastError(0);
    EXPECT_EQ(SetParent(host, panel), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(SetParent(host, host), nullptr);
    EXPECT_EQ(GetParent(host), nullptr);

    // Activation and focus give the previous window.
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(SetActiveWindow(host), nullptr);
    EXPECT_EQ(SetActiveWindow(other), host);
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(SetFocus(panel), nullptr);
    EXPECT_EQ(SetFocus(host), panel);
    EXPECT_EQ(GetFocus(), host);

    // BringWindowToTop is recorded.
    StandIn::WindowRecord record;
    EXPECT_TRUE(BringWindowToTop(other));
    EXPECT_TRUE(BringWindowToTop(other));
    ASSERT_TRUE(StandIn::GetWindowRecord(other, record));
    EXPECT_EQ(record.broughtToTop, 2u);
    ASSERT_TRUE(StandIn::GetWindowRecord(host, record));
    EXPECT_EQ(record.broughtToTop, 0u);
}

TEST(StandInWindows, DestroyingAWindowDestroysItsChildrenAndOwnedWindows)
{
    HWND host = MakeWindow();
    HWND child = MakeWindow(WS_CHILD, host);
    HWND grandChild = MakeWindow(WS_CHILD, child);
    HWND owned = MakeWindow(WS_POPUP, grandChild);  // owned by grandChild's top level
    HWND adopted = MakeWindow();
    HWND bystander = MakeWindow();
    ASSERT_EQ(SetParent(adopted, child), GetDesktopWindow());
    StandIn::WindowRecord record;
    ASSERT_TRUE(StandIn::GetWindowRecord(owned, record));
    EXPECT_EQ(record.owner, host);
    EXPECT_EQ(GetParent(owned), host);  // a pop-up's parent is its owner
    SetFocus(grandChild);
    SetActiveWindow(owned);

    EXPECT_TRUE(DestroyWindow(host));
    for (HWND gone : {host, child, grandChild, owned, adopted})
        EXPECT_FALSE(IsWindow(gone)) << gone;
    EXPECT_TRUE(IsWindow(bystander));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(TopLevelWindows(), std::vector<HWND>{bystander});

    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    EXPECT_TRUE(IsWindow(GetDesktopWindow()));
}

TEST(StandInWindows, EnumerationListsTopLevelWindowsInCreationOrderAndStops)
{
    HWND first = MakeWindow();
    HWND second = MakeWindow();
    HWND child = MakeWindow(WS_CHILD, first);
    HWND third = MakeWindow(WS_POPUP, second);  // owned windows are top-level
    HWND fourth = MakeWindow();
    EXPECT_EQ(TopLevelWindows(), (std::vector<HWND>{first, second, third, fourth}));
    (void)child;

    // A window made a child drops out; one made top-level keeps its place.
    ASSERT_NE(SetParent(second, fourth), nullptr);
    EXPECT_EQ(TopLevelWindows(), (std::vector<HWND>{first, third, fourth}));
    ASSERT_NE(SetParent(second, nullptr), nullptr);
    EXPECT_EQ(TopLevelWindows(), (std::vector<HWND>{first, second, third, fourth}));

    // The callback's FALSE stops the walk and the answer is FALSE.
    struct Walk {
        std::vector<HWND> seen;
        size_t stopAfter;
    };
    for (size_t stopAfter : {size_t(1), size_t(3)}) {
        Walk walk{{}, stopAfter};
        const BOOL answer = EnumWindows(
            [](HWND window, LPARAM state) -> BOOL {
                auto* w = reinterpret_cast<Walk*>(state);
                w->seen.push_back(window);
                return w->seen.size() < w->stopAfter;
            },
            reinterpret_cast<LPARAM>(&walk));
        EXPECT_FALSE(answer);
        EXPECT_EQ(walk.seen.size(), stopAfter);
        EXPECT_EQ(walk.seen.front(), first);
    }

    // A window destroyed by the callback is passed over.
    std::vector<HWND> seen;
    struct Destroying {
        std::vector<HWND>* seen;
        HWND victim;
    } destroying{&seen, third};
    EXPECT_TRUE(EnumWindows(
        [](HWND window, LPARAM state) -> BOOL {
            auto* d = reinterpret_cast<Destroying*>(state);
            d->seen->push_back(window);
            if (d->seen->size() == 1)
                DestroyWindow(d->victim);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&destroying)));
    EXPECT_EQ(seen, (std::vector<HWND>{first, second, fourth}));

    SetLastError(0);
    EXPECT_FALSE(EnumWindows(nullptr, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

struct Delivery {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    int calls = 0;
};
Delivery gDelivery;

LRESULT CALLBACK RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    gDelivery = {window, message, wParam, lParam, gDelivery.calls + 1};
    // The procedure may call back into the table.
    return IsWindow(window) ? 42 : -1;
}

TEST(StandInWindows, MessagesGoToTheRecordsProcedure)
{
    HWND plain = MakeWindow();
    HWND handled = MakeWindow();
    EXPECT_EQ(SendMessageW(plain, WM_SETFOCUS, 3, 4), 0);
    ASSERT_TRUE(StandIn::SetWindowProcedure(handled, RecordingProcedure));
    EXPECT_EQ(SendMessageW(handled, WM_SETFOCUS, 3, -4), 42);
    EXPECT_EQ(gDelivery.window, handled);
    EXPECT_EQ(gDelivery.message, UINT(WM_SETFOCUS));
    EXPECT_EQ(gDelivery.wParam, WPARAM(3));
    EXPECT_EQ(gDelivery.lParam, LPARAM(-4));
    EXPECT_EQ(gDelivery.calls, 1);
    EXPECT_EQ(SendMessageW(plain, WM_SETFOCUS, 0, 0), 0);
    EXPECT_EQ(gDelivery.calls, 1);
}

TEST(StandInWindows, KeyStatesAreThoseTheTestsSet)
{
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    StandIn::SetKeyState(VK_SHIFT, true);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 1, 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
    StandIn::SetKeyState(VK_CONTROL, false, true);
    EXPECT_EQ(GetKeyState(VK_CONTROL), 1);
    StandIn::ResetKeyStates();
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
    EXPECT_EQ(GetKeyState(-1), 0);
    EXPECT_EQ(GetKeyState(256), 0);
}

TEST(StandInWindows, DefaultPositionsAndFarRectanglesStayInRange)
{
    HWND placed = MakeWindow(WS_OVERLAPPEDWINDOW, nullptr, u"", CW_USEDEFAULT, 5, CW_USEDEFAULT, 9);
    RECT rect;
    ASSERT_TRUE(GetWindowRect(placed, &rect));
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 0);
    EXPECT_EQ(rect.bottom, 0);
    HWND far = MakeWindow(WS_OVERLAPPEDWINDOW, nullptr, u"", 0x7FFFFF00, 0, 0x7FFFFFFF, 0);
    HWND farChild = MakeWindow(WS_CHILD, far, u"", 0x7FFFFF00, 0, 10, 10);
    ASSERT_TRUE(GetWindowRect(farChild, &rect));
    EXPECT_EQ(rect.left, 0x7FFFFFFF);
    EXPECT_EQ(rect.right, 0x7FFFFFFF);
    SetLastError(0);
    EXPECT_FALSE(GetWindowRect(far, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(StandInWindows, FormatMessageKnowsTheWindowErrors)
{
    char text[128] = {};
    ASSERT_NE(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             ERROR_INVALID_WINDOW_HANDLE, 0, text, sizeof text, nullptr),
              0u);
    EXPECT_EQ(std::string(text).rfind("Invalid window handle.", 0), 0u) << text;
}

// Two threads make, enumerate, reparent and destroy windows at once; every
// window keeps its creating thread and every handle is unique.
TEST(StandInWindows, TwoThreadsMakeAndDestroyWindows)
{
    constexpr int kRounds = 300;
    HWND shared = MakeWindow();
    std::atomic<bool> go{false};
    struct Result {
        std::vector<HWND> kept;
        DWORD threadId = 0;
        int failures = 0;
    } results[2];
    auto work = [&](Result& result) {
        result.threadId = GetCurrentThreadId();
        while (!go)
            std::this_thread::yield();
        for (int round = 0; round < kRounds; ++round) {
            HWND top = MakeWindow();
            HWND child = MakeWindow(WS_CHILD, top);
            HWND adopted = MakeWindow();
            DWORD process = 0;
            if (!top || !child || !adopted || GetWindowThreadProcessId(child, &process) != result.threadId ||
                process != GetCurrentProcessId() || SetParent(adopted, shared) != GetDesktopWindow())
                ++result.failures;
            TopLevelWindows();
            EnableWindow(shared, round % 2);
            if (round % 3 == 0) {
                result.kept.push_back(top);
                result.kept.push_back(child);
            } else if (!DestroyWindow(top) || IsWindow(child)) {
                ++result.failures;
            }
            if (!DestroyWindow(adopted))
                ++result.failures;
        }
    };
    std::thread one(work, std::ref(results[0]));
    std::thread two(work, std::ref(results[1]));
    go = true;
    one.join();
    two.join();

    EXPECT_EQ(results[0].failures, 0);
    EXPECT_EQ(results[1].failures, 0);
    std::set<HWND> handles;
    for (const Result& result : results) {
        for (HWND window : result.kept) {
            EXPECT_TRUE(IsWindow(window));
            EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), result.threadId);
            handles.insert(window);
        }
    }
    EXPECT_EQ(handles.size(), results[0].kept.size() + results[1].kept.size());
    const std::vector<HWND> top = TopLevelWindows();
    EXPECT_EQ(top.size(), 1 + handles.size() / 2);
    EXPECT_TRUE(std::is_sorted(top.begin(), top.end()));
    EXPECT_EQ(top.front(), shared);
}

}  // namespace
