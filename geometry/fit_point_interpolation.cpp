// SPDX-License-Identifier: MIT
// Global cubic interpolation with end derivatives: chord-length parameters,
// natural knots, Akima's five-point end tangents, a banded solve.
#include "fit_point_interpolation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace tessarin {

namespace {

constexpr int kDegree = 3;

// Fit points and tangents are points in space: CAD programs interpolate the
// curve in 3D, and the fit takes its projection onto XY.
struct V3 {
  double x = 0.0, y = 0.0, z = 0.0;

  double Length() const { return std::sqrt(x * x + y * y + z * z); }
  V3 Cross(const V3& b) const { return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x}; }
};

V3 operator+(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(const V3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
bool operator==(const V3& a, const V3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool Finite(const V3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The direction of `v` with length `length`; nothing for a zero or
// non-finite vector.
std::optional<V3> Scaled(const V3& v, double length) {
  const double norm = v.Length();
  if (!(norm > 0.0) || !std::isfinite(norm)) return std::nullopt;
  return v * (length / norm);
}

// Akima's estimate of the tangent directions at both ends (The NURBS Book,
// eq. 9.31): with q_k = Q_k - Q_k-1 and two differences extrapolated
// linearly beyond each end, V_k = (1 - a_k) q_k + a_k q_k+1 where
// a_k = |q_k-1 x q_k| / (|q_k-1 x q_k| + |q_k+1 x q_k+2|), 1/2 where both
// cross products vanish. Needs three points or more.
std::array<V3, 2> FivePointEndTangents(const std::vector<V3>& points) {
  const size_t n = points.size() - 1;
  // q[k + 1] holds q_k for k = -1 .. n + 2.
  std::vector<V3> q(n + 4);
  for (size_t k = 1; k <= n; ++k) q[k + 1] = points[k] - points[k - 1];
  q[1] = q[2] * 2.0 - q[3];          // q_0
  q[0] = q[1] * 2.0 - q[2];          // q_-1
  q[n + 2] = q[n + 1] * 2.0 - q[n];  // q_n+1
  q[n + 3] = q[n + 2] * 2.0 - q[n + 1];
  const auto tangent = [&q](size_t k) {  // V_k from q_k-1 .. q_k+2
    const double before = q[k].Cross(q[k + 1]).Length();
    const double after = q[k + 2].Cross(q[k + 3]).Length();
    const double sum = before + after;
    const double a = sum > 0.0 ? before / sum : 0.5;
    return q[k + 1] * (1.0 - a) + q[k + 2] * a;
  };
  return {tangent(0), tangent(n)};
}

// Whether `knots` is a full vector for `count` fit points: count + 6 finite
// values, four equal ones at each end and the fit points' parameters
// strictly rising between them.
bool FullKnotVector(std::span<const double> knots, size_t count) {
  if (knots.size() != count + 6) return false;
  for (const double knot : knots) {
    if (!std::isfinite(knot)) return false;
  }
  const size_t last = knots.size() - 1;
  for (size_t i = 1; i <= kDegree; ++i) {
    if (knots[i] != knots[0] || knots[last - i] != knots[last]) return false;
  }
  // The parameters are knots[3] .. knots[count + 2].
  for (size_t i = kDegree; i < count + 2; ++i) {
    if (!(knots[i] < knots[i + 1])) return false;
  }
  return true;
}

// The cubic basis functions N_s-3 .. N_s at u in the knot span s
// (The NURBS Book, A2.2).
std::array<double, kDegree + 1> BasisFunctions(const std::vector<double>& knots, size_t s,
                                               double u) {
  std::array<double, kDegree + 1> basis{1.0};
  std::array<double, kDegree + 1> left{}, right{};
  for (size_t j = 1; j <= kDegree; ++j) {
    left[j] = u - knots[s + 1 - j];
    right[j] = knots[s + j] - u;
    double saved = 0.0;
    for (size_t r = 0; r < j; ++r) {
      const double temp = basis[r] / (right[r + 1] + left[j - r]);
      basis[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    basis[j] = saved;
  }
  return basis;
}

// A square system whose row r has its non-zero entries in the columns
// r - kLower .. r + kUpper, solved by Gaussian elimination with partial
// pivoting. Each row keeps room for the fill-in that pivoting brings: up
// to kLower further columns on the right. The rows of the interpolation
// reach one column left and two right of the diagonal: fit point k's row
// (row k + 1) holds N_k .. N_k+3 at its parameter, the knot where N_k+3
// begins (so that one is 0), and a derivative row two neighbouring columns.
class BandSystem {
 public:
  static constexpr int kLower = 1, kUpper = 2;

  explicit BandSystem(int n) : n_(n), a_(static_cast<size_t>(n) * kWidth, 0.0), rhs_(n) {}

  double& At(int row, int column) { return a_[Index(row, column)]; }
  V3& Rhs(int row) { return rhs_[static_cast<size_t>(row)]; }

  // The solution, or nothing when a pivot is zero or not finite.
  std::optional<std::vector<V3>> Solve() {
    std::vector<int> order(static_cast<size_t>(n_));  // physical row at each position
    for (int i = 0; i < n_; ++i) order[static_cast<size_t>(i)] = i;
    const auto row = [&order](int position) { return order[static_cast<size_t>(position)]; };
    for (int c = 0; c < n_; ++c) {
      const int lastRow = std::min(n_ - 1, c + kLower);
      int best = c;
      for (int k = c + 1; k <= lastRow; ++k) {
        if (std::fabs(Entry(row(k), c)) > std::fabs(Entry(row(best), c))) best = k;
      }
      std::swap(order[static_cast<size_t>(c)], order[static_cast<size_t>(best)]);
      const int pivotRow = row(c);
      const double pivot = Entry(pivotRow, c);
      if (pivot == 0.0 || !std::isfinite(pivot)) return std::nullopt;
      const int lastColumn = std::min(n_ - 1, c + kLower + kUpper);
      for (int k = c + 1; k <= lastRow; ++k) {
        const int r = row(k);
        const double factor = Entry(r, c) / pivot;
        if (factor == 0.0) continue;
        for (int column = c; column <= lastColumn; ++column) {
          At(r, column) -= factor * Entry(pivotRow, column);
        }
        Rhs(r) = Rhs(r) - Rhs(pivotRow) * factor;
      }
    }
    std::vector<V3> x(static_cast<size_t>(n_));
    for (int c = n_ - 1; c >= 0; --c) {
      const int r = row(c);
      V3 sum = Rhs(r);
      for (int column = c + 1; column <= std::min(n_ - 1, c + kLower + kUpper); ++column) {
        sum = sum - x[static_cast<size_t>(column)] * Entry(r, column);
      }
      x[static_cast<size_t>(c)] = sum * (1.0 / Entry(r, c));
      if (!Finite(x[static_cast<size_t>(c)])) return std::nullopt;
    }
    return x;
  }

 private:
  static constexpr int kWidth = 2 * kLower + kUpper + 1;

  // Row r keeps the columns r - kLower .. r + kLower + kUpper.
  bool Stored(int row, int column) const {
    const int offset = column - (row - kLower);
    return offset >= 0 && offset < kWidth;
  }
  size_t Index(int row, int column) const {
    return static_cast<size_t>(row) * kWidth + static_cast<size_t>(column - (row - kLower));
  }
  double Entry(int row, int column) const {
    return Stored(row, column) ? a_[Index(row, column)] : 0.0;
  }

  int n_;
  std::vector<double> a_;
  std::vector<V3> rhs_;
};

// The finite fit points as points in space, each repeated consecutive one
// once: a repeated point would give two parameters the same value.
std::vector<V3> DistinctPoints(std::span<const Tmypoi> fitpoints) {
  std::vector<V3> q;
  q.reserve(fitpoints.size());
  for (const Tmypoi& p : fitpoints) {
    const V3 v{p.x, p.y, p.z};
    if (!Finite(v)) continue;
    if (!q.empty() && q.back() == v) continue;
    q.push_back(v);
  }
  return q;
}

// The derivatives at both ends: the stored tangent's direction (else the
// estimated one, else the chord from first to last point) with length
// `magnitude`. Nothing where no direction is left.
std::optional<std::array<V3, 2>> EndDerivatives(const std::vector<V3>& q,
                                                const std::optional<Tmypoi>& startTangent,
                                                const std::optional<Tmypoi>& endTangent,
                                                double magnitude) {
  const size_t n = q.size() - 1;
  std::array<V3, 2> estimated;
  if (n == 1) {
    estimated = {q[1] - q[0], q[1] - q[0]};  // two points: the straight line
  } else {
    estimated = FivePointEndTangents(q);
  }
  const auto derivative = [&](const std::optional<Tmypoi>& stored, const V3& fallback) {
    std::optional<V3> d;
    if (stored) d = Scaled(V3{stored->x, stored->y, stored->z}, magnitude);
    if (!d) d = Scaled(fallback, magnitude);
    if (!d) d = Scaled(q[n] - q[0], magnitude);
    return d;
  };
  const std::optional<V3> d0 = derivative(startTangent, estimated[0]);
  const std::optional<V3> dn = derivative(endTangent, estimated[1]);
  if (!d0 || !dn) return std::nullopt;
  return std::array<V3, 2>{*d0, *dn};
}

// The rows over knots `u`: P_0 = Q_0; the start derivative d0; C(u_k) = Q_k
// for the inner fit points; the end derivative dn; P_n+2 = Q_n.
BandSystem InterpolationSystem(const std::vector<double>& u, const std::vector<V3>& q, const V3& d0,
                               const V3& dn) {
  const size_t n = q.size() - 1;
  const double first = u.front(), last = u.back();
  const int count = static_cast<int>(n) + 3;
  BandSystem system(count);
  system.At(0, 0) = 1.0;
  system.Rhs(0) = q[0];
  system.At(1, 0) = -1.0;
  system.At(1, 1) = 1.0;
  system.Rhs(1) = d0 * ((u[kDegree + 1] - first) / kDegree);
  for (size_t k = 1; k < n; ++k) {
    // The parameter of fit point k is knot k + 3, the first of its span.
    const size_t span = k + kDegree;
    const std::array<double, kDegree + 1> basis = BasisFunctions(u, span, u[span]);
    const int row = static_cast<int>(k) + 1;
    for (size_t r = 0; r <= kDegree; ++r) {
      system.At(row, static_cast<int>(span - kDegree + r)) = basis[r];
    }
    system.Rhs(row) = q[k];
  }
  system.At(count - 2, count - 2) = -1.0;
  system.At(count - 2, count - 1) = 1.0;
  system.Rhs(count - 2) = dn * ((last - u[u.size() - kDegree - 2]) / kDegree);
  system.At(count - 1, count - 1) = 1.0;
  system.Rhs(count - 1) = q[n];
  return system;
}

}  // namespace

std::optional<WorkingCurve> InterpolateFitPoints(std::span<const Tmypoi> fitpoints,
                                                 const std::optional<Tmypoi>& startTangent,
                                                 const std::optional<Tmypoi>& endTangent,
                                                 std::span<const double> knots) {
  const std::vector<V3> q = DistinctPoints(fitpoints);
  if (q.size() < 2 || q.size() > static_cast<size_t>(std::numeric_limits<int>::max() / 2)) {
    return std::nullopt;
  }
  const size_t n = q.size() - 1;

  // Chord-length parameters on [0, 1]: each the running sum over the whole
  // length, so that the last is 1 exactly.
  std::vector<double> chords(n + 1, 0.0);
  for (size_t k = 1; k <= n; ++k) chords[k] = chords[k - 1] + (q[k] - q[k - 1]).Length();
  const double length = chords[n];
  if (!(length > 0.0) || !std::isfinite(length)) return std::nullopt;

  WorkingCurve curve;
  curve.degree = kDegree;
  if (q.size() == fitpoints.size() && FullKnotVector(knots, q.size())) {
    curve.knots.assign(knots.begin(), knots.end());
  } else {
    curve.knots.assign(kDegree + 1, 0.0);
    for (size_t k = 1; k < n; ++k) curve.knots.push_back(chords[k] / length);
    curve.knots.insert(curve.knots.end(), kDegree + 1, 1.0);
  }
  const std::vector<double>& u = curve.knots;

  // End derivatives: the tangent's direction with the length of the whole
  // chord per parameter range.
  const std::optional<std::array<V3, 2>> ends =
      EndDerivatives(q, startTangent, endTangent, length / (u.back() - u.front()));
  if (!ends) return std::nullopt;

  const std::optional<std::vector<V3>> controls =
      InterpolationSystem(u, q, (*ends)[0], (*ends)[1]).Solve();
  if (!controls) return std::nullopt;
  curve.controls.reserve(controls->size());
  for (const V3& p : *controls) curve.controls.push_back(Tmypoi{p.x, p.y, p.z, 1.0});
  return curve;
}

}  // namespace tessarin
