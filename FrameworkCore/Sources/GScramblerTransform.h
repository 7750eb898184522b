#pragma once

// The byte scrambler's transform: XOR with a mask, then add an addend (modulo
// 256), undone in the reverse order. The two constants are a stored format,
// not a secret: values scrambled with other constants cannot be read back, so
// they are fixed here and nowhere else.
namespace GScramblerTransform {

constexpr unsigned char cMask = 0xA7;
constexpr unsigned char cAddend = 0x4B;

inline unsigned char Scramble(unsigned char byte)
{
    return static_cast<unsigned char>((byte ^ cMask) + cAddend);
}

inline unsigned char Unscramble(unsigned char byte)
{
    return static_cast<unsigned char>(static_cast<unsigned char>(byte - cAddend) ^ cMask);
}

}  // namespace GScramblerTransform
