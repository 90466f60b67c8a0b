#pragma once

namespace pdf2swf {

// The largest bitmap players accept: larger ones are refused or shown blank.
constexpr int kMaxBitmapSide = 8191;
constexpr long kMaxBitmapPixels = 16777215;

} // namespace pdf2swf
