// SPDX-License-Identifier: MIT
// Several conversions at once: a pool of worker threads takes the files in
// turn; the calling thread passes interrupts on and hands out the results
// in order.
#include "file_runner.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "cli_host.h"
#include "front_end.h"

namespace tessarin {

namespace {

FileResult ConvertOne(const Job& job, const RunnerSettings& runner, bool single,
                      CancelToken& cancel) {
  FileResult result;
  result.job = job;
  // The host shows a progress bar only for a lone job on a terminal without --quiet, skips opening
  // the result when the output is "-", and names the input in messages only when runner.label is
  // set.
  result.started = true;
  // Standard output ("-") is no file to open.
  CliHost host(runner.err, runner.terminal && single && !runner.quiet,
               runner.openresult && job.output != "-", runner.label ? job.input : std::string(),
               runner.quiet);
  const auto start = std::chrono::steady_clock::now();
  try {
    // Anything RunConversion throws becomes status 1, with the message kept in result.error and
    // printed, so the other workers go on; ShowKept is then skipped.
    result.report =
        RunConversion(job.input, job.output, runner.settings, host, cancel, runner.engine);
    result.status = ExitStatus(result.report.outcome);
    host.ShowKept(result.report.kept);
  } catch (const std::exception& error) {
    result.error = error.what();
    result.status = 1;
    std::fprintf(runner.err, "tessarin-cli: %s%s%s\n", runner.label ? job.input.c_str() : "",
                 runner.label ? ": " : "", error.what());
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      // A whole UTF-8 sequence is copied; a byte that starts none becomes
      // U+FFFD, so that the line stays valid JSON.
      const size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
      // Lead bytes F0–F4 give length 4, E0–EF give 3 and C2–DF give 2; 80–C1 give 0 and are always
      // replaced. F5–FF land in the length-3 branch and are refused by the c < 0xF5 test.
      bool valid = length != 0 && i + length <= text.size() && c < 0xF5;
      for (size_t k = 1; valid && k < length; ++k) {
        valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
      }
      // The second byte refuses overlong forms (E0 below A0, F0 below 90), UTF-16 surrogates (ED
      // from A0) and code points past U+10FFFF (F4 from 90).
      if (valid && length == 3) {
        const auto second = static_cast<unsigned char>(text[i + 1]);
        valid = !(c == 0xE0 && second < 0xA0) && !(c == 0xED && second >= 0xA0);
      } else if (valid && length == 4) {
        const auto second = static_cast<unsigned char>(text[i + 1]);
        valid = !(c == 0xF0 && second < 0x90) && !(c == 0xF4 && second >= 0x90);
      }
      if (valid) {
        out.append(text.substr(i, length));
        i += length;
      } else {
        out += "\\ufffd";
        ++i;
      }
    }
  }
  out += '"';
}

// The shortest text that reads back as `value`; null for what JSON lacks.
std::string JsonNumber(double value, bool unset) {
  // to_chars without a format gives the shortest text that reads back exactly; NaN and infinities
  // become null, as an unset minimum does.
  if (unset || !std::isfinite(value)) return "null";
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end);
}

}  // namespace

const char* OutcomeName(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::kCompleted:
      return "completed";
    case RunOutcome::kCancelled:
      return "cancelled";
    case RunOutcome::kInputNotOpened:
      return "input-not-opened";
    case RunOutcome::kInputNotReopened:
      return "input-not-reopened";
    case RunOutcome::kOutputNotCreated:
      return "output-not-created";
    case RunOutcome::kReadFailed:
      return "read-failed";
    case RunOutcome::kWriteFailed:
      return "write-failed";
    case RunOutcome::kInputRefused:
      return "input-refused";
  }
  return "unknown";
}

