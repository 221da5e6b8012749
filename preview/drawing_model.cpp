// SPDX-License-Identifier: MIT
// The reader of the drawing for display: tables, blocks and model space read
// as group pairs into containers, then model space expanded into shapes.
#include "drawing_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <exception>
#include <new>
#include <numbers>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "bulge_segment.h"
#include "byte_stream.h"
#include "dxf_number.h"
#include "fit_point_interpolation.h"
#include "input_file.h"
#include "nurbs.h"
#include "pair_stream.h"
#include "platform.h"
#include "spline_entity.h"

namespace tessarin {

namespace {

// The AutoCAD Color Index palette as ezdxf's DXF_DEFAULT_COLORS gives it,
// 0xRRGGBB; index 0 (by block) has no colour of its own.
constexpr std::array<uint32_t, 256> kAciPalette{{
    0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080,
    0xC0C0C0, 0xFF0000, 0xFF7F7F, 0xA50000, 0xA55252, 0x7F0000, 0x7F3F3F, 0x4C0000, 0x4C2626,
    0x260000, 0x261313, 0xFF3F00, 0xFF9F7F, 0xA52900, 0xA56752, 0x7F1F00, 0x7F4F3F, 0x4C1300,
    0x4C2F26, 0x260900, 0x261713, 0xFF7F00, 0xFFBF7F, 0xA55200, 0xA57C52, 0x7F3F00, 0x7F5F3F,
    0x4C2600, 0x4C3926, 0x261300, 0x261C13, 0xFFBF00, 0xFFDF7F, 0xA57C00, 0xA59152, 0x7F5F00,
    0x7F6F3F, 0x4C3900, 0x4C4226, 0x261C00, 0x262113, 0xFFFF00, 0xFFFF7F, 0xA5A500, 0xA5A552,
    0x7F7F00, 0x7F7F3F, 0x4C4C00, 0x4C4C26, 0x262600, 0x262613, 0xBFFF00, 0xDFFF7F, 0x7CA500,
    0x91A552, 0x5F7F00, 0x6F7F3F, 0x394C00, 0x424C26, 0x1C2600, 0x212613, 0x7FFF00, 0xBFFF7F,
    0x52A500, 0x7CA552, 0x3F7F00, 0x5F7F3F, 0x264C00, 0x394C26, 0x132600, 0x1C2613, 0x3FFF00,
    0x9FFF7F, 0x29A500, 0x67A552, 0x1F7F00, 0x4F7F3F, 0x134C00, 0x2F4C26, 0x092600, 0x172613,
    0x00FF00, 0x7FFF7F, 0x00A500, 0x52A552, 0x007F00, 0x3F7F3F, 0x004C00, 0x264C26, 0x002600,
    0x132613, 0x00FF3F, 0x7FFF9F, 0x00A529, 0x52A567, 0x007F1F, 0x3F7F4F, 0x004C13, 0x264C2F,
    0x002609, 0x135817, 0x00FF7F, 0x7FFFBF, 0x00A552, 0x52A57C, 0x007F3F, 0x3F7F5F, 0x004C26,
    0x264C39, 0x002613, 0x13581C, 0x00FFBF, 0x7FFFDF, 0x00A57C, 0x52A591, 0x007F5F, 0x3F7F6F,
    0x004C39, 0x264C42, 0x00261C, 0x135858, 0x00FFFF, 0x7FFFFF, 0x00A5A5, 0x52A5A5, 0x007F7F,
    0x3F7F7F, 0x004C4C, 0x264C4C, 0x002626, 0x135858, 0x00BFFF, 0x7FDFFF, 0x007CA5, 0x5291A5,
    0x005F7F, 0x3F6F7F, 0x00394C, 0x26427E, 0x001C26, 0x135858, 0x007FFF, 0x7FBFFF, 0x0052A5,
    0x527CA5, 0x003F7F, 0x3F5F7F, 0x00264C, 0x26397E, 0x001326, 0x131C58, 0x003FFF, 0x7F9FFF,
    0x0029A5, 0x5267A5, 0x001F7F, 0x3F4F7F, 0x00134C, 0x262F7E, 0x000926, 0x131758, 0x0000FF,
    0x7F7FFF, 0x0000A5, 0x5252A5, 0x00007F, 0x3F3F7F, 0x00004C, 0x26267E, 0x000026, 0x131358,
    0x3F00FF, 0x9F7FFF, 0x2900A5, 0x6752A5, 0x1F007F, 0x4F3F7F, 0x13004C, 0x2F267E, 0x090026,
    0x171358, 0x7F00FF, 0xBF7FFF, 0x5200A5, 0x7C52A5, 0x3F007F, 0x5F3F7F, 0x26004C, 0x39267E,
    0x130026, 0x1C1358, 0xBF00FF, 0xDF7FFF, 0x7C00A5, 0x9152A5, 0x5F007F, 0x6F3F7F, 0x39004C,
    0x42264C, 0x1C0026, 0x581358, 0xFF00FF, 0xFF7FFF, 0xA500A5, 0xA552A5, 0x7F007F, 0x7F3F7F,
    0x4C004C, 0x4C264C, 0x260026, 0x581358, 0xFF00BF, 0xFF7FDF, 0xA5007C, 0xA55291, 0x7F005F,
    0x7F3F6F, 0x4C0039, 0x4C2642, 0x26001C, 0x581358, 0xFF007F, 0xFF7FBF, 0xA50052, 0xA5527C,
    0x7F003F, 0x7F3F5F, 0x4C0026, 0x4C2639, 0x260013, 0x58131C, 0xFF003F, 0xFF7F9F, 0xA50029,
    0xA55267, 0x7F001F, 0x7F3F4F, 0x4C0013, 0x4C262F, 0x260009, 0x581317, 0x000000, 0x656565,
    0x666666, 0x999999, 0xCCCCCC, 0xFFFFFF,
}};

constexpr double kPi = std::numbers::pi;

// Limits that keep a hostile drawing from exhausting memory or time: block
// nesting, vertices in the model, block instances expanded, points drawn of
// one spline.
constexpr int kMaxNesting = 16;
constexpr size_t kMaxVertices = 4'000'000;
constexpr int64_t kMaxInstances = 500'000;
constexpr size_t kMaxSplinePoints = 4096;
constexpr int kPointsPerKnotSpan = 64;
constexpr int32_t kMaxDrawnDegree = 64;
// Pieces of a full turn where an arc or ellipse must become points.
constexpr int kPiecesPerTurn = 128;

int PiecesOf(double sweep) {
  return std::max(2, static_cast<int>(std::ceil(std::abs(sweep) / (2.0 * kPi) * kPiecesPerTurn)));
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// The x axis of an entity's own coordinate system for extrusion `n` (the
// arbitrary axis algorithm of DXF), and the transform of its xy plane at
// height `z` onto the drawing's xy plane. A zero extrusion counts as +z.
Affine ObjectCoordinates(double nx, double ny, double nz, double z) {
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (!(length > 0.0) || !std::isfinite(length)) return Affine{};
  nx /= length;
  ny /= length;
  nz /= length;
  constexpr double kNearZ = 1.0 / 64.0;
  // Ax = Wy x N near the z axis, Wz x N elsewhere.
  double ax, ay, az;
  if (std::abs(nx) < kNearZ && std::abs(ny) < kNearZ) {
    ax = nz, ay = 0.0, az = -nx;
  } else {
    ax = -ny, ay = nx, az = 0.0;
  }
  const double axLength = std::sqrt(ax * ax + ay * ay + az * az);
  ax /= axLength, ay /= axLength, az /= axLength;
  // Ay = N x Ax.
  const double bx = ny * az - nz * ay;
  const double by = nz * ax - nx * az;
  return Affine{ax, ay, bx, by, z * nx, z * ny};
}

// How an entity's colour is given: by layer, by block, or as a colour.
struct ColourRef {
  enum class Kind : uint8_t { kByLayer, kByBlock, kRgb };
  Kind kind = Kind::kByLayer;
  Rgb rgb;
};

// One group of an entity: the code and the trimmed value.
struct Group {
  int code = -1;
  std::string value;
};

Rgb TrueColour(int value) {
  return Rgb{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
             static_cast<uint8_t>(value)};
}

// An entity's colour from its groups 62 (colour index: 0 by block, 256 by
// layer) and 420 (true colour, before the index).
ColourRef ColourOf(std::optional<int> index, std::optional<int> trueColour) {
  if (trueColour) return ColourRef{ColourRef::Kind::kRgb, TrueColour(*trueColour)};
  if (index && *index == 0) return ColourRef{ColourRef::Kind::kByBlock, {}};
  if (index && *index >= 1 && *index <= 255) {
    return ColourRef{ColourRef::Kind::kRgb, AciColour(*index)};
  }
  return ColourRef{};
}

double Number(const Group& group, double fallback = 0.0) {
  return ParseDxfDouble(group.value).value_or(fallback);
}

int Integer(const Group& group, int fallback = 0) {
  if (const auto value = ParseDxfInt(group.value)) return *value;
  const double number = Number(group, fallback);
  return std::abs(number) < 2e9 ? static_cast<int>(number) : fallback;
}

// A shape in the coordinates of its block (or of model space).
struct LocalShape {
  ShapeKind kind = ShapeKind::kCurve;
  bool closed = false;
  uint32_t first = 0;
  uint32_t count = 0;
  ColourRef colour;
  int32_t layer = 0;
};

struct InsertRef {
  std::string block;  // upper case
  Vec2 point;         // insertion point, code 10/20, in the insert's own coordinates
  double z = 0.0;     // code 30
  double scaleX = 1.0, scaleY = 1.0;             // codes 41, 42
  double rotation = 0.0;                         // code 50, degrees
  int columns = 1, rows = 1;                     // codes 70, 71
  double columnSpacing = 0.0, rowSpacing = 0.0;  // codes 44, 45
  std::array<double, 3> normal{0.0, 0.0, 1.0};   // extrusion, codes 210, 220, 230
  ColourRef colour;
  int32_t layer = 0;
};

struct LocalSpline {
  int64_t spline = 0;
  int64_t shape = -1;  // index into the container's shapes
};

// Model space or a block, as read.
struct Container {
  Vec2 base;  // the block's base point, codes 10/20
  std::vector<Vertex> vertices;
  std::vector<LocalShape> shapes;
  std::vector<InsertRef> inserts;
  std::vector<LocalSpline> splines;
};

// What a block instance passes on to its entities: the colour and layer of
// the insert, for those "by block" and those on layer 0.
struct BlockContext {
  Rgb colour{255, 255, 255};
  int32_t layer = 0;
  bool inBlock = false;
};

// The POLYLINE whose VERTEX entities are being read.
struct OpenPolyline {
  Container* container = nullptr;  // none: no polyline open, or one not drawn
  int flags = 0;
  Affine ocs;
  ColourRef colour;
  int32_t layer = 0;
  std::vector<Vertex> vertices;
};

class ModelReader {
 public:
  explicit ModelReader(ByteSource& source) : reader_(source) { LayerIndex("0"); }

  DrawingModel Read() {
    // Out of memory (or any other failure) the model keeps what it has: the
    // preview shows what it could read, and the conversion is done already.
    try {
      ReadPairs();
    } catch (const std::exception&) {
      model_.truncated = true;
    }
    try {
      Expand(modelSpace_, Affine{}, BlockContext{}, 0);
    } catch (const std::exception&) {
      model_.truncated = true;
    }
    model_.layers.reserve(layers_.size());
    for (const Layer& layer : layers_) model_.layers.push_back(layer.name);
    return std::move(model_);
  }

 private:
  enum class Section { kNone, kTables, kBlocks, kEntities, kOther };

  struct Layer {
    std::string name;
    Rgb colour = AciColour(7);
  };

  void Advance() {
    have_ = !reader_.AtEnd();
    if (have_) pair_ = reader_.ReadPair();
  }

  static int CodeOf(const GroupPair& pair) { return ParseDxfInt(TrimDxf(pair.code)).value_or(-1); }

  void ReadPairs() {
    Advance();
    while (have_) {
      if (CodeOf(pair_) != 0) {
        Advance();
        continue;
      }
      const std::string_view name = TrimDxf(pair_.value);
      if (name == "SPLINE") {
        Spline();
      } else if (name == "SECTION") {
        EndPolyline();
        Advance();
        section_ = Section::kOther;
        if (have_ && CodeOf(pair_) == 2) {
          const std::string_view title = TrimDxf(pair_.value);
          section_ = title == "TABLES"     ? Section::kTables
                     : title == "BLOCKS"   ? Section::kBlocks
                     : title == "ENTITIES" ? Section::kEntities
                                           : Section::kOther;
          Advance();
        }
      } else if (name == "ENDSEC") {
        EndPolyline();
        section_ = Section::kNone;
        block_ = nullptr;
        Advance();
      } else {
        type_.assign(name);
        ReadGroups();
        Dispatch();
      }
    }
  }

  // The groups after the "0" pair in hand, up to the next "0" pair, which
  // is then in hand.
  void ReadGroups() {
    groupCount_ = 0;
    for (Advance(); have_; Advance()) {
      const int code = CodeOf(pair_);
      if (code == 0) return;
      if (groupCount_ == groups_.size()) groups_.emplace_back();
      Group& group = groups_[groupCount_++];
      group.code = code;
      group.value.assign(TrimDxf(pair_.value));
    }
  }

  std::span<const Group> Groups() const { return {groups_.data(), groupCount_}; }

  void Dispatch() {
    switch (section_) {
      case Section::kTables:
        if (type_ == "LAYER") LayerEntry();
        break;
      case Section::kBlocks:
        if (type_ == "BLOCK") {
          EndPolyline();
          BlockStart();
        } else if (type_ == "ENDBLK") {
          EndPolyline();
          block_ = nullptr;
        } else if (block_ != nullptr) {
          Entity(*block_, false);
        }
        break;
      case Section::kEntities:
        Entity(modelSpace_, true);
        break;
      default:
        break;
    }
  }

  int32_t LayerIndex(std::string_view name) {
    if (name.empty()) name = "0";
    const auto [found, added] =
        layerIndex_.try_emplace(UpperAscii(name), static_cast<int32_t>(layers_.size()));
    if (added) layers_.push_back(Layer{std::string(name)});
    return found->second;
  }

  void LayerEntry() {
    std::string_view name;
    std::optional<Rgb> colour;
    std::optional<Rgb> trueColour;
    for (const Group& group : Groups()) {
      if (group.code == 2) name = group.value;
      // A negative colour marks a layer that is switched off.
      if (group.code == 62) colour = AciColour(std::abs(Integer(group, 7)));
      if (group.code == 420) trueColour = TrueColour(Integer(group));
    }
    if (name.empty()) return;
    Layer& layer = layers_[static_cast<size_t>(LayerIndex(name))];
    if (trueColour) {
      layer.colour = *trueColour;
    } else if (colour) {
      layer.colour = *colour;
    }
  }

  void BlockStart() {
    std::string name;
    Vec2 base;
    for (const Group& group : Groups()) {
      if (group.code == 2) name = UpperAscii(group.value);
      if (group.code == 10) base.x = Number(group);
      if (group.code == 20) base.y = Number(group);
    }
    blocks_.emplace_back();
    block_ = &blocks_.back();
    block_->base = base;
    // The first definition of a name counts.
    blockIndex_.try_emplace(name, blocks_.size() - 1);
  }

  // Layer and colour groups of the entity in hand.
  void Attributes(int32_t& layer, ColourRef& colour, bool& paperSpace) {
    std::string_view layerName = "0";
    std::optional<int> index;
    std::optional<int> trueColour;
    paperSpace = false;
    for (const Group& group : Groups()) {
      switch (group.code) {
        case 8:
          layerName = group.value;
          break;
        case 62:
          index = Integer(group, 256);
          break;
        case 420:
          trueColour = Integer(group);
          break;
        case 67:
          paperSpace = Integer(group) == 1;
          break;
        default:
          break;
      }
    }
    layer = LayerIndex(layerName);
    colour = ColourOf(index, trueColour);
  }

  void Entity(Container& container, bool modelSpace) {
    if (type_ == "VERTEX") {
      if (polyline_.container != nullptr) PolylineVertex();
      return;
    }
    EndPolyline();
    // Parts of other entities: the SEQEND of a POLYLINE or of an INSERT's
    // attributes, and the attributes themselves (text).
    if (type_ == "SEQEND" || type_ == "ATTRIB") return;
    int32_t layer = 0;
    ColourRef colour;
    bool paperSpace = false;
    Attributes(layer, colour, paperSpace);
    if (modelSpace && paperSpace) return;
    if (modelSpace) ++model_.entities[type_];
    if (type_ == "LINE") {
      Line(container, colour, layer);
    } else if (type_ == "POINT") {
      Point(container, colour, layer);
    } else if (type_ == "CIRCLE" || type_ == "ARC") {
      CircleOrArc(container, colour, layer);
    } else if (type_ == "ELLIPSE") {
      Ellipse(container, colour, layer);
    } else if (type_ == "LWPOLYLINE") {
      LightPolyline(container, colour, layer);
    } else if (type_ == "POLYLINE") {
      PolylineStart(container, colour, layer);
    } else if (type_ == "INSERT") {
      Insert(container, colour, layer);
    } else {
      ++model_.skipped[type_];
    }
  }

  // Appends a shape of `vertices` in the entity's own coordinates `ocs`.
  // Where the transform does not keep circles, arcs become points first.
  static void AddShape(Container& container, ShapeKind kind, std::span<const Vertex> vertices,
                       bool closed, const Affine& ocs, const ColourRef& colour, int32_t layer) {
    if (vertices.empty()) return;
    LocalShape shape{kind, closed, static_cast<uint32_t>(container.vertices.size()),
                     0,    colour, layer};
    AppendTransformed(vertices, closed, ocs, container.vertices);
    shape.count = static_cast<uint32_t>(container.vertices.size() - shape.first);
    if (shape.count > 0) container.shapes.push_back(shape);
  }

  static std::array<double, 3> Triple(std::span<const Group> groups, int code,
                                      std::array<double, 3> fallback) {
    for (const Group& group : groups) {
      for (int axis = 0; axis < 3; ++axis) {
        if (group.code == code + 10 * axis) fallback[axis] = Number(group, fallback[axis]);
      }
    }
    return fallback;
  }

  Affine EntityCoordinates(double z) const {
    const auto n = Triple(Groups(), 210, {0.0, 0.0, 1.0});
    return ObjectCoordinates(n[0], n[1], n[2], z);
  }

  void Line(Container& container, const ColourRef& colour, int32_t layer) {
    const auto a = Triple(Groups(), 10, {0.0, 0.0, 0.0});
    const auto b = Triple(Groups(), 11, {0.0, 0.0, 0.0});
    const Vertex vertices[] = {{a[0], a[1], 0.0}, {b[0], b[1], 0.0}};
    AddShape(container, ShapeKind::kCurve, vertices, false, Affine{}, colour, layer);
  }

  void Point(Container& container, const ColourRef& colour, int32_t layer) {
    const auto p = Triple(Groups(), 10, {0.0, 0.0, 0.0});
    const Vertex vertices[] = {{p[0], p[1], 0.0}};
    AddShape(container, ShapeKind::kPoint, vertices, false, Affine{}, colour, layer);
  }

  void CircleOrArc(Container& container, const ColourRef& colour, int32_t layer) {
    const auto c = Triple(Groups(), 10, {0.0, 0.0, 0.0});
    double radius = 0.0, start = 0.0, end = 360.0;
    for (const Group& group : Groups()) {
      if (group.code == 40) radius = Number(group);
      if (group.code == 50) start = Number(group);
      if (group.code == 51) end = Number(group);
    }
    if (!(radius > 0.0) || !std::isfinite(radius)) return;
    const Affine ocs = EntityCoordinates(c[2]);
    if (type_ == "CIRCLE") {
      const Vertex vertices[] = {{c[0] + radius, c[1], 1.0}, {c[0] - radius, c[1], 1.0}};
      AddShape(container, ShapeKind::kCurve, vertices, true, ocs, colour, layer);
      return;
    }
    // Counter-clockwise from start to end, a whole turn where they meet;
    // more than half a turn in two halves.
    double sweep = std::fmod(end - start, 360.0);
    if (!(sweep > 0.0)) sweep += 360.0;
    if (!std::isfinite(sweep)) return;
    const int halves = sweep > 180.0 ? 2 : 1;
    const double bulge = std::tan(sweep / halves * kPi / 180.0 / 4.0);
    Vertex vertices[3];
    for (int i = 0; i <= halves; ++i) {
      const double angle = (start + sweep * i / halves) * kPi / 180.0;
      vertices[i] = {c[0] + radius * std::cos(angle), c[1] + radius * std::sin(angle),
                     i < halves ? bulge : 0.0};
    }
    AddShape(container, ShapeKind::kCurve, std::span(vertices, halves + 1), false, ocs, colour,
             layer);
  }

  void Ellipse(Container& container, const ColourRef& colour, int32_t layer) {
    const auto c = Triple(Groups(), 10, {0.0, 0.0, 0.0});
    const auto m = Triple(Groups(), 11, {1.0, 0.0, 0.0});
    auto n = Triple(Groups(), 210, {0.0, 0.0, 1.0});
    double ratio = 1.0, start = 0.0, end = 2.0 * kPi;
    for (const Group& group : Groups()) {
      if (group.code == 40) ratio = Number(group, 1.0);
      if (group.code == 41) start = Number(group);
      if (group.code == 42) end = Number(group, 2.0 * kPi);
    }
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(length > 0.0)) n = {0.0, 0.0, 1.0};
    // The minor axis: ratio x (N x major), N of unit length.
    const double scale = length > 0.0 ? ratio / length : ratio;
    const Vec2 major{m[0], m[1]};
    const Vec2 minor{(n[1] * m[2] - n[2] * m[1]) * scale, (n[2] * m[0] - n[0] * m[2]) * scale};
    double sweep = end - start;
    if (!(sweep > 0.0)) sweep = std::fmod(sweep, 2.0 * kPi) + 2.0 * kPi;
    if (!std::isfinite(sweep) || !std::isfinite(ratio)) return;
    sweep = std::min(sweep, 2.0 * kPi);
    const bool whole = sweep >= 2.0 * kPi - 1e-12;
    const int pieces = PiecesOf(sweep);
    std::vector<Vertex>& points = scratch_;
    points.clear();
    for (int i = 0; i <= pieces - (whole ? 1 : 0); ++i) {
      const double t = start + sweep * i / pieces;
      const Vec2 p = Vec2{c[0], c[1]} + major * std::cos(t) + minor * std::sin(t);
      points.push_back({p.x, p.y, 0.0});
    }
    AddShape(container, ShapeKind::kCurve, points, whole, Affine{}, colour, layer);
  }

  void LightPolyline(Container& container, const ColourRef& colour, int32_t layer) {
    int flags = 0;
    double elevation = 0.0;
    std::vector<Vertex>& vertices = scratch_;
    vertices.clear();
    for (const Group& group : Groups()) {
      switch (group.code) {
        case 70:
          flags = Integer(group);
          break;
        case 38:
          elevation = Number(group);
          break;
        case 10:
          vertices.push_back({Number(group), 0.0, 0.0});
          break;
        case 20:
          if (!vertices.empty()) vertices.back().y = Number(group);
          break;
        case 42:
          if (!vertices.empty()) vertices.back().bulge = Number(group);
          break;
        default:
          break;
      }
    }
    AddShape(container, ShapeKind::kCurve, vertices, (flags & 1) != 0, EntityCoordinates(elevation),
             colour, layer);
  }

  void PolylineStart(Container& container, const ColourRef& colour, int32_t layer) {
    int flags = 0;
    for (const Group& group : Groups()) {
      if (group.code == 70) flags = Integer(group);
    }
    // Polygon and polyface meshes are surfaces, not drawn.
    if ((flags & (16 | 64)) != 0) {
      ++model_.skipped[type_];
      return;
    }
    polyline_.container = &container;
    polyline_.flags = flags;
    // A 3D polyline lies in the drawing's coordinates, a 2D one in its own
    // at the height of its code 30.
    polyline_.ocs = (flags & 8) != 0 ? Affine{} : EntityCoordinates(Triple(Groups(), 10, {})[2]);
    polyline_.colour = colour;
    polyline_.layer = layer;
    polyline_.vertices.clear();
  }

  void PolylineVertex() {
    Vertex vertex;
    int flags = 0;
    for (const Group& group : Groups()) {
      if (group.code == 10) vertex.x = Number(group);
      if (group.code == 20) vertex.y = Number(group);
      if (group.code == 42) vertex.bulge = Number(group);
      if (group.code == 70) flags = Integer(group);
    }
    // Control points of a spline-fit polyline's frame are not on the curve.
    if ((flags & 16) != 0) return;
    if ((polyline_.flags & 8) != 0) vertex.bulge = 0.0;
    polyline_.vertices.push_back(vertex);
  }

  void EndPolyline() {
    if (polyline_.container == nullptr) return;
    AddShape(*polyline_.container, ShapeKind::kCurve, polyline_.vertices,
             (polyline_.flags & 1) != 0, polyline_.ocs, polyline_.colour, polyline_.layer);
    polyline_.container = nullptr;
  }

  void Insert(Container& container, const ColourRef& colour, int32_t layer) {
    InsertRef insert;
    insert.colour = colour;
    insert.layer = layer;
    for (const Group& group : Groups()) {
      switch (group.code) {
        case 2:
          insert.block = UpperAscii(group.value);
          break;
        case 41:
          insert.scaleX = Number(group, 1.0);
          break;
        case 42:
          insert.scaleY = Number(group, 1.0);
          break;
        case 50:
          insert.rotation = Number(group);
          break;
        case 70:
          insert.columns = std::max(1, Integer(group, 1));
          break;
        case 71:
          insert.rows = std::max(1, Integer(group, 1));
          break;
        case 44:
          insert.columnSpacing = Number(group);
          break;
        case 45:
          insert.rowSpacing = Number(group);
          break;
        default:
          break;
      }
    }
    const auto point = Triple(Groups(), 10, {0.0, 0.0, 0.0});
    insert.point = Vec2{point[0], point[1]};
    insert.z = point[2];
    insert.normal = Triple(Groups(), 210, {0.0, 0.0, 1.0});
    container.inserts.push_back(std::move(insert));
  }

  void Spline() {
    const int64_t index = model_.splineEntities++;
    const GroupPair ending = CaptureSpline(reader_, nullptr, pair_, spline_);
    // At the end of the input the last pair read still belongs to the
    // spline unless it opens the next entity.
    if (reader_.AtEnd() && CodeOf(ending) != 0) {
      have_ = false;
    } else {
      pair_ = ending;
    }
    EndPolyline();
    Container* container = nullptr;
    const bool paperSpace = spline_.paperspace && TrimDxf(*spline_.paperspace) == "1";
    if (section_ == Section::kEntities && !paperSpace) {
      container = &modelSpace_;
      ++model_.entities["SPLINE"];
    } else if (section_ == Section::kBlocks) {
      container = block_;
    }
    if (container == nullptr) return;
    const auto number = [](const std::optional<std::string>& text) -> std::optional<int> {
      if (!text) return std::nullopt;
      return ParseDxfInt(TrimDxf(*text));
    };
    const ColourRef colour = ColourOf(number(spline_.color), number(spline_.truecolor));
    const int32_t layer = LayerIndex(TrimDxf(spline_.layer));
    const size_t shapes = container->shapes.size();
    SplineCurve(spline_, scratch_);
    AddShape(*container, ShapeKind::kSpline, scratch_, false, Affine{}, colour, layer);
    const int64_t shape = container->shapes.size() > shapes ? static_cast<int64_t>(shapes) : -1;
    container->splines.push_back(LocalSpline{index, shape});
  }

  // Points along the spline's curve: the NURBS curve of its control points,
  // or for a spline with fit points only the cubic CAD programs draw
  // through them (the curve the conversion fits by default).
  void SplineCurve(const SplineEntity& spline, std::vector<Vertex>& points) {
    points.clear();
    if (!spline.ctrlpoints.empty()) {
      CurvePoints(spline.ctrlpoints, spline.degree, spline.knots, points);
    } else if (const auto curve = InterpolateFitPoints(spline.fitpoints, spline.startTangent,
                                                       spline.endTangent, spline.knots)) {
      CurvePoints(curve->controls, curve->degree, curve->knots, points);
    }
  }

  // Points of the curve of `controls` over its domain, knot p to knot n; the
  // clamped uniform knot vector where `given` does not fit, as the fit takes it.
  void CurvePoints(std::span<const Tmypoi> controls, int32_t degree, std::span<const double> given,
                   std::vector<Vertex>& points) {
    const auto n = static_cast<int64_t>(controls.size());
    if (degree < 1 || degree > kMaxDrawnDegree || n < degree + 1) return;
    const int32_t k = degree + 1;
    std::vector<double> knots(given.begin(), given.end());
    if (static_cast<int64_t>(knots.size()) != n + k) {
      knots.assign(static_cast<size_t>(n + k), 0.0);
      UniformKnots(knots, static_cast<int32_t>(n - 1), k);
    }
    curve_.Reset(controls, knots, k);
    curve_.Prepare(curveScratch_);
    // Each span of the domain gets the same number of points, as many as
    // the budget allows.
    int64_t spans = 0;
    for (int64_t s = degree; s < n; ++s) spans += knots[s + 1] > knots[s];
    if (spans == 0) return;
    const int64_t perSpan =
        std::clamp<int64_t>(static_cast<int64_t>(kMaxSplinePoints) / spans, 1, kPointsPerKnotSpan);
    const auto add = [&](double t) {
      const Tmypoi p = curve_.Point(t, curveScratch_);
      if (std::isfinite(p.x) && std::isfinite(p.y)) points.push_back({p.x, p.y, 0.0});
    };
    for (int64_t s = degree; s < n && points.size() < kMaxSplinePoints; ++s) {
      const double t0 = knots[s], t1 = knots[s + 1];
      if (!(t1 > t0)) continue;
      for (int64_t j = 0; j < perSpan; ++j) add(t0 + (t1 - t0) * j / perSpan);
    }
    // The curve has no point at its last knot: the end of the domain is
    // taken just inside it.
    add(std::nextafter(knots[n], -std::numeric_limits<double>::infinity()));
  }

  // Vertices transformed by `transform`, appended to `out`.
  static void AppendTransformed(std::span<const Vertex> vertices, bool closed,
                                const Affine& transform, std::vector<Vertex>& out) {
    if (transform.Conformal()) {
      const double turn = transform.Determinant() < 0.0 ? -1.0 : 1.0;
      for (const Vertex& v : vertices) {
        const Vec2 p = transform.Apply(Vec2{v.x, v.y});
        out.push_back({p.x, p.y, v.bulge * turn});
      }
      return;
    }
    std::vector<Vec2> points;
    for (size_t i = 0; i < vertices.size(); ++i) {
      const Vertex& v = vertices[i];
      points.assign(1, Vec2{v.x, v.y});
      const bool last = i + 1 == vertices.size();
      if (!last || closed) {
        const Vertex& next = vertices[last ? 0 : i + 1];
        if (const auto arc = ArcOfBulge(Vec2{v.x, v.y}, Vec2{next.x, next.y}, v.bulge)) {
          AppendSegmentPoints(Vec2{v.x, v.y}, Vec2{next.x, next.y}, v.bulge, PiecesOf(arc->sweep),
                              points);
          points.pop_back();  // the next vertex comes on its own
        }
      }
      for (const Vec2 p : points) {
        const Vec2 q = transform.Apply(p);
        out.push_back({q.x, q.y, 0.0});
      }
    }
  }

  // Every shape, spline and insert of `container` into the model, through
  // `transform`.
  void Expand(const Container& container, const Affine& transform, const BlockContext& context,
              int depth) {
    const size_t base = model_.shapes.size();
    for (const LocalShape& shape : container.shapes) {
      if (!Emit(container, shape, transform, context)) return;
    }
    for (const LocalSpline& spline : container.splines) {
      uint32_t shape = kNoShape;
      if (spline.shape >= 0 && base + static_cast<size_t>(spline.shape) < model_.shapes.size()) {
        shape = static_cast<uint32_t>(base + static_cast<size_t>(spline.shape));
      }
      model_.splines.push_back(SplinePlacement{spline.spline, transform, shape});
    }
    for (const InsertRef& insert : container.inserts) {
      const auto found = blockIndex_.find(insert.block);
      if (found == blockIndex_.end()) continue;
      const Container& block = blocks_[found->second];
      if (depth >= kMaxNesting) {
        model_.truncated = true;
        continue;
      }
      const BlockContext inner{Resolve(insert.colour, insert.layer, context),
                               ResolveLayer(insert.layer, context), true};
      const Affine ocs =
          ObjectCoordinates(insert.normal[0], insert.normal[1], insert.normal[2], insert.z);
      const double angle = insert.rotation * kPi / 180.0;
      const double cosine = std::cos(angle), sine = std::sin(angle);
      for (int row = 0; row < insert.rows; ++row) {
        for (int column = 0; column < insert.columns; ++column) {
          if (++instances_ > kMaxInstances) {
            model_.truncated = true;
            return;
          }
          // p -> point + R(rotation) (offset + S (p - base)), then the
          // insert's own coordinates and the outer transform.
          const Vec2 offset{column * insert.columnSpacing, row * insert.rowSpacing};
          const Affine local{insert.scaleX * cosine,
                             insert.scaleX * sine,
                             -insert.scaleY * sine,
                             insert.scaleY * cosine,
                             0.0,
                             0.0};
          const Vec2 shift =
              Vec2{offset.x * cosine - offset.y * sine, offset.x * sine + offset.y * cosine} +
              insert.point - local.Apply(block.base);
          Affine placed = local;
          placed.e = shift.x;
          placed.f = shift.y;
          Expand(block, placed.Then(ocs).Then(transform), inner, depth + 1);
          if (model_.truncated && instances_ > kMaxInstances) return;
        }
      }
    }
  }

  int32_t ResolveLayer(int32_t layer, const BlockContext& context) const {
    // Entities on layer 0 of a block take the layer of its insert.
    return layer == 0 && context.inBlock ? context.layer : layer;
  }

  Rgb Resolve(const ColourRef& colour, int32_t layer, const BlockContext& context) const {
    switch (colour.kind) {
      case ColourRef::Kind::kRgb:
        return colour.rgb;
      case ColourRef::Kind::kByBlock:
        return context.inBlock ? context.colour : AciColour(7);
      case ColourRef::Kind::kByLayer:
        break;
    }
    return layers_[static_cast<size_t>(ResolveLayer(layer, context))].colour;
  }

  // False once the model holds as many vertices as it may.
  bool Emit(const Container& container, const LocalShape& local, const Affine& transform,
            const BlockContext& context) {
    if (model_.vertices.size() + local.count > kMaxVertices) {
      model_.truncated = true;
      return false;
    }
    Shape shape;
    shape.kind = local.kind;
    shape.closed = local.closed;
    shape.first = static_cast<uint32_t>(model_.vertices.size());
    shape.colour = Resolve(local.colour, local.layer, context);
    shape.layer = ResolveLayer(local.layer, context);
    AppendTransformed(std::span(container.vertices).subspan(local.first, local.count), local.closed,
                      transform, model_.vertices);
    shape.count = static_cast<uint32_t>(model_.vertices.size() - shape.first);
    for (uint32_t i = 0; i < shape.count; ++i) {
      const Vertex& v = model_.vertices[shape.first + i];
      if (!Showable(Vec2{v.x, v.y}) || !std::isfinite(v.bulge)) {
        model_.vertices.resize(shape.first);
        model_.truncated = true;
        return true;
      }
    }
    for (uint32_t i = 0; i < shape.count; ++i) {
      const Vertex& v = model_.vertices[shape.first + i];
      const bool last = i + 1 == shape.count;
      if (last && !shape.closed) {
        shape.box.Add(Vec2{v.x, v.y});
        break;
      }
      const Vertex& next = model_.vertices[shape.first + (last ? 0 : i + 1)];
      shape.box.Add(SegmentBox(Vec2{v.x, v.y}, Vec2{next.x, next.y}, v.bulge));
    }
    model_.bounds.Add(shape.box);
    model_.shapes.push_back(shape);
    return true;
  }

  PairReader reader_;
  GroupPair pair_;
  bool have_ = false;
  Section section_ = Section::kNone;
  std::string type_;
  std::vector<Group> groups_;
  size_t groupCount_ = 0;

  std::vector<Layer> layers_;
  std::unordered_map<std::string, int32_t> layerIndex_;
  Container modelSpace_;
  std::deque<Container> blocks_;  // stable addresses while blocks are read
  std::unordered_map<std::string, size_t> blockIndex_;
  Container* block_ = nullptr;  // the block being read
  OpenPolyline polyline_;

  SplineEntity spline_;
  NurbsCurve curve_;
  CurveScratch curveScratch_;
  std::vector<Vertex> scratch_;
  int64_t instances_ = 0;
  DrawingModel model_;
};

}  // namespace

Rgb AciColour(int index) {
  if (index < 1 || index > 255) return Rgb{};
  const uint32_t rgb = kAciPalette[static_cast<size_t>(index)];
  return Rgb{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
             static_cast<uint8_t>(rgb)};
}

void Box::Add(Vec2 p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  minX = std::min(minX, p.x);
  minY = std::min(minY, p.y);
  maxX = std::max(maxX, p.x);
  maxY = std::max(maxY, p.y);
}

void Box::Add(const Box& other) {
  if (other.Empty()) return;
  Add(Vec2{other.minX, other.minY});
  Add(Vec2{other.maxX, other.maxY});
}

Affine Affine::Then(const Affine& o) const {
  return Affine{o.a * a + o.c * b, o.b * a + o.d * b,       o.a * c + o.c * d,
                o.b * c + o.d * d, o.a * e + o.c * f + o.e, o.b * e + o.d * f + o.f};
}

bool Affine::Conformal() const {
  const double size = std::max({std::abs(a), std::abs(b), std::abs(c), std::abs(d)});
  const double tolerance = 1e-9 * size;
  const bool turning = std::abs(a - d) <= tolerance && std::abs(b + c) <= tolerance;
  const bool mirroring = std::abs(a + d) <= tolerance && std::abs(b - c) <= tolerance;
  return size > 0.0 && (turning || mirroring);
}

DrawingModel ReadDrawingModel(ByteSource& source) { return ModelReader(source).Read(); }

DrawingModel ReadDrawingModelFile(const std::string& path) {
  // Only a regular file can be read again after the run: a FIFO would wait
  // for a writer that is gone.
  InputFile source;
  if (platform::KindOf(path) != platform::FileKind::kRegular || !source.Open(path)) {
    DrawingModel empty;
    empty.layers.emplace_back("0");
    return empty;
  }
  return ReadDrawingModel(source);
}

}  // namespace tessarin
