#include "GBasicFrameworkLayer.h"

#include <exception>

#include "GAESSupportLayer.h"
#include "GBasicFrameworkCoreLayer.h"
#include "GDefaultExceptionHandler.h"
#include "GDesktopServicesLayer.h"
#include "GDestructorFailure.h"
#include "GErrorReporter.h"
#include "GFlateSupportLayer.h"
#include "GJBIG2SupportLayer.h"
#include "GJPEGSupportLayer.h"
#include "GJPXSupportLayer.h"
#include "GMD5SupportLayer.h"
#include "GRC4SupportLayer.h"
#include "GString.h"
#include "GTIFFSupportLayer.h"

namespace {

const GBasicFrameworkLayer::Layer cLayers[GBasicFrameworkLayer::cLayerCount] = {
    {"Core", &GBasicFrameworkCoreLayer::Initialize, &GBasicFrameworkCoreLayer::Finalize},
    {"MD5", &GMD5SupportLayer::Initialize, &GMD5SupportLayer::Finalize},
    {"Flate", &GFlateSupportLayer::Initialize, &GFlateSupportLayer::Finalize},
    {"AES", &GAESSupportLayer::Initialize, &GAESSupportLayer::Finalize},
    {"TIFF", &GTIFFSupportLayer::Initialize, &GTIFFSupportLayer::Finalize},
    {"JBIG2", &GJBIG2SupportLayer::Initialize, &GJBIG2SupportLayer::Finalize},
    {"RC4", &GRC4SupportLayer::Initialize, &GRC4SupportLayer::Finalize},
    {"JPX", &GJPXSupportLayer::Initialize, &GJPXSupportLayer::Finalize},
    {"JPEG", &GJPEGSupportLayer::Initialize, &GJPEGSupportLayer::Finalize},
    {"DesktopServices", &GDesktopServicesLayer::Initialize, &GDesktopServicesLayer::Finalize},
};

int32_t sStarts = 0;
int32_t sStops = 0;

// Inside a catch block: a framework exception goes to the exception handler,
// anything else to the error reporter as a plain text.
void ReportCurrentException() noexcept
{
    try {
        GDefaultExceptionHandler().Handle();
    } catch (...) {
        try {
            GErrorReporter::GetInstance()->Report(GString("An exception ended a framework layer's start or stop."));
        } catch (...) {
        }
    }
}

}  // namespace

const GBasicFrameworkLayer::Layer* GBasicFrameworkLayer::GetLayers()
{
    return cLayers;
}

bool GBasicFrameworkLayer::StartLayer(const Layer& layer)
{
    try {
        return layer.initialize();
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}

void GBasicFrameworkLayer::RollBack(const Layer* layers, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        try {
            layers[i].finalize();
        } catch (...) {
            ReportCurrentException();
        }
    }
}

bool GBasicFrameworkLayer::InitializeLayers(const Layer* layers, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!StartLayer(layers[i])) {
            RollBack(layers, i);
            return false;
        }
    }
    return true;
}

void GBasicFrameworkLayer::FinalizeLayers(const Layer* layers, int count)
{
    std::exception_ptr firstFailure;
    for (int i = count - 1; i >= 0; --i) {
        try {
            layers[i].finalize();
        } catch (...) {
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

bool GBasicFrameworkLayer::Initialize()
{
    const bool fromNothing = GDesktopServicesLayer::sInitialized == 0;
    const bool started = InitializeLayers(cLayers, cLayerCount);
    if (started && fromNothing)
        ++sStarts;
    return started;
}

void GBasicFrameworkLayer::Finalize()
{
    // Counted also when a stop raised after the last layer went down.
    struct StopCounter {
        const bool running = GDesktopServicesLayer::sInitialized > 0;
        ~StopCounter()
        {
            if (running && GDesktopServicesLayer::sInitialized == 0)
                ++sStops;
        }
    } counter;
    FinalizeLayers(cLayers, cLayerCount);
}

GBasicFrameworkLayer::~GBasicFrameworkLayer()
{
    try {
        Finalize();
    } catch (...) {
        GDestructorFailure::Report();
    }
}

int32_t GBasicFrameworkLayer::GetStartCountForTesting()
{
    return sStarts;
}

int32_t GBasicFrameworkLayer::GetStopCountForTesting()
{
    return sStops;
}
