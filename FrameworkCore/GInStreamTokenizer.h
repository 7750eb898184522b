#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GDict.h"
#include "GTable.h"

class GInStream;

// Splits a byte stream into tokens: single separator bytes, keywords of the
// caller's dictionary, integer and real numbers, and words. It reads ahead
// 1,024 bytes from construction on and cannot be reset. The source is always
// owned: the reference form clones the given stream, the buffer form reads the
// caller's buffer in place (it must outlive the tokenizer). Not copyable.
class GInStreamTokenizer {
public:
    // Token codes; any other code returned is a keyword's.
    enum Token : int32_t {
        eSeparator = -1,
        eNoMoreTokens = -2,
        eWord = -3,
        eInteger = -4,
        eReal = -5
    };

    // Tab, backspace, vertical tab, CR, LF, zero and space, in that order;
    // filled by Initialize and emptied by Finalize at core-layer start-up and
    // shut-down.
    static GTable<unsigned char> cDefaultSeparators;
    static void Initialize();
    static void Finalize();

    GInStreamTokenizer(GInStream& source, const GDict<GBuffer, uint32_t>& keywords,
                       const GTable<unsigned char>& separators);
    GInStreamTokenizer(GInStream* source, const GDict<GBuffer, uint32_t>& keywords,
                       const GTable<unsigned char>& separators);
    GInStreamTokenizer(const GBuffer& source, const GDict<GBuffer, uint32_t>& keywords,
                       const GTable<unsigned char>& separators);
    ~GInStreamTokenizer();
    GInStreamTokenizer(const GInStreamTokenizer&) = delete;
    GInStreamTokenizer& operator=(const GInStreamTokenizer&) = delete;

    int32_t GetNextToken();
    int32_t GetCurrentToken() const { return mCurrentToken; }
    const GBuffer& GetTokenBuffer() const { return mToken; }
    // The number of the last number token (a later word leaves it alone).
    int32_t GetInt() const;
    int64_t GetInt64() const;
    double GetReal() const;

private:
    unsigned char GetChar();
    void FillBuffer();
    bool IsAtEnd() const { return mCursor >= mReadBuffer.GetLength(); }
    bool IsSeparator(unsigned char c) const;
    // Parse the token from `from` on; return a token code.
    int32_t ReadNumber(const unsigned char* from);
    int32_t ReadFraction(const unsigned char* from);
    int32_t Classify();

    GInStream* mSource;
    GBuffer mReadBuffer;
    int32_t mCursor;
    bool mAtEnd;
    GDict<GBuffer, uint32_t> mKeywords;
    GTable<unsigned char> mSeparators;
    GBuffer mToken;
    int32_t mCurrentToken;
    int32_t mPendingToken;
    GBuffer mPendingSeparator;
    int32_t mSign;
    // Unsigned so that overlong digit runs wrap instead of overflowing.
    uint64_t mIntegerPart;
    double mFraction;
    const unsigned char* mTokenEnd;
};
