/*
 * Resamples an image row by row. The constructor maps each output column to its range of source
 * columns once. add sums a source row over those ranges and accumulates the sums into totals_
 * until every source row of the current output row is in. emit then divides by the number of
 * pixels covered and hands the row to out_. Source rows must come top first, and rows arriving
 * after the last output row are ignored.
 */
#include "row_resampler.h"

#include <algorithm>

namespace pdf2swf {

RowResampler::RowResampler(int64_t sourceWidth, int64_t sourceHeight, int width, int height,
                           int channels, bool alphaWeighted, RowOut out)
    : sourceWidth_(sourceWidth)
    , sourceHeight_(sourceHeight)
    , width_(width)
    , height_(height)
    , channels_(channels)
    , alphaWeighted_(alphaWeighted)
    , out_(std::move(out))
    , sums_(size_t(width) * size_t(channels))
    , totals_(size_t(width) * size_t(channels))
    , row_(size_t(width) * size_t(channels)) {
    for (int x = 0; x < width; ++x) {
        // With sourceWidth 10 and width 4, the ranges are [0,2), [2,5), [5,7) and [7,10).
        columns_.emplace_back(first(x, sourceWidth, width), end(x, sourceWidth, width));
    }
}

// With source 2 and output 4, first gives 0, 0, 1, 1, and end gives 1, 1, 2, 2, so every output
// pixel covers exactly one source pixel.
int64_t RowResampler::end(int64_t i, int64_t source, int64_t out) {
    // Where the output is larger, an output pixel takes the one source pixel it starts in.
    return std::max(first(i, source, out) + 1, first(i + 1, source, out));
}

void RowResampler::sumColumns(const uint8_t* row) {
    const size_t c = size_t(channels_);
    for (size_t x = 0; x < size_t(width_); ++x) {
        uint64_t* sum = &sums_[x * c];
        std::fill_n(sum, c, 0);
        for (int64_t s = columns_[x].first; s < columns_[x].second; ++s) {
            const uint8_t* pixel = row + size_t(s) * c;
            if (alphaWeighted_) {
                // Colour channels are summed times alpha, and alpha itself is summed plainly.
                const uint64_t alpha = pixel[c - 1];
                for (size_t k = 0; k + 1 < c; ++k) {
                    sum[k] += pixel[k] * alpha;
                }
                sum[c - 1] += alpha;
            } else {
                for (size_t k = 0; k < c; ++k) {
                    sum[k] += pixel[k];
                }
            }
        }
    }
}

void RowResampler::add(const uint8_t* row, int64_t times) {
    sumColumns(row);
    while (times > 0 && next_ < height_) {
        // The source rows this output row covers: with a larger output, several output rows
        // cover the same source row, which is then taken once for each.
        const int64_t rowEnd = end(next_, sourceHeight_, height_);
        // take is at least 1 and at most `times`: the source rows that still belong to this output
        // row.
        const int64_t take = std::clamp<int64_t>(rowEnd - y_, 1, times);
        for (size_t i = 0; i < totals_.size(); ++i) {
            totals_[i] += sums_[i] * uint64_t(take);
        }
        rowsIn_ += take;
        // Too few rows for this output row yet: keep the totals and wait for the next add.
        if (y_ + take < rowEnd) {
            y_ += take;
            return;
        }
        emit();
        // The next output row may begin in the same source row.
        if (next_ < height_ && first(next_, sourceHeight_, height_) <= y_ + take - 1) {
            continue;
        }
        y_ += take;
        times -= take;
    }
}

void RowResampler::emit() {
    const size_t c = size_t(channels_);
    for (size_t x = 0; x < size_t(width_); ++x) {
        const uint64_t count = uint64_t(columns_[x].second - columns_[x].first) * uint64_t(rowsIn_);
        const uint64_t* total = &totals_[x * c];
        uint8_t* out = &row_[x * c];
        if (alphaWeighted_) {
            const uint64_t alpha = total[c - 1];
            for (size_t k = 0; k + 1 < c; ++k) {
                // Colour is sum(colour*alpha)/sum(alpha), rounded, and 0 where every pixel is
                // clear. Pixels of 200 at alpha 255 and 0 at alpha 0 give 200, with alpha
                // (255+1)/2 = 128.
                out[k] = alpha ? uint8_t((total[k] + alpha / 2) / alpha) : 0;
            }
            out[c - 1] = uint8_t((alpha + count / 2) / count);
        } else {
            for (size_t k = 0; k < c; ++k) {
                out[k] = uint8_t((total[k] + count / 2) / count);
            }
        }
    }
    out_(next_++, row_.data());
    // Totals restart for the next output row.
    std::fill(totals_.begin(), totals_.end(), 0);
    rowsIn_ = 0;
}

} // namespace pdf2swf
