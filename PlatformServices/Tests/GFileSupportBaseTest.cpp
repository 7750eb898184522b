/*
 * Tests the static helpers of GFileSupportBase over PWinFileSupportImp on files written by the
 * fixture: AreEqual compares two files by content, and GetFileType and FileIsOfType tell a file's
 * kind from its leading bytes. Missing, held and folder paths show which cases give an answer and
 * which raise a system error. A second fixture checks that GAllocationStatistics writes its report
 * as CRLF lines to a file, creating folders and replacing old content.
 */
#include "GFileSupportBase.h"

#include <gtest/gtest.h>

#include <string>

#include "FileObjectTestSupport.h"
#include "GAllocationStatistics.h"

namespace {

// Every helper is called as a static member, with no object.
typedef GFileSupportBase<PWinFileSupportImp> FileSupport;
using FileComparison = FileObjectTest;

}  // namespace

TEST_F(FileComparison, FilesAreEqualByTheirBytes)
{
    // The variants of a 10000-byte text differ in the last byte, at 4095 or at 4096, placing a
    // difference just before and just after the 4096-byte mark and at the very end.
    const std::string big(10000, 'q');
    std::string bigLastDiffers = big;
    bigLastDiffers.back() = 'r';
    std::string bigFirstBlockDiffers = big;
    bigFirstBlockDiffers[4095] = 'r';
    std::string bigSecondBlockDiffers = big;
    bigSecondBlockDiffers[4096] = 'r';
    struct Case {
        std::string first;
        std::string second;
        bool equal;
    };
    const Case cases[] = {
        {"", "", true},
        {"abc", "abc", true},
        {"abc", "abd", false},
        {"abc", "abcd", false},
        {"abcd", "abc", false},
        {"", "a", false},
        {big, big, true},
        {big, bigLastDiffers, false},
        {big, bigFirstBlockDiffers, false},
        {big, bigSecondBlockDiffers, false},
        {std::string(4096, 'x'), std::string(4096, 'x'), true},
    };
    int index = 0;
    for (const Case& c : cases) {
        WriteText("first.bin", c.first);
        WriteText("second.bin", c.second);
        // The same two file names are rewritten for each row; index in the message names the
        // failing row.
        EXPECT_EQ(FileSupport::AreEqual(CPath("first.bin"), CPath("second.bin")), c.equal)
            << "case " << index;
        ++index;
    }
}

TEST_F(FileComparison, AFileEqualsItself)
{
    WriteText("one.bin", "same");
    // Paths differing only in case name the same file and compare equal.
    EXPECT_TRUE(FileSupport::AreEqual(CPath("one.bin"), CPath("ONE.bin")));
}

TEST_F(FileComparison, AMissingFileDiffersFromAPresentOne)
{
    WriteText("present.bin", "");
    EXPECT_FALSE(FileSupport::AreEqual(CPath("present.bin"), CPath("missing.bin")))
        << "the lengths differ: 0 and -1";
}

