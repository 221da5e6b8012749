// SPDX-License-Identifier: MIT
// The bulk path of the pair stream: whole pairs in the reader's buffer are
// passed 64 bytes at a time by bit masks, and only the pairs whose code is
// one watched character are looked at one by one.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pair_stream.h"

namespace tessarin {

namespace detail {

// Bit i tells whether byte i of the 64 at `p` is LF, CR, at most 0x20, or
// one of the (up to three) watched characters.
struct BlockMasks {
  uint64_t lf = 0, cr = 0, low = 0, watched = 0;
};

inline BlockMasks ClassifyBlock(const char* p, std::string_view watch) {
  BlockMasks m;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i blank = _mm_set1_epi8(0x20);
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const auto bits = [k](__m128i eq) {
      return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(eq))) << (16 * k);
    };
    m.lf |= bits(_mm_cmpeq_epi8(v, lf));
    m.cr |= bits(_mm_cmpeq_epi8(v, cr));
    m.low |= bits(_mm_cmpeq_epi8(_mm_max_epu8(v, blank), blank));  // unsigned v <= 0x20
    __m128i any = _mm_setzero_si128();
    for (char c : watch) any = _mm_or_si128(any, _mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
    m.watched |= bits(any);
  }
#else
  for (int i = 0; i < 64; ++i) {
    const auto b = static_cast<unsigned char>(p[i]);
    m.lf |= static_cast<uint64_t>(b == '\n') << i;
    m.cr |= static_cast<uint64_t>(b == '\r') << i;
    m.low |= static_cast<uint64_t>(b <= 0x20) << i;
    m.watched |= static_cast<uint64_t>(watch.find(static_cast<char>(b)) != std::string_view::npos)
                 << i;
  }
#endif
  return m;
}

// Bit i of `lf` / `cr` tells whether byte i of the 64 at `p` is LF / CR.
inline void LineMasks(const char* p, uint64_t& lf, uint64_t& cr) {
#if defined(__SSE2__)
  const __m128i lfs = _mm_set1_epi8('\n');
  const __m128i crs = _mm_set1_epi8('\r');
  lf = 0;
  cr = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    lf |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lfs))))
          << (16 * k);
    cr |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, crs))))
          << (16 * k);
  }
#else
  lf = 0;
  cr = 0;
  for (int i = 0; i < 64; ++i) {
    lf |= static_cast<uint64_t>(p[i] == '\n') << i;
    cr |= static_cast<uint64_t>(p[i] == '\r') << i;
  }
#endif
}

// Bit i of the result is the parity of bits 0 to i of x.
inline uint64_t PrefixXor(uint64_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}

inline size_t LowestBit(uint64_t x) { return static_cast<size_t>(__builtin_ctzll(x)); }
inline size_t HighestBit(uint64_t x) { return 63 - static_cast<size_t>(__builtin_clzll(x)); }
inline uint64_t BitsBelow(size_t i) { return i >= 64 ? ~uint64_t{0} : (uint64_t{1} << i) - 1; }

}  // namespace detail

struct WalkResult {
  size_t bytes = 0;    // offset just after the last whole pair passed
  uint64_t pairs = 0;  // whole pairs passed
};

