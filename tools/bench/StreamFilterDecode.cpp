// Decodes a file through one of the stream filters, as a program of its own:
// the side of ours that the benchmarks set against qpdf decoding the same
// stream in a PDF.
//   StreamFilterDecode <FlateDecode|ASCII85Decode|RunLengthDecode|LZWDecode>
//                      <input> <output> [EarlyChange]
//   StreamFilterDecode FlateDecode <input> <output> <Predictor> <Colors>
//                      <BitsPerComponent> <Columns>
// (Flate then the predictor: 2 for TIFF, 10 to 15 for PNG.)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "GASCII85Decode.h"
#include "GBuffer.h"
#include "GException.h"
#include "GFlateDecode.h"
#include "GLZWDecode.h"
#include "GPNGOptiDecode.h"
#include "GTIFFPred2Decode.h"
#include "GRunLengthDecode.h"

namespace {

GInStream* Filter(const std::string& name, GInStream* source, bool earlyChange)
{
    if (name == "FlateDecode")
        return new GFlateDecode(source);
    if (name == "ASCII85Decode")
        return new GASCII85Decode(source);
    if (name == "RunLengthDecode")
        return new GRunLengthDecode(source);
    if (name == "LZWDecode")
        return new GLZWDecode(source, earlyChange);
    delete source;
    return nullptr;
}

// A file read as it is decoded, through a large stdio buffer.
class FileSource : public GInStream {
public:
    explicit FileSource(std::FILE* file) : mFile(file) { std::setvbuf(mFile, nullptr, _IOFBF, 1 << 20); }
    ~FileSource() override { std::fclose(mFile); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    GInStream* CreateClone() const override { return nullptr; }
    int32_t Read(GBuffer& out, int32_t max) override
    {
        out.Clear();
        if (max < 1)
            return -1;
        out.SetLength(max);
        const size_t got = std::fread(out.GetWritePtr(), 1, size_t(max), mFile);
        out.SetLength(int32_t(got));
        return got > 0 ? int32_t(got) : -1;
    }
    void Reset() override { std::rewind(mFile); }

private:
    std::FILE* mFile;
};

// The predictor after Flate; null for no predictor.
struct Predictor {
    int32_t predictor = 1;
    int32_t colors = 1;
    int32_t bits = 8;
    int32_t columns = 1;
};

GInStream* Predicted(GInStream* source, const Predictor& p)
{
    if (p.predictor == 2)
        return new GTIFFPred2Decode(source, p.columns, p.colors, p.bits);
    if (p.predictor >= 10)
        return new GPNGOptiDecode(source, p.columns, p.colors, p.bits);
    return source;
}

int Decode(const std::string& name, const char* inputPath, const char* outputPath, bool earlyChange,
           const Predictor& predictor)
{
    std::FILE* in = std::fopen(inputPath, "rb");
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", inputPath);
        return 1;
    }
    std::unique_ptr<GInStream> filter(Filter(name, new FileSource(in), earlyChange));
    if (!filter) {
        std::fprintf(stderr, "no filter %s\n", name.c_str());
        return 2;
    }
    filter.reset(Predicted(filter.release(), predictor));
    std::FILE* out = std::fopen(outputPath, "wb");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", outputPath);
        return 1;
    }
    GBuffer piece;
    bool written = true;
    while (written && filter->Read(piece, 1 << 20) > 0)
        written = std::fwrite(piece.GetPtr(), 1, size_t(piece.GetLength()), out) == size_t(piece.GetLength());
    return std::fclose(out) == 0 && written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5 && argc != 8) {
        std::fprintf(stderr,
                     "usage: %s <filter> <input> <output> [EarlyChange | Predictor Colors BitsPerComponent Columns]\n",
                     argv[0]);
        return 2;
    }
    Predictor predictor;
    if (argc == 8) {
        predictor.predictor = std::atoi(argv[4]);
        predictor.colors = std::atoi(argv[5]);
        predictor.bits = std::atoi(argv[6]);
        predictor.columns = std::atoi(argv[7]);
    }
    try {
        return Decode(argv[1], argv[2], argv[3], argc != 5 || std::strcmp(argv[4], "0") != 0, predictor);
    } catch (const GException& e) {
        std::fprintf(stderr, "decoding failed: error %d\n", int(e.GetExceptionID()));
        return 1;
    }
}
