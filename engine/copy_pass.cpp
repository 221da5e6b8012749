// SPDX-License-Identifier: MIT
// The copy pass: plain pairs copied in bulk from the read buffer, the
// $HANDSEED raised above the new handles, each spline fitted into its
// polyline, and the progress bar moved as the input is read.
#include "copy_pass.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "byte_stream.h"
#include "dxf_number.h"
#include "pair_stream.h"
#include "pair_walk.h"
#include "polyline_writer.h"
#include "spline_entity.h"

namespace tessarin {

namespace {

constexpr uint64_t kProgressBlock = 128;
// A spline's lines are held whole for its capture; a longer one refuses
// the input, so that memory stays bounded.
constexpr size_t kSplineLine = size_t{16} << 20;

// Whether the copy pass must look at a pair itself: a spline start, or the
// name of the handle seed, whose value follows in the next pair. Only pairs
// with the code "0" or "9" are asked.
bool NeedsAttention(std::string_view code, std::string_view value) {
  const std::string_view name = TrimDxf(value);
  return TrimDxf(code)[0] == '0' ? name == "SPLINE" : name == "$HANDSEED";
}

// Bytes the copy pass walks between two looks at the cancel request.
constexpr size_t kWalkStretch = 64 * 1024;

// Progress: round(100 * P / S) with S the input size and P the bytes fetched
// so far, both in whole 128-byte blocks. Only changes reach the host.
class ProgressMeter {
 public:
  ProgressMeter(Host& host, uint64_t inputSize)
      : host_(host), blocks_(inputSize / kProgressBlock) {}
  void Update(uint64_t consumed) {
    const uint64_t fetched = std::min(blocks_, (consumed + kProgressBlock - 1) / kProgressBlock);
    if (fetched == fetched_) return;  // also: an input under 128 bytes leaves the bar at 0
    fetched_ = fetched;
    // round(100 * fetched / blocks), halves to even, in integers.
    const uint64_t scaled = 100 * fetched;
    uint64_t position = scaled / blocks_;
    const uint64_t twice = 2 * (scaled % blocks_);
    if (twice > blocks_ || (twice == blocks_ && position % 2 == 1)) ++position;
    if (static_cast<int>(position) != shown_)
      host_.ShowProgress(shown_ = static_cast<int>(position));
  }

 private:
  Host& host_;
  uint64_t blocks_;
  uint64_t fetched_ = 0;
  int shown_ = 0;
};

// Smooth arcs are always written clean: one vertex per junction.
bool CleanPolylines(const ConversionSettings& settings) {
  return settings.clean || settings.method == FitMethod::kSmooth;
}

// The fit's side of the run: the host pumped once per fitting step, which
// stops the fit once the cancel request is set, and each accepted arc's two
// vertices into the polyline, or for clean polylines the arcs kept until the
// spline is done; each arc also goes to the run's observer, whatever fitted it.
class PolylineFit final : public FitObserver {
 public:
  PolylineFit(Host& host, const CancelToken& cancel, PolylineWriter& polyline, bool clean,
              RunObserver* observer)
      : host_(host), cancel_(cancel), polyline_(polyline), clean_(clean), observer_(observer) {}

  bool Pump() override {
    host_.Pump();
    return cancel_.Requested();
  }
  void Accept(const FittedArc& arc) override {
    if (clean_) {
      arcs.push_back(arc.arc);
    } else {
      polyline_.AddArcVertices(arc.arc);
    }
    if (observer_ != nullptr) observer_->ArcAccepted(arc);
  }

  std::vector<Arc> arcs;  // clean polylines: the spline's arcs so far

