#pragma once
#include <cstdint>

// The AES block cipher (FIPS-197) as four plain functions that any code may
// call. Round keys are 32-bit words, each holding four key bytes with the
// first in the high byte; an array for k key bits needs k / 8 + 28 words
// (44, 52 or 60).

// Fills the encryption round keys; returns the number of rounds: 10, 12 or
// 14 for 128, 192 or 256 key bits, 0 (nothing written) for any other value.
int rijndaelSetupEncrypt(uint32_t* rk, const unsigned char* key, int keybits);
// The round keys of the equivalent inverse cipher: the encryption round keys
// in reverse order of rounds, the inverse column mixing applied to all but
// the first and the last. Same result.
int rijndaelSetupDecrypt(uint32_t* rk, const unsigned char* key, int keybits);
// One 16-byte block through the cipher or the inverse cipher. Input and
// output may be the same block.
void rijndaelEncrypt(const uint32_t* rk, int nrounds, const unsigned char plaintext[16],
                     unsigned char ciphertext[16]);
void rijndaelDecrypt(const uint32_t* rk, int nrounds, const unsigned char ciphertext[16],
                     unsigned char plaintext[16]);