std::string JsonResult(const FileResult& result) {
  const RunReport& report = result.report;
  std::string out = "{\"input\":";
  AppendJsonString(out, result.job.input);
  out += ",\"output\":";
  AppendJsonString(out, result.job.output);
  out += ",\"outcome\":";
  // Status 1 is what ConvertOne sets when the run threw, so the outcome is written as error with
  // the caught message instead of the report's outcome.
  if (result.status == 1) {
    out += "\"error\",\"error\":";
    AppendJsonString(out, result.error);
  } else {
    out += std::string("\"") + OutcomeName(report.outcome) + "\"";
  }
  out += ",\"status\":" + std::to_string(result.status);
  out += ",\"splines\":" + std::to_string(report.splines);
  out += ",\"arcs\":" + std::to_string(report.arcs);
  out += ",\"kept\":" + std::to_string(report.kept);
  out += ",\"minima\":{\"percent\":" +
         JsonNumber(report.minima.minpercent, report.minima.percentUnset) +
         ",\"units\":" + JsonNumber(report.minima.mindeviation, report.minima.deviationUnset) + "}";
  // Fixed notation with six decimals, so 0.5 becomes 0.500000 and never an exponent form.
  char seconds[32];
  const auto [end, error] =
      std::to_chars(seconds, seconds + sizeof seconds, result.seconds, std::chars_format::fixed, 6);
  out += ",\"seconds\":" + std::string(seconds, end) + "}";
  return out;
}

int RunFiles(std::span<const Job> jobs, const RunnerSettings& runner, CancelToken& interrupt,
             const ResultSink& sink) {
  // 3 jobs with 8 workers start 3 threads; no jobs start none, skip the wait loop and return 0.
  const size_t workers = std::min(jobs.size(), static_cast<size_t>(std::max(runner.workers, 1)));
  const bool single = jobs.size() == 1;
  std::vector<FileResult> results(jobs.size());
  std::vector<bool> done(jobs.size(), false);
  // One token per worker: a run clears its token when it starts, so the
  // interrupt is passed on to the tokens for as long as files run.
  const auto tokens = std::make_unique<CancelToken[]>(workers);
  std::mutex mutex;
  std::condition_variable finished;
  size_t next = 0;

  const auto work = [&](size_t worker) {
    for (;;) {
      size_t index;
      {
        const std::lock_guard lock(mutex);
        if (next == jobs.size()) return;
        index = next++;
      }
      FileResult result;
      result.job = jobs[index];
      // A job taken after the interrupt is not run: its outcome is kCancelled, started stays
      // false, and it still goes through the ordered hand-out.
      if (interrupt.Requested()) {
        result.report.outcome = RunOutcome::kCancelled;
        result.status = ExitStatus(RunOutcome::kCancelled);
      } else {
        result = ConvertOne(jobs[index], runner, single, tokens[worker]);
      }
      const std::lock_guard lock(mutex);
      results[index] = std::move(result);
      done[index] = true;
      finished.notify_one();
    }
  };
  std::vector<std::thread> threads;
  for (size_t w = 0; w < workers; ++w) threads.emplace_back(work, w);

  int worst = 0;
  size_t handed = 0;
  std::unique_lock lock(mutex);
  while (handed < jobs.size()) {
    // The timed wait lets this thread see an interrupt even while no file finishes, and each poll
    // requests every token again.
    finished.wait_for(lock, std::chrono::milliseconds(20));
    if (interrupt.Requested()) {
      for (size_t w = 0; w < workers; ++w) tokens[w].Request();
    }
    // Results go out strictly by index: if job 1 ends before job 0, it waits until job 0 is done,
    // then both reach sink in order. The lock is dropped around sink so that workers can store
    // results meanwhile.
    while (handed < jobs.size() && done[handed]) {
      const FileResult result = std::move(results[handed++]);
      worst = std::max(worst, result.status);
      lock.unlock();
      sink(result);
      lock.lock();
    }
  }
  lock.unlock();
  for (std::thread& thread : threads) thread.join();
  return worst;
}

}  // namespace tessarin