 private:
  Host& host_;
  const CancelToken& cancel_;
  PolylineWriter& polyline_;
  bool clean_;
  RunObserver* observer_;
};

// The copy pass of one run; see CopyPairs.
class CopyPass {
 public:
  CopyPass(ByteSource& input, PairWriter& writer, const HandleScan& scan, RunContext& run)
      : run_(run),
        scan_(scan),
        reader_(input),
        writer_(writer),
        progress_(run.host, input.Size()),
        observer_(run.host, run.cancel, polyline_, CleanPolylines(run.settings),
                  run.options.observer),
        fit_{run.settings, observer_, run.report.minima, run.options},
        handlecounter_(scan.handlecounter),
        handseed_(scan.handlecounter + static_cast<uint64_t>(scan.splineStarts) + 1),
        held_(heldBytes_) {
    fit_.cancel = &run.cancel;
    reader_.SetLongLines(OutsideSplines());
  }

  CopyEnd Copy();
  // Where the output's last, unfinished pair began, when the cancel request
  // came while a long line was passed on.
  std::optional<uint64_t> PartialPairAt() const {
    if (!reader_.Interrupted()) return std::nullopt;
    return reader_.PartialPairAt();
  }
  uint64_t OverlongLine() const { return reader_.OverlongLine(); }

 private:
  LongLines OutsideSplines() { return {LongLines::Mode::kPass, kHeldLine, &writer_, &run_.cancel}; }
  // Plain pairs straight from the buffer, in bulk, up to a pair that needs
  // a look; the number of bytes copied.
  size_t CopyBulk();
  // The pair in hand and the splines that follow it; kCompleted to go on.
  CopyEnd CopyPair(GroupPair pair);
  // Writes a pair that starts no spline; a "5" value after $HANDSEED is
  // raised above the new handles.
  void WritePlainPair(const GroupPair& pair, char single);
  // Captures, fits and writes the spline that `start` opens; `ending` gets
  // the pair that ended it.
  CopyEnd ConvertSpline(const GroupPair& start, GroupPair& ending);

