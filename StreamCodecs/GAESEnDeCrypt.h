#pragma once
#include <cstdint>

#include "GAutoPtr.h"
#include "GBuffer.h"
#include "GInStream.h"

// Encrypts or decrypts its source with AES in ECB or CBC mode. Blocks of 16
// bytes are read ahead by one so that the last is known: encrypting pads it
// (PKCS #7, so an empty source still gives one block), decrypting removes the
// padding (a last byte 0 removes nothing). In CBC the 16-byte initialisation
// vector travels in front of the ciphertext: an encryptor delivers it first
// (a given one, or one made at construction from the system's cryptographic
// generator), a decryptor reads it from its source at construction.
//
// Failures throw GSimpleException: 2463 for a key that is not 16, 24 or 32
// bytes; 2462 for an encryption vector that is neither empty nor 16 bytes, or
// when no vector can be made; 2452 for data starting with 1 to 15 bytes only
// (CBC decryption) or wrong padding; 2453 for ciphertext whose length is not a
// multiple of 16. The reference form borrows the source, the pointer form
// owns it. Not copyable: CreateClone duplicates a filter.
class GAESEnDeCrypt : public GInStream {
public:
    enum AESDirection { eEncrypt = 0, eDecrypt = 1 };
    enum AESMode { eECB = 0, eCBC = 1 };

    GAESEnDeCrypt(GInStream& source, const GBuffer& key, AESDirection direction, AESMode mode,
                  const GBuffer& initVector);
    GAESEnDeCrypt(GInStream* source, const GBuffer& key, AESDirection direction, AESMode mode,
                  const GBuffer& initVector);
    // Clears the key copy and the round keys.
    ~GAESEnDeCrypt() override;
    GAESEnDeCrypt(const GAESEnDeCrypt&) = delete;
    GAESEnDeCrypt& operator=(const GAESEnDeCrypt&) = delete;

    // A new filter over the source's clone with this one's key, vector,
    // look-ahead, pending output and chaining value; it neither reads nor
    // makes a vector. Null when the source cannot be cloned.
    GInStream* CreateClone() const override;
    // A request of 0 or fewer bytes reads nothing and gives -1.
    int32_t Read(GBuffer& out, int32_t max) override;
    // Starts again: a CBC decryptor reads the vector again, a CBC encryptor
    // delivers the same vector again.
    void Reset() override;

    // The vector in use: the given one, the one made, or the one read.
    void GetInitVector(GBuffer& out) const;

private:
    enum { cBlockSize = 16 };
    struct NoChaining {};

    GAESEnDeCrypt(GInStream* source, const GBuffer& key, AESDirection direction, AESMode mode,
                  const GBuffer& initVector, NoChaining);
    // The key schedule, and the chaining unless a clone takes it over.
    void CommonConstructor(bool chaining);
    void SetUpKey();
    void ResetChaining();
    void MakeInitVector();
    void ClearSecrets();
    bool Decrypting() const { return mDirection == eDecrypt; }
    // The next block of the source into mBlock (empty when there is none).
    bool ReadBlock();
    // Reads the look-ahead; a short answer ends the source.
    void ReadLookAhead();
    void Pad(GBuffer& block) const;
    void CipherBlock(unsigned char* block);
    void RemovePadding();

    GAutoPtr<GInStream, GDeletePtr> mSource;
    GBuffer mLookAhead;
    GBuffer mPending;  // delivered from mPendingPos on
    int32_t mPendingPos;
    bool mEnd;
    bool mLastBlock;
    GBuffer mKey;
    uint32_t* mRoundKeys;
    int32_t mRounds;
    AESDirection mDirection;
    AESMode mMode;
    GBuffer mInitVector;
    GBuffer mChain;
    GBuffer mBlock;  // the block being ciphered (scratch)
};
