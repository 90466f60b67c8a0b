#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pdf2swf {

// ACTIONRECORDs for buttons, without the closing ActionEndFlag.

// Opens `url` in a new window.
std::vector<uint8_t> openUrlActions(const std::string& url);
// Goes to `frame` (counted from 0) of the movie's own timeline, from a button in a sprite.
std::vector<uint8_t> gotoMovieFrameActions(uint16_t frame);

} // namespace pdf2swf
