// SPDX-License-Identifier: MIT
// The preview as an SVG picture, written by ourselves: a handful of element
// kinds (path, circle, rect, text, title), the hover text of each polyline
// as its title.
#pragma once

#include <string>

#include "preview_texts.h"

namespace tessarin {

struct FitSettings;
struct PreviewScene;
class RunRecord;

inline constexpr double kPictureWidth = 1200.0;
inline constexpr double kPictureMaxHeight = 1200.0;

// The whole SVG document. Its root element carries the drawing's box in
// pixels as data-drawing-box="left top right bottom".
std::string PreviewSvg(const PreviewScene& scene, const MessageLookup& message,
                       double width = kPictureWidth, double maxHeight = kPictureMaxHeight);

// Writes PreviewSvg to `path` (beside and renamed); false, with the
// system's reason in `error`, when it could not be written.
bool WritePreviewSvg(const std::string& path, const PreviewScene& scene,
                     const MessageLookup& message, std::string& error);

// The preview of a finished run as tessarin-cli --preview writes it: the
// drawing of `input` read again, the run's arcs on it, as an SVG picture in
// `path`. False, with the system's reason in `error`, when it could not be
// written.
bool WritePreviewPicture(const std::string& path, const std::string& input, const RunRecord& run,
                         const FitSettings& limits, const MessageLookup& message,
                         std::string& error);

}  // namespace tessarin
