// The library's ciphers and digests against OpenSSL on the same bytes: the
// AES block functions against AES_encrypt/AES_decrypt (and, for the record,
// EVP's AES with the processor's AES instructions), the AES filter against
// its own block function looped over the same data, the RC4 filter against
// RC4 called directly, MD5 and MD4 against OpenSSL's one-call digests. Run
// with --benchmark_repetitions to get medians.
#define OPENSSL_API_COMPAT 0x10100000L
#include <benchmark/benchmark.h>
#include <openssl/aes.h>
#include <openssl/evp.h>
#include <openssl/md4.h>
#include <openssl/md5.h>
#include <openssl/rc4.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "GAESEnDeCrypt.h"
#include "GBuffer.h"
#include "GMD4Digester.h"
#include "GMD5Digest.h"
#include "GMemoryInStream.h"
#include "GRC4EnDeCrypt.h"
#include "Rijndael.h"

namespace {

const size_t cDataSize = size_t(16) << 20;
const int32_t cRequest = 1 << 20;

const std::string& Data()
{
    static const std::string d = [] {
        std::mt19937 gen(106);
        std::string s(cDataSize, '\0');
        for (char& c : s)
            c = char(gen() & 0xFF);
        return s;
    }();
    return d;
}

const unsigned char* Bytes()
{
    return reinterpret_cast<const unsigned char*>(Data().data());
}

const unsigned char cKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                                0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

void Done(benchmark::State& state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cDataSize));
}

void BM_RijndaelEncrypt(benchmark::State& state)
{
    uint32_t rk[44];
    const int rounds = rijndaelSetupEncrypt(rk, cKey, 128);
    std::vector<unsigned char> out(cDataSize);
    for (auto _ : state) {
        for (size_t at = 0; at < cDataSize; at += 16)
            rijndaelEncrypt(rk, rounds, Bytes() + at, out.data() + at);
        benchmark::DoNotOptimize(out.data());
    }
    Done(state);
}
BENCHMARK(BM_RijndaelEncrypt)->Unit(benchmark::kMillisecond);

void BM_OpenSSLAESEncrypt(benchmark::State& state)
{
    AES_KEY key;
    AES_set_encrypt_key(cKey, 128, &key);
    std::vector<unsigned char> out(cDataSize);
    for (auto _ : state) {
        for (size_t at = 0; at < cDataSize; at += 16)
            AES_encrypt(Bytes() + at, out.data() + at, &key);
        benchmark::DoNotOptimize(out.data());
    }
    Done(state);
}
BENCHMARK(BM_OpenSSLAESEncrypt)->Unit(benchmark::kMillisecond);

void BM_RijndaelDecrypt(benchmark::State& state)
{
    uint32_t rk[44];
    const int rounds = rijndaelSetupDecrypt(rk, cKey, 128);
    std::vector<unsigned char> out(cDataSize);
    for (auto _ : state) {
        for (size_t at = 0; at < cDataSize; at += 16)
            rijndaelDecrypt(rk, rounds, Bytes() + at, out.data() + at);
        benchmark::DoNotOptimize(out.data());
    }
    Done(state);
}
BENCHMARK(BM_RijndaelDecrypt)->Unit(benchmark::kMillisecond);

void BM_OpenSSLAESDecrypt(benchmark::State& state)
{
    AES_KEY key;
    AES_set_decrypt_key(cKey, 128, &key);
    std::vector<unsigned char> out(cDataSize);
    for (auto _ : state) {
        for (size_t at = 0; at < cDataSize; at += 16)
            AES_decrypt(Bytes() + at, out.data() + at, &key);
        benchmark::DoNotOptimize(out.data());
    }
    Done(state);
}
BENCHMARK(BM_OpenSSLAESDecrypt)->Unit(benchmark::kMillisecond);

// EVP picks the processor's AES instructions where there are any.
void BM_OpenSSLEVPEncrypt(benchmark::State& state)
{
    std::vector<unsigned char> out(cDataSize + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, cKey, nullptr);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        int n = 0;
        EVP_EncryptUpdate(ctx, out.data(), &n, Bytes(), int(cDataSize));
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    Done(state);
}
BENCHMARK(BM_OpenSSLEVPEncrypt)->Unit(benchmark::kMillisecond);

