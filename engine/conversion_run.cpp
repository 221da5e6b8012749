// SPDX-License-Identifier: MIT
// The conversion run: the input checked, handle scan, copy pass with spline
// capture, fit and polyline output, and what the host is shown at each end
// of a run.
#include "conversion_run.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "byte_stream.h"
#include "dxf_number.h"
#include "input_check.h"
#include "input_file.h"
#include "output_file.h"
#include "pair_stream.h"
#include "pair_walk.h"
#include "polyline_writer.h"
#include "spline_entity.h"

namespace tessarin {

int ExitStatus(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::kCompleted:
      return 0;
    case RunOutcome::kInputNotOpened:
    case RunOutcome::kInputNotReopened:
    case RunOutcome::kInputRefused:
      return 3;
    case RunOutcome::kOutputNotCreated:
      return 4;
    case RunOutcome::kReadFailed:
    case RunOutcome::kWriteFailed:
      return 5;
    case RunOutcome::kCancelled:
      return 6;
  }
  return 1;
}

namespace {

constexpr uint64_t kHandleMargin = 100;
constexpr uint64_t kProgressBlock = 128;
// Lines outside a spline longer than this are passed on in pieces, never
// held whole; no such line is a code or a keyword the run looks for.
constexpr size_t kHeldLine = size_t{1} << 20;
// A spline's lines are held whole for its capture; a longer one refuses
// the input, so that memory stays bounded.
constexpr size_t kSplineLine = size_t{16} << 20;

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

// Whether the copy pass must look at a pair itself: a spline start, or the
// name of the handle seed, whose value follows in the next pair. Only pairs
// with the code "0" or "9" are asked.
bool NeedsAttention(std::string_view code, std::string_view value) {
  const std::string_view name = TrimDxf(value);
  return TrimDxf(code)[0] == '0' ? name == "SPLINE" : name == "$HANDSEED";
}

// Bytes the copy pass walks between two looks at the cancel request.
constexpr size_t kWalkStretch = 64 * 1024;

// The message box for an input that is no ASCII DXF.
int RefusalMessage(InputKind kind) {
  switch (kind) {
    case InputKind::kBinaryDxf:
      return kMsgBinaryDxf;
    case InputKind::kUtf16:
      return kMsgUtf16Text;
    case InputKind::kDwg:
      return kMsgDwg;
    case InputKind::kBinary:
    case InputKind::kText:
      break;
  }
  return kMsgBinaryData;
}

// One run: what it was given, what it reports, and what it shows at its
// ends; the rest of an end is the front end's (ShowRunEnd).
struct Run {
  const ConversionSettings& settings;
  Host& host;
  CancelToken& cancel;
  const EngineOptions& options;
  RunReport report = {};

  // The input cannot be opened (the first time), or is refused before
  // anything is written: a box naming it, and the cancelled status.
  RunReport NotConverted(RunOutcome outcome, int message, const std::string& argument) {
    host.ShowMessageBox(message, argument);
    host.ShowStatus(kMsgCancelled, {});
    host.ShowProgress(0);
    return Finish(outcome);
  }
  // A failure after the first opening: a box naming the file.
  RunReport Failed(RunOutcome outcome, int message, const std::string& name) {
    host.ShowMessageBox(message, name);
    return Finish(outcome);
  }
  RunReport Cancelled() {
    host.ShowStatus(kMsgCancelled, {});
    host.ShowProgress(0);
    return Finish(RunOutcome::kCancelled);
  }
  RunReport Completed() {
    host.ShowProgress(0);
    return Finish(RunOutcome::kCompleted);
  }
  RunReport Finish(RunOutcome outcome) {
    report.outcome = outcome;
    return report;
  }
};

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

enum class CopyEnd { kCompleted, kCancelled, kReadFailed, kWriteFailed, kOverlong };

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

// The copy pass: every pair is written as read, except that a spline entity
// is captured, fitted and replaced (with keepsplines: followed) by its
// polyline; a spline the fit turns into no arc stays as it was. The cancel
// request is polled before each pair, after reading it and within the fit.
class CopyPass {
 public:
  CopyPass(ByteSource& input, PairWriter& writer, const HandleScan& scan, Run& run)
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

