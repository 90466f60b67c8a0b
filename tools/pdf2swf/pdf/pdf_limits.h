#pragma once

#include <cstddef>
#include <cstdint>

namespace pdf2swf {

// What one element of a page may cost the vector drawing, whatever its PDF declares: past a
// limit, an image that cannot be real is left out, and a fill or stroke is drawn as a bitmap
// of its own. Each limit is used in one place, named beside it.

// Pixels an image or mask may declare along a side (image_reader): its decoder holds a
// whole row, and the rows are read one by one.
constexpr int64_t kMaxImageSide = int64_t(1) << 20;
// Samples an image or mask may decode, all its rows together (image_reader): the time the
// reading takes.
constexpr int64_t kMaxImageSamples = int64_t(1) << 32;
// Bytes a DCT-encoded image's data may take to be kept as it is (image_reader): the data
// is read whole, whatever lies after the JPEG's end; past this it is decoded instead.
constexpr size_t kMaxJpegBytes = size_t(32) << 20;

// Edges, after flattening, a fill's reduction to simple polygons may take (the device's
// fill budget, for fill_area).
constexpr size_t kMaxFillEdges = 250000;
// Pairs the reduction may compare, of two edges or of an edge and a point: the time its
// crossing and inside tests take (the device's fill budget).
constexpr uint64_t kMaxFillComparisons = 50000000;
// Crossings and touchings of edges the reduction may resolve with the polygon library
// (the device's fill budget).
constexpr size_t kMaxFillCrossings = 50000;

// Dashes a stroke's pattern may split it into, dots of zero length included (dashes).
constexpr size_t kMaxDashes = 50000;

} // namespace pdf2swf
