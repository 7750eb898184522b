// The RC4 filter and the decrypting stream over arbitrary bytes. The first
// byte is the RC4 key's length (0 is refused with 40017), the key follows,
// then the steering of FilterFuzz and the data. RC4: any request sizes, a
// reset and a clone part-way give what one whole read gives, that is the data
// combined with RC4's key stream, and the filter over its own output gives
// the data back. The decrypting stream (no clone, no reset): any request
// sizes give what one whole read gives, and it undoes the encrypting stream.
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "FilterFuzz.h"
#include "GDecryptInStream.h"
#include "GEncryptOutStream.h"
#include "GMemoryOutStream.h"
#include "GRC4EnDeCrypt.h"
#include "GSimpleException.h"

namespace {

// RC4 as published: the key schedule, then one key-stream byte per data byte.
std::string KeyStreamApplied(const GBuffer& key, const GBuffer& data)
{
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key.GetPtr()[i % key.GetLength()]) & 255;
        std::swap(s[i], s[j]);
    }
    std::string out;
    for (int32_t n = 0, i = 0, j = 0; n < data.GetLength(); ++n) {
        i = (i + 1) & 255;
        j = (j + s[i]) & 255;
        std::swap(s[i], s[j]);
        out += char(data.GetPtr()[n] ^ s[(s[i] + s[j]) & 255]);
    }
    return out;
}

std::string ReadAll(GInStream& stream, const int32_t* sizes)
{
    std::string out;
    GBuffer piece;
    for (size_t turn = 0; out.size() < FilterFuzz::cOutputLimit && stream.Read(piece, sizes[turn % 4]) > 0; ++turn)
        FilterFuzz::Append(out, piece);
    return out;
}

GBuffer Bytes(const std::string& text)
{
    return GBuffer(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
}

void CheckRC4(const GBuffer& key, FuzzInput& steered, const GBuffer& data)
{
    if (key.GetLength() == 0) {
        try {
            GRC4EnDeCrypt refused(new GMemoryInStream(data), key);
        } catch (const GSimpleException& e) {
            if (e.GetExceptionID() == 40017)
                return;
        }
        std::abort();
    }
    FilterFuzz::Check(steered, [&key](GInStream* source) { return new GRC4EnDeCrypt(source, key); }, false);
    const int32_t whole[4] = {4096, 4096, 4096, 4096};
    GRC4EnDeCrypt once(new GMemoryInStream(data), key);
    const std::string encrypted = ReadAll(once, whole);
    if (encrypted != KeyStreamApplied(key, data))
        std::abort();
    GRC4EnDeCrypt twice(new GMemoryInStream(new GBuffer(Bytes(encrypted))), key);
    if (ReadAll(twice, whole) != std::string(reinterpret_cast<const char*>(data.GetPtr()), size_t(data.GetLength())))
        std::abort();
}

void CheckDecrypt(const int32_t* sizes, const GBuffer& data)
{
    const int32_t whole[4] = {4096, 4096, 4096, 4096};
    GDecryptInStream wholeRead(new GMemoryInStream(data));
    GDecryptInStream stepped(new GMemoryInStream(data));
    const std::string plain = ReadAll(wholeRead, whole);
    if (ReadAll(stepped, sizes) != plain || wholeRead.CreateClone() != nullptr)
        std::abort();
    GBuffer scrambled;
    {
        GEncryptOutStream encrypt(new GMemoryOutStream(scrambled));
        encrypt.Write(Bytes(plain));
    }
    if (!(scrambled == data))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    FuzzInput input(data, size);
    const uint8_t keyLength = input.TakeByte();
    const size_t taken = keyLength < input.RestSize() ? keyLength : input.RestSize();
    const GBuffer key(input.Rest(), int32_t(taken));
    FuzzInput steered(input.Rest() + taken, input.RestSize() - taken);
    FuzzInput sizing = steered;
    int32_t sizes[4];
    for (int32_t& s : sizes)
        s = sizing.TakeInRange(1, 4096);
    sizing.TakeInRange(0, 1);
    sizing.TakeInRange(0, 1);
    const GBuffer text(sizing.Rest(), int32_t(sizing.RestSize()));
    CheckRC4(key, steered, text);
    CheckDecrypt(sizes, text);
    return 0;
}
