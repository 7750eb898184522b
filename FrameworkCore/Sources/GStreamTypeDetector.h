#pragma once
#include <cstdint>
#include <memory>

#include "GBuffer.h"
#include "GTypeEnums.h"

class GInStream;

// The tests of content-kind detection over a clone of a stream: its length
// (measured once, on first need) and a prefix of its first 4,096 bytes that
// all tests share. A stream that cannot be cloned passes no test.
class GStreamTypeDetector {
public:
    explicit GStreamTypeDetector(const GInStream& stream);
    ~GStreamTypeDetector();
    GStreamTypeDetector(const GStreamTypeDetector&) = delete;
    GStreamTypeDetector& operator=(const GStreamTypeDetector&) = delete;

    GTypeEnums::Types Detect();
    bool IsOfType(GTypeEnums::Types kind);
    bool IsOpenTypeEmbeddable();
    // The whole data's length (the clone is measured from its start).
    int64_t Length();

private:
    enum : int32_t { cPrefixSize = 4096 };
    enum Outlines { cNoOutlines, cCFFOutlines, cTrueTypeOutlines };

    // Tops the prefix up to n bytes (fewer at the end of the data).
    void FillPrefix(int32_t n);
    int32_t Find(const char* text, int32_t from = 0) const;
    bool Has(const char* text) const { return Find(text) >= 0; }
    bool StartsWith(const char* bytes, int32_t n) const;
    uint32_t BigEndian16(int32_t offset) const;
    uint32_t BigEndian32(int32_t offset) const;
    uint32_t LittleEndian32(int32_t offset) const;

    bool IsPDF() const { return Has("%PDF-"); }
    bool IsPostScript() const { return Has("%!PS-Adobe"); }
    bool IsEPS();
    bool IsJPEG() const;
    bool IsGIF() const { return StartsWith("GIF87a", 6) || StartsWith("GIF89a", 6); }
    bool IsTIFF() const { return StartsWith("\x49\x49\x2A\x00", 4) || StartsWith("\x4D\x4D\x00\x2A", 4); }
    bool IsBitmap();
    bool IsCMap() const;
    bool HasType1Header() const { return Has("%!PS-AdobeFont") || Has("%!FontType1"); }
    bool IsMultipleMasterType1() const { return HasType1Header() && Has("BlendDesignPositions"); }
    bool IsType1(bool firstByte80) const;
    bool IsTyp1Font();
    bool IsFontCollection();
    // cNotImplemented, or the OpenType kind the font's tables give.
    GTypeEnums::Types OpenTypeKind();
    bool IsTrueFont();
    bool IsMacResourceFork();
    bool IsICCProfile();
    bool IsFontMetrics() const { return Has("StartFontMetrics"); }
    bool IsXML() const { return StartsWith("<?xml ", 6); }

    Outlines OutlinesOf() const;
    int32_t TableCount() const { return int32_t(BigEndian16(4)); }
    // The table count is at least minimum and the directory fits the data.
    bool DirectoryFits(int32_t minimum);
    // An entry with the tag whose offset lies within the data; entries beyond
    // the prefix are not read.
    bool HasTable(const char* tag);
    bool HasTables(const char* const* tags, int32_t n);

    std::unique_ptr<GInStream> mClone;
    int64_t mLength;  // -1 until measured
    GBuffer mPrefix;
    bool mPrefixAtEnd;  // the data ended within the prefix
};
