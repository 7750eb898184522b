// The kit's start and stop (GQUILayer::Initialize and Finalize).
#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QPalette>

#include <exception>
#include <memory>

#include "GBQCSharedObject.h"
#include "GBQLayoutDebugger.h"
#include "GBasicFrameworkCoreLayer.h"
#include "GBuffer.h"
#include "GPreferences.h"
#include "GQEventsSenderHelper.h"
#include "GQUIHelpHandler.h"
#include "GQUILayer.h"
#include "GQUINativeLookingApplication.h"
#include "GQUISupport.h"
#include "GQUITexts.h"
#include "GQUIUserMessage.h"
#include "GStopSteps.h"
#include "GStringPoolSupport.h"

int32_t GQUILayer::sInitCount = 0;
QObject* GQUILayer::sAcquiredApplication = nullptr;
GQEventsSenderHelper* GQUILayer::sEventsSender = nullptr;
QObject* GQUILayer::sLayoutDebugger = nullptr;
bool GQUILayer::sApplicationStyleEnabled = true;

namespace {

QApplication* WidgetApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

}  // namespace

bool GQUILayer::Initialize()
{
    if (sInitCount > 0) {
        ++sInitCount;
        return true;
    }
    if (!GBasicFrameworkCoreLayer::Initialize())
        return false;
    try {
        SetUpApplication();
        InstallLayoutGuides();
        if (sApplicationStyleEnabled)
            ApplyApplicationStyle();
        StartServices();
    } catch (...) {
        try {
            StopKit(false);
        } catch (...) {
        }
        throw;
    }
    sInitCount = 1;
    return true;
}

void GQUILayer::Finalize()
{
    const bool last = sInitCount == 1;
    if (--sInitCount < 0)
        sInitCount = 0;
    if (last)
        StopKit(true);
}

void GQUILayer::SetApplicationStyleEnabled(bool enabled)
{
    sApplicationStyleEnabled = enabled;
}

void GQUILayer::SetUpApplication()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        MakeApplication(1);
    } else if (qobject_cast<QApplication*>(application)) {
        // A host's own unshared application is used as it is.
        if (GBQCSharedObject::IsShared(application)) {
            GBQCSharedObject::Acquire(application, 1);
            sAcquiredApplication = application;
        }
    } else if (GBQCSharedObject::IsShared(application)) {
        // A shared application without widgets gives way to one with them,
        // which takes over the count of those who share it.
        const unsigned int count = GBQCSharedObject::GetRefCount(application);
        delete application;
        MakeApplication(count + 1);
    }
}

void GQUILayer::MakeApplication(unsigned int count)
{
    std::unique_ptr<GQUINativeLookingApplication> application(new GQUINativeLookingApplication);
    GBQCSharedObject::Acquire(application.get(), count);
    sAcquiredApplication = application.release();
    // Nobody else runs Qt's event loop: the repeater signal delivers its
    // posted events.
    delete sEventsSender;
    sEventsSender = nullptr;
    sEventsSender = new GQEventsSenderHelper;
}

void GQUILayer::InstallLayoutGuides()
{
    QApplication* application = WidgetApplication();
    if (!application || !GPreferences::GetBool(GBuffer("General"), GBuffer("ShowQtLayoutDebugGuides")))
        return;
    auto* debugger = new GBQLayoutDebugger(nullptr);
    delete sLayoutDebugger;
    sLayoutDebugger = debugger;
    application->installEventFilter(debugger);
}

void GQUILayer::ApplyApplicationStyle()
{
    QApplication* application = WidgetApplication();
    if (!application)
        return;
    // List widgets keep their selection colour when inactive.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    QApplication::setPalette(palette, "QListWidget");

    QLocale locale(QLocale::English, QLocale::AnyCountry);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);

    application->setWindowIcon(GQUISupport::LoadIcon(QStringLiteral("App_Icon.png")));
    // Qt keeps the style sheet in a static of its own that outlives the
    // application: a literal's data would stay in the module that started
    // the kit, and Qt's exit would read it after the module was unloaded.
    application->setStyleSheet(QString::fromLatin1("QToolButton::menu-indicator { height:0;width:0; }"));
}

void GQUILayer::StartServices()
{
    GQUIHelpHandler::Start();
    GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding", GQUITexts::cTable,
                                          GQUITexts::cCount, false);
    // A service someone installed before stays.
    if (GUserMessage::HasDefaultInstance())
        GUserMessage::SetInstance(new GQUIUserMessage);
}

void GQUILayer::StopKit(bool clearHost)
{
    std::exception_ptr failure;
    GRunStopStep(&GQUIHelpHandler::Stop, failure);
    if (clearHost) {
        SetModalBeginHook(nullptr);
        SetModalEndHook(nullptr);
        SetNonModalShowHook(nullptr);
        SetNonModalHideHook(nullptr);
        GRunStopStep([] { SetHostWindowProvider(nullptr); }, failure);
    }
    if (sEventsSender)
        GRunStopStep([] { sEventsSender->UnSubscribeRepeaters(); }, failure);
    GRunStopStep(&GBasicFrameworkCoreLayer::Finalize, failure);
    delete sEventsSender;
    sEventsSender = nullptr;
    if (sAcquiredApplication) {
        sAcquiredApplication = nullptr;
        GBQCSharedObject::Release(QCoreApplication::instance(), 1);
    }
    if (sLayoutDebugger) {
        if (QApplication* application = WidgetApplication())
            application->removeEventFilter(sLayoutDebugger);
        delete sLayoutDebugger;
        sLayoutDebugger = nullptr;
    }
    if (failure)
        std::rethrow_exception(failure);
}