  RunContext& run_;
  const HandleScan& scan_;
  PairReader reader_;
  PairWriter& writer_;
  ProgressMeter progress_;
  SplineEntity spline_;
  PolylineWriter polyline_;
  PolylineFit observer_;
  FitContext fit_;
  uint64_t handlecounter_;
  // Readers take new handles from $HANDSEED; it must stay above ours.
  const uint64_t handseed_;
  bool afterHandseed_ = false;
  uint64_t walkBase_ = 0;
  // Without keepsplines, a spline's pairs as keepsplines would write them,
  // for the spline the fit cannot convert.
  MemorySink heldBytes_;
  PairWriter held_;
};

CopyEnd CopyPass::Copy() {
  while (!reader_.AtEnd()) {
    if (run_.cancel.Requested()) return CopyEnd::kCancelled;
    if (!afterHandseed_ && CopyBulk() > 0) {
      if (writer_.Failed()) return CopyEnd::kWriteFailed;
      continue;
    }
    if (run_.cancel.Requested()) return CopyEnd::kCancelled;
    const GroupPair pair = reader_.ReadPair([&] { progress_.Update(reader_.Consumed()); });
    if (reader_.Interrupted()) return CopyEnd::kCancelled;
    const CopyEnd end = CopyPair(pair);
    if (end != CopyEnd::kCompleted) return end;
    if (writer_.Failed()) return CopyEnd::kWriteFailed;
  }
  if (reader_.Interrupted()) return CopyEnd::kCancelled;
  if (reader_.Failed()) return CopyEnd::kReadFailed;
  return CopyEnd::kCompleted;
}

size_t CopyPass::CopyBulk() {
  // Pairs coded "0" or "9" are looked at, the rest is copied as it stands.
  walkBase_ = reader_.Consumed();
  const std::string_view buffered = reader_.Buffered().substr(0, kWalkStretch);
  const auto plain = [](std::string_view code, std::string_view value, size_t, size_t) {
    return !NeedsAttention(code, value);
  };
  const auto codeLines = [&](size_t first, size_t last) {
    progress_.Update(walkBase_ + first);
    progress_.Update(walkBase_ + last);
  };
  const WalkResult walked = WalkPairs(buffered, "09", plain, codeLines);
  if (walked.bytes == 0) return 0;
  writer_.WriteLines(buffered.substr(0, walked.bytes));
  reader_.Consume(walked.bytes, walked.pairs);
  afterHandseed_ = false;
  return walked.bytes;
}

CopyEnd CopyPass::CopyPair(GroupPair pair) {
  for (;;) {
    if (run_.cancel.Requested()) return CopyEnd::kCancelled;
    if (pair.passed) {
      afterHandseed_ = false;  // written whole by the reader
      return CopyEnd::kCompleted;
    }
    // Only one-character codes matter here: "0" may start a spline, "9"
    // names a header variable, "5" may hold $HANDSEED's value.
    const std::string_view code = TrimDxf(pair.code);
    const char single = code.size() == 1 ? code[0] : '\0';
    if (single != '0' || TrimDxf(pair.value) != "SPLINE") {
      WritePlainPair(pair, single);
      return CopyEnd::kCompleted;
    }
    GroupPair ending;
    const CopyEnd end = ConvertSpline(pair, ending);
    if (end != CopyEnd::kCompleted) return end;
    // At the end of the input the last pair read still belongs to the
    // spline unless it opens the next entity: it is not written twice.
    if (reader_.AtEnd() && TrimDxf(ending.code) != "0") return CopyEnd::kCompleted;
    pair = ending;
    afterHandseed_ = false;
  }
}

void CopyPass::WritePlainPair(const GroupPair& pair, char single) {
  const auto seed = (single == '5' && afterHandseed_ && scan_.splineStarts > 0)
                        ? ParseDxfHandle(TrimDxf(pair.value))
                        : std::nullopt;
  if (seed && !scan_.exhausted) {
    writer_.WriteLine(pair.code);
    writer_.WriteLine(HandleToDXF(std::max(*seed, handseed_)));
  } else {
    writer_.WritePairPadded(pair);
  }
  afterHandseed_ = single == '9' && TrimDxf(pair.value) == "$HANDSEED";
}

CopyEnd CopyPass::ConvertSpline(const GroupPair& start, GroupPair& ending) {
  const ConversionSettings& settings = run_.settings;
  const EngineOptions& options = run_.options;
  polyline_.Begin();
  observer_.arcs.clear();
  reader_.SetLongLines({LongLines::Mode::kRefuse, kSplineLine, nullptr, &run_.cancel});
  ending = CaptureSpline(reader_, settings.keepsplines ? &writer_ : &held_, start, spline_);
  reader_.SetLongLines(OutsideSplines());
  if (reader_.Overlong()) return CopyEnd::kOverlong;
  if (run_.options.observer != nullptr) run_.options.observer->SplineCaptured(spline_);
  const SplineGeometry geometry = spline_.geometry();
  // Without room for new handles no spline can be converted.
  const int64_t arcs = scan_.exhausted  ? 0
                       : options.fitter ? options.fitter(geometry, fit_)
                                        : FitSpline(geometry, fit_);
  if (run_.cancel.Requested()) return CopyEnd::kCancelled;
  held_.Flush();
  if (arcs > 0) {
    if (CleanPolylines(settings)) {
      polyline_.WriteCleanPolyline(spline_, observer_.arcs, handlecounter_, settings.maxunits,
                                   writer_);
    } else {
      polyline_.WritePolyline(spline_, handlecounter_, settings.maxunits, writer_);
    }
    ++run_.report.splines;
    run_.report.arcs += arcs;
  } else {
    // No arc: the spline stays as it was, and gets no polyline.
    if (!settings.keepsplines) writer_.WriteRaw(heldBytes_.bytes());
    ++run_.report.kept;
  }
  heldBytes_.Clear();
  return CopyEnd::kCompleted;
}

}  // namespace

CopyResult CopyPairs(ByteSource& input, PairWriter& writer, const HandleScan& scan,
                     RunContext& run) {
  CopyPass pass(input, writer, scan, run);
  CopyResult result;
  result.end = pass.Copy();
  result.partialPairAt = pass.PartialPairAt();
  result.overlongLine = pass.OverlongLine();
  return result;
}

}  // namespace tessarin
