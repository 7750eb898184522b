/*
 * Checks MakeSafePathComponent, which turns any name into a single path component, and
 * MakeOutputPath, which must keep an output PDF directly in its folder. Separators, colons,
 * characters Windows reserves and control characters become underscores. Empty names and names
 * made only of dots become one underscore, and trailing dots and spaces are dropped. Device names
 * such as CON or COM1, in any case and before an extension, get an underscore after the stem.
 */
#include "GVPTSaveAsSupport.h"

#include <gtest/gtest.h>

#include <string>

#include "ExportTestSupport.h"

using namespace ExportTests;

namespace {

class SafeNames : public ExportTest {};

}  // namespace

TEST_F(SafeNames, NamesBecomeOneComponentThatStaysWhereItIsJoined)
{
    const struct {
        std::string name;
        std::string safe;
    } cases[] = {
        {"Proof", "Proof"},
        {"Caf\xC3\xA9 \xE4\xB8\xAD", "Caf\xC3\xA9 \xE4\xB8\xAD"},
        {"../x", ".._x"},
        {"..\\x", ".._x"},
        {"a/b", "a_b"},
        {"a\\b", "a_b"},
        {"C:x", "C_x"},
        {"<>:\"/\\|?*", "_________"},
        {std::string("tab\there\x01\x1F", 10), "tab_here__"},
        {"", "_"},
        {".", "_"},
        {"..", "_"},
        {"...", "_"},
        {"name. . ", "name"},
        {"  lead", "  lead"},
        {"CON", "CON_"},
        {"con", "con_"},
        {"Prn", "Prn_"},
        {"AUX", "AUX_"},
        {"NUL", "NUL_"},
        {"COM1", "COM1_"},
        {"com9", "com9_"},
        {"LPT1", "LPT1_"},
        {"LPT9", "LPT9_"},
        {"CON.txt", "CON_.txt"},
        {"COM0", "COM0"},
        {"COM10", "COM10"},
        {"LPT", "LPT"},
        {"CONSOLE", "CONSOLE"},
        {"ACON", "ACON"},
        {"CON.", "CON_"},
        {"/", "_"},
    };
    // Every case is checked three ways: the exact result, that a second pass changes nothing, and
    // that joining the result to a folder keeps that folder as the branch, so no result climbs out
    // or nests.
    for (const auto& c : cases) {
        const GString safe = GVPTSaveAsSupport::MakeSafePathComponent(Utf8(c.name));
        EXPECT_EQ(Utf8Of(safe), c.safe) << c.name;
        // Applying it again changes nothing.
        EXPECT_EQ(Utf8Of(GVPTSaveAsSupport::MakeSafePathComponent(safe)), c.safe) << c.name;
        // Joined, it is one component directly below the folder.
        const GPathName folder = GVPTSaveAsSupport::GetUserTempFolder();
        const GPathName joined = folder / GPathName(safe);
        EXPECT_EQ(joined.GetBranch(), folder) << c.name;
    }
}

TEST_F(SafeNames, AnOutputLeafIsMadeSafeToo)
{
    const GPathName folder = GVPTSaveAsSupport::GetUserTempFolder() / GPathName("Proof");
    // Traversal leaves, a separator and an empty leaf must all end directly in the folder; "CON"
    // gets its underscore before ".pdf" is added.
    for (const char* leaf : {"../../escape", "a/b", "CON", ""}) {
        GPathName output;
        GVPTSaveAsSupport::MakeOutputPath(folder, GString(leaf), output);
        EXPECT_EQ(output.GetBranch(), folder) << leaf;
    }
    GPathName output;
    GVPTSaveAsSupport::MakeOutputPath(folder, GString("CON"), output);
    EXPECT_EQ(Utf8Of(output.GetLeaf()), "CON_.pdf");
}
