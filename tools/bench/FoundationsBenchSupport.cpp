#include "FoundationsBenchSupport.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "GASCIIEncoding.h"
#include "GBufferSupport.h"
#include "GMacExpertEncoding.h"
#include "GMacRomanEncoding.h"
#include "GPDFDocEncoding.h"
#include "GPlatformEncodingFactory.h"
#include "GStandardEncoding.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "GWinAnsiEncoding.h"
#include "PWinPlatformEncodingFactory.h"
#include "../testing/SharedEncodings.h"

namespace FoundationsBench {

namespace {

char sPattern[] = "/tmp/standin-foundations-XXXXXX";

}  // namespace

const std::string& Start()
{
    static std::string root;
    if (!root.empty())
        return root;
    // Another benchmark of this program may have made the sandbox already.
    if (const char* given = std::getenv("STANDIN_ROOT"); given && *given) {
        root = given;
    } else {
        root = mkdtemp(sPattern);
        setenv("STANDIN_ROOT", root.c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(sPattern, ignored);
        });
    }
    std::filesystem::create_directories(root + "/drive_c");
    if (!GPlatformEncodingFactory::GetInstance())
        GPlatformEncodingFactory::SetInstance(new PWinPlatformEncodingFactory);
    if (!GUnicodeEncoding::GetInstance())
        StartSharedEncodings();
    GBufferSupport::SetLineEnding(true, true);
    return root;
}

std::vector<std::string> NumberedTexts(const std::string& prefix, int n)
{
    std::vector<std::string> texts;
    texts.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        texts.push_back(prefix + std::to_string(i));
    return texts;
}

}  // namespace FoundationsBench
