// Opens a registered Ostrane's package as the plug-in does, through its own
// unpacking with the password setting, and prints what it found: the
// extracted job options' path and the bleed and marks settings read from the
// project preferences.
//
//   package-check NAME
//
// Exit 0 when the plug-in had both the job options and the settings; 1 when
// it could not open the package.
#include <QString>

#include <iostream>

#include "GPrefMemoryModule.h"
#include "GQStringSupport.h"
#include "GVPTSaveAsSupport.h"
#include "GVPTSupportLayer.h"
#include "GZUSPDFSettings.h"

namespace {

const char* Flag(bool on)
{
    return on ? "true" : "false";
}

int Check(const char* name)
{
    GPathName jobOptions;
    GPrefMemoryModule module;
    if (!GVPTSaveAsSupport::UnpackPackageFor(GQStringSupport::ToGString(QString::fromUtf8(name), true), jobOptions,
                                             &module)) {
        std::cout << "not opened" << std::endl;
        return 1;
    }
    const GZUSPDFSettings settings(&module);
    std::cout << "job options: " << GQStringSupport::ToQString(jobOptions).toStdString() << "\n"
              << "user settings: " << Flag(settings.GetUserSettings()) << "\n"
              << "bleed choice: " << settings.GetBleedChoice() << "\n"
              << "bleed: " << settings.GetBleedTopValue() << " " << settings.GetBleedBottomValue() << " "
              << settings.GetBleedInsideValue() << " " << settings.GetBleedOutsideValue() << "\n"
              << "marks: trim " << Flag(settings.GetTrim()) << ", bleed " << Flag(settings.GetBleed())
              << ", registration " << Flag(settings.GetPrinterRegistration()) << "\n"
              << "mark weight: " << settings.GetMarkWeight() << "\n"
              << "mark offset: " << settings.GetMarkOffset() << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: package-check NAME" << std::endl;
        return 2;
    }
    if (!GVPTSupportLayer::Initialize())
        return 2;
    int result = 2;
    try {
        result = Check(argv[1]);
    } catch (...) {
        std::cerr << "package-check: failed" << std::endl;
    }
    GVPTSupportLayer::Finalize();
    return result;
}
