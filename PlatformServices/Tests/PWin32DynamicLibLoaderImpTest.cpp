// Loading the probe module by path, its functions, and freeing it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PWin32DynamicLibLoaderImp.h"
#include "PathTestSupport.h"
#include "StandIn.h"

namespace {

using Answer = int (*)(int);

class DynamicLibLoaderTest : public PathTest {
protected:
    // Copies the probe module to a folder below drive C:.
    static void Install(const std::string& belowDriveC)
    {
        const std::string path = StandIn::DriveCFolder() + "/" + belowDriveC;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::copy_file(PROBE_MODULE, path, std::filesystem::copy_options::overwrite_existing);
    }

    static bool IsMapped(const std::string& leaf)
    {
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);)
            if (line.find(leaf) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(DynamicLibLoaderTest, LoadsByPathAndCallsAFunction)
{
    Install("Program Files/Probe Module/ProbeModule.dll");
    const HMODULE library =
        PWin32DynamicLibLoaderImp::LoadLibrary(Path(u"C:/Program Files/Probe Module/ProbeModule.dll"));
    ASSERT_NE(library, nullptr);
    const auto answer =
        reinterpret_cast<Answer>(PWin32DynamicLibLoaderImp::GetLibraryFunction(library, "ProbeModuleAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(1), 10);
    EXPECT_EQ(PWin32DynamicLibLoaderImp::GetLibraryFunction(library, "Missing"), nullptr);
    PWin32DynamicLibLoaderImp::FreeLibrary(library);
    EXPECT_FALSE(IsMapped("Probe Module/ProbeModule.dll"));
}

TEST_F(DynamicLibLoaderTest, LoadedTwiceGivesOneHandleFreedTwice)
{
    Install("Modules/ProbeModule.dll");
    const GPathName path = Path(u"C:/Modules/ProbeModule.dll");
    const HMODULE first = PWin32DynamicLibLoaderImp::LoadLibrary(path);
    const HMODULE second = PWin32DynamicLibLoaderImp::LoadLibrary(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    PWin32DynamicLibLoaderImp::FreeLibrary(first);
    EXPECT_TRUE(IsMapped("Modules/ProbeModule.dll"));
    PWin32DynamicLibLoaderImp::FreeLibrary(second);
    EXPECT_FALSE(IsMapped("Modules/ProbeModule.dll"));
}

// Beyond 247 units the path goes to the system with the long-path prefix.
TEST_F(DynamicLibLoaderTest, LoadsFromALongPath)
{
    std::string folder = "Deep";
    std::u16string portable = u"C:/Deep";
    while (portable.size() < 280) {
        folder += "/" + std::string(40, 'd');
        portable += u"/" + std::u16string(40, u'd');
    }
    Install(folder + "/ProbeModule.dll");
    const GPathName path = Path(portable + u"/ProbeModule.dll");
    ASSERT_EQ(UnitsOf(path.GetWin32APIPathString()).compare(0, 4, u"\\\\?\\"), 0);
    const HMODULE library = PWin32DynamicLibLoaderImp::LoadLibrary(path);
    ASSERT_NE(library, nullptr);
    EXPECT_NE(PWin32DynamicLibLoaderImp::GetLibraryFunction(library, "ProbeModuleAnswer"), nullptr);
    PWin32DynamicLibLoaderImp::FreeLibrary(library);
}

TEST_F(DynamicLibLoaderTest, AMissingLibraryGivesNull)
{
    SetLastError(0);
    EXPECT_EQ(PWin32DynamicLibLoaderImp::LoadLibrary(Path(u"C:/Modules/Missing.dll")), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
}

}  // namespace
