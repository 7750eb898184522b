// The kit's start and stop. This program's main makes no application: each
// test makes the one the host would have, or none, and runs in its own
// process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QListWidget>
#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QTest>

#include <string>

#include "GBQCSharedObject.h"
#include "GBasicFrameworkCoreLayer.h"
#include "GBasicSignals.h"
#include "GBuffer.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "GPrefMemoryModule.h"
#include "GPreferences.h"
#include "GQUILayer.h"
#include "GQUINativeLookingApplication.h"
#include "GQUIUserMessage.h"
#include "GString.h"
#include "GStringPool.h"
#include "GUserMessage.h"
#include "PWin32FileSystemImp.h"
#include "../KitTestSupport.h"

// What the layer keeps to itself.
class GQUILayerTestAccess {
public:
    static int32_t InitCount() { return GQUILayer::sInitCount; }
    static bool HasEventsSender() { return GQUILayer::sEventsSender != nullptr; }
    static QObject* LayoutDebugger() { return GQUILayer::sLayoutDebugger; }
    static QObject* AcquiredApplication() { return GQUILayer::sAcquiredApplication; }
};

namespace {

using Access = GQUILayerTestAccess;

// The arguments of the applications a host makes; Qt keeps references.
int gArgc = 1;
char gName[] = "QtUISupportLayerStartupTests";
char* gArgv[] = {gName, nullptr};

unsigned int Count(const QObject* object)
{
    return GBQCSharedObject::GetRefCount(object);
}

// Counts the user events that reach it.
class EventCounter : public QObject {
public:
    int received = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User) {
            ++received;
            return true;
        }
        return QObject::event(event);
    }
};

TEST(GQUILayerStart, StartsNestAndOnlyTheLastStopEndsTheKit)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    ASSERT_TRUE(GQUILayer::Initialize());
    QCoreApplication* made = QCoreApplication::instance();
    ASSERT_NE(made, nullptr);
    bool destroyed = false;
    QObject::connect(made, &QObject::destroyed, [&destroyed] { destroyed = true; });
    EXPECT_NE(dynamic_cast<GQUINativeLookingApplication*>(made), nullptr);
    // No meta-object of its own; one empty argument.
    EXPECT_STREQ(made->metaObject()->className(), "QApplication");
    EXPECT_EQ(QCoreApplication::arguments(), QStringList{QString()});
    EXPECT_EQ(Count(made), 1u);
    EXPECT_EQ(Access::AcquiredApplication(), made);
    EXPECT_TRUE(Access::HasEventsSender());
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 1);

    ASSERT_TRUE(GQUILayer::Initialize());
    EXPECT_EQ(Access::InitCount(), 2);
    EXPECT_EQ(QCoreApplication::instance(), made);
    EXPECT_EQ(Count(made), 1u);
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 1);

    GQUILayer::Finalize();
    EXPECT_EQ(Access::InitCount(), 1);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(QCoreApplication::instance(), made);
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 1);

    GQUILayer::Finalize();
    EXPECT_EQ(Access::InitCount(), 0);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_FALSE(Access::HasEventsSender());
    EXPECT_EQ(Access::AcquiredApplication(), nullptr);
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 0);

    GQUILayer::Finalize();
    EXPECT_EQ(Access::InitCount(), 0);
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 0);
}

TEST(GQUINativeLookingApplication, TakesTheCallersArguments)
{
    GQUINativeLookingApplication application(gArgc, gArgv);
    EXPECT_STREQ(application.metaObject()->className(), "QApplication");
    EXPECT_EQ(QCoreApplication::arguments(), QStringList{QString::fromLatin1(gName)});
    EXPECT_EQ(qobject_cast<QApplication*>(QCoreApplication::instance()), &application);
}

