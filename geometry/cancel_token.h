// SPDX-License-Identifier: MIT
// The cancel request of a run: set by the front end (a button, a signal
// handler), polled by the run and by the long loops of the fit, cleared when
// a run starts.
#pragma once

#include <atomic>

namespace tessarin {

// Lock-free, so that a signal handler may set it and any thread may poll it.
// A poll is one relaxed load: loops poll it every few thousand iterations (a
// few milliseconds of work at most), and a loop that sees it set stops and
// leaves its result unused.
class CancelToken {
 public:
  void Request() { requested_.store(true, std::memory_order_relaxed); }
  void Clear() { requested_.store(false, std::memory_order_relaxed); }
  bool Requested() const { return requested_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> requested_{false};
  static_assert(std::atomic<bool>::is_always_lock_free);
};

// Whether `cancel`, which may be absent, is set.
inline bool CancelRequested(const CancelToken* cancel) {
  return cancel != nullptr && cancel->Requested();
}

}  // namespace tessarin
