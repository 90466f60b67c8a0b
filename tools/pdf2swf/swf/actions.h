#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pdf2swf {

// ACTIONRECORDs for buttons and frames, without the closing ActionEndFlag.

// Opens `url` in a new window.
std::vector<uint8_t> openUrlActions(const std::string& url);
// Goes to `frame` (counted from 0) of the movie's own timeline, from a button in a sprite.
std::vector<uint8_t> gotoMovieFrameActions(uint16_t frame);
// For frame 1: stop(); clearInterval(pageTimer); pageTimer = setInterval(function() {
// gotoAndStop(_currentframe % _totalframes + 1); }, intervalMs). The timeline stands still
// and the timer steps it one frame per interval, back to frame 1 after the last, which runs
// this again: hence the clearInterval.
std::vector<uint8_t> pageTimerActions(int32_t intervalMs);

} // namespace pdf2swf