TEST(GQUILayerStart, ASharedApplicationIsCountedAndLeftAlive)
{
    QApplication application(gArgc, gArgv);
    GBQCSharedObject::Acquire(&application, 2);
    ASSERT_TRUE(GQUILayer::Initialize());
    EXPECT_EQ(QCoreApplication::instance(), &application);
    EXPECT_EQ(Count(&application), 3u);
    EXPECT_EQ(Access::AcquiredApplication(), &application);
    EXPECT_FALSE(Access::HasEventsSender());
    GQUILayer::Finalize();
    EXPECT_EQ(QCoreApplication::instance(), &application);
    EXPECT_EQ(Count(&application), 2u);
    EXPECT_EQ(Access::AcquiredApplication(), nullptr);
}

TEST(GQUILayerStart, ASharedCoreApplicationGivesWayToAKitApplicationWithItsCount)
{
    QPointer<QCoreApplication> host = new QCoreApplication(gArgc, gArgv);
    GBQCSharedObject::Acquire(host, 2);
    ASSERT_TRUE(GQUILayer::Initialize());
    EXPECT_TRUE(host.isNull());
    QCoreApplication* made = QCoreApplication::instance();
    ASSERT_NE(dynamic_cast<GQUINativeLookingApplication*>(made), nullptr);
    EXPECT_EQ(Count(made), 3u);
    EXPECT_TRUE(Access::HasEventsSender());
    GQUILayer::Finalize();
    // The other holders keep it.
    ASSERT_EQ(QCoreApplication::instance(), made);
    EXPECT_EQ(Count(made), 2u);
    GBQCSharedObject::Release(made, 2);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST(GQUILayerStart, AnUnsharedApplicationIsUsedAndNeverDeleted)
{
    QApplication application(gArgc, gArgv);
    ASSERT_TRUE(GQUILayer::Initialize());
    EXPECT_EQ(QCoreApplication::instance(), &application);
    EXPECT_FALSE(GBQCSharedObject::IsShared(&application));
    EXPECT_EQ(Access::AcquiredApplication(), nullptr);
    EXPECT_FALSE(Access::HasEventsSender());
    GQUILayer::Finalize();
    EXPECT_EQ(QCoreApplication::instance(), &application);
    EXPECT_FALSE(GBQCSharedObject::IsShared(&application));
}

TEST(GQUILayerStart, AnUnsharedCoreApplicationIsLeftAsItIs)
{
    QCoreApplication application(gArgc, gArgv);
    ASSERT_TRUE(GQUILayer::Initialize());
    EXPECT_EQ(QCoreApplication::instance(), &application);
    EXPECT_FALSE(GBQCSharedObject::IsShared(&application));
    EXPECT_FALSE(Access::HasEventsSender());
    GQUILayer::Finalize();
    EXPECT_EQ(QCoreApplication::instance(), &application);
}

TEST(GQUILayerStart, ARestartAfterAFullStopAcquiresASharedApplicationAgain)
{
    QApplication application(gArgc, gArgv);
    GBQCSharedObject::Acquire(&application, 1);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(GQUILayer::Initialize()) << round;
        EXPECT_EQ(Count(&application), 2u) << round;
        GQUILayer::Finalize();
        EXPECT_EQ(Count(&application), 1u) << round;
        EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 0) << round;
    }
}

TEST(GQUILayerStart, ARestartAfterAFullStopMakesAnApplicationAgain)
{
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(GQUILayer::Initialize()) << round;
        QPointer<QCoreApplication> made = QCoreApplication::instance();
        ASSERT_NE(dynamic_cast<GQUINativeLookingApplication*>(made.data()), nullptr) << round;
        EXPECT_EQ(Count(made), 1u) << round;
        EXPECT_TRUE(Access::HasEventsSender()) << round;
        GQUILayer::Finalize();
        EXPECT_TRUE(made.isNull()) << round;
        EXPECT_EQ(QCoreApplication::instance(), nullptr) << round;
    }
}

