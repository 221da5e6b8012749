// SPDX-License-Identifier: MIT
// The run's second pass: every pair copied as read, each spline captured,
// fitted and written as its polyline.
#pragma once

#include <cstdint>
#include <optional>

#include "cancel_token.h"
#include "conversion_run.h"
#include "conversion_settings.h"
#include "handle_scan.h"
#include "host.h"

namespace tessarin {

class ByteSource;
class PairWriter;

// The run as the copy pass sees it: what it was given, and the report it
// counts the splines, arcs and minima into.
struct RunContext {
  const ConversionSettings& settings;
  Host& host;
  CancelToken& cancel;
  const EngineOptions& options;
  RunReport report = {};
};

enum class CopyEnd { kCompleted, kCancelled, kReadFailed, kWriteFailed, kOverlong };

struct CopyResult {
  CopyEnd end = CopyEnd::kCompleted;
  // Where the output's last, unfinished pair began, when the cancel request
  // came while a long line was passed on.
  std::optional<uint64_t> partialPairAt;
  // The number of a spline's line too long to hold (kOverlong).
  uint64_t overlongLine = 0;
};

// The copy pass: every pair is written as read, except that a spline entity
// is captured, fitted and replaced (with keepsplines: followed) by its
// polyline; a spline the fit turns into no arc stays as it was. The cancel
// request is polled before each pair, after reading it and within the fit.
// New handles start at scan.handlecounter.
CopyResult CopyPairs(ByteSource& input, PairWriter& writer, const HandleScan& scan,
                     RunContext& run);

}  // namespace tessarin
