// SPDX-License-Identifier: MIT
// Model space placed in the drawing: the blocks its inserts name, nested and
// in arrays, carried into world coordinates with colours and layers resolved.
#pragma once

#include "drawing_model.h"
#include "drawing_parts.h"

namespace tessarin::drawing {

// Appends model space's shapes and splines and those of every block it
// inserts to `model`, within the limits of nesting, instances and vertices
// (beyond them `model.truncated`). It may throw when memory runs out; what
// was placed by then stays.
void PlaceModelSpace(const ReadDrawing& drawing, DrawingModel& model);

}  // namespace tessarin::drawing
