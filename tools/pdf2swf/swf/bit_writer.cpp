/*
 * Packs values into a growing byte vector, either as bit fields from the most significant bit down
 * or as whole little-endian bytes. freeBits_ records how many low bits of the last byte are still
 * free; bits fills them, and align gives them up so the next write starts a new byte.
 */
#include "bit_writer.h"

#include "error.h"

#include <algorithm>
#include <bit>
#include <string>

namespace pdf2swf {

void BitWriter::bits(uint32_t value, int count) {
    // With count 32 every value fits. Below 32, any bit set at position count or above means the
    // value does not fit, for example 8 in 3 bits. The shift is done in 64 bits.
    if (count < 0 || count > 32 || (count < 32 && (uint64_t{value} >> count) != 0)) {
        throw Error("bit writer: " + std::to_string(value) + " does not fit " +
                    std::to_string(count) + " unsigned bits");
    }
    for (int i = count - 1; i >= 0; --i) {
        // A new zero byte is added only when the last one is full, so bit fields pack across byte
        // boundaries.
        if (freeBits_ == 0) {
            bytes_.push_back(0);
            freeBits_ = 8;
        }
        --freeBits_;
        if ((value >> i) & 1u) {
            bytes_.back() = static_cast<uint8_t>(bytes_.back() | (1u << freeBits_));
        }
    }
}

void BitWriter::signedBits(int32_t value, int count) {
    if (count < 1 || count > 32 || signedBitsNeeded(value) > count) {
        throw Error("bit writer: " + std::to_string(value) + " does not fit " +
                    std::to_string(count) + " signed bits");
    }
    // Two's complement in `count` bits.
    bits(static_cast<uint32_t>(value) & (count >= 32 ? 0xFFFFFFFFu : ((1u << count) - 1u)), count);
}

void BitWriter::align() {
    // The unused low bits of the last byte stay zero, and the next bits or u8 call starts a fresh
    // byte.
    freeBits_ = 0;
}

void BitWriter::u8(uint8_t value) {
    align();
    bytes_.push_back(value);
}

void BitWriter::u16(uint16_t value) {
    u8(static_cast<uint8_t>(value & 0xFF));
    u8(static_cast<uint8_t>(value >> 8));
}

void BitWriter::u32(uint32_t value) {
    u16(static_cast<uint16_t>(value & 0xFFFF));
    u16(static_cast<uint16_t>(value >> 16));
}

int BitWriter::unsignedBitsNeeded(uint32_t value) {
    return std::bit_width(value);
}

int BitWriter::signedBitsNeeded(int32_t value) {
    // One sign bit plus the magnitude bits of the value (or of its complement).
    const uint32_t magnitude =
        value < 0 ? ~static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // For -5, the complement is 4, which has a bit width of 3, so 4 bits are needed (1011). For 4
    // the count is also 4 (0100). For both 0 and -1 it is 1.
    return std::bit_width(magnitude) + 1;
}

int BitWriter::signedBitsNeeded(std::initializer_list<int32_t> values, int minimum) {
    int count = minimum;
    for (int32_t value : values) {
        count = std::max(count, signedBitsNeeded(value));
    }
    return count;
}

} // namespace pdf2swf
