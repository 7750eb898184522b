// The file-type registry: the built-in kinds and texts, the look-ups, kinds
// made on the fly, the platform hook and the Windows hook over the registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../FrameworkCore/Tests/StringPoolTestSupport.h"
#include "GFileType.h"
#include "GFileTypeImp.h"
#include "GStreamSupport.h"
#include "PRegistryKey.h"
#include "PWinFileTypeImp.h"
#include "StandInRegistry.h"

namespace {

// A hook that names every kind after what it was asked and counts itself.
class RecordingHook : public GFileTypeImp {
public:
    explicit RecordingHook(int* alive) : mAlive(alive) { ++*mAlive; }
    ~RecordingHook() override { --*mAlive; }
    bool GetDescriptorFromCreatorAndType(uint32_t creator, uint32_t type, GString& descriptor) override
    {
        char text[32];
        std::snprintf(text, sizeof text, "codes %08X %08X", creator, type);
        descriptor = GString(text);
        return true;
    }
    bool GetDescriptorFromExtension(const GString& extension, GString& descriptor) override
    {
        descriptor = GString("named ") + extension;
        return true;
    }

private:
    int* mAlive;
};

class FileTypeRegistry : public StringPoolTest {
protected:
    void SetUp() override
    {
        StringPoolTest::SetUp();
        GFileType::Initialize();
    }
    void TearDown() override
    {
        GFileType::Finalize();
        GFileType::SetFileTypeImp(nullptr);
        StringPoolTest::TearDown();
    }
    static int32_t UserID(const GFileType* type) { return type ? type->GetUserID() : -1; }
    static std::string Descriptor(const GFileType* type) { return type ? Utf8(type->GetDescriptor()) : "<null>"; }
};

TEST_F(FileTypeRegistry, BuiltInKindsAndTheirTexts)
{
    const struct {
        int32_t userID;
        const char* descriptor;
        const char* extension;
        uint32_t creator, type;
    } kinds[] = {
        {1, "PDF Files", "pdf", 0x4341524F, 0x50444620},      // "CARO" "PDF "
        {9, "Temporary File", "tmp", 0x3F3F3F3F, 0x54455854},  // "????" "TEXT"
        {14, "Text Document", "txt", 0x3F3F3F3F, 0x54455854},
        {23, "Adobe Print Settings", "printsettings", 0x3F3F3F3F, 0x3F3F3F3F},
        {27, "QuarkXPress PDF Output Style", "xml", 0x58505233, 0x584D4C20},
        {39, "Adobe Swatch Exchange", "ase", 0x41525435, 0x41534520},
    };
    for (const auto& k : kinds) {
        const GFileType* type = GFileType::GetFromUserID(k.userID);
        ASSERT_NE(type, nullptr) << k.userID;
        EXPECT_EQ(Descriptor(type), k.descriptor);
        EXPECT_EQ(Utf8(type->GetExtension()), k.extension);
        EXPECT_EQ(type->GetMacCreator(), k.creator);
        EXPECT_EQ(type->GetMacType(), k.type);
    }
    // Kinds of the maker's own products are not registered.
    for (int32_t absent : {2, 11, 13, 20, 25, 40, 45})
        EXPECT_EQ(GFileType::GetFromUserID(absent), nullptr) << absent;
    // The content-kind texts that stream recognition names.
    EXPECT_EQ(Utf8(GStreamSupport::StreamTypeToGString(GTypeEnums::cPDF)), "Portable Document Format (PDF)");
    EXPECT_EQ(Utf8(GStringPool::GetString(7221)), "ICC Profile");
    EXPECT_EQ(Utf8(GStringPool::GetString(7222)), "FontMetrics");
    EXPECT_EQ(Utf8(GStringPool::GetString(7234)), "Adobe Swatch Exchange");
    EXPECT_EQ(Utf8(GStringPool::GetString(7021)), "");
}

TEST_F(FileTypeRegistry, LookUpsByExtensionIgnoreCase)
{
    EXPECT_EQ(UserID(GFileType::GetFromExtension(GString("PDF"))), 1);
    EXPECT_EQ(UserID(GFileType::GetFromExtension(GString("pdf"))), 1);
    // The first kind registered with an extension keeps it.
    EXPECT_EQ(UserID(GFileType::GetFromExtension(GString("XML"))), 26);
    EXPECT_EQ(UserID(GFileType::GetFromUserID(9)), 9);
    EXPECT_EQ(Utf8(GFileType::GetFromUserID(9)->GetExtension()), "tmp");
}

TEST_F(FileTypeRegistry, AnUnknownExtensionIsRegisteredOnce)
{
    const GFileType* made = GFileType::GetFromExtension(GString("abc"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetUserID(), 0);
    EXPECT_TRUE(made->GetCreator() == GBuffer("????"));
    EXPECT_TRUE(made->GetType() == GBuffer("????"));
    EXPECT_EQ(Descriptor(made), "") << "no hook installed";
    EXPECT_EQ(GFileType::GetFromExtension(GString("ABC")), made);
    EXPECT_EQ(GFileType::GetFromDescriptor(GString("PDF Files")), GFileType::GetFromUserID(1));
    // With a hook the next unknown kind is named by it.
    int alive = 0;
    GFileType::SetFileTypeImp(new RecordingHook(&alive));
    EXPECT_EQ(Descriptor(GFileType::GetFromExtension(GString("def"))), "named def");
    EXPECT_EQ(Descriptor(made), "") << "kinds already made keep their descriptor";
    // The hook counts itself in this test's frame: it goes before the frame.
    GFileType::SetFileTypeImp(nullptr);
    EXPECT_EQ(alive, 0);
}

TEST_F(FileTypeRegistry, CreatorAndTypeWithWildcards)
{
    const GString none;
    EXPECT_EQ(UserID(GFileType::GetFromCreatorAndType(GBuffer("XPR3"), GBuffer("XML "), none)), 27);
    EXPECT_EQ(UserID(GFileType::GetFromCreatorAndType(GBuffer("????"), GBuffer("XML "), GString("xml"))), 27);
    EXPECT_EQ(UserID(GFileType::GetFromCreatorAndType(GBuffer("XPR3"), GBuffer("XML "), GString("XML"))), 0)
        << "extensions compare with case here; a new kind";
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(UserID(GFileType::GetFromCreatorAndType(GBuffer("????"), GBuffer("????"), none)), 23);
    // The numbers as big-endian bytes.
    EXPECT_EQ(UserID(GFileType::GetFromCreatorAndType(0x58505233u, 0x584D4C20u, none)), 27);
    EXPECT_EQ(UserID(GFileType::GetFromCreatorAndType(0x3F3F3F3Fu, 0x41534520u, none)), 39);
    // Nothing matches: a new kind, named by the hook from the codes as numbers.
    int alive = 0;
    GFileType::SetFileTypeImp(new RecordingHook(&alive));
    const GFileType* made = GFileType::GetFromCreatorAndType(GBuffer("ABCD"), GBuffer("WXYZ"), GString("q"));
    EXPECT_EQ(UserID(made), 0);
    EXPECT_EQ(Descriptor(made), "codes 41424344 5758595A");
    EXPECT_EQ(GFileType::GetFromCreatorAndType(GBuffer("ABCD"), GBuffer("WXYZ"), GString("q")), made);
    EXPECT_EQ(GFileType::GetFromExtension(GString("q")), made);
    GFileType::SetFileTypeImp(nullptr);
    EXPECT_EQ(alive, 0);
}

TEST_F(FileTypeRegistry, FirstMatchesByDescriptorCreatorTypeAndUserID)
{
    EXPECT_EQ(UserID(GFileType::GetFromDescriptor(GString("ICC Profile"))), 6);
    EXPECT_EQ(UserID(GFileType::GetFromCreator(GBuffer("LMAN"))), 15);
    EXPECT_EQ(UserID(GFileType::GetFromCreator(GBuffer("????"))), 9);
    EXPECT_EQ(UserID(GFileType::GetFromType(GBuffer("TEXT"))), 9);
    EXPECT_EQ(UserID(GFileType::GetFromType(GBuffer("prof"))), 6);
    EXPECT_EQ(GFileType::GetFromDescriptor(GString("No such kind")), nullptr);
    EXPECT_EQ(GFileType::GetFromCreator(GBuffer("NONE")), nullptr);
    EXPECT_EQ(GFileType::GetFromType(GBuffer("NONE")), nullptr);
    EXPECT_EQ(GFileType::GetFromUserID(99), nullptr);
}

TEST_F(FileTypeRegistry, TheDefaultKind)
{
    EXPECT_EQ(UserID(GFileType::GetDefault()), 1);
    GFileType::SetDefault(GFileType::GetFromUserID(14));
    EXPECT_EQ(UserID(GFileType::GetDefault()), 14);
    GFileType::SetDefault(nullptr);
    EXPECT_EQ(UserID(GFileType::GetDefault()), 1);
    GFileType::Finalize();
    EXPECT_EQ(GFileType::GetDefault(), nullptr);
    EXPECT_EQ(GFileType::GetFromUserID(1), nullptr);
    GFileType::Initialize();
    EXPECT_EQ(UserID(GFileType::GetDefault()), 1);
}

TEST_F(FileTypeRegistry, KindsEqualIgnoringTheCaseOfTheirExtensions)
{
    const GFileType* lower = GFileType::AddFileType(GString("Mine"), GString("mine"), GBuffer("ABCD"), GBuffer("EFGH"), 77);
    const GFileType* upper = GFileType::AddFileType(GString("Mine"), GString("MINE"), GBuffer("ABCD"), GBuffer("EFGH"), 77);
    const GFileType* other = GFileType::AddFileType(GString("Mine"), GString("mine"), GBuffer("ABCD"), GBuffer("EFGI"), 77);
    EXPECT_TRUE(*lower == *upper);
    EXPECT_FALSE(*lower != *upper);
    EXPECT_TRUE(*lower != *other);
    // The first one registered keeps the extension.
    EXPECT_EQ(GFileType::GetFromExtension(GString("Mine")), lower);
    // A copy is equal to its original, and so is an assigned kind.
    GFileType copy(*other);
    EXPECT_TRUE(copy == *other);
    copy = *lower;
    EXPECT_TRUE(copy == *lower);
    EXPECT_FALSE(*GFileType::GetFromUserID(6) == *GFileType::GetFromUserID(7)) << "icc and icm";
}

TEST_F(FileTypeRegistry, TheHookIsReplacedAndDeleted)
{
    int first = 0, second = 0;
    GFileType::SetFileTypeImp(new RecordingHook(&first));
    EXPECT_EQ(first, 1);
    GFileType::SetFileTypeImp(new RecordingHook(&second));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    GFileType::SetFileTypeImp(nullptr);
    EXPECT_EQ(second, 0);
}

// The Windows hook reads the class registrations of the stand-in's registry.
class WindowsFileTypes : public FileTypeRegistry {};

TEST_F(WindowsFileTypes, ExtensionsAreNamedByTheirClassRegistration)
{
    PWinFileTypeImp hook;
    GString descriptor("unchanged");
    ASSERT_TRUE(hook.GetDescriptorFromExtension(GString("txt"), descriptor));
    EXPECT_EQ(Utf8(descriptor), "Text Document");
    ASSERT_TRUE(hook.GetDescriptorFromExtension(GString("INI"), descriptor));
    EXPECT_EQ(Utf8(descriptor), "Configuration settings");
    EXPECT_FALSE(hook.GetDescriptorFromCreatorAndType(0x4341524F, 0x50444620, descriptor));

    // Each missing step gives false and leaves the descriptor alone.
    std::string error;
    ASSERT_TRUE(StandIn::ImportRegistryText(
        "[HKEY_CLASSES_ROOT\\.noclass]\n"
        "[HKEY_CLASSES_ROOT\\.dangling]\n@=\"nosuchclass\"\n"
        "[HKEY_CLASSES_ROOT\\.nodescription]\n@=\"emptyclass\"\n"
        "[HKEY_CLASSES_ROOT\\emptyclass]\n"
        "[HKEY_CLASSES_ROOT\\.expand]\n@=hex(2):65,00,78,00,00,00\n",
        &error))
        << error;
    for (const char* extension : {"nothing", "noclass", "dangling", "nodescription", "expand"}) {
        descriptor = GString("unchanged");
        EXPECT_FALSE(hook.GetDescriptorFromExtension(GString(extension), descriptor)) << extension;
        EXPECT_EQ(Utf8(descriptor), "unchanged") << extension;
    }
}

// Class names and descriptions are read whole, however long: a text is never
// taken for a missing registration because it outgrew a buffer.
TEST_F(WindowsFileTypes, LongClassNamesAndDescriptionsAreReadWhole)
{
    std::string accented;
    for (int i = 0; i < 60; ++i)
        accented += "\xc3\xa9";  // U+00E9
    const struct {
        const char* extension;
        std::string className;
        std::string description;
    } cases[] = {
        {"fits", "fitsclass", std::string(49, 'f')},
        {"longtext", "longtextclass", std::string(50, 'l')},
        {"longclass", std::string(50, 'c'), "Long class"},
        {"bothlong", std::string(255, 'b'), std::string(4000, 'd')},
        {"accented", "accentedclass", accented},
    };
    std::string text;
    for (const auto& c : cases)
        text += std::string("[HKEY_CLASSES_ROOT\\.") + c.extension + "]\n@=\"" + c.className + "\"\n" +
                "[HKEY_CLASSES_ROOT\\" + c.className + "]\n@=\"" + c.description + "\"\n";
    std::string error;
    ASSERT_TRUE(StandIn::ImportRegistryText(text, &error)) << error;
    PWinFileTypeImp hook;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        GString descriptor("unchanged");
        EXPECT_TRUE(hook.GetDescriptorFromExtension(GString(c.extension), descriptor));
        EXPECT_EQ(Utf8(descriptor), c.description);
    }
}

TEST_F(WindowsFileTypes, TheRegistryNamesKindsItMakesThroughTheHook)
{
    GFileType::SetFileTypeImp(new PWinFileTypeImp);
    EXPECT_EQ(Descriptor(GFileType::GetFromExtension(GString("rtf"))), "Rich Text Format");
    EXPECT_EQ(Descriptor(GFileType::GetFromExtension(GString("unregistered"))), "");
    // Built-in kinds keep their own texts.
    EXPECT_EQ(Descriptor(GFileType::GetFromExtension(GString("xml"))), "XML File");
    // An empty registry asks the hook for ".txt" too.
    GFileType::Finalize();
    EXPECT_EQ(Descriptor(GFileType::GetFromExtension(GString("txt"))), "Text Document");
}

}  // namespace
