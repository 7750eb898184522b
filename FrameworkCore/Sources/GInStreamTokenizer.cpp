#include "GInStreamTokenizer.h"

#include "GInStream.h"
#include "GMemoryInStream.h"

namespace {

const int32_t cReadAhead = 1024;
// Fraction digits beyond this many would overflow the 32-bit accumulation;
// they are read but do not count.
const int32_t cFractionDigits = 9;

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

void GInStreamTokenizer::Initialize()
{
    cDefaultSeparators.RemoveAll();
    for (unsigned char c : {9, 8, 11, 13, 10, 0, 32})
        cDefaultSeparators.Append(c);
}

void GInStreamTokenizer::Finalize()
{
    cDefaultSeparators.RemoveAll();
}

GInStreamTokenizer::GInStreamTokenizer(GInStream& source, const GDict<GBuffer, uint32_t>& keywords,
                                       const GTable<unsigned char>& separators)
    : GInStreamTokenizer(source.CreateClone(), keywords, separators)
{
}

GInStreamTokenizer::GInStreamTokenizer(const GBuffer& source, const GDict<GBuffer, uint32_t>& keywords,
                                       const GTable<unsigned char>& separators)
    : GInStreamTokenizer(new GMemoryInStream(source), keywords, separators)
{
}

GInStreamTokenizer::GInStreamTokenizer(GInStream* source, const GDict<GBuffer, uint32_t>& keywords,
                                       const GTable<unsigned char>& separators)
    : mSource(source),
      mCursor(0),
      mAtEnd(false),
      mKeywords(keywords),
      mSeparators(separators),
      mCurrentToken(eWord),
      mPendingToken(eWord),
      mSign(1),
      mIntegerPart(0),
      mFraction(0),
      mTokenEnd(nullptr)
{
    FillBuffer();
}

GInStreamTokenizer::~GInStreamTokenizer()
{
    delete mSource;
}

void GInStreamTokenizer::FillBuffer()
{
    mCursor = 0;
    // A reference form over a stream that cannot be cloned has no source.
    if (!mSource || mSource->Read(mReadBuffer, cReadAhead) < 1) {
        mReadBuffer.Clear();
        mAtEnd = true;
    }
}

unsigned char GInStreamTokenizer::GetChar()
{
    return mReadBuffer[mCursor++];
}

bool GInStreamTokenizer::IsSeparator(unsigned char c) const
{
    return mSeparators.Find(c) >= 0;
}

int32_t GInStreamTokenizer::GetNextToken()
{
    mCurrentToken = eNoMoreTokens;
    if (mPendingToken != eWord) {
        mToken = mPendingSeparator;
        mCurrentToken = mPendingToken;
        mPendingToken = eWord;
        return mCurrentToken;
    }
    mToken.Clear();
    bool word = false;
    while (!mAtEnd) {
        if (IsAtEnd()) {
            FillBuffer();
            continue;
        }
        const unsigned char c = GetChar();
        if (IsSeparator(c)) {
            if (!word) {
                mToken += c;
                return mCurrentToken = eSeparator;
            }
            mPendingSeparator.Clear();
            mPendingSeparator += c;
            mPendingToken = eSeparator;
            break;
        }
        mToken += c;
        word = true;
        mCurrentToken = eWord;
    }
    if (word)
        mCurrentToken = Classify();
    return mCurrentToken;
}

int32_t GInStreamTokenizer::Classify()
{
    if (const uint32_t* code = mKeywords.Lookup(mToken))
        return int32_t(*code);
    const unsigned char* p = mToken.GetPtr();
    mTokenEnd = p + mToken.GetLength();
    const unsigned char first = p[0];
    if (first == '+' || first == '-' || first == '.' || IsDigit(first)) {
        mSign = first == '-' ? -1 : 1;
        mIntegerPart = IsDigit(first) ? uint64_t(first - '0') : 0;
        mFraction = 0;
        return first == '.' ? ReadFraction(p + 1) : ReadNumber(p + 1);
    }
    return eWord;
}

int32_t GInStreamTokenizer::ReadNumber(const unsigned char* from)
{
    for (const unsigned char* p = from; p < mTokenEnd; ++p) {
        if (*p == '.')
            return ReadFraction(p + 1);
        if (!IsDigit(*p))
            return eWord;
        mIntegerPart = mIntegerPart * 10 + uint64_t(*p - '0');
    }
    return eInteger;
}

int32_t GInStreamTokenizer::ReadFraction(const unsigned char* from)
{
    uint32_t value = 0;
    uint32_t power = 1;
    int32_t digits = 0;
    for (const unsigned char* p = from; p < mTokenEnd; ++p) {
        if (!IsDigit(*p))
            return eWord;
        if (digits++ < cFractionDigits) {
            value = value * 10 + uint32_t(*p - '0');
            power *= 10;
        }
    }
    mFraction = double(value) / double(power);
    return eReal;
}

int32_t GInStreamTokenizer::GetInt() const
{
    // Unsigned arithmetic: the lowest 32-bit value negates to itself.
    return int32_t(uint32_t(mIntegerPart) * uint32_t(mSign));
}

int64_t GInStreamTokenizer::GetInt64() const
{
    return int64_t(mIntegerPart * uint64_t(int64_t(mSign)));
}

double GInStreamTokenizer::GetReal() const
{
    return (double(mIntegerPart) + mFraction) * mSign;
}
