// SPDX-License-Identifier: MIT
// Writing the SVG picture: the drawing in grey, the arcs in their colours
// with their joints, the splines thin on top, and the legend.
#include "svg_picture.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <numbers>
#include <optional>

#include "bulge_segment.h"
#include "file_output.h"
#include "picture_layout.h"
#include "preview_scene.h"

namespace tessarin {

namespace {

// Shapes per path element: long enough to keep the file small, short
// enough for renderers that mind long attributes.
constexpr size_t kShapesPerPath = 500;
// Straight pieces shorter than this (pixels) add nothing a renderer shows.
constexpr double kThinning = 0.25;

// Gathers the whole document in out_. Write moves out_ out, so each writer yields its text once.
class SvgWriter {
 public:
  SvgWriter(const PreviewScene& scene, const MessageLookup& message, const PictureLayout& layout)
      : scene_(scene), message_(message), layout_(layout), view_(layout.view) {}

  // The order of the calls is the stacking order: later elements paint over earlier ones. The grey
  // drawing is at the bottom, then the arcs, then the splines over them, then the joints and the
  // legend.
  std::string Write(const PreviewTexts& texts) {
    const Box& bounds = scene_.bounds;
    // Because pixel y runs down, the box's top left comes from minX with maxY.
    const Vec2 topLeft = view_.ToPixel(Vec2{bounds.minX, bounds.maxY});
    const Vec2 bottomRight = view_.ToPixel(Vec2{bounds.maxX, bounds.minY});
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
    out_ += " width=\"" + Number(layout_.width) + "\" height=\"" + Number(layout_.height) + "\"";
    out_ += " viewBox=\"0 0 " + Number(layout_.width) + " " + Number(layout_.height) + "\"";
    if (!bounds.Empty()) {
      out_ += " data-drawing-box=\"" + Number(topLeft.x) + " " + Number(topLeft.y) + " " +
              Number(bottomRight.x) + " " + Number(bottomRight.y) + "\"";
    }
    out_ += ">\n<title>" + Escape(texts.title) + "</title>\n";
    out_ += "<rect width=\"100%\" height=\"100%\" fill=\"" + Colour(kBackground) + "\"/>\n";
    Shapes(ShapeKind::kCurve, kDrawingGrey, kDrawingWidth);
    Points();
    Arcs();
    Shapes(ShapeKind::kSpline, kSplineColour, kSplineWidth);
    Joints();
    Legend();
    out_ += "</svg>\n";
    return std::move(out_);
  }

 private:
  // Fixed notation with two decimals, then trailing zeros and the dot are stripped: 3.50 gives
  // "3.5", 2.00 gives "2", and -0.001 gives "-0.00", then "-0", which becomes "0".
  static std::string Number(double value) {
    // Room for any double in fixed notation: a nearly straight arc's radius
    // can be as large as doubles go.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    std::string text(buffer, result.ptr);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
  }

  // Each channel becomes two lowercase hex digits, high nibble first; e.g. r 255, g 0, b 16 gives
  // "#ff0010".
  static std::string Colour(Rgb c) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text = "#";
    for (const uint8_t part : {c.r, c.g, c.b}) {
      text += kHex[part >> 4];
      text += kHex[part & 15];
    }
    return text;
  }

  // Text for XML: the five markup characters escaped, control characters
  // left out.
  static std::string Escape(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
      switch (c) {
        case '&':
          escaped += "&amp;";
          break;
        case '<':
          escaped += "&lt;";
          break;
        case '>':
          escaped += "&gt;";
          break;
        case '"':
          escaped += "&quot;";
          break;
        case '\'':
          escaped += "&apos;";
          break;
        default:
          // The unsigned cast lets bytes from 0x80 up, the parts of UTF-8 characters, pass
          // through. Only bytes below 0x20, tab and newline among them, are dropped.
          if (static_cast<unsigned char>(c) >= 0x20) escaped += c;
      }
    }
    return escaped;
  }

  // Pixels that are infinite or NaN are skipped wherever they occur, so no such value reaches the
  // number text.
  static bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

  // "L" or "A" to `b`, from `a`, in path data. A straight piece that ends
  // within kThinning pixels of `last` (the end of the path so far) is left
  // out unless it is `final`.
  void Segment(Vec2 a, Vec2 b, double bulge, std::string& d, Vec2& last, bool final = true) const {
    const Vec2 end = view_.ToPixel(b);
    const auto arc = ArcOfBulge(a, b, bulge);
    if (!arc) {
      // Thinning applies only to straight pieces that are not final; arcs are always written.
      if (!final && SquaredDistance(end, last) < kThinning * kThinning) return;
      d += "L" + Number(end.x) + " " + Number(end.y);
      last = end;
      return;
    }
    last = end;
    // The picture shows the drawing unmirrored, so a counter-clockwise arc
    // stays counter-clockwise; SVG's sweep flag 1 is clockwise on screen.
    const std::string radius = Number(arc->radius * view_.scale);
    // Both radii are in pixels with rotation 0. The large-arc flag is set when the sweep exceeds
    // pi, and a positive bulge gets sweep flag 0. E.g. bulge 1 (a half circle, sweep exactly pi)
    // gives large-arc 0.
    d += "A" + radius + " " + radius + " 0 " +
         (std::abs(arc->sweep) > std::numbers::pi ? "1" : "0") + (bulge > 0.0 ? " 0 " : " 1 ") +
         Number(end.x) + " " + Number(end.y);
  }

