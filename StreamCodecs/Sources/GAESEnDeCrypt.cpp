#include "GAESEnDeCrypt.h"

#include <bcrypt.h>
#include <string.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "GSimpleException.h"
#include "Rijndael.h"

namespace {

const int32_t cInvalidDataToDecode = 2452;
const int32_t cUnexpectedEnd = 2453;
const int32_t cInvalidDataToEncode = 2462;
const int32_t cIncorrectKeyLength = 2463;

GAutoPtr<GInStream, GDeletePtr> Borrowed(GInStream& source)
{
    GAutoPtr<GInStream, GDeletePtr> p(&source);
    p.Release();
    return p;
}

}  // namespace

GAESEnDeCrypt::GAESEnDeCrypt(GInStream& source, const GBuffer& key, AESDirection direction, AESMode mode,
                             const GBuffer& initVector)
    : mSource(Borrowed(source)), mPendingPos(0), mEnd(false), mLastBlock(false), mKey(key), mRoundKeys(nullptr),
      mRounds(0), mDirection(direction), mMode(mode), mInitVector(initVector)
{
    CommonConstructor(true);
}

GAESEnDeCrypt::GAESEnDeCrypt(GInStream* source, const GBuffer& key, AESDirection direction, AESMode mode,
                             const GBuffer& initVector)
    : mSource(source), mPendingPos(0), mEnd(false), mLastBlock(false), mKey(key), mRoundKeys(nullptr), mRounds(0),
      mDirection(direction), mMode(mode), mInitVector(initVector)
{
    CommonConstructor(true);
}

GAESEnDeCrypt::GAESEnDeCrypt(GInStream* source, const GBuffer& key, AESDirection direction, AESMode mode,
                             const GBuffer& initVector, NoChaining)
    : mSource(source), mPendingPos(0), mEnd(false), mLastBlock(false), mKey(key), mRoundKeys(nullptr), mRounds(0),
      mDirection(direction), mMode(mode), mInitVector(initVector)
{
    CommonConstructor(false);
}

GAESEnDeCrypt::~GAESEnDeCrypt()
{
    ClearSecrets();
}

void GAESEnDeCrypt::CommonConstructor(bool chaining)
{
    // No destructor runs after a failed construction: the secrets are
    // cleared here.
    try {
        SetUpKey();
        if (chaining)
            ResetChaining();
    } catch (...) {
        ClearSecrets();
        throw;
    }
}

void GAESEnDeCrypt::ClearSecrets()
{
    // explicit_bzero: a clearing the compiler may not drop as a dead store.
    if (!mKey.IsEmpty())
        explicit_bzero(mKey.GetWritePtr(), size_t(mKey.GetLength()));
    if (mRoundKeys) {
        explicit_bzero(mRoundKeys, sizeof(uint32_t) * size_t(mKey.GetLength() + 28));
        delete[] mRoundKeys;
        mRoundKeys = nullptr;
    }
}

void GAESEnDeCrypt::SetUpKey()
{
    const int32_t n = mKey.GetLength();
    if (n != 16 && n != 24 && n != 32)
        throw GSimpleException(cIncorrectKeyLength);
    // Key bits / 8 + 28 words: room for the 15 round keys of 256 bits.
    mRoundKeys = new uint32_t[size_t(n + 28)];
    mRounds = Decrypting() ? rijndaelSetupDecrypt(mRoundKeys, mKey.GetPtr(), 8 * n)
                           : rijndaelSetupEncrypt(mRoundKeys, mKey.GetPtr(), 8 * n);
    mLookAhead.Clear();
}

void GAESEnDeCrypt::MakeInitVector()
{
    mInitVector.SetLength(cBlockSize);
    const NTSTATUS status =
        BCryptGenRandom(nullptr, mInitVector.GetWritePtr(), cBlockSize, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!BCRYPT_SUCCESS(status)) {
        mInitVector.Clear();
        throw GSimpleException(cInvalidDataToEncode);
    }
}

void GAESEnDeCrypt::ResetChaining()
{
    mPending.Clear();
    mPendingPos = 0;
    mChain.Clear();
    if (mMode != eCBC)
        return;
    if (Decrypting()) {
        const int32_t got = mSource->Read(mInitVector, cBlockSize);
        if (got < 1)
            mInitVector.Clear();
        else if (got < cBlockSize)
            throw GSimpleException(cInvalidDataToDecode);
        mChain = mInitVector;
        return;
    }
    if (mInitVector.IsEmpty())
        MakeInitVector();
    else if (mInitVector.GetLength() != cBlockSize)
        throw GSimpleException(cInvalidDataToEncode);
    mChain = mInitVector;
    mPending = mInitVector;
}

void GAESEnDeCrypt::GetInitVector(GBuffer& out) const
{
    out = mInitVector;
}

