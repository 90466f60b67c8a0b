#include "movie_buffer.h"

#include "error.h"

#include <string>
#include <utility>

namespace pdf2swf {

void MovieBuffer::write(const uint8_t* data, size_t size) {
    bytes_.insert(bytes_.end(), data, data + size);
}

std::vector<uint8_t> MovieBuffer::take() {
    const uint64_t length = bytes_.size();
    if (length > 0xFFFFFFFFu) {
        throw Error("the movie would be larger than the 4 GB a SWF file can hold");
    }
    for (int i = 0; i < 4; ++i) {
        bytes_[4 + i] = static_cast<uint8_t>(length >> (8 * i));
    }
    return std::exchange(bytes_, {});
}

} // namespace pdf2swf
