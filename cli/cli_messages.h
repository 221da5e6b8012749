// SPDX-License-Identifier: MIT
// The command-line tool's messages in the language of its environment, from
// the translation table the program ships (built into the tool).
#pragma once

#include <cstdint>
#include <string>

namespace tessarin {

// The language code (LanguageCode) the environment asks for: the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty, by its language
// part ("de_DE.UTF-8" is German); on Windows, where none is set, the user's
// locale. English where that is none of the seven.
int LanguageFromEnvironment();

// Catalogue message `number` in `language` from the shipped table, as
// UTF-8; the German text where the table has no translation, empty for a
// number the catalogue lacks.
std::string CliMessageText(int number, int language);

// "2 splines could not be converted and were kept", in `language`.
std::string KeptSplinesText(int64_t kept, int language);

}  // namespace tessarin
