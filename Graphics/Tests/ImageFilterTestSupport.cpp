/*
 * Builds and checks the raw images of the filter tests. Samples packs sample values into bytes and
 * Values unpacks them, high bits first, with packed rows padded to a byte. Reference runs the
 * Python reference over case lines and splits its output into an input and an expected image per
 * line; MakeFilter then turns the same line and that input into a filter over a memory source. A
 * case line reads as name, image kind, width, height, components, bits and filter settings, and
 * Table keeps the remap tables a letter names for the whole run.
 */
#include "ImageFilterTestSupport.h"

#include <cmath>
#include <sstream>

#include "GBuffer.h"
#include "GImageChannelDataRemap.h"
#include "GImageGaussianBlur.h"
#include "GImageResampler.h"
#include "GImageUnsharpMask.h"
#include "GMemoryInStream.h"
#include "OracleTools.h"

namespace ImageTest {

std::string ReadWhole(GInStream& s, int32_t request)
{
    return StreamTest::ReadAll(s, request);
}

std::string Samples(const std::vector<uint32_t>& values, int32_t bits, int32_t rowSamples)
{
    std::string out;
    // Whole bytes: each value becomes bits/8 bytes, high byte first, so 16-bit 0x1234 gives 0x12
    // 0x34; value bits above the depth are dropped.
    if (bits >= 8) {
        for (uint32_t v : values)
            for (int32_t shift = bits - 8; shift >= 0; shift -= 8)
                out += char((v >> shift) & 0xFF);
        return out;
    }
    // With no row length the whole list counts as one row, padded once at its end.
    if (rowSamples <= 0)
        rowSamples = int32_t(values.size());
    for (size_t start = 0; start < values.size(); start += size_t(rowSamples)) {
        uint32_t acc = 0;
        int32_t used = 0;
        for (size_t k = start; k < start + size_t(rowSamples) && k < values.size(); ++k) {
            // Samples go in high bits first and the mask keeps only the low bits of each value; a
            // byte fills exactly at 8 only when bits is 1, 2 or 4.
            acc = acc << bits | (values[k] & ((1u << bits) - 1));
            used += bits;
            if (used == 8) {
                out += char(acc);
                acc = 0;
                used = 0;
            }
        }
        // Pads the row's last byte with zero bits on the right: two 2-bit samples 3, 3 leave acc
        // 0xF with used 4, written as 0xF0.
        if (used > 0)
            out += char(acc << (8 - used));
    }
    return out;
}

std::vector<uint32_t> Values(const std::string& bytes, int32_t bits, int32_t rowSamples)
{
    std::vector<uint32_t> out;
    if (bits >= 8) {
        const size_t n = size_t(bits / 8);
        // A trailing part shorter than one sample is dropped.
        for (size_t at = 0; at + n <= bytes.size(); at += n) {
            uint32_t v = 0;
            for (size_t k = 0; k < n; ++k)
                v = v << 8 | uint8_t(bytes[at + k]);
            out.push_back(v);
        }
        return out;
    }
    // A packed row takes whole bytes: 5 samples of 2 bits need (10 + 7) / 8 = 2. Without a row
    // length the whole string is one row, and every sample in it, pad bits included, comes back.
    const size_t rowBytes = rowSamples > 0 ? (size_t(rowSamples) * size_t(bits) + 7) / 8 : bytes.size();
    for (size_t row = 0; row < bytes.size(); row += rowBytes) {
        const size_t count = rowSamples > 0 ? size_t(rowSamples) : rowBytes * 8 / size_t(bits);
        for (size_t k = 0; k < count; ++k) {
            const size_t bit = k * size_t(bits);
            const uint8_t byte = uint8_t(bytes[row + bit / 8]);
            // The first sample sits in the high bits: at 2 bits, sample 1 of byte 0x1B is (0x1B >>
            // 4) & 3 = 1.
            out.push_back((byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1));
        }
    }
    return out;
}

std::vector<ReferenceCase> Reference(const std::vector<std::string>& lines)
{
    std::string input;
    for (const std::string& line : lines)
        input += line + "\n";
    const OracleTools::ToolResult r =
        OracleTools::Run({OracleTools::PythonProgram(), std::string(GRAPHICS_TEST_DATA) + "/image_filters_reference.py"}, input);
    EXPECT_EQ(r.exitCode, 0) << "the reference failed: " << r.err;
    std::vector<std::string> parts;
    // Output is a run of parts, each an 8-byte little-endian length and then that many bytes; a
    // length past the end of the output ends the parse.
    for (size_t at = 0; at + 8 <= r.out.size();) {
        uint64_t n = 0;
        for (int i = 7; i >= 0; --i)
            n = n << 8 | uint8_t(r.out[at + size_t(i)]);
        at += 8;
        if (n > r.out.size() - at)
            break;
        parts.push_back(r.out.substr(at, size_t(n)));
        at += size_t(n);
    }
    std::vector<ReferenceCase> cases;
    // Each line must give exactly two parts, its input image and then its expected bytes; any
    // other count fails the test and returns no cases.
    if (parts.size() != 2 * lines.size()) {
        ADD_FAILURE() << "the reference gave " << parts.size() << " parts for " << lines.size() << " cases";
        return cases;
    }
    for (size_t k = 0; k < lines.size(); ++k)
        cases.push_back({lines[k], parts[2 * k], parts[2 * k + 1]});
    return cases;
}

std::vector<double> Fields(const std::string& line)
{
    std::istringstream in(line);
    std::string name, kind;
    in >> name >> kind;
    std::vector<double> fields;
    std::string token;
    // A token stod cannot read becomes 0.
    while (in >> token) {
        try {
            fields.push_back(std::stod(token));
        } catch (...) {
            fields.push_back(0);
        }
    }
    return fields;
}

namespace {

std::string Word(const std::string& line, int index)
{
    std::istringstream in(line);
    std::string w;
    for (int k = 0; k <= index; ++k)
        in >> w;
    return w;
}

const GTable<unsigned short>* Table(char letter)
{
    // One table per letter, built on first use and kept for the rest of the process; letters[k]
    // names tables[k], so returned pointers stay valid for every filter made later.
    static std::vector<std::unique_ptr<GTable<unsigned short>>> tables;
    static std::string letters;
    const size_t at = letters.find(letter);
    if (at != std::string::npos)
        return tables[at].get();
    if (letter == 'n')
        return nullptr;
    std::unique_ptr<GTable<unsigned short>> t(new GTable<unsigned short>);
    // Written independently of the reference's tables, from the same rules.
    if (letter == 's') {
        // 's' is a 1000-entry table, shorter than the 65536 values of a 16-bit sample.
        for (uint32_t v = 0; v < 1000; ++v)
            t->Append((unsigned short)((v * 37 + 11) % 65536));
    } else {
        // 'i' inverts, 'g' squares on the 16-bit scale (32768 gives 32768 * 32768 >> 16 = 16384)
        // and any other letter gives the identity; 65535 * 65535 still fits in 32 bits.
        for (uint32_t v = 0; v < 65536; ++v) {
            uint32_t e = v;
            if (letter == 'i')
                e = 65535 - v;
            else if (letter == 'g')
                e = v * v >> 16;
            t->Append((unsigned short)e);
        }
    }
    tables.push_back(std::move(t));
    letters += letter;
    return tables.back().get();
}

}  // namespace

std::unique_ptr<GInStream> MakeFilter(const std::string& line, const std::string& input)
{
    const std::string name = Word(line, 0);
    const std::vector<double> f = Fields(line);
    // f[0] to f[3] are width, height, components and bits; filter settings start at f[4].
    const GSizeBase<int32_t> size{int32_t(f[0]), int32_t(f[1])};
    const int32_t c = int32_t(f[2]);
    const int32_t bits = int32_t(f[3]);
    GInStream* source = new GMemoryInStream(new GBuffer(StreamTest::Buf(input)));
    if (name == "resample")
        return std::unique_ptr<GInStream>(new GImageResampler(source, size, c, bits,
                                                              GSizeBase<int32_t>(int32_t(f[4]), int32_t(f[5])),
                                                              GImageResampler::ResampleMethod(int32_t(f[6]))));
    // A scipyblur line builds the same blur; only the reference's expected output for it differs,
    // as doubles compared within a tolerance.
    if (name == "blur" || name == "scipyblur")
        return std::unique_ptr<GInStream>(new GImageGaussianBlur(source, size, c, bits, f[4]));
    if (name == "unsharp")
        return std::unique_ptr<GInStream>(
            new GImageUnsharpMask(source, size, c, bits, int32_t(f[4]), f[5], int32_t(f[6])));
    if (name == "remap") {
        GTable<const GTable<unsigned short>*> tables;
        // Word 6 holds one table letter per channel, in channel order.
        for (char letter : Word(line, 6))
            tables.Append(Table(letter));
        return std::unique_ptr<GInStream>(new GImageChannelDataRemap(GAutoPtr<GInStream>(source), size, c, bits, tables));
    }
    // No filter took the source, so it is deleted here.
    delete source;
    ADD_FAILURE() << "no filter named in " << line;
    return nullptr;
}

}  // namespace ImageTest
