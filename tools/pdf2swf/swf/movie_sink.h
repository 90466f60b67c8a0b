#pragma once

#include "error.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pdf2swf {

// Where a movie's bytes go, in order: a file (MovieFile) or memory (MovieBuffer).
class MovieSink {
public:
    virtual ~MovieSink() = default;

    virtual void write(const uint8_t* data, size_t size) = 0;
    void write(const std::vector<uint8_t>& data) { write(data.data(), data.size()); }

    // Bytes written so far, before compression.
    virtual uint64_t length() const = 0;
};

// A length as the header's 32-bit little-endian field holds it; an Error when the movie is
// larger than a SWF file can say.
inline std::array<uint8_t, 4> lengthField(uint64_t length) {
    if (length > 0xFFFFFFFFu) {
        throw Error("the movie would be larger than the 4 GB a SWF file can hold");
    }
    return {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
}

} // namespace pdf2swf
