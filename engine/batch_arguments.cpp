// SPDX-License-Identifier: MIT
// Batch arguments onto the setting fields.
#include "batch_arguments.h"

#include <cmath>

#include "dxf_number.h"

namespace tessarin {

// TRUE matches in any ASCII case, as True or true; any other text, such as yes or TRUE with a
// trailing space, is false.
bool IsTrueArgument(std::string_view text) {
  if (text.size() != 4) return false;
  constexpr std::string_view kTrue = "TRUE";
  for (size_t i = 0; i < 4; ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kTrue[i]) return false;
  }
  return true;
}

// Arguments 0 and 1 are IN and OUT; from index 2 on come MAXPERCENT, MAXUNITS, ARCTESTS,
// SPLINETESTS, keep and open, and a missing argument leaves its field as it was.
void ApplyBatchArguments(std::span<const std::string> arguments, SettingTexts& texts,
                         bool& openresult) {
  const size_t count = arguments.size();
  if (count >= 3) texts.maxpercent = arguments[2];
  if (count >= 4) texts.maxunits = arguments[3];
  if (count >= 5) texts.arctests = arguments[4];
  if (count >= 6) texts.splinetests = arguments[5];
  if (count >= 7) texts.keepsplines = IsTrueArgument(arguments[6]);
  if (count >= 8) openresult = IsTrueArgument(arguments[7]);
}

namespace {

// The text as a number, by either decimal separator.
std::optional<double> AnyNumber(std::string_view text) {
  // A comma as separator is tried before a period.
  if (const auto value = ParseDxfDouble(text, ',')) return value;
  return ParseDxfDouble(text, '.');
}

bool UsableLimit(std::string_view text) {
  const auto value = AnyNumber(text);
  return value && *value >= 0.0;
}

// With halves rounded to even, 0.5 gives 0 and is refused, while 1.5 gives 2 and passes; the top
// is the largest 32-bit int.
bool UsableCount(std::string_view text) {
  const auto value = AnyNumber(text);
  if (!value) return false;
  const double rounded = std::nearbyint(*value);  // halves to even, as the fields round
  return rounded >= 1.0 && rounded <= 2147483647.0;
}

std::string Shown(double value) { return FloatToDXF(value); }

}  // namespace

// Each problem holds the field's name, its text and what ParseSettings makes of that text; the
// keep switch is not checked.
std::vector<SettingProblem> CheckSettingTexts(const SettingTexts& texts) {
  const ConversionSettings used = ParseSettings(texts);
  std::vector<SettingProblem> problems;
  if (!UsableLimit(texts.maxpercent))
    problems.push_back({"MAXPERCENT", texts.maxpercent, Shown(used.maxpercent)});
  if (!UsableLimit(texts.maxunits))
    problems.push_back({"MAXUNITS", texts.maxunits, Shown(used.maxunits)});
  if (!UsableCount(texts.arctests))
    problems.push_back({"ARCTESTS", texts.arctests, std::to_string(used.arctests)});
  if (!UsableCount(texts.splinetests))
    problems.push_back({"SPLINETESTS", texts.splinetests, std::to_string(used.splinetests)});
  return problems;
}

std::string DescribeSettingProblem(const SettingProblem& problem) {
  // The wording follows from whether the name contains TESTS, so ARCTESTS and SPLINETESTS get the
  // whole-number text.
  const bool count = std::string_view(problem.name).find("TESTS") != std::string_view::npos;
  return std::string(problem.name) + ": \"" + problem.text + "\" is not " +
         (count ? "a whole number of 1 or more" : "a number of 0 or more");
}

}  // namespace tessarin
