// SPDX-License-Identifier: MIT
// The reader of the drawing for display: tables, blocks and model space read
// as group pairs into containers, then placed into the model's shapes.
#include "drawing_model.h"

#include <cmath>
#include <exception>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "byte_stream.h"
#include "drawing_parts.h"
#include "dxf_number.h"
#include "entity_reader.h"
#include "input_file.h"
#include "insert_placement.h"
#include "pair_stream.h"
#include "platform.h"
#include "spline_entity.h"

namespace tessarin {

namespace drawing {
namespace {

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
      PlaceModelSpace(drawing_, model_);
    } catch (const std::exception&) {
      model_.truncated = true;
    }
    model_.layers.reserve(drawing_.layers.size());
    for (const Layer& layer : drawing_.layers) model_.layers.push_back(layer.name);
    return std::move(model_);
  }

 private:
  enum class Section { kNone, kTables, kBlocks, kEntities, kOther };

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
        Entity(drawing_.modelSpace, true);
        break;
      default:
        break;
    }
  }

  int32_t LayerIndex(std::string_view name) {
    if (name.empty()) name = "0";
    const auto [found, added] =
        layerIndex_.try_emplace(UpperAscii(name), static_cast<int32_t>(drawing_.layers.size()));
    if (added) drawing_.layers.push_back(Layer{std::string(name)});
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
    Layer& layer = drawing_.layers[static_cast<size_t>(LayerIndex(name))];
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
    drawing_.blocks.emplace_back();
    block_ = &drawing_.blocks.back();
    block_->base = base;
    // The first definition of a name counts.
    drawing_.blockIndex.try_emplace(name, drawing_.blocks.size() - 1);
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
      entities_.Line(Groups(), container, colour, layer);
    } else if (type_ == "POINT") {
      entities_.Point(Groups(), container, colour, layer);
    } else if (type_ == "CIRCLE" || type_ == "ARC") {
      entities_.CircleOrArc(Groups(), type_ == "CIRCLE", container, colour, layer);
    } else if (type_ == "ELLIPSE") {
      entities_.Ellipse(Groups(), container, colour, layer);
    } else if (type_ == "LWPOLYLINE") {
      entities_.LightPolyline(Groups(), container, colour, layer);
    } else if (type_ == "POLYLINE") {
      PolylineStart(container, colour, layer);
    } else if (type_ == "INSERT") {
      entities_.Insert(Groups(), container, colour, layer);
    } else {
      ++model_.skipped[type_];
    }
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
    polyline_.ocs =
        (flags & 8) != 0 ? Affine{} : EntityCoordinates(Groups(), Triple(Groups(), 10, {})[2]);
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
      container = &drawing_.modelSpace;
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
    const bool drawn = entities_.Spline(spline_, *container, colour, layer);
    container->splines.push_back(LocalSpline{index, drawn ? static_cast<int64_t>(shapes) : -1});
  }

  PairReader reader_;
  GroupPair pair_;
  bool have_ = false;
  Section section_ = Section::kNone;
  std::string type_;
  std::vector<Group> groups_;
  size_t groupCount_ = 0;

  ReadDrawing drawing_;
  std::unordered_map<std::string, int32_t> layerIndex_;
  Container* block_ = nullptr;  // the block being read
  OpenPolyline polyline_;

  EntityReader entities_;
  SplineEntity spline_;
  DrawingModel model_;
};

}  // namespace
}  // namespace drawing

DrawingModel ReadDrawingModel(ByteSource& source) { return drawing::ModelReader(source).Read(); }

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
