// SPDX-License-Identifier: MIT
// The language of the environment, and lookups in the shipped table.
#include "cli_messages.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "host.h"
#include "message_catalogue.h"
#include "translation_store.h"
#include "translation_tsv.h"
#include "utf.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tessarin {

// data/translations.tsv, built into the tool (embed_text.cmake).
extern const unsigned char kShippedTable[];
// The size of the embedded table in bytes; the table is not read as a terminated string.
extern const std::size_t kShippedTableSize;

namespace {

// The table is parsed once, on first use, as a function-local static. If parsing fails, the rows
// are left empty, and every lookup falls back to the German text.
const std::vector<TranslationRow>& ShippedRows() {
  static const std::vector<TranslationRow> rows = [] {
    std::vector<TranslationRow> parsed;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(kShippedTable), kShippedTableSize);
    if (!ParseTranslationTsv(text, parsed, error)) parsed.clear();
    return parsed;
  }();
  return rows;
}

}  // namespace

namespace {

// The language part of the user's locale where no variable names one: on
// Windows the language of the user interface, elsewhere none.
std::string SystemLanguage() {
#ifdef _WIN32
  // Copies the locale name up to its first '-', so "de-DE" gives "de". Each wide character is
  // narrowed to char.
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0) {
    std::string language;
    for (const wchar_t* c = name; *c != L'\0' && *c != L'-'; ++c) {
      language += static_cast<char>(*c);
    }
    return language;
  }
#endif
  return {};
}

}  // namespace

int LanguageFromEnvironment() {
  const char* value = nullptr;
  // The variables are checked in this order. A set but empty variable is skipped, and `value` is
  // reset, so that it is null when none qualifies.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    value = std::getenv(name);
    if (value != nullptr && *value != '\0') break;
    value = nullptr;
  }
  // Only when no variable qualifies is the system's language taken, which is empty outside
  // Windows.
  const std::string locale = value != nullptr ? std::string(value) : SystemLanguage();
  // Cuts at the first '_', '.' or '@', so "de_DE.UTF-8" gives "de". Without any of them the whole
  // text is kept, so "C" stays "C" and ends as English.
  const std::string_view language = std::string_view(locale).substr(0, locale.find_first_of("_.@"));
  constexpr std::pair<std::string_view, int> kLanguages[] = {
      {"de", kGerman},  {"en", kEnglish}, {"fr", kFrench},     {"nl", kDutch},
      {"it", kItalian}, {"es", kSpanish}, {"pt", kPortuguese},
  };
  for (const auto& [code, number] : kLanguages) {
    if (language == code) return number;
  }
  return kEnglish;
}

std::string CliMessageText(int number, int language) {
  const std::u16string_view german = GermanMessage(number);
  if (german.empty()) return {};
  // German itself, and numbers outside the table's columns, skip the search and get the German
  // text.
  if (language > kGerman && language < kTsvColumns) {
    // Searches the rows in order for one whose first column matches the German text. The first
    // match with a non-empty translation wins.
    for (const TranslationRow& row : ShippedRows()) {
      const std::u16string& translation = row[static_cast<size_t>(language)];
      if (row[0] == german && !translation.empty()) return Utf16ToUtf8(translation);
    }
  }
  return Utf16ToUtf8(german);
}

std::string KeptSplinesText(int64_t kept, int language) {
  // The number goes before the text, and the message itself is chosen from the count.
  return std::to_string(kept) + " " + CliMessageText(KeptSplinesMessage(kept), language);
}

}  // namespace tessarin
