// SPDX-License-Identifier: MIT
// Composing the preview's texts.
#include "preview_texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "dxf_number.h"
#include "preview_scene.h"
#include "utf.h"

namespace tessarin {

namespace {

// A share is shown in percent: 0.5 gives "50", and 0.9 gives "90".
std::string Percentage(double share) { return ShortNumber(share * 100.0); }

// The bytes count as valid UTF-8 when converting them to UTF-16 and back yields the same bytes.
bool ValidUtf8(std::string_view bytes) { return Utf16ToUtf8(Utf8ToUtf16(bytes)) == bytes; }

}  // namespace

std::string Compose(const MessageLookup& message, int number,
                    std::initializer_list<std::string_view> arguments) {
  const std::string text = Utf16ToUtf8(message(number));
  std::string composed;
  for (size_t i = 0; i < text.size(); ++i) {
    // The slot is read from the character after '%': '1' gives 0 and '2' gives 1. At the last
    // character, 99 stands for no slot. In "%2 %)", "%2" takes the second argument, while "% "
    // yields a negative difference that converts to a huge size, so that '%' is copied as it
    // stands.
    const size_t slot = i + 1 < text.size() ? static_cast<size_t>(text[i + 1] - '1') : 99;
    if (text[i] == '%' && slot < arguments.size()) {
      composed += arguments.begin()[slot];
      ++i;
    } else {
      composed += text[i];
    }
  }
  return composed;
}

// The general format with precision 4 gives four significant digits, e.g. 0.0123456 gives
// "0.01235" and 12345.6 gives "1.235e+04"; `to_chars` ignores the locale.
std::string ShortNumber(double value) {
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 4);
  return std::string(buffer, result.ptr);
}

std::string DisplayText(std::string_view bytes) {
  if (ValidUtf8(bytes)) return std::string(bytes);
  std::u16string latin1;
  // Each byte becomes the code point of the same value, so byte 0xE9 becomes U+00E9.
  for (const char c : bytes) latin1 += static_cast<char16_t>(static_cast<unsigned char>(c));
  return Utf16ToUtf8(latin1);
}

PreviewTexts ComposePreviewTexts(const MessageLookup& message, const PreviewScene& scene) {
  PreviewTexts texts;
  texts.title = Compose(message, kMsgPreview);
  texts.heading = Compose(message, kMsgLegendHeading,
                          {FloatToDXF(scene.limits.maxunits), FloatToDXF(scene.limits.maxpercent)});
  texts.closeness = {
      Compose(message, kMsgWellWithin, {Percentage(kNearShare)}),
      Compose(message, kMsgNearLimit, {Percentage(kNearShare), Percentage(kAtShare)}),
      Compose(message, kMsgAtLimit, {Percentage(kAtShare)})};
  texts.drawing = Compose(message, kMsgDrawing);
  texts.spline = Compose(message, kMsgSpline);
  texts.joint = Compose(message, kMsgJoint);
  // The kinds left out, the most frequent first.
  std::vector<std::pair<std::string, int64_t>> skipped(scene.drawing.skipped.begin(),
                                                       scene.drawing.skipped.end());
  // The sort is by count, largest first; the stable sort keeps kinds with equal counts in the
  // order the skipped collection gives them.
  std::stable_sort(skipped.begin(), skipped.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  // The list is built as " 3 TEXT, 2 HATCH", the leading space separating it from the message text
  // put in front of it.
  for (const auto& [type, count] : skipped) {
    texts.notShown +=
        (texts.notShown.empty() ? " " : ", ") + std::to_string(count) + " " + DisplayText(type);
  }
  if (!texts.notShown.empty()) texts.notShown = Compose(message, kMsgNotShown) + texts.notShown;
  // The cut line stays empty unless the scene was cut, and the legend then leaves it out.
  if (scene.truncated) texts.cut = Compose(message, kMsgPreviewCut);
  return texts;
}

std::string HoverText(const MessageLookup& message, const ScenePolyline& polyline) {
  // The arguments fill %1 to %4 in order: layer, arc count, largest deviation and largest percent.
  return Compose(message, kMsgHover,
                 {DisplayText(polyline.layer), std::to_string(polyline.arcs),
                  ShortNumber(polyline.deviation), ShortNumber(polyline.percent)});
}

}  // namespace tessarin
