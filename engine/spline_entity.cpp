// SPDX-License-Identifier: MIT
// CaptureSpline: a table from group code to its effect on the entity, in
// two switches: the groups carried over as text and those the fit reads.
#include "spline_entity.h"

#include "dxf_number.h"

namespace tessarin {

namespace {

constexpr size_t kListRoom = 1000;

// A list with room for n + 1 entries or fewer is enlarged to room for
// n + 1000 before entry n is appended, so growth is rare and predictable.
template <typename T>
void Append(std::vector<T>& list, const T& entry) {
  const size_t n = list.size();
  if (list.capacity() <= n + 1) list.reserve(n + kListRoom);
  list.push_back(entry);
}

// A trimmed group code as a number, read as other DXF readers read it: an
// optional "+" and leading zeros are allowed ("+10" and "010" are 10). -1
// for anything else, and for numbers beyond the codes DXF has.
constexpr int CodeNumber(std::string_view code) {
  if (!code.empty() && code[0] == '+') code.remove_prefix(1);
  while (code.size() > 1 && code[0] == '0') code.remove_prefix(1);
  if (code.empty() || code.size() > 4) return -1;
  int value = 0;
  for (char c : code) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The groups the polyline carries over as they stand: layer, colour, line
// type and the rest of the entity part, and the owner outside "102" groups.
void CaptureAttribute(int code, std::string_view value, bool& inGroup102, SplineEntity& spline) {
  switch (code) {
    case 8:
      spline.layer.assign(value);
      break;
    case 67:
      spline.paperspace.emplace(value);
      break;
    case 62:
      spline.color.emplace(value);
      break;
    case 6:
      spline.linetype.emplace(value);
      break;
    case 48:
      spline.ltscale.emplace(value);
      break;
    case 60:
      spline.visibility.emplace(value);
      break;
    case 370:
      spline.lineweight.emplace(value);
      break;
    case 420:
      spline.truecolor.emplace(value);
      break;
    case 430:
      spline.colorname.emplace(value);
      break;
    case 440:
      spline.transparency.emplace(value);
      break;
    case 102: {
      const std::string_view marker = TrimDxf(value);
      if (!marker.empty() && marker[0] == '{') inGroup102 = true;
      if (marker == "}") inGroup102 = false;
      break;
    }
    case 330:
      if (!inGroup102 && !spline.owner) spline.owner.emplace(value);
      break;
    default:
      break;
  }
}

// The groups the fit reads: degree, flags, knots, control and fit points
// with their weights, and the end tangents.
void CaptureGeometry(int code, std::string_view value, SplineEntity& spline) {
  switch (code) {
    case 12:
      if (const auto x = ParseDxfDouble(value)) spline.startTangent = Tmypoi{*x, 0.0, 0.0, 1.0};
      break;
    case 22:
      if (const auto y = ParseDxfDouble(value); y && spline.startTangent) {
        spline.startTangent->y = *y;
      }
      break;
    case 32:
      if (const auto z = ParseDxfDouble(value); z && spline.startTangent) {
        spline.startTangent->z = *z;
      }
      break;
    case 13:
      if (const auto x = ParseDxfDouble(value)) spline.endTangent = Tmypoi{*x, 0.0, 0.0, 1.0};
      break;
    case 23:
      if (const auto y = ParseDxfDouble(value); y && spline.endTangent) spline.endTangent->y = *y;
      break;
    case 33:
      if (const auto z = ParseDxfDouble(value); z && spline.endTangent) spline.endTangent->z = *z;
      break;
    case 71:
      if (const auto degree = ParseDxfInt(value)) spline.degree = *degree;
      break;
    case 70:
      if (const auto flags = ParseDxfInt(value)) spline.closed = (*flags & 1) != 0;
      break;
    case 40:
      if (const auto knot = ParseDxfDouble(value)) Append(spline.knots, *knot);
      break;
    case 10:
      if (const auto x = ParseDxfDouble(value))
        Append(spline.ctrlpoints, Tmypoi{*x, 0.0, 0.0, 1.0});
      break;
    case 20:
      if (const auto y = ParseDxfDouble(value); y && !spline.ctrlpoints.empty()) {
        spline.ctrlpoints.back().y = *y;
      }
      break;
    case 30:
      if (const auto z = ParseDxfDouble(value); z && !spline.ctrlpoints.empty()) {
        spline.ctrlpoints.back().z = *z;
      }
      break;
    case 41:
      if (const auto weight = ParseDxfDouble(value)) {
        Append(spline.weights, *weight);
        if (!spline.ctrlpoints.empty()) spline.ctrlpoints.back().weight = *weight;
      }
      break;
    case 11:
      if (const auto x = ParseDxfDouble(value)) Append(spline.fitpoints, Tmypoi{*x, 0.0, 0.0, 1.0});
      break;
    case 21:
      if (const auto y = ParseDxfDouble(value); y && !spline.fitpoints.empty()) {
        spline.fitpoints.back().y = *y;
      }
      break;
    case 31:
      if (const auto z = ParseDxfDouble(value); z && !spline.fitpoints.empty()) {
        spline.fitpoints.back().z = *z;
      }
      break;
    default:
      break;
  }
}

}  // namespace

SplineEntity::SplineEntity() {
  knots.reserve(kListRoom);
  ctrlpoints.reserve(kListRoom);
  fitpoints.reserve(kListRoom);
  weights.reserve(kListRoom);
}

void SplineEntity::Reset() {
  layer.assign(1, '0');
  paperspace.reset();
  color.reset();
  linetype.reset();
  ltscale.reset();
  visibility.reset();
  lineweight.reset();
  truecolor.reset();
  colorname.reset();
  transparency.reset();
  startTangent.reset();
  endTangent.reset();
  owner.reset();
  degree = 3;
  knots.clear();
  ctrlpoints.clear();
  fitpoints.clear();
  weights.clear();
  closed = false;
}

std::optional<double> SplineEntity::elevation() const {
  const std::vector<Tmypoi>& points = ctrlpoints.empty() ? fitpoints : ctrlpoints;
  if (points.empty()) return std::nullopt;
  const double z = points.front().z;
  for (const Tmypoi& p : points) {
    if (p.z != z) return std::nullopt;  // exact: a common z is one value
  }
  if (z == 0.0) return std::nullopt;
  return z;
}

GroupPair CaptureSpline(PairReader& reader, PairWriter* copyTo, const GroupPair& start,
                        SplineEntity& spline) {
  spline.Reset();
  if (copyTo != nullptr) copyTo->WritePair(start);

  bool inGroup102 = false;  // between "102" "{..." and "102" "}"
  GroupPair pair;
  for (;;) {
    pair = reader.ReadPair();
    const std::string_view code = TrimDxf(pair.code);
    if (copyTo != nullptr && code != "0") copyTo->WritePairPadded(pair);

    const int number = CodeNumber(code);
    CaptureAttribute(number, pair.value, inGroup102, spline);
    CaptureGeometry(number, pair.value, spline);
    if (reader.AtEnd() || code == "0") break;
  }

  // Writers put the "41" groups either after each point or all in one block
  // before the points. When there is one weight per control point, the k-th
  // weight belongs to the k-th point whatever the order.
  if (!spline.weights.empty() && spline.weights.size() == spline.ctrlpoints.size()) {
    for (size_t k = 0; k < spline.weights.size(); ++k)
      spline.ctrlpoints[k].weight = spline.weights[k];
  }
  return pair;
}

}  // namespace tessarin