  Run& run_;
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

// Where the messages of FinishRun name the files, and why they failed.
struct RunFiles {
  const std::string& input;
  const std::string& output;
  const std::error_code& inputError;
  const std::error_code& outputError;
};

// Copy pass and its ends once the input is checked and scanned and the
// output is open. What was written stays only where the run completes or
// is cancelled; a cancelled run keeps its whole pairs.
RunReport FinishRun(ByteSource& copyInput, ByteSink& sink, const RunFiles& files,
                    const HandleScan& scan, Run& run) {
  run.host.ShowStatus(kMsgConverting, {});
  CopyEnd end;
  std::optional<uint64_t> partialPairAt;
  uint64_t overlongLine = 0;
  bool written;
  {
    PairWriter writer(sink);
    CopyPass pass(copyInput, writer, scan, run);
    end = pass.Copy();
    partialPairAt = pass.PartialPairAt();
    overlongLine = pass.OverlongLine();
    written = writer.Flush();
  }
  if (end == CopyEnd::kCancelled || end == CopyEnd::kCompleted) {
    // A pipe cannot be cut back: there the unfinished pair stays.
    if (partialPairAt) sink.Truncate(*partialPairAt);
    if (written && sink.Close()) {
      return end == CopyEnd::kCancelled ? run.Cancelled() : run.Completed();
    }
    end = CopyEnd::kWriteFailed;
  }
  sink.Discard();
  switch (end) {
    case CopyEnd::kReadFailed:
      return run.Failed(RunOutcome::kReadFailed, kMsgInputNotOpened,
                        WithReason(files.input, files.inputError));
    case CopyEnd::kOverlong:
      return run.NotConverted(RunOutcome::kInputRefused, kMsgLongSplineLine,
                              files.input + ":" + std::to_string(overlongLine));
    default:
      return run.Failed(RunOutcome::kWriteFailed, kMsgOutputNotCreated,
                        WithReason(files.output, files.outputError));
  }
}

// The scan of a checked input; then the copy pass over `copyInput` (the
// same bytes again) into `sink`, which `openOutput` makes ready first.
template <typename OpenOutput>
RunReport ScanAndCopy(ByteSource& scanInput, ByteSource& copyInput, bool crLineEnds, ByteSink& sink,
                      const RunFiles& files, Run& run, OpenOutput&& openOutput) {
  CrLineEndSource crScan(scanInput), crCopy(copyInput);
  const HandleScan scan = ScanHandles(crLineEnds ? crScan : scanInput, run.cancel);
  if (scan.cancelled) return run.Cancelled();
  if (scan.failed) {
    return run.Failed(RunOutcome::kReadFailed, kMsgInputNotOpened,
                      WithReason(files.input, files.inputError));
  }
  if (const std::optional<RunReport> failed = openOutput()) return *failed;
  return FinishRun(crLineEnds ? crCopy : copyInput, sink, files, scan, run);
}

// Reads an input that can be read only once into a scratch file, checking
// its start first; nothing when it is ready to be scanned.
std::optional<RunReport> SpoolInput(InputFile& input, const std::string& name,
                                    const std::string& folder, InputVerdict& verdict, Run& run) {
  const auto accept = [&](std::string_view start) {
    verdict = InspectInput(start);
    return verdict.kind == InputKind::kText;
  };
  switch (input.Spool(folder, kInspectedBytes, accept, run.cancel)) {
    case InputFile::SpoolEnd::kDone:
      return std::nullopt;
    case InputFile::SpoolEnd::kRefused:
      return run.NotConverted(RunOutcome::kInputRefused, RefusalMessage(verdict.kind), name);
    case InputFile::SpoolEnd::kCancelled:
      return run.Cancelled();
    case InputFile::SpoolEnd::kReadFailed:
      return run.Failed(RunOutcome::kReadFailed, kMsgInputNotOpened,
                        WithReason(name, input.error()));
    case InputFile::SpoolEnd::kScratchFailed:
      break;
  }
  return run.Failed(RunOutcome::kWriteFailed, kMsgOutputNotCreated,
                    WithReason(folder.empty() ? std::string("TMPDIR") : folder, input.error()));
}

}  // namespace

RunReport KonvertDXF(const std::string& input, const std::string& output,
                     const ConversionSettings& settings, Host& host, CancelToken& cancel,
                     const EngineOptions& options) {
  Run run{settings, host, cancel, options};
  cancel.Clear();
  const bool fromStandardInput = options.standardStreams && input == "-";
  const bool toStandardOutput = options.standardStreams && output == "-";

  InputFile in;
  if (!in.Open(input, fromStandardInput)) {
    // Opening a FIFO waits for its writer; Ctrl-C ends the wait.
    if (cancel.Requested()) return run.Cancelled();
    return run.NotConverted(RunOutcome::kInputNotOpened, kMsgInputNotOpened,
                            WithReason(input, in.error()));
  }
  InputVerdict verdict;
  if (in.ReadOnce()) {
    const std::string folder = toStandardOutput ? std::string() : platform::FolderOf(output);
    if (auto failed = SpoolInput(in, input, folder, verdict, run)) return *failed;
  } else {
    std::string start;
    if (!in.Peek(kInspectedBytes, start)) {
      return run.Failed(RunOutcome::kReadFailed, kMsgInputNotOpened, WithReason(input, in.error()));
    }
    verdict = InspectInput(start);
    if (verdict.kind != InputKind::kText) {
      return run.NotConverted(RunOutcome::kInputRefused, RefusalMessage(verdict.kind), input);
    }
  }

  OutputFile out;
  const RunFiles files{input, output, in.error(), out.error()};
  const auto openOutput = [&]() -> std::optional<RunReport> {
    // Writing the input over itself is refused, however the names differ.
    const bool sameFile =
        !fromStandardInput && !toStandardOutput && platform::SameFile(input, output);
    if (sameFile || !out.Create(output, toStandardOutput)) {
      return run.Failed(RunOutcome::kOutputNotCreated, kMsgOutputNotCreated,
                        WithReason(output, out.error()));
    }
    if (!in.Rewind()) {
      out.Discard();
      return run.Failed(RunOutcome::kInputNotReopened, kMsgInputNotReopened,
                        WithReason(input, in.error()));
    }
    return std::nullopt;
  };
  return ScanAndCopy(in, in, verdict.crLineEnds, out, files, run, openOutput);
}

RunReport ConvertStreams(ByteSource& scanInput, ByteSource& copyInput, ByteSink& output,
                         const ConversionSettings& settings, Host& host, CancelToken& cancel,
                         const EngineOptions& options) {
  Run run{settings, host, cancel, options};
  cancel.Clear();
  PeekedSource peeked(scanInput, kInspectedBytes);
  const InputVerdict verdict = InspectInput(peeked.start());
  if (verdict.kind != InputKind::kText) {
    return run.NotConverted(RunOutcome::kInputRefused, RefusalMessage(verdict.kind), {});
  }
  static const std::string kNoName;
  static const std::error_code kNoError;
  const RunFiles files{kNoName, kNoName, kNoError, kNoError};
  return ScanAndCopy(peeked, copyInput, verdict.crLineEnds, output, files, run,
                     [] { return std::optional<RunReport>(); });
}

}  // namespace tessarin
