#pragma once

#include <string>
#include <vector>

namespace pdf2swf {

// What went wrong while one page was drawn, kept by the drawing device instead of thrown
// through poppler's frames. The device notes each element it leaves out (nothing of it can be
// seen) and why the page must become a bitmap; once the page must, drawing stops through
// poppler's abort check. Elements drawn as bitmaps of their own are the device's fallback
// elements. The command reads the record when the page is drawn and decides in one place
// (page_ladder.h) how the page goes into the movie.
class PageRecord {
public:
    void clear() { *this = PageRecord(); }

    // An element nothing of which can be seen, left out.
    void leaveOut(const std::string& why) { note(leftOut_, why); }
    // The page cannot be written as vectors: a bitmap of it is the next rung.
    void pageAsBitmap(const std::string& why) { note(pageReasons_, why); }

    bool pageStopped() const { return !pageReasons_.empty(); }
    const std::vector<std::string>& leftOut() const { return leftOut_; }
    const std::vector<std::string>& pageReasons() const { return pageReasons_; }

private:
    // Each reason once: a page may meet the same one many times.
    static void note(std::vector<std::string>& into, const std::string& why) {
        for (const std::string& known : into) {
            if (known == why) {
                return;
            }
        }
        into.push_back(why);
    }

    std::vector<std::string> leftOut_;
    std::vector<std::string> pageReasons_;
};

} // namespace pdf2swf