TEST(GQUILayerPostedEvents, TheRepeaterSignalDeliversThemWhenTheKitMadeTheApplication)
{
    ASSERT_TRUE(GQUILayer::Initialize());
    EventCounter counter;
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    EXPECT_EQ(counter.received, 0);
    GBasicSignals::DevoteTimeToRepeaters();
    EXPECT_EQ(counter.received, 1);
    GQUILayer::Finalize();
}

TEST(GQUILayerPostedEvents, TheRepeaterSignalLeavesThemToTheHostsApplication)
{
    QApplication application(gArgc, gArgv);
    for (unsigned int shared : {0u, 1u}) {
        if (shared)
            GBQCSharedObject::Acquire(&application, shared);
        ASSERT_TRUE(GQUILayer::Initialize());
        EventCounter counter;
        QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
        GBasicSignals::DevoteTimeToRepeaters();
        EXPECT_EQ(counter.received, 0) << shared;
        // The event was waiting for the host's loop.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(counter.received, 1) << shared;
        GQUILayer::Finalize();
    }
}

// A window whose nested layout leaves the background around its widget.
struct LayoutWindow {
    QWidget window;
    QHBoxLayout* outer = new QHBoxLayout(&window);
    QHBoxLayout* inner = new QHBoxLayout;
    QWidget* blank = new QWidget;

    LayoutWindow()
    {
        outer->setContentsMargins(20, 20, 20, 20);
        inner->setContentsMargins(8, 8, 8, 8);
        blank->setFixedSize(30, 20);
        inner->addWidget(blank);
        inner->addStretch();
        outer->addLayout(inner);
        window.setFixedSize(200, 120);
        window.show();
    }

    // Whether every pixel of the nested layout's outline (corners left out)
    // is red.
    bool Outlined()
    {
        const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect r = inner->geometry();
        const QRgb red = qRgb(255, 0, 0);
        for (int x = r.x() + 1; x < r.x() + r.width(); ++x)
            if (image.pixel(x, r.y()) != red || image.pixel(x, r.y() + r.height()) != red)
                return false;
        for (int y = r.y() + 1; y < r.y() + r.height(); ++y)
            if (image.pixel(r.x(), y) != red || image.pixel(r.x() + r.width(), y) != red)
                return false;
        return true;
    }
};

// Only "true" exactly turns the guides on.
void SetGuidesPreference(const char* value)
{
    GPreferences::SetPrefModule(GPreferences::cMemoryModuleID, new GPrefMemoryModule, true);
    if (value)
        GPreferences::Set(GPreferences::cMemoryModuleID, GBuffer("General"),
                          GBuffer("ShowQtLayoutDebugGuides"), value);
}

TEST(GQUILayerGuides, OnlyTheTruePreferenceOutlinesLayoutsUntilTheLastStop)
{
    QApplication application(gArgc, gArgv);
    GBasicFrameworkCoreLayer core;
    const struct {
        const char* value;
        bool guides;
    } cases[] = {{"true", true}, {"TRUE", false}, {"1", false}, {nullptr, false}};
    for (const auto& c : cases) {
        const std::string name = c.value ? c.value : "(none)";
        SetGuidesPreference(c.value);
        LayoutWindow w;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
        ASSERT_FALSE(w.Outlined()) << name;
        ASSERT_TRUE(GQUILayer::Initialize());
        EXPECT_EQ(Access::LayoutDebugger() != nullptr, c.guides) << name;
        EXPECT_EQ(w.Outlined(), c.guides) << name;
        ASSERT_TRUE(GQUILayer::Initialize());
        GQUILayer::Finalize();
        EXPECT_EQ(w.Outlined(), c.guides) << name << ": the kit still runs";
        GQUILayer::Finalize();
        EXPECT_EQ(Access::LayoutDebugger(), nullptr) << name;
        EXPECT_FALSE(w.Outlined()) << name;
    }
}