  // Returns false, writing nothing, when the first vertex maps to a non-finite pixel; the shape
  // then does not count toward the path's shape limit.
  bool ShapeData(const Shape& shape, std::string& d) const {
    const Vertex* v = scene_.drawing.vertices.data() + shape.first;
    const Vec2 start = view_.ToPixel(Vec2{v[0].x, v[0].y});
    if (!Finite(start)) return false;
    d += "M" + Number(start.x) + " " + Number(start.y);
    Vec2 last = start;
    const uint32_t segments = shape.closed ? shape.count : shape.count - 1;
    for (uint32_t i = 0; i < segments; ++i) {
      const Vertex& to = v[(i + 1) % shape.count];
      // Only the last segment is final, so the path reaches the shape's last vertex even when
      // thinning dropped the pieces before it.
      Segment(Vec2{v[i].x, v[i].y}, Vec2{to.x, to.y}, v[i].bulge, d, last, i + 1 == segments);
    }
    if (shape.closed) d += "Z";
    return true;
  }

  // All shapes of one kind share one group's stroke. Their path data is concatenated, each shape
  // starting with its own M, into paths of at most kShapesPerPath shapes.
  void Shapes(ShapeKind kind, Rgb colour, double width) {
    out_ += "<g fill=\"none\" stroke=\"" + Colour(colour) + "\" stroke-width=\"" + Number(width) +
            "\" stroke-linejoin=\"round\" stroke-linecap=\"round\">\n";
    std::string d;
    size_t inPath = 0;
    for (const Shape& shape : scene_.drawing.shapes) {
      if (shape.kind != kind || !ShapeData(shape, d)) continue;
      // Flush resets the count; e.g. 1200 shapes give paths of 500, 500 and 200 shapes.
      if (++inPath == kShapesPerPath) Flush(d, inPath);
    }
    Flush(d, inPath);
    out_ += "</g>\n";
  }

  void Flush(std::string& d, size_t& inPath) {
    // A kind with no shapes leaves d empty and writes no path, though its empty group is still
    // written.
    if (!d.empty()) out_ += "<path d=\"" + d + "\"/>\n";
    d.clear();
    inPath = 0;
  }

  void Points() {
    out_ += "<g fill=\"" + Colour(kDrawingGrey) + "\">\n";
    for (const Shape& shape : scene_.drawing.shapes) {
      if (shape.kind != ShapeKind::kPoint) continue;
      // A point shape uses only its first vertex.
      const Vertex& v = scene_.drawing.vertices[shape.first];
      const Vec2 p = view_.ToPixel(Vec2{v.x, v.y});
      if (!Finite(p)) continue;
      out_ += "<circle cx=\"" + Number(p.x) + "\" cy=\"" + Number(p.y) + "\" r=\"" +
              Number(kPointRadius) + "\"/>\n";
    }
    out_ += "</g>\n";
  }

