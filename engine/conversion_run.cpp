// SPDX-License-Identifier: MIT
// The conversion run: the input opened and checked, the handle scan and the
// copy pass in turn, and what the host is shown at each end of a run.
#include "conversion_run.h"

#include <optional>

#include "byte_stream.h"
#include "copy_pass.h"
#include "handle_scan.h"
#include "input_check.h"
#include "input_file.h"
#include "output_file.h"
#include "pair_stream.h"
#include "platform.h"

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
struct Run : RunContext {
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
  CopyResult copied;
  bool written;
  {
    PairWriter writer(sink);
    copied = CopyPairs(copyInput, writer, scan, run);
    written = writer.Flush();
  }
  CopyEnd end = copied.end;
  if (end == CopyEnd::kCancelled || end == CopyEnd::kCompleted) {
    // A pipe cannot be cut back: there the unfinished pair stays.
    if (copied.partialPairAt) sink.Truncate(*copied.partialPairAt);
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
                              files.input + ":" + std::to_string(copied.overlongLine));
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
  Run run{{settings, host, cancel, options}};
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
  Run run{{settings, host, cancel, options}};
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
