// SPDX-License-Identifier: MIT
// The run's first pass over the input: its largest handle and its splines,
// from which the copy pass numbers the new polylines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cancel_token.h"

namespace tessarin {

class ByteSource;

// Lines outside a spline longer than this are never held whole: the scan
// reads over them, the copy pass passes them on in pieces. No such line is
// a code or a keyword the run looks for.
inline constexpr size_t kHeldLine = size_t{1} << 20;

struct HandleScan {
  uint64_t handlecounter = 1;  // largest handle of the input plus 100
  int64_t splineStarts = 0;
  // The input's handles leave no room above them for one new handle per
  // spline: every spline is kept as it is.
  bool exhausted = false;
  bool failed = false;
  bool cancelled = false;
};

// Reads the whole input as pairs: the largest "5" handle, and how many
// splines the copy pass may give new handles to. Lines too long to be a
// handle or a spline start are read over.
HandleScan ScanHandles(ByteSource& source, const CancelToken& cancel);

}  // namespace tessarin
