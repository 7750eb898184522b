// Path text in each of its forms from arbitrary text: a path, once read, is
// normal: its portable text read again gives the same text and an equal
// path; read from the portable or the Windows form, its root reads as the
// text's did (a relative text stays relative); every other form can be asked
// for without a failure other than the framework's exceptions.
#include <cstdlib>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "FuzzText.h"
#include "GException.h"
#include "GPathName.h"
#include "../../testing/PathRootReading.h"

namespace {

void Read(GPathName& path, int form, const GString& text)
{
    switch (form) {
    case 0: path = GPathName(text); break;
    case 1: path.SetWin32PathString(text); break;
    case 2: path.SetNativePathString(text); break;
    case 3: path.SetLegacyPlatformString(text); break;
    case 4: path.SetUNCPathString(text); break;
    case 5: path.SetDIPathString(text); break;
    case 6: path.SetMachOPathString(text); break;
    default: path.SetCFMPathString(text); break;
    }
}

void AskEveryForm(const GPathName& path)
{
    GString (GPathName::*const forms[])() const = {
        &GPathName::GetNativePathString, &GPathName::GetLegacyPlatformString, &GPathName::GetWin32PathString,
        &GPathName::GetWin32APIPathString, &GPathName::GetUNCPathString,  &GPathName::GetDIPathString,
        &GPathName::GetMachOPathString,    &GPathName::GetCFMPathString,     &GPathName::GetURLPathString,
        &GPathName::GetLeaf,               &GPathName::GetExtension,         &GPathName::GetLeafWithoutExtension,
    };
    for (auto form : forms) {
        try {
            (path.*form)();
        } catch (const GException&) {
        }
    }
    try {
        path.GetBranch();
        path.GetRootPath();
        path.GetNumberOfComponents();
    } catch (const GException&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFramework();
    FuzzInput input(data, size);
    const uint8_t steer = input.TakeByte();
    GEncoding* encoding = FuzzTextEncoding(steer & 1 ? 1 : 2);
    const GString text(input.Rest(), int32_t(input.RestSize()), encoding, false);
    GPathName path;
    try {
        Read(path, (steer >> 1) % 8, text);
    } catch (const GException&) {
        return 0;
    }
    const GString portable = path.GetCrossPlatformString();
    const GPathName again(portable);
    if (FuzzUnits(again.GetCrossPlatformString()) != FuzzUnits(portable) || !(again == path))
        std::abort();
    const int form = (steer >> 1) % 8;
    if (form <= 3) {
        GString read = text;
        if (form > 0)
            path.ConvertNativeToPortable(text, read);
        if (PathRootReading::Of(FuzzUnits(read)) != PathRootReading::Of(FuzzUnits(portable)))
            std::abort();
    }
    AskEveryForm(path);
    return 0;
}
