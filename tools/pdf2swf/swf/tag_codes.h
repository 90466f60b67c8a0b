/*
 * Tag type numbers of the SWF format. Each goes into the upper ten bits of a tag header's first
 * 16-bit field.
 */
#pragma once

#include <cstdint>

namespace pdf2swf {

enum TagCode : uint16_t {
    kEnd = 0,
    kShowFrame = 1,
    kDefineShape = 2,
    kSetBackgroundColor = 9,
    kDoAction = 12,
    kDefineBitsLossless = 20,
    kDefineBitsJpeg2 = 21,
    kPlaceObject2 = 26,
    kDefineButton2 = 34,
    kDefineBitsLossless2 = 36,
    kDefineSprite = 39,
    kFileAttributes = 69,
    kDefineShape4 = 83,
};

} // namespace pdf2swf
