// SPDX-License-Identifier: MIT
// The preview's texts from the message catalogue: legend, hover text and
// hints, composed with the numbers of the scene, in UTF-8.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace tessarin {

struct PreviewScene;
struct ScenePolyline;

// The preview's messages in the catalogue.
enum PreviewMessage : int {
  kMsgPreview = 100,            // "Vorschau"
  kMsgLegendHeading = 101,      // ... "(Grenze: %1 DXF Einheiten und %2 %)"
  kMsgWellWithin = 102,         // "unter %1 % der Grenze"
  kMsgNearLimit = 103,          // "%1 bis %2 % der Grenze"
  kMsgAtLimit = 104,            // "ab %1 % der Grenze"
  kMsgDrawing = 105,            // "Zeichnung"
  kMsgSpline = 106,             // "Spline"
  kMsgJoint = 107,              // "Übergang zwischen Kreisbögen"
  kMsgNotShown = 108,           // "Nicht gezeigt:" + the kinds and their counts
  kMsgHover = 109,              // "Layer %1: %2 Kreisbögen, größte Abweichung %3 ... (%4 %)"
  kMsgNavigation = 110,         // how to zoom, pan and fit
  kMsgNoRunYet = 111,           // no conversion yet
  kMsgPreviewNotWritten = 112,  // "Die Vorschau konnte nicht geschrieben werden:" + file
  kMsgPreviewCut = 113,         // the drawing is shown in part only
  kMsgDrawingColours = 114,     // "Farben der Zeichnung"
};

// A message's text in the language in force (UTF-16, as the catalogue gives
// it).
using MessageLookup = std::function<std::u16string(int number)>;

// The legend's lines, UTF-8.
struct PreviewTexts {
  std::string title;
  std::string heading;                   // with the two limits
  std::array<std::string, 3> closeness;  // well within, near, at the limits
  std::string drawing;
  std::string spline;
  std::string joint;
  std::string notShown;  // empty where everything is drawn
  std::string cut;       // empty where nothing was cut
};

PreviewTexts ComposePreviewTexts(const MessageLookup& message, const PreviewScene& scene);

// The hover text of a polyline: its spline's layer, its arcs and their
// largest deviation in units and in percent.
std::string HoverText(const MessageLookup& message, const ScenePolyline& polyline);

// A message in UTF-8, with "%1", "%2", ... replaced by `arguments`.
std::string Compose(const MessageLookup& message, int number,
                    std::initializer_list<std::string_view> arguments = {});

// A measured number for people: four significant digits, "." as decimal
// separator whatever the locale.
std::string ShortNumber(double value);

// DXF text (bytes in the drawing's code page) as UTF-8: valid UTF-8 stays,
// anything else is read as Latin-1.
std::string DisplayText(std::string_view bytes);

}  // namespace tessarin