TEST_F(FileComparison, FilesThatCannotBeOpenedRaise)
{
    // With both files missing AreEqual raises, unlike one missing file, which compares unequal by
    // length.
    EXPECT_EQ(SystemErrorOf([&] { FileSupport::AreEqual(CPath("gone1"), CPath("gone2")); }),
              ERROR_FILE_NOT_FOUND);
    WriteText("held.bin", "abc");
    WriteText("other.bin", "abc");
    // A handle that reads and writes while sharing nothing keeps AreEqual from opening held.bin.
    const HANDLE holder = OpenOther("held.bin", GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(SystemErrorOf([&] { FileSupport::AreEqual(CPath("held.bin"), CPath("other.bin")); }),
              ERROR_SHARING_VIOLATION);
    CloseHandle(holder);
}

TEST_F(FileComparison, TheKindOfAFileComesFromItsFirstBytes)
{
    // The PDF header is found at offset 3000 but not at 5000, so the kind is looked for only in a
    // leading part of the file.
    std::string pdfLate(3000, ' ');
    pdfLate += "%PDF-1.4";
    std::string pdfTooLate(5000, ' ');
    pdfTooLate += "%PDF-1.4";
    struct Case {
        const char* name;
        std::string content;
        GTypeEnums::Types kind;
    };
    const Case cases[] = {
        {"empty", "", GTypeEnums::cEmpty},
        {"pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", GTypeEnums::cPDF},
        {"pdf header at 3000", pdfLate, GTypeEnums::cPDF},
        {"pdf header at 5000", pdfTooLate, GTypeEnums::cNotImplemented},
        {"postscript", "%!PS-Adobe-3.0\n%%Pages: 1\n", GTypeEnums::cPostScript},
        {"jpeg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), GTypeEnums::cJPEG},
        {"exif jpeg", std::string("\xFF\xD8\xFF\xE1\0\x10" "Exif", 10), GTypeEnums::cNotImplemented},
        {"gif", "GIF89a\x01\0\x01\0", GTypeEnums::cGIF},
        {"tiff", std::string("II*\0\x08\0\0\0", 8), GTypeEnums::cTIFF},
        {"text", "plain words", GTypeEnums::cNotImplemented},
    };
    for (const Case& c : cases) {
        WriteText("kind.bin", c.content);
        EXPECT_EQ(FileSupport::GetFileType(CPath("kind.bin")), c.kind) << c.name;
        // FileIsOfType is asked for recognized kinds only; for every row it must also agree with
        // GetFileType about cPDF, true for both PDF rows and false otherwise.
        if (c.kind != GTypeEnums::cNotImplemented && c.kind != GTypeEnums::cEmpty) {
            EXPECT_TRUE(FileSupport::FileIsOfType(CPath("kind.bin"), c.kind)) << c.name;
        }
        EXPECT_EQ(FileSupport::FileIsOfType(CPath("kind.bin"), GTypeEnums::cPDF),
                  c.kind == GTypeEnums::cPDF)
            << c.name;
    }
}

TEST_F(FileComparison, AMissingFileHasNoKind)
{
    // A missing file and a folder give cNotImplemented without raising, unlike the held file in
    // the next test.
    EXPECT_EQ(FileSupport::GetFileType(CPath("missing.pdf")), GTypeEnums::cNotImplemented);
    EXPECT_FALSE(FileSupport::FileIsOfType(CPath("missing.pdf"), GTypeEnums::cPDF));
    WriteText("folder/inside.pdf", "%PDF-1.4");
    EXPECT_EQ(FileSupport::GetFileType(CPath("folder")), GTypeEnums::cNotImplemented);
}

TEST_F(FileComparison, AFileThatCannotBeReadRaises)
{
    WriteText("held.pdf", "%PDF-1.4");
    // Held without sharing, the file cannot be opened, and both helpers raise
    // ERROR_SHARING_VIOLATION.
    const HANDLE holder = OpenOther("held.pdf", GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(SystemErrorOf([&] { FileSupport::GetFileType(CPath("held.pdf")); }),
              ERROR_SHARING_VIOLATION);
    EXPECT_EQ(SystemErrorOf([&] { FileSupport::FileIsOfType(CPath("held.pdf"), GTypeEnums::cPDF); }),
              ERROR_SHARING_VIOLATION);
    CloseHandle(holder);
}

namespace {

using AllocationDump = FileObjectTest;

}  // namespace

TEST_F(AllocationDump, TheReportGoesToAFileInNewFolders)
{
    // Blocks of 2, 5 and 5 bytes are registered, one of the 5s unregistered, then 5000: the peak
    // is 2 + 5 + 5000 = 5007, above the earlier 12. The row for size 5 reads 2 and 2 though one
    // was unregistered, with 2 × 5 = 10 last; rows without blocks have three columns, and 5000
    // gets no row.
    GAllocationStatistics statistics;
    char blocks[4];
    statistics.RegisterBlock(&blocks[0], 2);
    statistics.RegisterBlock(&blocks[1], 5);
    statistics.RegisterBlock(&blocks[2], 5);
    statistics.UnRegisterBlock(&blocks[1]);
    statistics.RegisterBlock(&blocks[3], 5000);
    // Neither stats nor stats/run exists; the dump creates both.
    statistics.DumpAllocationStats(CPath("stats/run/usage.txt"));
    EXPECT_EQ(ReadText("stats/run/usage.txt"),
              "Num megabytes requested: 0\r\n"
              "Max bytes allocated: 5007\r\n"
              "Size\tMax\tNum\tMaxNumBytes\r\n"
              "0\t0\t0\r\n"
              "1\t0\t0\r\n"
              "2\t1\t1\t2\r\n"
              "3\t0\t0\r\n"
              "4\t0\t0\r\n"
              "5\t2\t2\t10\r\n");
}

TEST_F(AllocationDump, ADumpReplacesTheFile)
{
    // The 500 old bytes must be gone; an empty statistics object writes only the three header
    // lines.
    WriteText("usage.txt", std::string(500, '#'));
    GAllocationStatistics statistics;
    statistics.DumpAllocationStats(CPath("usage.txt"));
    EXPECT_EQ(ReadText("usage.txt"),
              "Num megabytes requested: 0\r\n"
              "Max bytes allocated: 0\r\n"
              "Size\tMax\tNum\tMaxNumBytes\r\n");
}
