// SPDX-License-Identifier: MIT
// Accelerator letters (Alt+letter, the underlined letter) for texts that come
// from the translation table, which holds them without the mark.
#pragma once

#include <QChar>
#include <QString>

namespace tessarin {

// `text` with one letter marked as its accelerator ("&" before it; an "&" of
// the text itself becomes "&&"), a letter that is not in `used` yet (compared
// without regard to case), which then joins `used`:
// 1. `preferred`, where the text has it (its first occurrence at the start
//    of a word, else its first occurrence);
// 2. else the first letter that starts a word;
// 3. else the first letter.
// A text without a free letter comes back with no mark.
QString MarkAccelerator(const QString& text, QChar preferred, QString& used);

// `text` without its accelerator mark: what the user reads.
QString WithoutAccelerator(const QString& text);

}  // namespace tessarin