// The filter's ECB encryption over a memory stream, against the block
// function looped over the same bytes with the same padding block.
void BM_AESFilterEncrypt(benchmark::State& state)
{
    const GBuffer in(Bytes(), int32_t(cDataSize));
    const GBuffer key(cKey, 16);
    GBuffer piece;
    for (auto _ : state) {
        GAESEnDeCrypt filter(new GMemoryInStream(in), key, GAESEnDeCrypt::eEncrypt, GAESEnDeCrypt::eECB, GBuffer());
        int64_t total = 0;
        while (filter.Read(piece, cRequest) > 0)
            total += piece.GetLength();
        benchmark::DoNotOptimize(total);
    }
    Done(state);
}
BENCHMARK(BM_AESFilterEncrypt)->Unit(benchmark::kMillisecond);

void BM_AESBlockLoopEncrypt(benchmark::State& state)
{
    uint32_t rk[44];
    const int rounds = rijndaelSetupEncrypt(rk, cKey, 128);
    std::vector<unsigned char> out(cDataSize + 16);
    for (auto _ : state) {
        for (size_t at = 0; at < cDataSize; at += 16)
            rijndaelEncrypt(rk, rounds, Bytes() + at, out.data() + at);
        unsigned char padding[16];
        std::memset(padding, 16, 16);
        rijndaelEncrypt(rk, rounds, padding, out.data() + cDataSize);
        benchmark::DoNotOptimize(out.data());
    }
    Done(state);
}
BENCHMARK(BM_AESBlockLoopEncrypt)->Unit(benchmark::kMillisecond);

void BM_RC4Filter(benchmark::State& state)
{
    const GBuffer in(Bytes(), int32_t(cDataSize));
    const GBuffer key(cKey, 16);
    GBuffer piece;
    for (auto _ : state) {
        GRC4EnDeCrypt filter(new GMemoryInStream(in), key);
        int64_t total = 0;
        while (filter.Read(piece, cRequest) > 0)
            total += piece.GetLength();
        benchmark::DoNotOptimize(total);
    }
    Done(state);
}
BENCHMARK(BM_RC4Filter)->Unit(benchmark::kMillisecond);

void BM_OpenSSLRC4(benchmark::State& state)
{
    std::vector<unsigned char> out(cDataSize);
    for (auto _ : state) {
        RC4_KEY key;
        RC4_set_key(&key, 16, cKey);
        RC4(&key, cDataSize, Bytes(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    Done(state);
}
BENCHMARK(BM_OpenSSLRC4)->Unit(benchmark::kMillisecond);

void BM_MD5Digest(benchmark::State& state)
{
    const GBuffer in(Bytes(), int32_t(cDataSize));
    GBuffer digest;
    for (auto _ : state) {
        GMD5Digest::DigestToBuffer(in, digest);
        benchmark::DoNotOptimize(digest.GetPtr());
    }
    Done(state);
}
BENCHMARK(BM_MD5Digest)->Unit(benchmark::kMillisecond);

void BM_OpenSSLMD5(benchmark::State& state)
{
    unsigned char digest[16];
    for (auto _ : state) {
        MD5(Bytes(), cDataSize, digest);
        benchmark::DoNotOptimize(digest);
    }
    Done(state);
}
BENCHMARK(BM_OpenSSLMD5)->Unit(benchmark::kMillisecond);

void BM_MD4Digester(benchmark::State& state)
{
    unsigned char digest[16];
    for (auto _ : state) {
        GMD4Digester d;
        d.Update(Bytes(), uint32_t(cDataSize));
        d.Finalize(digest);
        benchmark::DoNotOptimize(digest);
    }
    Done(state);
}
BENCHMARK(BM_MD4Digester)->Unit(benchmark::kMillisecond);

void BM_OpenSSLMD4(benchmark::State& state)
{
    unsigned char digest[16];
    for (auto _ : state) {
        MD4(Bytes(), cDataSize, digest);
        benchmark::DoNotOptimize(digest);
    }
    Done(state);
}
BENCHMARK(BM_OpenSSLMD4)->Unit(benchmark::kMillisecond);

}  // namespace
