#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace pdf2swf {

// Appends SWF values to a byte buffer: bit fields most significant bit first,
// multi-byte integers little-endian. Byte writes first align to a whole byte. A value that
// does not fit its bit field is an Error, never cut to fit.
class BitWriter {
public:
    void bits(uint32_t value, int count);
    void signedBits(int32_t value, int count);
    void align();

    void u8(uint8_t value);
    void u16(uint16_t value);
    void u32(uint32_t value);

    // Smallest field width holding the value (SWF's UB[n] / SB[n] fields).
    static int unsignedBitsNeeded(uint32_t value);
    static int signedBitsNeeded(int32_t value);
    // Width of one field size shared by all the values, and at least `minimum`.
    static int signedBitsNeeded(std::initializer_list<int32_t> values, int minimum = 1);

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // Bits written into the last byte so far, 0 when it is full or there is none.
    int bitsIntoByte() const { return (8 - freeBits_) % 8; }

private:
    std::vector<uint8_t> bytes_;
    int freeBits_ = 0; // unused low bits of the last byte
};

} // namespace pdf2swf
