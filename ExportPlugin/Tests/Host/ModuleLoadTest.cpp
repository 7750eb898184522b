// The module loaded and unloaded as the host does it: the resource tree lives
// exactly while the module is loaded, what the module takes from the heap and
// the new handler it installs go with it, and the module offers the host
// nothing of its own but GetPlugIn.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <malloc.h>

#include <QFile>

#include <cstddef>
#include <new>
#include <set>
#include <sstream>
#include <string>

#include "Boss.h"
#include "ExportPluginHost.h"
#include "FactoryList.h"
#include "IActionComponent.h"
#include "InterfaceFactory.h"
#include "PlugIn.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MODULE_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MODULE_TEST_SANITIZED 1
#endif
#endif
#ifdef MODULE_TEST_SANITIZED
// The sanitizer runtime's count of the bytes its heap holds (GCC installs no
// header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

const char* const kImages[] = {"ColorButtonLetter.png", "ColorButtonArrow.png",
                               "proj_unlock.png", "proj_lock.png"};

QString ResourcePath(const char* image)
{
    return QStringLiteral(":/ZUSIcons/Images/") + QString::fromLatin1(image);
}

// Words of the defined dynamic or global symbols nm lists for a file.
std::set<std::string> DefinedSymbols(const std::vector<std::string>& nmArguments)
{
    std::string output;
    std::vector<std::string> arguments = {"nm", "--defined-only", "--format=posix"};
    arguments.insert(arguments.end(), nmArguments.begin(), nmArguments.end());
    EXPECT_EQ(RunProgram(arguments, &output), 0);
    std::set<std::string> symbols;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name;
        std::string kind;
        words >> name >> kind;
        // Global kinds are upper case; an archive's member lines end in ':'.
        if (kind.size() == 1 && kind[0] >= 'A' && kind[0] <= 'Z')
            symbols.insert(name);
    }
    return symbols;
}