namespace detail {

// What the walk carries from one 64-byte block to the next.
struct WalkState {
  bool oddLine = false;        // an odd number of lines ended before the block
  bool lowBeforeBlock = true;  // the byte before the block is at most 0x20
  size_t lastLf = SIZE_MAX;    // offset of the last LF before the block
};

// Which bytes of a block belong to code lines (even lines), and which LFs
// end code and value lines.
struct LineParity {
  uint64_t through = 0;  // parity of the LFs up to and including each byte
  uint64_t codeBytes = 0, codeLfs = 0, valueLfs = 0;
};

inline LineParity ParityOf(uint64_t lf, bool oddLine) {
  LineParity p;
  p.through = PrefixXor(lf);
  const uint64_t before = p.through ^ lf;  // ... and before it
  p.codeBytes = ~(before ^ (oddLine ? ~uint64_t{0} : 0));
  p.codeLfs = lf & p.codeBytes;
  p.valueLfs = lf & ~p.codeBytes;
  return p;
}

// A CR not followed by LF in the block (the next byte after it decides for
// its last one): such lines are left to ReadPair.
inline bool HasLoneCr(const BlockMasks& m, const char* data, size_t block, size_t n) {
  uint64_t lone = m.cr & ~(m.lf >> 1);
  if ((lone >> 63) != 0 && block + 64 < n && data[block + 64] == '\n') lone &= ~(uint64_t{1} << 63);
  return lone != 0;
}

// Watched single characters of code lines with blanks, CR or LF on both
// sides: the possible pairs to look at.
inline uint64_t Candidates(const BlockMasks& m, const LineParity& parity, const char* data,
                           size_t block, uint64_t valid, bool lowBeforeBlock) {
  const bool lowAfterBlock = static_cast<unsigned char>(data[block + 64]) <= 0x20;
  const uint64_t lowLeft = (m.low << 1) | static_cast<uint64_t>(lowBeforeBlock);
  const uint64_t lowRight = (m.low >> 1) | (static_cast<uint64_t>(lowAfterBlock) << 63);
  return m.watched & lowLeft & lowRight & parity.codeBytes & valid;
}

// Where the pair around a candidate lies: its start, and the LFs ending its
// code and value lines.
struct PairSpan {
  size_t start = 0, codeEnd = 0, valueEnd = 0;
};

// The pair whose code line holds byte `at` of the block; false when its
// value line does not end within the `n` bytes.
inline bool LocatePair(const char* data, size_t n, size_t block, size_t at, uint64_t lf,
                       size_t lastLf, PairSpan& span) {
  const uint64_t lfsBelow = lf & BitsBelow(at);
  span.start =
      lfsBelow != 0 ? block + HighestBit(lfsBelow) + 1 : (lastLf == SIZE_MAX ? 0 : lastLf + 1);
  // Mostly the next two LFs of the block.
  const uint64_t lfsAbove = lf & ~BitsBelow(at);
  if ((lfsAbove & (lfsAbove - 1)) != 0) {
    span.codeEnd = block + LowestBit(lfsAbove);
    span.valueEnd = block + LowestBit(lfsAbove & (lfsAbove - 1));
    return true;
  }
  const void* codeLf = std::memchr(data + block + at, '\n', n - block - at);
  if (codeLf == nullptr) return false;
  span.codeEnd = static_cast<size_t>(static_cast<const char*>(codeLf) - data);
  const void* valueLf = std::memchr(data + span.codeEnd + 1, '\n', n - span.codeEnd - 1);
  if (valueLf == nullptr) return false;
  span.valueEnd = static_cast<size_t>(static_cast<const char*>(valueLf) - data);
  return true;
}

// A line from `from` to its LF at `lf`, without the CR before the LF.
inline std::string_view LineAt(const char* data, size_t from, size_t lf) {
  const size_t end = (lf > from && data[lf - 1] == '\r') ? lf - 1 : lf;
  return std::string_view(data + from, end - from);
}

// Whether the part of a value line after the block, up to its LF at
// `valueEnd`, holds no lone CR (the later block that holds it would stop
// the walk only after this pair was handed out).
inline bool TailClean(const char* data, size_t block, size_t valueEnd) {
  for (size_t i = block + 64; i < valueEnd; ++i) {
    if (data[i] == '\r' && data[i + 1] != '\n') return false;
  }
  return true;
}

// Hands the pairs of the candidates of one block to `pair`, in order.
// Returns the offset of a pair the walk stops before, or SIZE_MAX.
template <typename OnPair>
size_t VisitCandidates(const char* data, size_t n, size_t block, uint64_t candidates, uint64_t lf,
                       size_t lastLf, OnPair& pair) {
  while (candidates != 0) {
    const size_t at = LowestBit(candidates);
    candidates &= candidates - 1;
    PairSpan span;
    const bool whole = LocatePair(data, n, block, at, lf, lastLf, span);
    if (!whole) return span.start;
    const std::string_view code = LineAt(data, span.start, span.codeEnd);
    if (TrimDxf(code).size() != 1) continue;
    // Lines with a lone CR before the end of the block never get here: the
    // block stops the walk before this pair is counted as passed.
    if (span.valueEnd + 1 > block + 64 && !TailClean(data, block, span.valueEnd)) {
      return span.start;
    }
    const std::string_view value = LineAt(data, span.codeEnd + 1, span.valueEnd);
    if (!pair(code, value, span.start, span.valueEnd + 1)) return span.start;
  }
  return SIZE_MAX;
}

// The number of set bits, in a few instructions: without the popcnt
// instruction of newer processors the builtin is a library call, which the
// walk would make for every block.
inline size_t PopCount(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555u);
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<size_t>((x * 0x0101010101010101u) >> 56);
}

}  // namespace detail

