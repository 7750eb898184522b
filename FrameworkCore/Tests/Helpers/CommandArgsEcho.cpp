// A second process for the command-argument tests: writes the arguments that
// GCommandArgs takes from its own command line, one UTF-8 line each. With
// COMMAND_ARGS_ESCAPES=1 in the environment the escapes are replaced.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "GCommandArgs.h"
#include "GPlatformEncodingFactory.h"
#include "GUnicodeEncoding.h"
#include "PWinPlatformEncodingFactory.h"
#include "StandIn.h"

int main(int argc, char** argv)
{
    GPlatformEncodingFactory::SetInstance(new PWinPlatformEncodingFactory);
    GUnicodeEncoding::SetInstance(new GUnicodeEncoding);
    const char* escapes = std::getenv("COMMAND_ARGS_ESCAPES");
    {
        const GCommandArgs args(argc, const_cast<const char**>(argv), escapes && std::strcmp(escapes, "1") == 0);
        for (int32_t i = 0; i < args.Get().GetCount(); ++i) {
            const GBuffer units = args.Get()[i].GetBuffer(GUnicodeEncoding::GetInstance());
            const std::u16string text(static_cast<const char16_t*>(units), size_t(units.GetLength() / 2));
            std::cout << StandIn::ToUtf8(text) << '\n';
        }
    }
    GUnicodeEncoding::SetInstance(nullptr);
    GPlatformEncodingFactory::SetInstance(nullptr);
    return 0;
}
