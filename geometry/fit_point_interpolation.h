// SPDX-License-Identifier: MIT
// The cubic that CAD programs draw through the fit points of a spline given
// by fit points only: global interpolation with end derivatives.
#pragma once

#include <optional>
#include <span>

#include "fit_point_polygon.h"
#include "tmypoi.h"

namespace tessarin {

// The curve through m fit points Q_0 .. Q_n (n = m - 1), as CAD programs
// build it (The NURBS Book, 9.2.2):
//  1. parameters by chord length, u_k = (|Q_1 - Q_0| + .. + |Q_k - Q_k-1|) / L
//     with L the whole chord length, in 3D;
//  2. the natural knot vector 0 0 0 0 u_1 .. u_n-1 1 1 1 1; where `knots` is
//     a full vector for the m fit points (m + 6 values, four equal ones at
//     each end, strictly rising in between) the parameters and knots are
//     taken from it instead;
//  3. end derivatives along the stored tangents (groups 12 and 13) or, where
//     a spline has none, along the five-point estimate (Akima), each scaled
//     to L / (last knot - first knot); two fit points without tangents give
//     the straight line between them;
//  4. the m + 2 control points of the cubic that passes through every fit
//     point with those end derivatives, from one banded linear system.
// The degree stored in the entity plays no part. Repeated consecutive fit
// points count once. Nothing for fewer than two distinct finite fit points,
// or a system without a solution.
std::optional<WorkingCurve> InterpolateFitPoints(std::span<const Tmypoi> fitpoints,
                                                 const std::optional<Tmypoi>& startTangent,
                                                 const std::optional<Tmypoi>& endTangent,
                                                 std::span<const double> knots = {});

}  // namespace tessarin