  // One group per polyline with its hover text; within it one path per run
  // of arcs of one colour.
  void Arcs() {
    out_ += "<g fill=\"none\" stroke-width=\"" + Number(kArcWidth) +
            "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    for (const ScenePolyline& polyline : scene_.polylines) {
      if (polyline.count == 0) continue;
      out_ += "<g><title>" + Escape(HoverText(message_, polyline)) + "</title>";
      std::string d;
      // Starts with the first arc's colour, so the first arc does not flush an empty path.
      Closeness current = scene_.arcs[polyline.first].closeness;
      for (size_t i = polyline.first; i < polyline.first + polyline.count; ++i) {
        const SceneArc& arc = scene_.arcs[i];
        const Vec2 start = view_.ToPixel(arc.start);
        // An arc with a non-finite end is skipped entirely; it neither writes data nor changes the
        // current colour.
        if (!Finite(start) || !Finite(view_.ToPixel(arc.end))) continue;
        // A change of closeness writes the arcs gathered so far in their colour. Each arc starts
        // with its own M, so arcs in one path need not join.
        if (arc.closeness != current && !d.empty()) {
          ArcPath(current, d);
        }
        current = arc.closeness;
        d += "M" + Number(start.x) + " " + Number(start.y);
        Vec2 last = start;
        // `final` defaults to true here, so even a very short straight arc piece is written.
        Segment(arc.start, arc.end, arc.bulge, d, last);
      }
      ArcPath(current, d);
      out_ += "</g>\n";
    }
    out_ += "</g>\n";
  }

  void ArcPath(Closeness closeness, std::string& d) {
    if (!d.empty())
      out_ += "<path stroke=\"" + Colour(ClosenessColour(closeness)) + "\" d=\"" + d + "\"/>";
    d.clear();
  }

  void Joints() {
    out_ += "<g fill=\"" + Colour(kJointColour) + "\">\n";
    for (const ScenePolyline& polyline : scene_.polylines) {
      if (polyline.count == 0) continue;
      // Each arc's start, and the end of the last, where the mark stands
      // clear of the one before.
      std::optional<Vec2> last;
      // `last` carries over from arc to arc within a polyline. A start mark nearer than
      // kJointSpacing pixels to the previous drawn mark is skipped.
      for (size_t i = polyline.first; i < polyline.first + polyline.count; ++i) {
        Joint(scene_.arcs[i].start, last);
      }
      // Clearing `last` makes the polyline's end mark drawn whenever its pixel is finite, however
      // near the last start mark.
      last.reset();
      Joint(scene_.arcs[polyline.first + polyline.count - 1].end, last);
    }
    out_ += "</g>\n";
  }

  void Joint(Vec2 at, std::optional<Vec2>& last) {
    const Vec2 p = view_.ToPixel(at);
    // `last` moves only when a mark is drawn, so spacing is measured from drawn marks, not from
    // skipped ones.
    if (!Finite(p) || (last && SquaredDistance(*last, p) < kJointSpacing * kJointSpacing)) return;
    last = p;
    const double half = kJointSize / 2.0;
    out_ += "<rect x=\"" + Number(p.x - half) + "\" y=\"" + Number(p.y - half) + "\" width=\"" +
            Number(kJointSize) + "\" height=\"" + Number(kJointSize) + "\"/>\n";
  }

  void Legend() {
    out_ += "<g font-family=\"sans-serif\" font-size=\"" + Number(kLegendFontSize) + "\" fill=\"" +
            Colour(kLegendText) + "\">\n";
    for (const LegendRow& row : layout_.legend) {
      double textLeft = row.at.x;
      if (row.swatch != Swatch::kNone) {
        Swatch(row);
        // The text starts 8 pixels past the end of the swatch line.
        textLeft += kSwatchLength + 8.0;
      }
      out_ += "<text x=\"" + Number(textLeft) + "\" y=\"" +
              Number(row.at.y + kLegendFontSize / 3.0) + "\">" + Escape(row.text) + "</text>\n";
    }
    out_ += "</g>\n";
  }

  void Swatch(const LegendRow& row) {
    const Vec2 a = row.at, b = row.at + Vec2{kSwatchLength, 0.0};
    const auto line = [&](Rgb colour, double width) {
      out_ += "<path fill=\"none\" stroke=\"" + Colour(colour) + "\" stroke-width=\"" +
              Number(width) + "\" d=\"M" + Number(a.x) + " " + Number(a.y) + "H" + Number(b.x) +
              "\"/>\n";
    };
    switch (row.swatch) {
      case Swatch::kDrawing:
        line(kDrawingGrey, kDrawingWidth);
        break;
      case Swatch::kSpline:
        line(kSplineColour, kSplineWidth);
        break;
      case Swatch::kWell:
        line(ClosenessColour(Closeness::kWell), kArcWidth);
        break;
      case Swatch::kNear:
        line(ClosenessColour(Closeness::kNear), kArcWidth);
        break;
      case Swatch::kAt:
        line(ClosenessColour(Closeness::kAt), kArcWidth);
        break;
      case Swatch::kJoint: {
        out_ += "<g fill=\"" + Colour(kJointColour) + "\">";
        std::optional<Vec2> none;
        // Joint takes drawing coordinates, so the legend pixel is turned back into the drawing and
        // converted again inside Joint. The empty `none` makes the mark always drawn.
        Joint(view_.ToDrawing(a + Vec2{kSwatchLength / 2.0, 0.0}), none);
        out_ += "</g>\n";
        break;
      }
      case Swatch::kNone:
        break;
    }
  }

  const PreviewScene& scene_;
  const MessageLookup& message_;
  const PictureLayout& layout_;
  const View& view_;
  std::string out_;
};

}  // namespace

std::string PreviewSvg(const PreviewScene& scene, const MessageLookup& message, double width,
                       double maxHeight) {
  // The texts come first because the layout places the legend from them. The layout also supplies
  // the view the writer draws with.
  const PreviewTexts texts = ComposePreviewTexts(message, scene);
  const PictureLayout layout = LayPicture(scene, texts, width, maxHeight);
  return SvgWriter(scene, message, layout).Write(texts);
}

bool WritePreviewSvg(const std::string& path, const PreviewScene& scene,
                     const MessageLookup& message, std::string& error) {
  // Uses the default picture width and maximum height.
  return WriteFileReplacing(path, PreviewSvg(scene, message), error);
}

bool WritePreviewPicture(const std::string& path, const std::string& input, const RunRecord& run,
                         const FitSettings& limits, const MessageLookup& message,
                         std::string& error) {
  // The conversion is done: a picture that fails says why, and no more.
  try {
    // Exceptions from reading the input again or building the scene become false, with their
    // message in `error`.
    return WritePreviewSvg(path, BuildPreviewScene(input, run, limits), message, error);
  } catch (const std::exception& failure) {
    error = failure.what();
    return false;
  }
}

}  // namespace tessarin