// The look the kit gives a host application, with an icon in the artwork
// folder and a host palette and locale the look changes.
class GQUILayerLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Active, QPalette::Highlight, QColor(200, 0, 0));
        palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0, 0, 200));
        palette.setColor(QPalette::Active, QPalette::HighlightedText, QColor(255, 255, 0));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(0, 255, 255));
        QApplication::setPalette(palette);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ASSERT_EQ(QLocale().toString(1234567), QStringLiteral("1.234.567"));

        const QString folder = QString::fromLocal8Bit(qgetenv("STANDIN_ROOT")) +
                               QStringLiteral("/drive_c/Program/Artwork");
        ASSERT_TRUE(QDir().mkpath(folder));
        QImage icon(QSize(16, 16), QImage::Format_ARGB32);
        icon.fill(QColor(10, 200, 30));
        ASSERT_TRUE(icon.save(folder + QStringLiteral("/App_Icon.png")));
        GFileSystemBase<PWin32FileSystemImp>::AddSpecialPath(54, GPathName("C:/Program/Artwork"));
    }

    void TearDown() override { GQUILayer::SetApplicationStyleEnabled(true); }

    // The colour a shown list widget has.
    static QColor ListColor(QPalette::ColorGroup group, QPalette::ColorRole role)
    {
        QListWidget list;
        list.ensurePolished();
        return list.palette().color(group, role);
    }

    QApplication mApplication{gArgc, gArgv};
    GBasicFrameworkCoreLayer mCore;
};

TEST_F(GQUILayerLook, ListsKeepTheirSelectionColourAndNumbersTheirDigits)
{
    ASSERT_TRUE(GQUILayer::Initialize());
    EXPECT_EQ(ListColor(QPalette::Inactive, QPalette::Highlight), QColor(200, 0, 0));
    EXPECT_EQ(ListColor(QPalette::Inactive, QPalette::HighlightedText), QColor(255, 255, 0));
    EXPECT_EQ(ListColor(QPalette::Active, QPalette::Highlight), QColor(200, 0, 0));
    // Other widgets keep the host's palette.
    QWidget other;
    other.ensurePolished();
    EXPECT_EQ(other.palette().color(QPalette::Inactive, QPalette::Highlight), QColor(0, 0, 200));

    EXPECT_EQ(QLocale().language(), QLocale::English);
    EXPECT_EQ(QLocale().toString(1234567), QStringLiteral("1234567"));
    EXPECT_EQ(mApplication.styleSheet(),
              QStringLiteral("QToolButton::menu-indicator { height:0;width:0; }"));
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(10, 200, 30));
    GQUILayer::Finalize();
}

TEST_F(GQUILayerLook, WithTheStyleDisabledNothingChanges)
{
    GQUILayer::SetApplicationStyleEnabled(false);
    ASSERT_TRUE(GQUILayer::Initialize());
    EXPECT_EQ(ListColor(QPalette::Inactive, QPalette::Highlight), QColor(0, 0, 200));
    EXPECT_EQ(ListColor(QPalette::Inactive, QPalette::HighlightedText), QColor(0, 255, 255));
    EXPECT_EQ(QLocale().toString(1234567), QStringLiteral("1.234.567"));
    EXPECT_TRUE(mApplication.styleSheet().isEmpty());
    EXPECT_TRUE(QApplication::windowIcon().isNull());
    GQUILayer::Finalize();
}

// A service that answers yes.
class AgreeingMessage : public GUserMessage {
public:
    Result ShowYesNoMessage(const GString&, const GString&) const override { return cOK; }
};

TEST(GQUILayerServices, AServiceInstalledBeforeTheStartStays)
{
    auto* mine = new AgreeingMessage;
    GUserMessage::SetInstance(mine);
    ASSERT_TRUE(GQUILayer::Initialize());
    EXPECT_EQ(&GUserMessage::GetInstance(), mine);
    GQUILayer::Finalize();
    EXPECT_EQ(&GUserMessage::GetInstance(), mine);
}

