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
// How a movie goes from page to page: a stop at every page, a timer stepping the stopped
// timeline one page per `timerMs`, or the timeline playing at the header's frame rate.
struct PageControl {
    enum class Pace { StopEveryPage, Timer, Timeline };
    Pace pace = Pace::Timer;
    int32_t timerMs = 0;
};

// For frame 1: stop() but on a playing timeline; then, once per run of the movie (frame 1
// runs again whenever the pages come back to it), a listener of the reader's keys and, with
// a timer, pageTimer = setInterval(pageStep = function () { gotoAndStop(_currentframe %
// _totalframes + 1); }, timerMs). Right, Down and Page Down go to the next page, Left, Up and
// Page Up to the one before, Home to the first and End to the last, and each pauses the
// pages; Space pauses them and resumes them. pagePaused notes which it did last.
std::vector<uint8_t> firstFrameActions(const PageControl& control);

} // namespace pdf2swf
