// SPDX-License-Identifier: MIT
// The choice of accelerator letters for texts of the translation table.
#include "accelerators.h"

#include <gtest/gtest.h>

#include "shell_fixture.h"

namespace tessarin {
namespace {

// Each row gives a text, its preferred letter (QChar() for none), the letters already used, and
// the expected marked text and used letters afterwards. The rows set the order of choice: the
// preferred letter at a word start, then inside a word, then the first free word start. Taken
// letters are compared without regard to case. A text with no free letter comes back unmarked, and
// its digits do not count as letters.
TEST(AcceleratorsTest, MarksTheFirstFreeLetterByPreferenceWordStartAndOrder) {
  struct Row {
    const char* name;
    QString text;
    QChar preferred;
    QString used;
    QString marked;
    QString usedAfter;
  };
  const Row rows[] = {
      {"preferred at a word start",
       QStringLiteral("DXF Datei konvertieren..."),
       u'k',
       {},
       QStringLiteral("DXF Datei &konvertieren..."),
       QStringLiteral("k")},
      {"preferred only inside a word",
       QStringLiteral("Abbrechen"),
       u'b',
       {},
       QStringLiteral("A&bbrechen"),
       QStringLiteral("b")},
      {"preferred at a word start before an inner one",
       QStringLiteral("Tab Bar"),
       u'b',
       {},
       QStringLiteral("Tab &Bar"),
       QStringLiteral("b")},
      {"preferred missing: the first word start",
       QStringLiteral("Convert DXF file..."),
       u'k',
       {},
       QStringLiteral("&Convert DXF file..."),
       QStringLiteral("c")},
      {"word start taken: the next word's", QStringLiteral("Convert DXF file..."), QChar(),
       QStringLiteral("c"), QStringLiteral("Convert &DXF file..."), QStringLiteral("cd")},
      {"taken in the other case", QStringLiteral("Hilfe"), u'h', QStringLiteral("H"),
       QStringLiteral("H&ilfe"), QStringLiteral("Hi")},
      {"letters outside ASCII",
       QStringLiteral("Über..."),
       u'ü',
       {},
       QStringLiteral("&Über..."),
       QStringLiteral("ü")},
      {"an ampersand of the text",
       QStringLiteral("Drag & drop"),
       QChar(),
       {},
       QStringLiteral("&Drag && drop"),
       QStringLiteral("d")},
      {"no letter free", QStringLiteral("ab 12"), u'a', QStringLiteral("ab"),
       QStringLiteral("ab 12"), QStringLiteral("ab")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // MarkAccelerator adds the letter it marks to this copy in lower case, after what was already
    // there: "H" becomes "Hi". When nothing is marked, the copy stays as it was.
    QString used = row.used;
    const QString marked = MarkAccelerator(row.text, row.preferred, used);
    EXPECT_EQ(marked, row.marked);
    EXPECT_EQ(used, row.usedAfter);
    // Removing the mark must give back the exact text, so the doubled ampersand of "&Drag && drop"
    // turns back into one.
    EXPECT_EQ(WithoutAccelerator(marked), row.text);
  }
}

}  // namespace
}  // namespace tessarin