// Walks the whole pairs at the start of `bytes`, which starts at a pair and
// is followed by at least 64 readable bytes (PairReader::kPadding).
// - For each pair whose trimmed code is one character of `watch` (at most
//   three), in order, pair(code, value, pairStart, pairNext) is called with
//   the lines as ReadPair would give them; when it returns false the walk
//   stops before that pair.
// - For each 64-byte block, codeLines(firstNext, lastNext) gets the offsets
//   just after the first and the last code line that ends in the block (and
//   before a stop); between them no code line ends in another 128-byte block
//   that is not one of theirs.
// The walk also stops before a pair that does not lie wholly in `bytes`, and
// before a block holding a CR that is not followed by LF: such lines are left
// to PairReader::ReadPair, which drops the CR.
template <typename OnPair, typename OnCodeLines>
WalkResult WalkPairs(std::string_view bytes, std::string_view watch, OnPair&& pair,
                     OnCodeLines&& codeLines) {
  using namespace detail;
  const char* data = bytes.data();
  const size_t n = bytes.size();
  WalkResult result;
  WalkState state;
  for (size_t block = 0; block < n; block += 64) {
    BlockMasks m = ClassifyBlock(data + block, watch);
    const uint64_t valid = n - block < 64 ? BitsBelow(n - block) : ~uint64_t{0};
    m.lf &= valid;
    m.cr &= valid;
    if (HasLoneCr(m, data, block, n)) return result;
    const LineParity parity = ParityOf(m.lf, state.oddLine);
    const uint64_t candidates = Candidates(m, parity, data, block, valid, state.lowBeforeBlock);
    const size_t stopAt =
        candidates == 0 ? SIZE_MAX
                        : VisitCandidates(data, n, block, candidates, m.lf, state.lastLf, pair);
    if (stopAt != SIZE_MAX) {
      // A stop is at a pair start: the pairs and code lines before it have
      // been passed.
      const uint64_t before = stopAt > block ? BitsBelow(stopAt - block) : 0;
      const uint64_t codeSeen = parity.codeLfs & before;
      if (codeSeen != 0)
        codeLines(block + LowestBit(codeSeen) + 1, block + HighestBit(codeSeen) + 1);
      result.pairs += PopCount(parity.valueLfs & before);
      result.bytes = stopAt;
      return result;
    }
    if (parity.codeLfs != 0) {
      codeLines(block + LowestBit(parity.codeLfs) + 1, block + HighestBit(parity.codeLfs) + 1);
    }
    if (parity.valueLfs != 0) {
      result.bytes = block + HighestBit(parity.valueLfs) + 1;
      result.pairs += PopCount(parity.valueLfs);
    }
    state.oddLine ^= (parity.through >> 63) != 0;
    state.lowBeforeBlock = (m.low >> 63) != 0;
    if (m.lf != 0) state.lastLf = block + HighestBit(m.lf);
  }
  return result;
}

}  // namespace tessarin