void GAESEnDeCrypt::Pad(GBuffer& block) const
{
    const int32_t n = cBlockSize - block.GetLength() % cBlockSize;
    const int32_t from = block.GetLength();
    block.SetLength(from + n);
    std::memset(block.GetWritePtr() + from, n, size_t(n));
}

void GAESEnDeCrypt::ReadLookAhead()
{
    const int32_t got = mSource->Read(mLookAhead, cBlockSize);
    if (got >= cBlockSize)
        return;
    if (got < 1)
        mLookAhead.Clear();
    if (!Decrypting())
        Pad(mLookAhead);
    mEnd = true;
}

bool GAESEnDeCrypt::ReadBlock()
{
    if (mEnd) {
        mBlock.Swap(mLookAhead);
        mLookAhead.Clear();
    } else if (!mLookAhead.IsEmpty()) {
        mBlock.Swap(mLookAhead);
        ReadLookAhead();
    } else {
        const int32_t got = mSource->Read(mBlock, cBlockSize);
        if (got >= cBlockSize) {
            ReadLookAhead();
        } else {
            if (got < 1)
                mBlock.Clear();
            if (!Decrypting())
                Pad(mBlock);
            mEnd = true;
        }
    }
    mLastBlock = mLookAhead.IsEmpty();
    return !mBlock.IsEmpty();
}

void GAESEnDeCrypt::CipherBlock(unsigned char* block)
{
    if (mMode != eCBC) {
        if (Decrypting())
            rijndaelDecrypt(mRoundKeys, mRounds, block, block);
        else
            rijndaelEncrypt(mRoundKeys, mRounds, block, block);
        return;
    }
    unsigned char* chain = mChain.GetWritePtr();
    if (Decrypting()) {
        unsigned char cipher[cBlockSize];
        std::memcpy(cipher, block, cBlockSize);
        rijndaelDecrypt(mRoundKeys, mRounds, block, block);
        for (int i = 0; i < cBlockSize; ++i)
            block[i] ^= chain[i];
        std::memcpy(chain, cipher, cBlockSize);
    } else {
        for (int i = 0; i < cBlockSize; ++i)
            block[i] ^= chain[i];
        rijndaelEncrypt(mRoundKeys, mRounds, block, block);
        std::memcpy(chain, block, cBlockSize);
    }
}

void GAESEnDeCrypt::RemovePadding()
{
    const unsigned char* bytes = mBlock.GetPtr();
    const int32_t n = bytes[cBlockSize - 1];
    // A last byte 0 is no padding at all: the block is delivered whole.
    if (n == 0)
        return;
    if (n > cBlockSize)
        throw GSimpleException(cInvalidDataToDecode);
    for (int32_t i = cBlockSize - n; i < cBlockSize; ++i)
        if (bytes[i] != n)
            throw GSimpleException(cInvalidDataToDecode);
    mBlock.SetLength(cBlockSize - n);
}

int32_t GAESEnDeCrypt::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (max < 1)
        return -1;
    const int32_t held = mPending.GetLength() - mPendingPos;
    if (held > 0) {
        const int32_t k = std::min(held, max);
        out.Set(mPending.GetPtr() + mPendingPos, k);
        mPendingPos += k;
    }
    while (out.GetLength() < max && ReadBlock()) {
        if (mBlock.GetLength() != cBlockSize)
            throw GSimpleException(cUnexpectedEnd);
        CipherBlock(mBlock.GetWritePtr());
        if (Decrypting() && mLastBlock)
            RemovePadding();
        const int32_t room = max - out.GetLength();
        if (mBlock.GetLength() <= room) {
            out.AppendByteArray(mBlock.GetPtr(), mBlock.GetLength());
        } else {
            out.AppendByteArray(mBlock.GetPtr(), room);
            mPending.Set(mBlock.GetPtr() + room, mBlock.GetLength() - room);
            mPendingPos = 0;
        }
    }
    return out.IsEmpty() ? -1 : out.GetLength();
}

void GAESEnDeCrypt::Reset()
{
    mEnd = false;
    mLastBlock = false;
    mLookAhead.Clear();
    mSource->Reset();
    ResetChaining();
}

GInStream* GAESEnDeCrypt::CreateClone() const
{
    GInStream* source = mSource->CreateClone();
    if (!source)
        return nullptr;
    std::unique_ptr<GAESEnDeCrypt> clone(
        new GAESEnDeCrypt(source, mKey, mDirection, mMode, mInitVector, NoChaining()));
    clone->mEnd = mEnd;
    clone->mLastBlock = mLastBlock;
    clone->mLookAhead = mLookAhead;
    clone->mPending = mPending;
    clone->mPendingPos = mPendingPos;
    clone->mChain = mChain;
    return clone.release();
}
