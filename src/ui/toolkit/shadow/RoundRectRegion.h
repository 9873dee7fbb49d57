#pragma once
// A rounded-rectangle window region computed without the system, for the
// headless host and the tests: the region a window gets from
// CreateRoundRectRgn(0, 0, width + 1, height + 1, ellipseWidth,
// ellipseHeight), i.e. the window's own width x height pixels with the
// corners cut along quarter ellipses. The Win32 host uses the real region.
//
// How close it is, measured against Wine 8's CreateRoundRectRgn with
// PtInRegion over windows of 40x30, 41x31 and 7x5 and every corner size up
// to the window size plus 3:
// - a corner width or height below 2 (the skins' "1,0") gives the plain
//   rectangle, exactly as the system does; so does "2,2" (the other skins)
//   and, more generally, any corner ellipse that cuts no pixel;
// - otherwise about 96% of rows match exactly, the rest are off by one
//   pixel at the arc; only corners with one side of 2 to 4 pixels and the
//   other several times longer differ more (Wine's stepping drops or shifts
//   whole rows there).
// Corner sizes are clamped to the window, and negative ones count as their
// magnitude, as the system does.
#include "ui/toolkit/shadow/ShadowRegionScan.h"

namespace toolkit {

// Whether owner pixel (x, y) lies in the rounded region. False outside
// [0, width) x [0, height).
bool IsInRoundRectRegion(int width, int height, int ellipseWidth, int ellipseHeight, int x, int y);

// The same as a predicate for ScanOwnerRegion (it copies the four numbers).
RegionPredicate MakeRoundRectRegion(int width, int height, int ellipseWidth, int ellipseHeight);

}  // namespace toolkit
