// SPDX-License-Identifier: MIT
// Insert placement: each instance of a block (rows and columns of an array,
// nested inserts) gets its transform, colour and layer, and its shapes are
// appended to the model transformed, boxed and checked for showable
// coordinates.
#include "insert_placement.h"

#include <cmath>
#include <cstddef>
#include <span>

#include "bulge_segment.h"
#include "entity_reader.h"

namespace tessarin::drawing {

namespace {

// Limits that keep a hostile drawing from exhausting memory or time: block
// nesting, vertices in the model, block instances expanded.
constexpr int kMaxNesting = 16;
constexpr size_t kMaxVertices = 4'000'000;
constexpr int64_t kMaxInstances = 500'000;

// What a block instance passes on to its entities: the colour and layer of
// the insert, for those "by block" and those on layer 0.
struct BlockContext {
  Rgb colour{255, 255, 255};
  int32_t layer = 0;
  bool inBlock = false;
};

class Placement {
 public:
  Placement(const ReadDrawing& drawing, DrawingModel& model) : drawing_(drawing), model_(model) {}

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
      const auto found = drawing_.blockIndex.find(insert.block);
      if (found == drawing_.blockIndex.end()) continue;
      const Container& block = drawing_.blocks[found->second];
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

 private:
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
    return drawing_.layers[static_cast<size_t>(ResolveLayer(layer, context))].colour;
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

  const ReadDrawing& drawing_;
  DrawingModel& model_;
  int64_t instances_ = 0;
};

}  // namespace

void PlaceModelSpace(const ReadDrawing& drawing, DrawingModel& model) {
  Placement(drawing, model).Expand(drawing.modelSpace, Affine{}, BlockContext{}, 0);
}

}  // namespace tessarin::drawing
