// SPDX-License-Identifier: MIT
// Vertex collection and the LWPOLYLINE lines in their order.
#include "polyline_writer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dxf_number.h"

namespace tessarin {

namespace {

void AppendLine(std::string& lines, std::string_view line) {
  lines.append(line);
  lines.append("\r\n", 2);
}

}  // namespace

double SplineExtent(const SplineEntity& spline) {
  const std::vector<Tmypoi>& points =
      spline.ctrlpoints.empty() ? spline.fitpoints : spline.ctrlpoints;
  double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
  bool any = false;
  for (const Tmypoi& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    minX = any ? std::min(minX, p.x) : p.x;
    maxX = any ? std::max(maxX, p.x) : p.x;
    minY = any ? std::min(minY, p.y) : p.y;
    maxY = any ? std::max(maxY, p.y) : p.y;
    any = true;
  }
  return std::max(maxX - minX, maxY - minY);
}

void PolylineWriter::Begin() {
  vertexlines_.clear();
  vertexcount_ = 0;
}

void PolylineWriter::AddArcVertices(const Arc& arc) {
  if (vertexcount_ == 0) {
    firstX_ = arc.x1;
    firstY_ = arc.y1;
  }
  lastX_ = arc.x3;
  lastY_ = arc.y3;
  const std::string bulge = FloatToDXF(arc.bulge);
  AppendLine(vertexlines_, "10");
  AppendLine(vertexlines_, FloatToDXF(arc.x1));
  AppendLine(vertexlines_, "20");
  AppendLine(vertexlines_, FloatToDXF(arc.y1));
  AppendLine(vertexlines_, "42");
  AppendLine(vertexlines_, bulge);
  ++vertexcount_;
  AppendLine(vertexlines_, "10");
  AppendLine(vertexlines_, FloatToDXF(arc.x3));
  AppendLine(vertexlines_, "20");
  AppendLine(vertexlines_, FloatToDXF(arc.y3));
  AppendLine(vertexlines_, "42");
  AppendLine(vertexlines_, bulge);
  ++vertexcount_;
}

void PolylineWriter::WritePolyline(const SplineEntity& spline, uint64_t& handlecounter,
                                   double closeTolerance, PairWriter& out) {
  const bool closes =
      vertexcount_ > 0 && std::sqrt((lastX_ - firstX_) * (lastX_ - firstX_) +
                                    (lastY_ - firstY_) * (lastY_ - firstY_)) <= closeTolerance;
  WriteEntity(spline, handlecounter, vertexcount_, spline.closed && closes, out);
  out.WriteRaw(vertexlines_);
  Begin();
}

void PolylineWriter::WriteCleanPolyline(const SplineEntity& spline, std::span<const Arc> arcs,
                                        uint64_t& handlecounter, double closeTolerance,
                                        PairWriter& out) {
  // The size is the spline's own: the run streams the drawing and writes
  // each polyline before it has read the rest, so the drawing's extent is
  // not known yet (the handle scan looks only at codes 0 and 5, at full
  // speed). The spline's extent is at hand, bounds its curve, and makes a
  // spline's polyline independent of what else the drawing holds.
  const double shortest = kCleanSegmentFactor * SplineExtent(spline);
  clean_.clear();
  const auto add = [this, shortest](Vec2 p, double bulge) {
    CleanVertex vertex{FloatToDXF(p.x), FloatToDXF(p.y), p, bulge};
    // Compared as written: two points whose texts agree are one point.
    vertex.at =
        Vec2{ParseDxfDouble(vertex.x).value_or(p.x), ParseDxfDouble(vertex.y).value_or(p.y)};
    if (!clean_.empty()) {
      const double length = Distance(clean_.back().at, vertex.at);
      if (length == 0.0 || length < shortest) {
        // Too short a segment: the point merges into the vertex before it,
        // which now starts what started at the point.
        clean_.back().bulge = bulge;
        return;
      }
    }
    clean_.push_back(std::move(vertex));
  };
  for (size_t i = 0; i < arcs.size(); ++i) {
    // The end of the arc before, then this arc's start: along a spline they
    // are one point, and a gap where an interval gave no arc is straight.
    if (i > 0) add(arcs[i - 1].end(), 0.0);
    add(arcs[i].start(), arcs[i].bulge);
  }
  if (!arcs.empty()) add(arcs.back().end(), 0.0);

  const bool closes = spline.closed && clean_.size() > 1 &&
                      Distance(clean_.back().at, clean_.front().at) <= closeTolerance;
  // The closing segment replaces the one into a repeat of the first vertex.
  if (closes && clean_.size() > 2) clean_.pop_back();
  WriteEntity(spline, handlecounter, static_cast<int32_t>(clean_.size()), closes, out);
  for (const CleanVertex& vertex : clean_) {
    out.WriteLine("10");
    out.WriteLine(vertex.x);
    out.WriteLine("20");
    out.WriteLine(vertex.y);
    out.WriteLine("42");
    out.WriteLine(FloatToDXF(vertex.bulge));
  }
  Begin();
}

void PolylineWriter::WriteEntity(const SplineEntity& spline, uint64_t& handlecounter, int32_t count,
                                 bool closes, PairWriter& out) {
  ++handlecounter;  // the run leaves room above the input's handles
  out.WriteLine("0");
  out.WriteLine("LWPOLYLINE");
  out.WriteLine("5");
  out.WriteLine(HandleToDXF(handlecounter));
  out.WriteLine("330");
  out.WriteLine(spline.owner ? std::string_view(*spline.owner) : std::string_view("1F"));
  out.WriteLine("100");
  out.WriteLine("AcDbEntity");
  out.WriteLine("8");
  out.WriteLine(spline.layer);
  const auto optional = [&out](std::string_view code, const std::optional<std::string>& text) {
    if (text) {
      out.WriteLine(code);
      out.WriteLine(*text);
    }
  };
  // The groups of the spline's entity part; those beyond the first five
  // stand where DXF puts them among these.
  optional("67", spline.paperspace);
  optional("62", spline.color);
  optional("6", spline.linetype);
  optional("370", spline.lineweight);
  optional("48", spline.ltscale);
  optional("60", spline.visibility);
  optional("420", spline.truecolor);
  optional("430", spline.colorname);
  optional("440", spline.transparency);
  out.WriteLine("100");
  out.WriteLine("AcDbPolyline");
  out.WriteLine("90");
  out.WriteLine(std::to_string(count));
  out.WriteLine("70");
  out.WriteLine("0");
  out.WriteLine("43");
  out.WriteLine("0.0");
  if (const std::optional<double> z = spline.elevation()) {
    out.WriteLine("38");
    out.WriteLine(FloatToDXF(*z));
  }
  if (closes) {
    out.WriteLine("70");
    out.WriteLine("1");
  }
}

}  // namespace tessarin
