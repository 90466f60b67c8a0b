/*
 * Collects the movie in memory; take() expects the 8-byte header written, patches its length and
 * leaves the buffer empty.
 */
#include "movie_buffer.h"

#include <algorithm>
#include <utility>

namespace pdf2swf {

void MovieBuffer::write(const uint8_t* data, size_t size) {
    bytes_.insert(bytes_.end(), data, data + size);
}

std::vector<uint8_t> MovieBuffer::take() {
    const auto field = lengthField(bytes_.size());
    std::copy(field.begin(), field.end(), bytes_.begin() + 4);
    return std::exchange(bytes_, {});
}

} // namespace pdf2swf
