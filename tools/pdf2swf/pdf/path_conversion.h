#pragma once

#include "shape.h"

#include <vector>

class GfxPath;

namespace pdf2swf {

// How far a quadratic may stray from the cubic it stands for, in twips: 1/40 of a stage
// pixel, 1/10 of a pixel at 4x. Rounding the points to whole twips adds at most half a
// twip more.
constexpr double kCurveTolerance = 0.5;

// The reach of the movie's geometry: every point the device hands the writer lies within
// this many twips of the page's origin, so that bounds widened by any line width still fit
// the writer's 31-bit fields (2^30 twips) and differences of points fit 32 bits. What
// reaches further is held by a rule: a fill or clip is cut to the window around the page
// (all that can show of it); a stroke without dashes likewise; anything else is an element
// drawn as a bitmap of its own when part of it lies on the page, and left out otherwise.
constexpr double kStageReach = 536870912.0; // 2^29
// What is cut to the page keeps this much around it, for smoothed edges.
constexpr double kCutMargin = 400;

struct DevicePoint {
    double x = 0;
    double y = 0;
};

// A path on the page in device twips, before rounding: lines, and cubics through c1 and c2.
struct DeviceSegment {
    DevicePoint c1;
    DevicePoint c2;
    DevicePoint to;
    bool curved = false;
};

struct DeviceContour {
    DevicePoint start;
    std::vector<DeviceSegment> segments;
    bool closed = false;
};

using DevicePath = std::vector<DeviceContour>;

// A box in device twips; empty when nothing was added.
struct DeviceBox {
    double xMin = 1e300;
    double yMin = 1e300;
    double xMax = -1e300;
    double yMax = -1e300;
    void add(DevicePoint p);
    bool empty() const { return xMin > xMax; }
    DeviceBox grown(double margin) const;
    bool meets(const DeviceBox& other) const;
    bool within(double reach) const;
};

// The path mapped by `ctm` (user space to device twips); subpaths of a single point are
// left out.
DevicePath devicePath(const GfxPath& path, const double* ctm);
// The box of the path's points, control points included: the path lies inside it.
DeviceBox boxOf(const DevicePath& path);
// The path in twips, cubics as quadratics within kCurveTolerance; every point must lie
// within kStageReach.
std::vector<Contour> toTwips(const DevicePath& path);
// The path cut to `window` (which must lie within kStageReach): inside the window it is the
// same path, and the winding number of every point inside is kept, so a fill or clip shows
// the same there; what lies outside runs along the window's edge. Curves crossing the edge
// become straight within a quarter twip.
std::vector<Contour> cutToWindow(const DevicePath& path, const DeviceBox& window);

} // namespace pdf2swf
