/*
 * Turns a PdfExportJob into a minimal PDF and puts it on disk without replacing an existing file.
 * Build lays out four fixed objects, then a page object and a content stream for each listed page.
 * It returns the header, each object, and the cross-reference table with trailer as separate
 * pieces, computing byte offsets from their sizes. Write must get the pieces in that order. It
 * writes them to a temporary file in the target's folder, syncs it, waits on ExportHold, and
 * renames it to the target only if that name is still free.
 */
#include "PdfExportWriter.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "ExportHold.h"
#include "FailureSwitches.h"
#include "Utf8Text.h"

namespace HostSdk {

namespace {

// What the marks need beside the offset: their length.
const double kMarkLength = 20;

// A real in PDF's form: fixed point, no exponent, whatever the locale.
std::string Real(double value)
{
    char text[64];
    // Formats in fixed notation with four decimals, then drops trailing zeros and a bare point:
    // 12.5 → "12.5000" → "12.5", 3.0 → "3", and -0.00001 → "-0.0000" → "-0" → "0".
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
    std::string out(text, result.ptr);
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0')
            out.pop_back();
        if (out.back() == '.')
            out.pop_back();
    }
    return out == "-0" ? "0" : out;
}

std::string Flag(bool value)
{
    return value ? "true" : "false";
}

// A text string: printable ASCII as a literal, anything else as UTF-16BE with
// its byte-order mark.
std::string TextString(const std::string& utf8)
{
    // Only bytes 0x20 to 0x7E keep the literal form; an empty string passes this test and becomes
    // "()".
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
    });
    if (ascii) {
        std::string out = "(";
        for (char c : utf8) {
            if (c == '(' || c == ')' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + ")";
    }
    // Each UTF-16 unit gives four hex digits, so "é" becomes <FEFF00E9>, and a character outside
    // the BMP gives two surrogate units.
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "<FEFF";
    for (char16_t unit : Utf8Text::Decode(utf8))
        for (int shift : {12, 8, 4, 0})
            out += kHex[(unit >> shift) & 0xF];
    return out + ">";
}

// Text shown in Helvetica (WinAnsiEncoding): Latin-1's printable characters
// as they are, others as '?'; escaped for a literal string.
std::string ShownText(const std::string& utf8)
{
    std::string out = "(";
    for (char16_t unit : Utf8Text::Decode(utf8)) {
        // Units 0x20 to 0x7E and 0xA0 to 0xFF pass through as one byte, where WinAnsi and Latin-1
        // agree. Controls, 0x80 to 0x9F and anything higher, including each half of a surrogate
        // pair, become '?'.
        const bool shown = (unit >= 0x20 && unit < 0x7F) || (unit >= 0xA0 && unit <= 0xFF);
        const unsigned char byte = shown ? static_cast<unsigned char>(unit) : '?';
        if (byte == '(' || byte == ')' || byte == '\\')
            out += '\\';
        out += static_cast<char>(byte);
    }
    return out + ")";
}

struct Boxes {
    double media[4];
    double trim[4];
    double bleed[4];
};

// Per side (top, bottom, inside = left, outside = right): the margin is the
// larger of bleed + slug and the marks' room.
Boxes ComputeBoxes(const PdfExportJob& job)
{
    // Example: a 612×792 page with bleed 9 on every side, no slug and marks at offset 6 gives
    // marks = 26 and margins of 26. That yields media [0 0 664 844], trim [26 26 638 818] and
    // bleed [17 17 647 827].
    const double marks = job.options.AnyMark() ? job.options.markOffset + kMarkLength : 0;
    double margin[4];
    for (int side = 0; side < 4; ++side)
        margin[side] = std::max(job.bleed[side] + job.slug[side], marks);
    const double top = margin[0], bottom = margin[1], left = margin[2], right = margin[3];
    Boxes boxes{};
    const double media[4] = {0, 0, job.width + left + right, job.height + bottom + top};
    const double trim[4] = {left, bottom, left + job.width, bottom + job.height};
    // The bleed box grows the trim box by the bleed alone; slug and marks only widen the media
    // box.
    const double bleed[4] = {trim[0] - job.bleed[2], trim[1] - job.bleed[1],
                             trim[2] + job.bleed[3], trim[3] + job.bleed[0]};
    std::copy(media, media + 4, boxes.media);
    std::copy(trim, trim + 4, boxes.trim);
    std::copy(bleed, bleed + 4, boxes.bleed);
    return boxes;
}

std::string Box(const double box[4])
{
    return "[" + Real(box[0]) + " " + Real(box[1]) + " " + Real(box[2]) + " " + Real(box[3]) + "]";
}

std::string InfoDictionary(const PdfExportJob& job)
{
    const JobOptions& o = job.options;
    return "<< /Title " + TextString(job.title) + " /JobOptions " + TextString(o.name) +
           " /Producer (HostSdk stand-in PDF export)" + " /BleedTop " + Real(job.bleed[0]) +
           " /BleedBottom " + Real(job.bleed[1]) + " /BleedInside " + Real(job.bleed[2]) +
           " /BleedOutside " + Real(job.bleed[3]) + " /UseDocumentBleed " +
           Flag(o.useDocumentBleed) + " /IncludeSlug " + Flag(o.includeSlug) + " /Spreads " +
           Flag(o.spreads) + " /CropMarks " + Flag(o.cropMarks) + " /BleedMarks " +
           Flag(o.bleedMarks) + " /RegistrationMarks " + Flag(o.registrationMarks) +
           " /ColorBars " + Flag(o.colorBars) + " /PageInformation " + Flag(o.pageInformation) +
           " /MarkOffset " + Real(o.markOffset) + " /MarkWeight " + Real(o.markWeight) +
           " /PageListSpreads " + Flag(job.pageListSpreads) + " >>";
}

std::string PageContent(const PdfExportJob& job, const Boxes& boxes, int32_t page)
{
    // The text starts 18 points in from the trim's left edge, or a quarter of the width on pages
    // narrower than 72. It sits halfway up the trim, with the title 14 points below the page
    // number.
    const double x = boxes.trim[0] + std::min(18.0, job.width / 4);
    const double y = boxes.trim[1] + job.height / 2;
    return "BT /F1 12 Tf " + Real(x) + " " + Real(y) + " Td (Page " + std::to_string(page) +
           ") Tj 0 -14 Td " + ShownText(job.title) + " Tj ET\n";
}

std::string Object(int number, const std::string& body)
{
    return std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
}

std::string Stream(const std::string& data)
{
    // /Length counts the data exactly, including the newline PageContent ends with, so "endstream"
    // follows it directly.
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "endstream";
}

// Writes all of a piece; false with errno set.
bool WriteAll(int fd, const std::string& piece)
{
    // Calls write repeatedly until every byte is out, because write may take only part of the
    // data. An interrupted call is retried; a zero return or any other error ends with false.
    size_t done = 0;
    while (done < piece.size()) {
        const ssize_t n = ::write(fd, piece.data() + done, piece.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A new file beside the target, open for writing; -1 when none can be made.
int CreateTemporary(const std::string& folder, std::string& path)
{
    // The pid and a process-wide counter keep names apart across processes. O_EXCL makes the open
    // fail rather than reuse an existing file, and only that case (EEXIST) moves on to the next
    // name, up to 100 times. Any other error returns -1 and leaves errno for the caller's message.
    static int counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = folder + "/.hostsdk-export-" + std::to_string(getpid()) + "-" +
               std::to_string(++counter) + ".tmp";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Renames without replacing: an existing target stays.
bool RenameNew(const std::string& from, const std::string& to)
{
    // RENAME_NOREPLACE fails with EEXIST if the target has appeared in the meantime. Any error
    // other than an unsupported flag gives up. In the fallback, link fails on an existing name,
    // and once the link succeeds, the removal of the temporary name is not checked.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a hard link fails on an existing name.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

}  // namespace

std::vector<std::string> PdfExportWriter::Build(const PdfExportJob& job)
{
    const Boxes boxes = ComputeBoxes(job);
    const size_t pageCount = job.pages.size();
    // 1 catalog, 2 pages, 3 font, 4 info, then a page and its content each.
    std::string kids;
    // Page i (counting from 0) is object 5 + 2i and its content is 6 + 2i: two pages give Kids "5
    // 0 R 7 0 R" and objects 1 to 8.
    for (size_t i = 0; i < pageCount; ++i)
        kids += (i ? " " : "") + std::to_string(5 + 2 * i) + " 0 R";
    std::vector<std::string> objects;
    objects.push_back(Object(1, "<< /Type /Catalog /Pages 2 0 R >>"));
    objects.push_back(
        Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageCount) + " >>"));
    objects.push_back(Object(
        3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    objects.push_back(Object(4, InfoDictionary(job)));
    for (size_t i = 0; i < pageCount; ++i) {
        const int page = static_cast<int>(5 + 2 * i);
        objects.push_back(Object(page, "<< /Type /Page /Parent 2 0 R /MediaBox " +
                                           Box(boxes.media) + " /TrimBox " + Box(boxes.trim) +
                                           " /BleedBox " + Box(boxes.bleed) +
                                           " /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                                           std::to_string(page + 1) + " 0 R >>"));
        objects.push_back(Object(page + 1, Stream(PageContent(job, boxes, job.pages[i]))));
    }
    std::vector<std::string> pieces;
    // The binary comment marks the file as binary for transfer programs.
    pieces.push_back("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    size_t offset = pieces.back().size();
    // The entry count is the number of objects plus one for the free object 0, which heads the
    // table.
    std::string xref = "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::string& object : objects) {
        char entry[32];
        // Each entry is exactly 20 bytes. offset is where this object's piece starts, so object 1
        // starts at the header's size.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        xref += entry;
        offset += object.size();
        pieces.push_back(object);
    }
    // After the loop, offset is the header plus every object, which is where the xref piece
    // begins, so startxref points at it. This holds only if the pieces are written in order with
    // nothing between them.
    pieces.push_back(xref + "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
                     " /Root 1 0 R /Info 4 0 R >>\nstartxref\n" + std::to_string(offset) +
                     "\n%%EOF\n");
    return pieces;
}

bool PdfExportWriter::Write(const std::string& target, const std::vector<std::string>& pieces,
                            std::string& reason)
{
    const size_t slash = target.rfind('/');
    // The temporary file goes in the target's folder, such as "out" for "out/a.pdf" or "." for a
    // bare name, so the final rename stays on one file system.
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
    struct stat status;
    // lstat also sees a dangling symbolic link. This early check only gives a quick answer; the
    // no-replace rename is what finally guards the name.
    if (::lstat(target.c_str(), &status) == 0) {
        reason = "the file exists";
        return false;
    }
    std::string temporary;
    const int fd = CreateTemporary(folder, temporary);
    if (fd < 0) {
        reason = std::string("cannot create a file in the folder: ") + std::strerror(errno);
        return false;
    }
    bool good = true;
    for (const std::string& piece : pieces) {
        // The switch is checked before each piece, so a switched failure can stop the file after
        // any number of pieces.
        if (FailureSwitches::Get().FunctionFails("PDFExport::Write")) {
            reason = "writing failed (switched)";
            good = false;
            break;
        }
        if (!WriteAll(fd, piece)) {
            reason = std::string("writing failed: ") + std::strerror(errno);
            good = false;
            break;
        }
    }
    // The data is synced before the file gets its final name, so a target that appears already has
    // its bytes flushed.
    if (good && ::fsync(fd) != 0) {
        reason = std::string("writing failed: ") + std::strerror(errno);
        good = false;
    }
    // The file is closed on every path, but a close error is reported only when nothing failed
    // earlier, which keeps the first reason.
    if (::close(fd) != 0 && good) {
        reason = std::string("writing failed: ") + std::strerror(errno);
        good = false;
    }
    // The hold applies only to a complete, synced file, just before it becomes visible under the
    // target name.
    if (good)
        ExportHold::Get().Wait();
    if (good && !RenameNew(temporary, target)) {
        // EEXIST means the target appeared after the lstat check; it is reported the same way as
        // an existing file.
        reason = errno == EEXIST ? "the file exists"
                                 : std::string("renaming failed: ") + std::strerror(errno);
        good = false;
    }
    // Any failure removes the temporary file, so nothing is left behind.
    if (!good)
        ::unlink(temporary.c_str());
    return good;
}

}  // namespace HostSdk