TEST(ModuleLoadTest, TheImagesAreThereExactlyWhileTheModuleIsLoaded)
{
    // The host SDK is the host's, loaded before any module, as in the host.
    HostSdk::FactoryList& factories = HostSdk::FactoryList::Get();
    EXPECT_EQ(factories.GetListedCount(), 0u);
    for (const char* image : kImages)
        EXPECT_FALSE(QFile::exists(ResourcePath(image))) << image;

    void* module = dlopen(EXPORT_PLUGIN_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto getPlugIn = reinterpret_cast<GetPlugInFunction>(dlsym(module, "GetPlugIn"));
    ASSERT_NE(getPlugIn, nullptr);
    ASSERT_NE(getPlugIn(), nullptr);
    EXPECT_EQ(getPlugIn()->GetPlugInID(), 0x198C00u);
    for (const char* image : kImages) {
        SCOPED_TRACE(image);
        QFile resource(ResourcePath(image));
        ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
        QFile drawn(QString::fromUtf8(EXPORT_PLUGIN_IMAGES) + QStringLiteral("/") + QString::fromLatin1(image));
        ASSERT_TRUE(drawn.open(QIODevice::ReadOnly));
        const QByteArray bytes = resource.readAll();
        EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
        EXPECT_EQ(bytes, drawn.readAll());
    }

    EXPECT_EQ(factories.GetListedCount(), 2u);

    ASSERT_EQ(dlclose(module), 0);
    EXPECT_EQ(factories.GetListedCount(), 0u);
    EXPECT_EQ(dlopen(EXPORT_PLUGIN_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the module stayed loaded";
    for (const char* image : kImages)
        EXPECT_FALSE(QFile::exists(ResourcePath(image))) << image;
}

// Bytes of the heap in use: the sanitizer's count in its builds (it keeps
// the heap itself), the C library's otherwise.
long HeapInUse()
{
#ifdef MODULE_TEST_SANITIZED
    return long(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return long(info.uordblks + info.hblkhd);
#endif
}

// One load and unload of the module as the host does it: its factories
// registered, its action component made (which starts the framework and the
// plug-in's user-interface layer) and destroyed.
void LoadStartAndUnload()
{
    void* module = dlopen(EXPORT_PLUGIN_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    HostSdk::FactoryList& factories = HostSdk::FactoryList::Get();
    factories.RegisterListed();
    ImplementationID component = 0;
    for (const InterfaceFactory* factory : factories.GetRegistered())
        if (factory->GetInterfaceID() == IActionComponent::kDefaultIID)
            component = factory->GetImplementationID();
    ASSERT_NE(component, 0u);
    HostSdk::Boss* boss = HostSdk::Boss::Create(component);
    ASSERT_NE(boss, nullptr);
    boss->Destroy();
    factories.UnregisterAll();
    ASSERT_EQ(dlclose(module), 0);
    ASSERT_EQ(dlopen(EXPORT_PLUGIN_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module stayed loaded";
}

// A host may load and unload a plug-in again and again: the module gives back
// what it took (its allocator's reserve and pools among it), and the process's
// new handler is again the one it replaced, not a function of unloaded code.
TEST(ModuleLoadTest, EachUnloadGivesBackWhatTheLoadTookAndTheNewHandler)
{
    const std::new_handler before = std::get_new_handler();
    // The first cycle also pays the loader's and Qt's one-time costs.
    LoadStartAndUnload();
    EXPECT_EQ(std::get_new_handler(), before);
    const long start = HeapInUse();
    LoadStartAndUnload();
    LoadStartAndUnload();
    EXPECT_EQ(std::get_new_handler(), before);
    const long kept = HeapInUse() - start;
    EXPECT_LT(kept, 256 * 1024) << kept << " bytes more in use after two more cycles";
}

// The class a typeinfo, type name or virtual table symbol ("_ZTI10IPMUnknown")
// names; empty for others. (A build at -O1 keeps the host interfaces' virtual
// tables that -O2 folds away.)
std::string TypeInfoClass(const std::string& symbol)
{
    if (symbol.compare(0, 4, "_ZTI") != 0 && symbol.compare(0, 4, "_ZTS") != 0 &&
        symbol.compare(0, 4, "_ZTV") != 0)
        return std::string();
    size_t end = 4;
    while (end < symbol.size() && symbol[end] >= '0' && symbol[end] <= '9')
        ++end;
    if (end == 4)
        return std::string();
    const size_t length = std::stoul(symbol.substr(4, end - 4));
    return end + length == symbol.size() ? symbol.substr(end) : std::string();
}

bool IsStandardLibrarys(const std::string& symbol)
{
    for (const char* prefix : {"_ZNSt", "_ZNKSt", "_ZSt", "_ZTISt", "_ZTSSt", "_ZTVSt"})
        if (symbol.compare(0, std::string(prefix).size(), prefix) == 0)
            return true;
    return false;
}

TEST(ModuleLoadTest, TheModuleExportsGetPlugInAndNothingElseOfItsOwn)
{
    const std::set<std::string> exported = DefinedSymbols({"-D", EXPORT_PLUGIN_MODULE});
    ASSERT_EQ(exported.count("GetPlugIn"), 1u);
    // Not the module's own: the Windows API stand-in, which plays the
    // system's libraries and stays visible; the C++ library's template code;
    // the type information and virtual tables of the host SDK's classes; the
    // linker's marks.
    const std::set<std::string> system = DefinedSymbols({WINAPI_LIBRARY});
    const std::set<std::string> linker = {"__bss_start", "_edata", "_end"};
    std::string others;
    for (const std::string& symbol : exported) {
        const std::string typeClass = TypeInfoClass(symbol);
        const bool hostType =
            !typeClass.empty() &&
            QFile::exists(QString::fromUtf8(HOSTSDK_HEADERS) + QStringLiteral("/") + QString::fromStdString(typeClass) +
                          QStringLiteral(".h"));
        if (symbol != "GetPlugIn" && system.count(symbol) == 0 && linker.count(symbol) == 0 &&
            !IsStandardLibrarys(symbol) && !hostType)
            others += " " + symbol;
    }
    EXPECT_EQ(others, "");
    // The framework's and the plug-in's classes in particular stay inside.
    for (const std::string& symbol : exported) {
        EXPECT_EQ(symbol.find("GIDCSP"), std::string::npos) << symbol;
        EXPECT_EQ(symbol.find("GString"), std::string::npos) << symbol;
    }
}

TEST(ModuleLoadTest, TheModuleHasNoUniqueSymbols)
{
    // Such a symbol would keep the module loaded after dlclose.
    std::string output;
    ASSERT_EQ(RunProgram({"readelf", "--dyn-syms", "--wide", EXPORT_PLUGIN_MODULE}, &output), 0);
    EXPECT_EQ(output.find(" UNIQUE "), std::string::npos);
}

}  // namespace
