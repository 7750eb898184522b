// The window base: host hooks, window events, flags, geometry in
// "UIGeometrySettings.ini" and the visible state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "GFileSystemBase.h"
#include "GQUILayer.h"
#include "GQUINativeWindow.h"
#include "GQUISupport.h"
#include "GQUIWindow.h"
#include "GSimpleBoolState.h"
#include "KitTestSupport.h"
#include "ModalDriver.h"
#include "PWin32FileSystemImp.h"
#include "SettingsSaveTestSupport.h"
#include "TestChild.h"
#include "TestScreenshot.h"
#include "../../PlatformServices/Tests/PathTestSupport.h"

// Readable texts in failure messages.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

namespace {

using GFileSystem = GFileSystemBase<PWin32FileSystemImp>;

// What the hooks heard, in order: 'b'/'e' modal begin/end, 's'/'h'
// non-modal show/hide, 'w' the window-event hook with its code.
struct Heard {
    char hook;
    HWND window;
    // The code passed to the window-event hook for 'w' entries. The other hooks pass no code and
    // are stored with -1.
    int code;
    // Compares all three fields, so gmock matchers such as ElementsAre can match whole entries.
    bool operator==(const Heard& other) const
    {
        return hook == other.hook && window == other.window && code == other.code;
    }
};
// Global because the hooks are plain functions with no context to write into. SetUp clears it for
// each test.
std::vector<Heard> gHeard;

// Each hook letter makes its own plain function with the signature GQUILayer's setters take.
template <char Hook>
void Record(HWND window)
{
    gHeard.push_back({Hook, window, -1});
}

void RecordEvent(HWND window, int code)
{
    gHeard.push_back({'w', window, code});
}

// Keeps only one hook's entries, in their order. For example, Only('w') drops the 's' entry heard
// in the same test.
std::vector<Heard> Only(char hook)
{
    std::vector<Heard> only;
    for (const Heard& heard : gHeard)
        if (heard.hook == hook)
            only.push_back(heard);
    return only;
}

}  // namespace

// Kit windows as the kit's users derive them: the key is the most derived
// class's name.
class PrefsWindow : public GQUIWindow {
    Q_OBJECT
public:
    // The window's title and modality go to GQUIWindow. The 200 x 100 size is what the restore
    // tests expect back.
    explicit PrefsWindow(bool modal = true) : GQUIWindow(GString("Preferences"), modal)
    {
        resize(200, 100);
    }
};

class ThrowingWindow : public GQUIWindow {
    Q_OBJECT
public:
    // The throwing window is modal, so RunModal enters exec and then leaves through the exception
    // thrown from showEvent.
    ThrowingWindow() : GQUIWindow(GString("Throws"), true) {}

protected:
    void showEvent(QShowEvent*) override { throw std::runtime_error("thrown while showing"); }
};

class SplitWindow : public GQUIWindow {
    Q_OBJECT
public:
    // A non-modal window with a horizontal splitter holding a vertical one. Both are registered,
    // and their saved keys are built from the window's key and the object names set here.
    SplitWindow() : GQUIWindow(GString("Split"), false)
    {
        auto* layout = new QVBoxLayout(this);
        outer = new QSplitter(Qt::Horizontal, this);
        outer->setObjectName(QStringLiteral("outer"));
        outer->addWidget(new QLabel(QStringLiteral("left")));
        inner = new QSplitter(Qt::Vertical);
        inner->setObjectName(QStringLiteral("inner"));
        inner->addWidget(new QLabel(QStringLiteral("top")));
        inner->addWidget(new QLabel(QStringLiteral("bottom")));
        outer->addWidget(inner);
        layout->addWidget(outer);
        // The window is sized before the splitters are registered.
        resize(400, 300);
        AddSplitter(outer);
        AddSplitter(inner);
    }
    QSplitter* outer;
    QSplitter* inner;
};

