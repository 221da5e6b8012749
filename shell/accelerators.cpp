// SPDX-License-Identifier: MIT
// Choosing and marking accelerator letters.
#include "accelerators.h"

#include <optional>

namespace tessarin {

namespace {

// A position starts a word at the start of the text or after any non-letter, such as a space,
// digit or hyphen.
bool StartsWord(const QString& text, qsizetype i) { return i == 0 || !text[i - 1].isLetter(); }

// The position of the letter to mark, by the rules of MarkAccelerator.
std::optional<qsizetype> ChooseLetter(const QString& text, QChar preferred, const QString& used) {
  const auto free = [&](qsizetype i) {
    return text[i].isLetter() && !used.contains(text[i], Qt::CaseInsensitive);
  };
  const auto matches = [&](qsizetype i) {
    return !preferred.isNull() && text[i].toLower() == preferred.toLower();
  };
  // All three fallbacks are gathered in one pass. A free preferred letter at the start of a word
  // returns at once.
  std::optional<qsizetype> preferredAnywhere, wordStart, anyLetter;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!free(i)) continue;
    if (matches(i)) {
      if (StartsWord(text, i)) return i;
      if (!preferredAnywhere) preferredAnywhere = i;
    }
    if (!wordStart && StartsWord(text, i)) wordStart = i;
    if (!anyLetter) anyLetter = i;
  }
  if (preferredAnywhere) return preferredAnywhere;
  return wordStart ? wordStart : anyLetter;
}

}  // namespace

QString MarkAccelerator(const QString& text, QChar preferred, QString& used) {
  const std::optional<qsizetype> letter = ChooseLetter(text, preferred, used);
  QString marked;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // E.g. "Save & close" with preferred 'c' and used "s": S is taken, and c at position 7 starts
    // a word. This gives "Save && &close", and used becomes "sc".
    if (letter == i) marked += QLatin1Char('&');
    if (text[i] == QLatin1Char('&')) marked += QLatin1Char('&');
    marked += text[i];
  }
  if (letter) used += text[*letter].toLower();
  return marked;
}

QString WithoutAccelerator(const QString& text) {
  QString plain;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Each "&" drops and the next character is kept, so "&&" gives "&". A trailing "&" stays.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    plain += text[i];
  }
  return plain;
}

}  // namespace tessarin
