#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace pdf2swf {

// Every value the writer computes wider than the field it goes into passes through one of
// these: a value that does not fit is an Error naming the field, never a truncation or a
// wrap. `field` names it for that message.

// SB[n] fields (coordinates, matrix entries) state their width in 5 bits: at most 31 bits,
// so values from -2^30 to 2^30 - 1.
constexpr int kMaxFieldBits = 31;
constexpr int32_t kMaxFieldValue = (1 << 30) - 1;
constexpr int32_t kMinFieldValue = -(1 << 30);

// A value already scaled to the field's unit, rounded, when it fits an SB[31] field.
std::optional<int32_t> fittingField(double scaled);

// Twips (1/20 pixel) of a RECT, MATRIX translation or shape coordinate.
int32_t twipsField(double twips, const char* field);
// FIXED 16.16 of a MATRIX's scale and skew: from -16384 to just below 16384.
int32_t fixed16Field(double value, const char* field);
// FIXED8: signed 8.8, as a gradient's focal point.
uint16_t fixed8Field(double value, const char* field);
// UFIXED8: unsigned 8.8, as the frame rate and a miter limit.
uint16_t ufixed8Field(double value, const char* field);
// UI16 and UI8 fields: lengths, counts, sizes.
uint16_t u16Field(uint64_t value, const char* field);
uint8_t u8Field(uint64_t value, const char* field);

} // namespace pdf2swf
