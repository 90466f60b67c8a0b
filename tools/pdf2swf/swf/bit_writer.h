#pragma once

#include <cstdint>
#include <vector>

namespace pdf2swf {

// Appends SWF values to a byte buffer: bit fields most significant bit first,
// multi-byte integers little-endian. Byte writes first align to a whole byte.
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

    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    int freeBits_ = 0; // unused low bits of the last byte
};

} // namespace pdf2swf