TEST(GQUILayerServices, WithoutOneTheKitsServiceIsInstalledAndStays)
{
    ASSERT_TRUE(GUserMessage::HasDefaultInstance());
    ASSERT_TRUE(GQUILayer::Initialize());
    EXPECT_NE(dynamic_cast<const GQUIUserMessage*>(&GUserMessage::GetInstance()), nullptr);
    GQUILayer::Finalize();
    EXPECT_NE(dynamic_cast<const GQUIUserMessage*>(&GUserMessage::GetInstance()), nullptr);
}

std::vector<int> gHookCalls;
HWND gHost = nullptr;

template <int N>
void Hook(HWND)
{
    gHookCalls.push_back(N);
}

void EventHook(HWND, int)
{
    gHookCalls.push_back(5);
}

HWND ProvideHost()
{
    return gHost;
}

void CallEveryHook()
{
    gHookCalls.clear();
    GQUILayer::CallModalBeginHook(gHost);
    GQUILayer::CallModalEndHook(gHost);
    GQUILayer::CallNonModalShowHook(gHost);
    GQUILayer::CallNonModalHideHook(gHost);
    GQUILayer::CallWindowEventHook(gHost, GQUILayer::cWindowShown);
}

void SetEveryHook()
{
    GQUILayer::SetModalBeginHook(Hook<1>);
    GQUILayer::SetModalEndHook(Hook<2>);
    GQUILayer::SetNonModalShowHook(Hook<3>);
    GQUILayer::SetNonModalHideHook(Hook<4>);
    GQUILayer::SetWindowEventHook(EventHook);
}

