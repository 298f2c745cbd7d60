#pragma once
// The CP932 code page as lookup tables, generated at build time from the
// system's converter (rupa-make-cp932): decoding and encoding a data file
// needs no converter and no table building at start-up.
namespace rupa::cp932 {

// Character of a single byte (U+FFFD where the byte is a lead byte or not a character).
extern const char16_t kSingle[256];
// Character of lead * 256 + trail (U+FFFD where the pair is not a character).
extern const char16_t kPair[65536];
// The bytes Windows writes for a character: one byte (< 0x100) or lead << 8 | trail;
// 0xFFFF where the character has no code of its own (the converter decides).
extern const unsigned short kEncode[65536];
constexpr unsigned short kNoCode = 0xFFFF;

constexpr bool isLead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace rupa::cp932