namespace {

class GQUIWindowTest : public PathTest {
protected:
    void SetUp() override
    {
        PathTest::SetUp();
        gHeard.clear();
        // Points special path 36 at C:/Prefs/Kit. The file expected to hold the geometry is in the
        // same folder as found on disk under drive_c of the STANDIN_ROOT environment path.
        GFileSystem::AddSpecialPath(36, Path(u"C:/Prefs/Kit"));
        mSettingsFile = QString::fromLocal8Bit(qgetenv("STANDIN_ROOT")) +
                        QStringLiteral("/drive_c/Prefs/Kit/UIGeometrySettings.ini");
        // The folder is created and the file removed, so every test starts with no saved geometry.
        QDir().mkpath(QFileInfo(mSettingsFile).absolutePath());
        QFile::remove(mSettingsFile);
        // The hooks are installed before any window is made, so every begin, end, show and hide is
        // heard.
        GQUILayer::SetModalBeginHook(Record<'b'>);
        GQUILayer::SetModalEndHook(Record<'e'>);
        GQUILayer::SetNonModalShowHook(Record<'s'>);
        GQUILayer::SetNonModalHideHook(Record<'h'>);
        // Puts the cursor at the primary screen's centre, because a first show centres the window
        // on the cursor's screen.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
    }

    void TearDown() override
    {
        // Clears every hook, including the window-event hook only some tests set, so no hook
        // outlives the test.
        GQUILayer::SetModalBeginHook(nullptr);
        GQUILayer::SetModalEndHook(nullptr);
        GQUILayer::SetNonModalShowHook(nullptr);
        GQUILayer::SetNonModalHideHook(nullptr);
        GQUILayer::SetWindowEventHook(nullptr);
        PathTest::TearDown();
    }

    // The keys of the file read back as text: "[Group]" lines and the names
    // before "=", as "Group/name".
    QStringList KeysInFile() const
    {
        QFile file(mSettingsFile);
        // A missing or unreadable file gives the single entry "<no file>", so expectations fail
        // with a readable value.
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("<no file>")};
        QStringList keys;
        QString group;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.isEmpty())
                continue;
            if (line.startsWith(u'[')) {
                // Drops the first and last characters, turning "[Geometry]" into "Geometry".
                group = line.mid(1, line.size() - 2);
                continue;
            }
            // A line "PrefsWindow=@ByteArray(...)" in group Geometry becomes
            // "Geometry/PrefsWindow". A line with no '=' gives indexOf -1, and left(-1) keeps the
            // whole line.
            keys << group + u'/' + line.left(line.indexOf(u'='));
        }
        return keys;
    }

    QString mSettingsFile;
};

// The frame's centre lies on the screen's centre (integer halves).
void ExpectCentredOnScreen(QWidget* window)
{
    // Uses the frame geometry, so the window frame counts in the centring, with a tolerance of 1
    // on each axis.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint offset = window->frameGeometry().center() - screen.center();
    EXPECT_LE(qAbs(offset.x()), 1) << window->frameGeometry().x();
    EXPECT_LE(qAbs(offset.y()), 1) << window->frameGeometry().y();
}