TEST(GQUILayerServices, TheLastStopClearsTheHostsHooksButTheWindowEventHook)
{
    gHost = KitTest::MakeHostWindow();
    SetEveryHook();
    ASSERT_TRUE(GQUILayer::Initialize());
    GQUILayer::SetHostWindowProvider(ProvideHost);
    ASSERT_NE(GQUILayer::GetHostParentWidget(), nullptr);
    QPointer<QWidget> wrapper = GQUILayer::GetHostParentWidget();

    ASSERT_TRUE(GQUILayer::Initialize());
    GQUILayer::Finalize();
    CallEveryHook();
    EXPECT_EQ(gHookCalls, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(GQUILayer::GetHostParentWidget(), wrapper.data());

    GQUILayer::Finalize();
    CallEveryHook();
    EXPECT_EQ(gHookCalls, std::vector<int>{5});
    EXPECT_EQ(GQUILayer::GetHostParentWidget(), nullptr);
    EXPECT_EQ(GQUILayer::GetHostWindow(), nullptr);
    EXPECT_TRUE(wrapper.isNull());

    // Until the host sets them again.
    ASSERT_TRUE(GQUILayer::Initialize());
    SetEveryHook();
    GQUILayer::SetHostWindowProvider(ProvideHost);
    CallEveryHook();
    EXPECT_EQ(gHookCalls, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_NE(GQUILayer::GetHostParentWidget(), nullptr);
    EXPECT_EQ(GQUILayer::GetHostWindow(), gHost);
    GQUILayer::Finalize();
    GQUILayer::SetWindowEventHook(nullptr);
}

// The kit's texts as the kit's documentation lists them.
const struct {
    int32_t id;
    const char* text;
} cKitTexts[] = {
    {1, "Framework DEBUG Alert\n\n%1\n\n"},
    {11, "OK"},
    {12, "Cancel"},
    {13, "Caution"},
    {14, "Warning"},
    {15, "Yes"},
    {16, "No"},
    {17, "Apply"},
    {18, "of"},
    {19, "%"},
    {20, "Browse..."},
    {1100, "Don't show this message again"},
    {2021, "All Files"},
    {2022, "Supported Files"},
    {2100, "Actions"},
    {2421, "Select \"%1\""},
    {2422, "untitled folder"},
    {2423, "Accept all types"},
    {2430, "Select Fork From %1"},
    {2431, "No usable data forks were found for the selected file"},
    {2440, "Password"},
    {2441, "Confirm Password"},
    {2442, "Wrong confirm"},
    {2443, "Passwords do not match"},
    {11010000, "Cyan"},
    {11010001, "Magenta"},
    {11010002, "Yellow"},
    {11010003, "Black"},
    {11010004, "Red"},
    {11010005, "Green"},
    {11010006, "Blue"},
    {11010010, "C:"},
    {11010011, "M:"},
    {11010012, "Y:"},
    {11010013, "K:"},
    {11010015, "Gray"},
    {11010016, "RGB"},
    {11010017, "CMYK"},
    {11010018, "G:"},
    {11010019, "R:"},
    {11010020, "B:"},
    {11010021, "Hue"},
    {11010022, "deg"},
    {11010023, "Saturation"},
    {11010024, "Brightness"},
    {11010025, "L"},
    {11010026, "a"},
    {11010027, "b"},
    {11010030, "Current page"},
    {11010031, "User selection"},
    {11010032, "Pages"},
    {11010033, "Complete document"},
    {11010034, "pages from current page"},
    {11010035, "(eg: 1-10,15,20-)"},
    {11010036, "Odd only"},
    {11010037, "Even only"},
    {11010038, "All"},
    {11010040, "Page Box:"},
    {11010041, "Media Box"},
    {11010042, "Crop Box"},
    {11010043, "Trim Box"},
    {11010044, "Bleed Box"},
    {11010045, "Art Box"},
    {11010050, "Show Help"},
    {11010051, "Hide Help"},
    {11010070, "Anchor Point"},
    {11010071, "W:"},
    {11010072, "H:"},
    {11010103, "Select Variable:"},
    {11010104, "Settings:"},
    {11010105, "Lower Left"},
    {11010106, "Size"},
    {11010107, "Upper Right"},
    {11010108, "X:"},
    {11010109, "Y:"},
    {11010114, "Total digits:"},
    {11010115, "Increment/Decrement page numbers with"},
    {11010116, "Use Variable"},
    {11010117, "Insert"},
    {11010119, "Present value:"},
};
static_assert(sizeof cKitTexts / sizeof cKitTexts[0] == 80, "the kit has 80 texts");

// The pool gives line ends in the platform's form, CR LF.
std::string PlatformLines(const char* text)
{
    std::string lines;
    for (const char* c = text; *c; ++c)
        lines += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
    return lines;
}

std::string Bytes(const GString& text)
{
    const GBuffer& bytes = text.GetEncodedBuffer();
    return std::string(reinterpret_cast<const char*>(bytes.GetPtr()), size_t(bytes.GetLength()));
}

TEST(GQUILayerTexts, TheKitsEightyTextsAreThereOnlyOnceItStarts)
{
    GBasicFrameworkCoreLayer core;
    const GString english("enUS");
    for (const auto& entry : cKitTexts) {
        GString text;
        EXPECT_FALSE(GStringPool::GetString(english, entry.id, text)) << entry.id;
        EXPECT_TRUE(text.IsEmpty()) << entry.id;
    }
    ASSERT_TRUE(GQUILayer::Initialize());
    for (const auto& entry : cKitTexts) {
        GString text;
        ASSERT_TRUE(GStringPool::GetString(english, entry.id, text)) << entry.id;
        EXPECT_EQ(Bytes(text), PlatformLines(entry.text)) << entry.id;
        EXPECT_STREQ(static_cast<const char*>(text.GetEncodingName()), "WinAnsiEncoding") << entry.id;
        EXPECT_EQ(Bytes(GStringPool::GetString(entry.id)), PlatformLines(entry.text)) << entry.id;
    }
    GQUILayer::Finalize();
}

}  // namespace
