// SPDX-License-Identifier: MIT
// The handle scan: whole pairs walked straight from the read buffer, only
// the codes "5" and "0" looked at.
#include "handle_scan.h"

#include <string_view>

#include "dxf_number.h"
#include "pair_stream.h"
#include "pair_walk.h"

namespace tessarin {

namespace {

constexpr uint64_t kHandleMargin = 100;

}  // namespace

HandleScan ScanHandles(ByteSource& source, const CancelToken& cancel) {
  HandleScan scan;
  PairReader reader(source);
  reader.SetLongLines({LongLines::Mode::kDiscard, kHeldLine, nullptr, &cancel});
  uint64_t largest = 1;
  const auto visit = [&](std::string_view rawCode, std::string_view rawValue) {
    const std::string_view code = TrimDxf(rawCode);
    if (code.size() != 1) return;
    if (code[0] == '5') {
      const auto handle = ParseDxfHandle(TrimDxf(rawValue));
      if (handle && *handle > largest) largest = *handle;
    } else if (code[0] == '0' && TrimDxf(rawValue) == "SPLINE") {
      ++scan.splineStarts;
    }
  };
  const auto visitWatched = [&](std::string_view code, std::string_view value, size_t, size_t) {
    visit(code, value);
    return true;
  };
  while (!reader.AtEnd()) {
    if (cancel.Requested()) {
      scan.cancelled = true;
      return scan;
    }
    // Whole pairs straight from the buffer, only codes "5" and "0" looked
    // at; ReadPair for the rest.
    const WalkResult walked =
        WalkPairs(reader.Buffered(), "05", visitWatched, [](size_t, size_t) {});
    if (walked.bytes > 0) {
      reader.Consume(walked.bytes, walked.pairs);
      continue;
    }
    const GroupPair pair = reader.ReadPair();
    if (!pair.passed) visit(pair.code, pair.value);
  }
  scan.cancelled = cancel.Requested();
  // Room for the margin, a handle per spline and $HANDSEED after them.
  const uint64_t needed = kHandleMargin + static_cast<uint64_t>(scan.splineStarts) + 1;
  scan.exhausted = largest > UINT64_MAX - needed;
  scan.handlecounter = scan.exhausted ? largest : largest + kHandleMargin;
  scan.failed = reader.Failed();
  return scan;
}

}  // namespace tessarin