TEST_F(GQUIWindowTest, EachModalRunCallsOneHookPairWithTheWindowsHandle)
{
    PrefsWindow window;
    // Snapshots of gHeard taken inside each modal run, while the window is up.
    std::vector<std::vector<Heard>> heardInside;
    ModalDriver driver;
    // Queues one step per RunModal call. Each step records gHeard and presses Escape, which
    // rejects the dialog.
    for (int run = 0; run < 2; ++run)
        driver.Then([&](QWidget* modal) {
            EXPECT_EQ(modal, &window);
            heardInside.push_back(gHeard);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
    EXPECT_EQ(window.RunModal(), int(QDialog::Rejected));
    EXPECT_EQ(window.RunModal(), int(QDialog::Rejected));

    const HWND handle = GQUINativeWindow::GetHandle(&window);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(IsWindow(handle));
    const Heard begin{'b', handle, -1}, end{'e', handle, -1};
    // Both runs report the same handle, so the native window survives between runs.
    EXPECT_THAT(gHeard, ElementsAre(begin, end, begin, end));
    // The begin hook ran before the window showed, the end one after.
    ASSERT_EQ(heardInside.size(), 2u);
    EXPECT_THAT(heardInside[0], ElementsAre(begin));
    // The second run's snapshot shows the first run's complete pair before the second run's begin.
    EXPECT_THAT(heardInside[1], ElementsAre(begin, end, begin));
}

TEST_F(GQUIWindowTest, RunModalGivesTheCodeDoneWasGiven)
{
    PrefsWindow window;
    ModalDriver driver;
    // The value given to done() comes out of RunModal unchanged, with exactly one hook pair.
    driver.Then([](QWidget* modal) { static_cast<QDialog*>(modal)->done(7); });
    EXPECT_EQ(window.RunModal(), 7);
    EXPECT_EQ(Only('b').size(), 1u);
    EXPECT_EQ(Only('e').size(), 1u);
}

// An exception out of exec still ends the run for the host. Thrown while
// exec shows the window (Qt's event loop itself is not built to pass one
// on), in a child process.
TEST_F(GQUIWindowTest, RunModalLeftByAnExceptionStillCallsTheEndHook)
{
    // RunInChild runs the lambda in a child process and returns its string, here the caught text
    // and the hook letters. The expected "thrown while showing|be" means begin and end both ran.
    const std::string result = RunInChild([] {
        ThrowingWindow window;
        std::string caught;
        try {
            window.RunModal();
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        std::string hooks;
        for (const Heard& heard : gHeard)
            hooks += heard.hook;
        return caught + "|" + hooks;
    });
    EXPECT_EQ(result, "thrown while showing|be");
}

TEST_F(GQUIWindowTest, NonModalShowHookRunsOnceAndItsEndAtDestruction)
{
    auto window = std::make_unique<PrefsWindow>(false);
    // Three show/hide cycles and a fourth show still give one 's' in total. Hiding gives no 'h';
    // the end hook runs only at destruction.
    for (int i = 0; i < 3; ++i) {
        window->show();
        QApplication::processEvents();
        window->hide();
    }
    window->show();
    const HWND handle = GQUINativeWindow::GetHandle(window.get());
    EXPECT_THAT(gHeard, ElementsAre(Heard{'s', handle, -1}));
    window.reset();
    EXPECT_THAT(gHeard, ElementsAre(Heard{'s', handle, -1}, Heard{'h', handle, -1}));
}

TEST_F(GQUIWindowTest, WindowEventHookHearsShowActivationFocusLossAndHide)
{
    GQUILayer::SetWindowEventHook(RecordEvent);
    PrefsWindow window(false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const HWND handle = GQUINativeWindow::GetHandle(&window);
    // Showing reports cWindowShown and then cWindowActivated, in that order.
    EXPECT_THAT(Only('w'), ElementsAre(Heard{'w', handle, GQUILayer::cWindowShown},
                                       Heard{'w', handle, GQUILayer::cWindowActivated}));

    // Another window takes the activation, and the focus with it.
    gHeard.clear();
    QWidget other;
    other.resize(50, 50);
    other.show();
    // Activating another widget reports only cWindowFocusLost for this window.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_THAT(Only('w'), ElementsAre(Heard{'w', handle, GQUILayer::cWindowFocusLost}));

    gHeard.clear();
    window.hide();
    EXPECT_THAT(Only('w'), ElementsAre(Heard{'w', handle, GQUILayer::cWindowHidden}));
}

// A hide event while the window stays visible (a child window's hide
// reaching it as its own does not exist, so one is sent by hand) is no hide.
TEST_F(GQUIWindowTest, HideEventOfAStillVisibleWindowIsNotTold)
{
    GQUILayer::SetWindowEventHook(RecordEvent);
    PrefsWindow window(false);
    window.show();
    gHeard.clear();
    QHideEvent hide;
    // The window is still visible when the event arrives, so the hook hears nothing.
    QCoreApplication::sendEvent(&window, &hide);
    EXPECT_TRUE(Only('w').empty());
}

TEST_F(GQUIWindowTest, NativeDeactivationLeavesQtWithoutAnActiveWindow)
{
    PrefsWindow window(false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const HWND handle = GQUINativeWindow::GetHandle(&window);

    // Another deactivation code changes nothing.
    SendMessageW(handle, WM_ACTIVATE, WPARAM(WA_ACTIVE), 0);
    EXPECT_EQ(QApplication::activeWindow(), &window);

    // The high word (minimised) does not count.
    SendMessageW(handle, WM_ACTIVATE, WPARAM(WA_INACTIVE) | (WPARAM(1) << 16), 0);
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
    EXPECT_FALSE(window.isActiveWindow());
}

TEST_F(GQUIWindowTest, FirstShowCentresOnTheCursorsScreenAndTheNextRestoresTheHiddenPlace)
{
    // The first show centres on the screen under (10, 20). Hiding writes one key named after the
    // class, "Geometry/PrefsWindow".
    QCursor::setPos(10, 20);
    {
        PrefsWindow window(false);
        window.show();
        ExpectCentredOnScreen(&window);
        window.move(40, 60);
        window.hide();
        EXPECT_THAT(KeysInFile(), ElementsAre("Geometry/PrefsWindow"));
    }
    // A new window of the same class restores both the position and the 200 x 100 size saved when
    // the first one hid.
    PrefsWindow again(false);
    again.show();
    EXPECT_EQ(again.pos(), QPoint(40, 60));
    EXPECT_EQ(again.size(), QSize(200, 100));
    SaveScreenshot(&again);
}

// The first block saves (300, 200). A window made non-persistent keeps its own (33, 44) instead,
// but hiding still writes (55, 66), which the next persistent window restores.
TEST_F(GQUIWindowTest, WithoutPersistenceTheGivenPlaceStaysYetHidingWrites)
{
    {
        PrefsWindow placed(false);
        placed.move(300, 200);
        placed.show();
        placed.hide();
    }
    PrefsWindow window(false);
    window.SetGeometryPersistent(false);
    window.move(33, 44);
    window.show();
    EXPECT_EQ(window.pos(), QPoint(33, 44));
    window.move(55, 66);
    window.hide();

    PrefsWindow later(false);
    later.show();
    EXPECT_EQ(later.pos(), QPoint(55, 66));
}

TEST_F(GQUIWindowTest, KeySuffixesKeepWindowsOfOneClassApart)
{
    const struct {
        const char* suffix;
        QPoint place;
    } windows[] = {{"Left", QPoint(60, 70)}, {"Right", QPoint(500, 300)}};
    for (const auto& entry : windows) {
        PrefsWindow window(false);
        // The suffix is appended to the class name, giving "PrefsWindowLeft" and
        // "PrefsWindowRight", so each window restores its own place.
        window.SetGeometryKeySuffix(GString(entry.suffix));
        window.show();
        window.move(entry.place);
        window.hide();
    }
    EXPECT_THAT(KeysInFile(), UnorderedElementsAreArray(
                                  {"Geometry/PrefsWindowLeft", "Geometry/PrefsWindowRight"}));
    for (const auto& entry : windows) {
        PrefsWindow window(false);
        window.SetGeometryKeySuffix(GString(entry.suffix));
        window.show();
        EXPECT_EQ(window.pos(), entry.place) << entry.suffix;
    }
}

// The Tool type and the context-help hint appear only for a non-modal window while tool windows
// are enabled; every other case gives Dialog without the hint.
TEST_F(GQUIWindowTest, ToolWindowTypeOnlyForNonModalWindowsWhileEnabled)
{
    const struct {
        bool modal;
        bool toolWindows;
        Qt::WindowType type;
        bool helpHint;
    } cases[] = {
        {true, true, Qt::Dialog, false},
        {true, false, Qt::Dialog, false},
        {false, true, Qt::Tool, true},
        {false, false, Qt::Dialog, false},
    };
    for (const auto& c : cases) {
        GQUILayer::SetToolWindowsEnabled(c.toolWindows);
        PrefsWindow window(c.modal);
        const Qt::WindowFlags flags = window.windowFlags();
        EXPECT_EQ(window.windowType(), c.type) << c.modal << c.toolWindows;
        EXPECT_EQ(flags.testFlag(Qt::WindowContextHelpButtonHint), c.helpHint)
            << c.modal << c.toolWindows;
        EXPECT_EQ(window.isModal(), c.modal);
        EXPECT_EQ(window.windowModality(), c.modal ? Qt::ApplicationModal : Qt::NonModal);
        EXPECT_TRUE(window.isSizeGripEnabled());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Preferences"));
    }
    // Sets the global flag back to true, so later tests see tool windows enabled.
    GQUILayer::SetToolWindowsEnabled(true);
}

TEST_F(GQUIWindowTest, AWindowWithoutParentStandsOverTheHostWindow)
{
    // While a provider is set, a window made without a parent takes GetHostParentWidget as its
    // parent, and a window given its own parent keeps it.
    GQUILayer::SetHostWindowProvider([] { return KitTest::MakeHostWindow(); });
    {
        PrefsWindow window;
        EXPECT_EQ(window.parentWidget(), GQUILayer::GetHostParentWidget());
        EXPECT_TRUE(window.isWindow());
        QWidget own;
        // The child is owned by own and deleted with it when the scope ends.
        auto* child = new GQUIWindow(GString("Child"), true, &own);
        EXPECT_EQ(child->parentWidget(), &own);
    }
    GQUILayer::SetHostWindowProvider(nullptr);
    PrefsWindow alone;
    EXPECT_EQ(alone.parentWidget(), nullptr);
}

TEST_F(GQUIWindowTest, VisibleStateFollowsTheWindowAndTheWindowTheState)
{
    GSimpleBoolState state(false);
    PrefsWindow window(false);
    window.SetVisibleState(&state);
    window.show();
    EXPECT_TRUE(state.Get());
    window.hide();
    EXPECT_FALSE(state.Get());

    // The state shows the window through its slot: the host hears of it.
    state.Set(true);
    EXPECT_TRUE(window.isVisible());
    // Only one 's' is heard in total, even though the window was shown directly earlier and now
    // through the state: the show hook runs once per window.
    EXPECT_EQ(Only('s').size(), 1u);
    state.Set(false);
    EXPECT_FALSE(window.isVisible());

    // Unlinked, neither follows the other.
    window.SetVisibleState(nullptr);
    // Unlinking removes the window's observer from the state, leaving none.
    EXPECT_EQ(state.GetNumObservers(), 0);
    state.Set(true);
    EXPECT_FALSE(window.isVisible());
    window.show();
    window.hide();
    EXPECT_TRUE(state.Get());
}

// A window that was never shown and has no suffix writes nothing, not even the file. With a suffix
// it writes under the suffix alone, "Geometry/Export".
TEST_F(GQUIWindowTest, ANeverShownWindowWritesOnlyUnderItsSuffix)
{
    { PrefsWindow window; }
    EXPECT_FALSE(QFile::exists(mSettingsFile));
    {
        PrefsWindow window;
        window.SetGeometryKeySuffix(GString("Export"));
    }
    EXPECT_THAT(KeysInFile(), ElementsAre("Geometry/Export"));
}

TEST_F(GQUIWindowTest, SplitterStatesAreSavedAndRestored)
{
    QList<int> outerSizes, innerSizes;
    {
        SplitWindow window;
        window.show();
        window.outer->setSizes({60, 300});
        window.inner->setSizes({200, 40});
        // The sizes are read back after setSizes, and the restore is compared with these read
        // values rather than the requested ones.
        outerSizes = window.outer->sizes();
        innerSizes = window.inner->sizes();
        window.hide();
        // Removing one saves it once more; it is then no longer the window's.
        window.RemoveSplitter(window.inner);
        // Sizes changed after removal are not saved by the later hide, so the restored inner sizes
        // match innerSizes.
        window.inner->setSizes({20, 220});
        window.show();
        window.hide();
    }
    // Each splitter key is the window's key, a backslash and the splitter's object name.
    EXPECT_THAT(KeysInFile(),
                UnorderedElementsAreArray({"Geometry/SplitWindow", "Geometry/SplitWindow\\outer",
                                           "Geometry/SplitWindow\\inner"}));
    SplitWindow window;
    window.show();
    EXPECT_EQ(window.outer->sizes(), outerSizes);
    EXPECT_EQ(window.inner->sizes(), innerSizes);
    SaveScreenshot(&window);
}

TEST_F(GQUIWindowTest, TheFileHoldsExactlyTheWindowAndWidgetKeys)
{
    {
        PrefsWindow window(false);
        window.show();
        window.hide();
    }
    QPushButton button;
    button.setObjectName(QStringLiteral("okButton"));
    // SaveWidgetGeometry writes into the same file under "ClassName_objectName", so the file holds
    // exactly these two keys.
    GQUISupport::SaveWidgetGeometry(&button);
    EXPECT_THAT(KeysInFile(), UnorderedElementsAreArray(
                                  {"Geometry/PrefsWindow", "Geometry/QPushButton_okButton"}));
    QSettings settings(mSettingsFile, QSettings::IniFormat);
    // The window's geometry is stored as a byte array.
    EXPECT_EQ(settings.value(QStringLiteral("Geometry/PrefsWindow")).type(), QVariant::ByteArray);
}

// A save that runs out of room leaves the earlier file whole and nothing
// beside it, for both saves a window makes: its geometry (on hiding) and a
// splitter's state (on removing it). The file holds the user's other geometry,
// with and without an earlier geometry of the window.
TEST_F(GQUIWindowTest, ASaveThatRunsOutOfRoomLeavesTheEarlierFileWhole)
{
    const struct {
        const char* name;
        std::function<void()> save;
    } saves[] = {
        {"geometry",
         [] {
             PrefsWindow window(false);
             window.show();
             window.resize(260, 140);
             window.hide();
             window.SetGeometryPersistent(false);
         }},
        {"splitter",
         [] {
             SplitWindow window;
             window.SetGeometryPersistent(false);
             window.show();
             window.RemoveSplitter(window.inner);
         }},
    };
    // Runs all four combinations of with or without an earlier save and each kind of save. The
    // file is removed first each time.
    for (const bool earlierSave : {true, false}) {
        for (const auto& save : saves) {
            SCOPED_TRACE(std::string(save.name) + (earlierSave ? ", after an earlier save" : ""));
            QFile::remove(mSettingsFile);
            if (earlierSave) {
                PrefsWindow window(false);
                window.show();
                window.hide();
            }
            {
                QSettings user(mSettingsFile, QSettings::IniFormat);
                // A key of the user's other geometry is written first, so the test can check that
                // it survives the failed save.
                user.setValue(QStringLiteral("Geometry/OtherWindow"), QByteArray("user-layout"));
            }
            ExpectSavesOutOfRoomKeepTheEarlierFile(mSettingsFile, save.save);
            EXPECT_TRUE(KeysInFile().contains(QStringLiteral("Geometry/OtherWindow")));
        }
    }
}

// Garbage, or a file that cannot be read (a folder in its place), restores
// nothing: the window is centred.
TEST_F(GQUIWindowTest, AnUnusableFileOnlyCentres)
{
    // Two ways to spoil the file: bytes QSettings cannot parse, and a folder standing at the
    // file's path.
    const std::function<void()> spoil[] = {
        [this] {
            QFile file(mSettingsFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("\x01\x02[Geometry\n=PrefsWindow=@ByteArray(\x7f\xff)\n\xff\xfe garbage");
        },
        [this] { ASSERT_TRUE(QDir().mkpath(mSettingsFile)); },
    };
    for (const auto& makeUnusable : spoil) {
        // remove clears a file left by the first case, and removeRecursively clears a folder left
        // by the second, so each case starts from nothing.
        QFile::remove(mSettingsFile);
        QDir(mSettingsFile).removeRecursively();
        makeUnusable();
        PrefsWindow window(false);
        // The position set before show is overridden by the centring.
        window.move(5, 5);
        window.show();
        ExpectCentredOnScreen(&window);
        window.hide();
    }
}

// A file QSettings cannot make sense of is written anew by the next save, as
// QSettings itself writes it: what it could read, and the window's geometry.
TEST_F(GQUIWindowTest, AGarbledFileIsWrittenAnewBySaving)
{
    // Raw bytes written to the file as they stand.
    PutSettingsFileBytes(mSettingsFile,
                         "\x01\x02[Geometry\n=PrefsWindow=@ByteArray(\x7f\xff)\n\xff\xfe garbage");
    {
        PrefsWindow window(false);
        window.show();
        window.resize(240, 130);
        window.hide();
    }
    EXPECT_TRUE(KeysInFile().contains(QStringLiteral("Geometry/PrefsWindow")))
        << KeysInFile().join(u' ').toStdString();
    // After the save, the folder holds only the settings file and nothing beside it. The next
    // window then restores the saved 240 x 130 size.
    EXPECT_EQ(SettingsFolderEntries(mSettingsFile), "UIGeometrySettings.ini");
    PrefsWindow window(false);
    window.show();
    EXPECT_EQ(window.size(), QSize(240, 130));
}

TEST_F(GQUIWindowTest, AWindowWithoutFolder36KeepsNoGeometryAndStillRuns)
{
    // With special path 36 removed, the window keeps its own (70, 80), the emptied folder stays
    // empty, and the modal run still calls the begin and end hooks.
    GFileSystem::RemoveSpecialPath(36);
    const QString folder = QFileInfo(mSettingsFile).absolutePath();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    auto window = std::make_unique<PrefsWindow>();
    window->move(70, 80);
    ModalDriver driver;
    driver.Then([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    window->RunModal();
    EXPECT_EQ(window->pos(), QPoint(70, 80));
    window.reset();
    // Exactly two entries, 'b' and 'e': a modal window calls no show or hide hook.
    EXPECT_EQ(gHeard.size(), 2u);
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                    .isEmpty());
}

}  // namespace

#include "GQUIWindowTest.moc"
