/*
 * Tests GJPXImageInfo, the image description the JP2 writer reads and the parser fills. It checks
 * the defaults and the constructor, and how copies share the smart-pointer members but duplicate
 * the mapping and channel arrays. It also checks how the colour-space type and ICC profile are
 * read from, and written to, the first entry of the shared colour table. Spec builds one table
 * entry and TableOf builds a shared table from a list of them. The cases fix which enumerated
 * values map to which GJPXEnums type. They also fix that SetColourSpace edits the first entry in
 * place, adds one to an empty or absent table, or drops the table.
 */
#include <gtest/gtest.h>

#include "GJPXImageInfo.h"
#include "StreamTestSupport.h"

namespace {

using StreamTest::Buf;
using StreamTest::Str;
using Info = GJPXImageInfo::ColourSpaceInfo;
using Table = GJPXImageInfo::ColourSpaceTable;

// Only method, enumerated space and profile are set; precedence and approximation keep the entry's
// defaults.
Info Spec(uint8_t method, uint32_t space, const std::string& profile = std::string())
{
    Info i;
    i.mMethod = method;
    i.mEnumeratedSpace = space;
    i.mICCProfile = Buf(profile);
    return i;
}

GSmartPtr<Table> TableOf(std::initializer_list<Info> specs)
{
    GSmartPtr<Table> t(new Table);
    for (const Info& i : specs)
        t->Append(i);
    return t;
}

// A default description has a non-null, empty colour table. This differs from the constructor,
// which keeps whatever pointer it is given, null included.
TEST(JPXImageInfo, DefaultDescriptionIsEmptyWithAnEmptyColourTable)
{
    GJPXImageInfo info;
    EXPECT_EQ(info.mNumComponents, 0);
    EXPECT_EQ(info.mWidth, 0u);
    EXPECT_EQ(info.mHeight, 0u);
    EXPECT_EQ(info.mBitsPerComponent, 0);
    ASSERT_FALSE(info.mColourSpaces.IsNull());
    EXPECT_EQ(info.mColourSpaces->GetCount(), 0);
    EXPECT_EQ(info.mPaletteEntryCount, 0);
    EXPECT_EQ(info.mPaletteColumnCount, 0);
    EXPECT_TRUE(info.mPaletteEntries.IsNull() || info.mPaletteEntries->IsEmpty());
    EXPECT_EQ(info.mComponentMapping.GetCount(), 0);
    EXPECT_EQ(info.mChannelDefinitions.GetCount(), 0);
    EXPECT_TRUE(info.mResolution.IsNull() || info.mResolution->IsEmpty());
    EXPECT_EQ(info.GetColourSpaceType(), GJPXEnums::eNoColourSpace);
}

TEST(JPXImageInfo, ConstructorTakesComponentsWidthHeightDepthAndTheSharedTable)
{
    GSmartPtr<Table> table = TableOf({Spec(1, 16)});
    GJPXImageInfo info(3, 640, 480, 8, table);
    EXPECT_EQ(info.mNumComponents, 3);
    EXPECT_EQ(info.mWidth, 640u);
    EXPECT_EQ(info.mHeight, 480u);
    EXPECT_EQ(info.mBitsPerComponent, 8);
    // Pointer equality shows the constructor keeps the caller's table rather than copying it.
    EXPECT_EQ(info.mColourSpaces.Get(), table.Get());
    EXPECT_EQ(info.GetColourSpaceType(), GJPXEnums::esRGB);
}

TEST(JPXImageInfo, CopiesShareTheSharedPartsAndCopyTheTables)
{
    GJPXImageInfo original(1, 2, 3, 8, TableOf({Spec(1, 17)}));
    original.mPaletteEntries = GSmartPtr<GBuffer>(new GBuffer("abc"));
    original.mResolution = GSmartPtr<GBuffer>(new GBuffer("res"));
    original.mComponentMapping.Append(0x01020003u);
    original.mChannelDefinitions.Append({0, 0, 1});

    GJPXImageInfo copy(original);
    GJPXImageInfo assigned;
    assigned = original;
    // The same checks run for the copy constructor and for assignment. In both, the smart-pointer
    // members point at the original's objects and the arrays hold equal values.
    for (GJPXImageInfo* c : {&copy, &assigned}) {
        EXPECT_EQ(c->mColourSpaces.Get(), original.mColourSpaces.Get());
        EXPECT_EQ(c->mPaletteEntries.Get(), original.mPaletteEntries.Get());
        EXPECT_EQ(c->mResolution.Get(), original.mResolution.Get());
        ASSERT_EQ(c->mComponentMapping.GetCount(), 1);
        EXPECT_EQ(c->mComponentMapping[0], 0x01020003u);
        ASSERT_EQ(c->mChannelDefinitions.GetCount(), 1);
        EXPECT_EQ(c->mChannelDefinitions[0].mAssociation, 1);
    }
    // The tables are the copies' own.
    copy.mComponentMapping.Append(7);
    copy.mChannelDefinitions.RemoveAll();
    EXPECT_EQ(original.mComponentMapping.GetCount(), 1);
    EXPECT_EQ(original.mChannelDefinitions.GetCount(), 1);
    // A change of the shared colour table shows in every copy.
    copy.SetColourSpace(GJPXEnums::eCMYK, GBuffer());
    EXPECT_EQ(original.GetColourSpaceType(), GJPXEnums::eCMYK);
}

TEST(JPXImageInfo, ColourSpaceTypeAndProfileComeFromTheFirstSpecification)
{
    struct Case {
        const char* name;
        GSmartPtr<Table> table;
        GJPXEnums::ColourSpace type;
        std::string profile;
    };
    // Only the first entry counts. Method 1 maps 12, 14, 16 and 17 to CMYK, CIELab, sRGB and grey,
    // and any other value to none. Methods 2 and 3 report an ICC type with that entry's profile.
    // Method 4 reports none even when an sRGB entry follows. Profile bytes on an enumerated entry
    // are not reported.
    const Case cases[] = {
        {"no table", GSmartPtr<Table>(), GJPXEnums::eNoColourSpace, ""},
        {"empty table", TableOf({}), GJPXEnums::eNoColourSpace, ""},
        {"CMYK", TableOf({Spec(1, 12)}), GJPXEnums::eCMYK, ""},
        {"CIELab", TableOf({Spec(1, 14)}), GJPXEnums::eCIELab, ""},
        {"sRGB", TableOf({Spec(1, 16)}), GJPXEnums::esRGB, ""},
        {"grey", TableOf({Spec(1, 17)}), GJPXEnums::eGreyscale, ""},
        {"other enumerated space", TableOf({Spec(1, 18)}), GJPXEnums::eNoColourSpace, ""},
        {"restricted ICC", TableOf({Spec(2, 0, "icc2"), Spec(1, 16)}), GJPXEnums::eICCProfile, "icc2"},
        {"any ICC", TableOf({Spec(3, 0, "icc3")}), GJPXEnums::eICCProfile, "icc3"},
        {"vendor", TableOf({Spec(4, 0, "vendor"), Spec(1, 16)}), GJPXEnums::eNoColourSpace, ""},
        {"profile bytes of an enumerated entry", TableOf({Spec(1, 16, "stray")}), GJPXEnums::esRGB, ""},
    };
    for (const Case& c : cases) {
        // A null table goes through the same calls and reports no type and an empty profile.
        GJPXImageInfo info(3, 1, 1, 8, c.table);
        EXPECT_EQ(info.GetColourSpaceType(), c.type) << c.name;
        EXPECT_EQ(Str(info.GetICCProfileData()), c.profile) << c.name;
    }
}

TEST(JPXImageInfo, SetColourSpaceMakesOrOverwritesTheFirstSpecification)
{
    // sRGB on a description without a table: a one-entry table, method 1.
    GJPXImageInfo info(3, 1, 1, 8, GSmartPtr<Table>());
    // For an enumerated space the profile argument is ignored. The new entry gets method 1,
    // precedence 0, approximation 1, space 16 and no profile bytes.
    info.SetColourSpace(GJPXEnums::esRGB, Buf("ignored"));
    ASSERT_FALSE(info.mColourSpaces.IsNull());
    ASSERT_EQ(info.mColourSpaces->GetCount(), 1);
    const Info& first = (*info.mColourSpaces)[0];
    EXPECT_EQ(first.mMethod, 1);
    EXPECT_EQ(first.mPrecedence, 0);
    EXPECT_EQ(first.mApproximation, 1);
    EXPECT_EQ(first.mEnumeratedSpace, 16u);
    EXPECT_TRUE(first.mICCProfile.IsEmpty());
    EXPECT_EQ(info.GetColourSpaceType(), GJPXEnums::esRGB);

    // A profile overwrites the first entry of a longer table only.
    Info second = Spec(1, 12);
    second.mPrecedence = 5;
    info.mColourSpaces->Append(second);
    // A profile is stored as method 3 with space 0 in the first entry. The second entry, with
    // precedence 5, is left alone.
    info.SetColourSpace(GJPXEnums::eICCProfile, Buf("profile"));
    ASSERT_EQ(info.mColourSpaces->GetCount(), 2);
    EXPECT_EQ((*info.mColourSpaces)[0].mMethod, 3);
    EXPECT_EQ((*info.mColourSpaces)[0].mEnumeratedSpace, 0u);
    EXPECT_EQ(Str((*info.mColourSpaces)[0].mICCProfile), "profile");
    EXPECT_EQ((*info.mColourSpaces)[1].mPrecedence, 5);
    EXPECT_EQ(info.GetColourSpaceType(), GJPXEnums::eICCProfile);
    EXPECT_EQ(Str(info.GetICCProfileData()), "profile");

    // An empty table gets an entry.
    GJPXImageInfo empty;
    empty.SetColourSpace(GJPXEnums::eGreyscale, GBuffer());
    ASSERT_EQ(empty.mColourSpaces->GetCount(), 1);
    EXPECT_EQ(empty.GetColourSpaceType(), GJPXEnums::eGreyscale);

    // A value that names no colour space changes nothing.
    info.SetColourSpace(GJPXEnums::ColourSpace(13), GBuffer());
    EXPECT_EQ(info.GetColourSpaceType(), GJPXEnums::eICCProfile);
    GJPXImageInfo bare(3, 1, 1, 8, GSmartPtr<Table>());
    bare.SetColourSpace(GJPXEnums::ColourSpace(13), GBuffer());
    EXPECT_TRUE(bare.mColourSpaces.IsNull());

    // None drops the table.
    info.SetColourSpace(GJPXEnums::eNoColourSpace, GBuffer());
    EXPECT_TRUE(info.mColourSpaces.IsNull());
    EXPECT_EQ(info.GetColourSpaceType(), GJPXEnums::eNoColourSpace);
}

}  // namespace
