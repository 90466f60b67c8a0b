#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace pdf2swf {

// Brings rows of pixels, given top row first, to another size as they come: an output pixel
// is the mean of the source pixels it covers where the output is smaller, the nearest source
// pixel where it is larger. It holds one output row, whatever the source's size. With
// `alphaWeighted`, the last channel is alpha and the others are averaged by it, so that
// clear pixels lend no colour to their neighbours.
class RowResampler {
public:
    using RowOut = std::function<void(int y, const uint8_t* row)>;

    RowResampler(int64_t sourceWidth, int64_t sourceHeight, int width, int height, int channels,
                 bool alphaWeighted, RowOut out);

    // Takes the next source row (sourceWidth x channels bytes), `times` rows alike.
    void add(const uint8_t* row, int64_t times = 1);

private:
    // The source columns (or rows) [first, end) output column (or row) `i` covers.
    static int64_t first(int64_t i, int64_t source, int64_t out) { return i * source / out; }
    static int64_t end(int64_t i, int64_t source, int64_t out);
    void sumColumns(const uint8_t* row);
    void emit();

    const int64_t sourceWidth_, sourceHeight_;
    const int width_, height_, channels_;
    const bool alphaWeighted_;
    RowOut out_;
    std::vector<std::pair<int64_t, int64_t>> columns_; // source columns of each output one
    std::vector<uint64_t> sums_;                       // the source row's sums per output column
    std::vector<uint64_t> totals_;                     // the output row's sums so far
    std::vector<uint8_t> row_;
    int64_t rowsIn_ = 0; // source rows in totals_
    int64_t y_ = 0;      // the next source row
    int next_ = 0;       // the next output row
};

} // namespace pdf2swf
