#include "OracleTools.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "TestIO.h"
#include "TestSandbox.h"

namespace OracleTools {

std::string SandboxPath(const std::string& name)
{
    return TestSandboxRoot() + "/" + name;
}

namespace {

std::string UniqueName(const char* stem)
{
    static int counter = 0;
    return std::string(stem) + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

std::string WriteFile(const std::string& name, const std::string& bytes)
{
    const std::string path = SandboxPath(name);
    std::ofstream f(path, std::ios::binary);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    EXPECT_TRUE(f.good()) << "cannot write " << path;
    return path;
}

std::string ReadFile(const std::string& path)
{
    return TestIO::ReadWholeFile(path);
}

ToolResult Run(const std::vector<std::string>& argv, const std::string& input)
{
    const std::string stem = UniqueName("tool");
    const std::string in = WriteFile(stem + ".in", input);
    const TestIO::CapturedRun run = TestIO::RunCaptured(argv, in, std::string(), SandboxPath(stem));
    ToolResult result;
    result.exitCode = run.exitCode;
    result.out = run.output;
    result.err = run.error;
    return result;
}

const char* PythonProgram()
{
    return ORACLE_PYTHON;
}

std::vector<std::string> Python(const std::string& script, const std::string& input)
{
    // Results travel length-prefixed (8 bytes, little-endian).
    static const std::string cPrelude =
        "import sys, struct\n"
        "data = sys.stdin.buffer.read()\n"
        "def out(b):\n"
        "    sys.stdout.buffer.write(struct.pack('<Q', len(b)) + bytes(b))\n";
    const ToolResult r = Run({PythonProgram(), "-c", cPrelude + script}, input);
    EXPECT_EQ(r.exitCode, 0) << "python3 failed: " << r.err;
    std::vector<std::string> parts;
    for (size_t at = 0; at + 8 <= r.out.size();) {
        uint64_t n = 0;
        for (int i = 7; i >= 0; --i)
            n = n << 8 | uint8_t(r.out[at + size_t(i)]);
        at += 8;
        if (n > r.out.size() - at) {
            ADD_FAILURE() << "python3 output cut short";
            break;
        }
        parts.push_back(r.out.substr(at, size_t(n)));
        at += size_t(n);
    }
    return parts;
}

std::string OneStripTiff(const std::vector<TiffTag>& tags, const std::string& strip)
{
    std::string t("II*\0", 4);
    const auto put16 = [&](uint32_t v) {
        t += char(v & 0xFF);
        t += char(v >> 8 & 0xFF);
    };
    const auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const uint32_t stripAt = 8 + 2 + uint32_t(tags.size()) * 12 + 4;
    put32(8);
    put16(uint32_t(tags.size()));
    for (const TiffTag& entry : tags) {
        const uint32_t value = entry.tag == 273 ? stripAt : entry.value;
        put16(entry.tag);
        put16(entry.type);
        put32(1);
        if (entry.type == 3) {
            put16(value);
            put16(0);
        } else {
            put32(value);
        }
    }
    put32(0);
    return t + strip;
}

std::string PdfWithStream(const std::string& data, const std::string& entries)
{
    std::string pdf = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>",
        "<< /Length " + std::to_string(data.size()) + " " + entries + " >>\nstream\n" + data + "\nendstream",
    };
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
        std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::string QpdfDecode(const std::string& data, const std::string& entries)
{
    const std::string pdf = WriteFile(UniqueName("stream") + ".pdf", PdfWithStream(data, entries));
    const ToolResult r = Run({"qpdf", "--show-object=4", "--filtered-stream-data", pdf});
    EXPECT_EQ(r.exitCode, 0) << "qpdf: " << r.err;
    EXPECT_EQ(r.err, "") << "qpdf warned";
    return r.out;
}

}  // namespace OracleTools
