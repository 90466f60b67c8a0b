/*
 * Converts computed values into SWF field values, refusing any value that is out of range. The
 * scaled fields go through rounded, which rounds to the nearest unit and throws an Error naming
 * the field when the result is out of range. The integer fields compare against their maximum
 * directly. fittingField is the same range test but returns nullopt instead of throwing.
 */
#include "checked_fields.h"

#include "error.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace pdf2swf {

namespace {

[[noreturn]] void refuse(const char* field, const std::string& value) {
    throw Error(std::string(field) + ": " + value + " does not fit its field");
}

std::string shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Rounded to the unit, within [low, high], or refused.
int64_t rounded(double scaled, double low, double high, const char* field, double shownValue) {
    const double r = std::round(scaled);
    // The test is written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(r >= low && r <= high)) {
        // The message shows the value before scaling, as the caller gave it.
        refuse(field, shown(shownValue));
    }
    return static_cast<int64_t>(r);
}

} // namespace

std::optional<int32_t> fittingField(double scaled) {
    const double r = std::round(scaled);
    if (!(r >= kMinFieldValue && r <= kMaxFieldValue)) {
        return std::nullopt;
    }
    return static_cast<int32_t>(r);
}

int32_t twipsField(double twips, const char* field) {
    return static_cast<int32_t>(rounded(twips, kMinFieldValue, kMaxFieldValue, field, twips));
}

int32_t fixed16Field(double value, const char* field) {
    // 16.16 fixed point: for example 1.5 becomes 98304.
    return static_cast<int32_t>(
        rounded(value * 65536.0, kMinFieldValue, kMaxFieldValue, field, value));
}

uint16_t fixed8Field(double value, const char* field) {
    // The value is rounded into the int16 range and then stored as its 16-bit two's complement:
    // -1.0 becomes -256, which is 0xFF00.
    const auto v = static_cast<int16_t>(rounded(value * 256.0, -32768, 32767, field, value));
    return static_cast<uint16_t>(v);
}

uint16_t ufixed8Field(double value, const char* field) {
    // For example, 24 frames per second becomes 6144.
    return static_cast<uint16_t>(rounded(value * 256.0, 0, 65535, field, value));
}

uint16_t u16Field(uint64_t value, const char* field) {
    if (value > 0xFFFF) {
        refuse(field, std::to_string(value));
    }
    return static_cast<uint16_t>(value);
}

uint8_t u8Field(uint64_t value, const char* field) {
    if (value > 0xFF) {
        refuse(field, std::to_string(value));
    }
    return static_cast<uint8_t>(value);
}

} // namespace pdf2swf
