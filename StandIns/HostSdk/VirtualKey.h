#pragma once
#include <cstdint>

// A key of a shortcut, in three bytes: its kind (0 none, 1 a character,
// 2 a named key) and its code (the upper-case character, or the Windows
// virtual-key code of a named key), low byte first.
struct VirtualKey {
    enum Kind : uint8_t { kNone = 0, kCharacter = 1, kNamed = 2 };

    uint8_t bytes[3] = {0, 0, 0};

    Kind GetKind() const { return static_cast<Kind>(bytes[0]); }
    char16_t GetCode() const { return static_cast<char16_t>(bytes[1] | (bytes[2] << 8)); }
    void Set(Kind kind, char16_t code)
    {
        bytes[0] = kind;
        bytes[1] = static_cast<uint8_t>(code & 0xFF);
        bytes[2] = static_cast<uint8_t>(code >> 8);
    }
};
static_assert(sizeof(VirtualKey) == 3, "a shortcut key is three bytes");

// Modifier bits of a shortcut.
enum ShortcutModifiers : int16_t {
    kShortcutShift = 0x1,
    kShortcutControl = 0x2,
    kShortcutAlt = 0x4
};
