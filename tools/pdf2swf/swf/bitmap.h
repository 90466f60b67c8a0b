#pragma once

#include <cstdint>
#include <memory>

namespace pdf2swf {

// Pixels for the writer to store: rows of 32-bit pixels in B, G, R, X byte order, top row
// first. The fourth byte is unused, or alpha (not premultiplied) where a writer asks for it.
// `owner` keeps the memory alive; resetting it frees the pixels once they have been read.
struct Bitmap {
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    const uint8_t* pixels = nullptr;
    std::shared_ptr<const void> owner;
};

} // namespace pdf2swf
