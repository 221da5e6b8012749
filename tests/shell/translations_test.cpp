// SPDX-License-Identifier: MIT
// The program's windows and the translation table: what the first start in
// a new language learns and in which order, whether the shipped table covers
// it all, and the windows in each of the seven languages.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "about_box.h"
#include "accelerators.h"
#include "dyna_array.h"
#include "shell_fixture.h"
#include "shipped_languages.h"
#include "table_keys.h"
#include "translate_form.h"
#include "translation_store.h"
#include "translation_tsv.h"

namespace tessarin {
namespace {

using testing::ShellTest;
using testing::TableKeys;

// Builds the options file's contents for a start in one language: four bytes, the first holding
// the code truncated to a char and the other three zero. Tests write it to OptionsPath() before
// Start(), so the program starts in that language.
QByteArray OptionsBytes(int code) {
  QByteArray bytes(4, '\0');
  bytes[0] = static_cast<char>(code);
  return bytes;
}

// Reads the shipped table from the source tree and parses it into rows. A parse error is recorded
// as a non-fatal failure with the parser's message, and the rows produced so far are still
// returned. A file that cannot be opened reads as an empty text.
std::vector<TranslationRow> ShippedRows() {
  std::ifstream file(TESSARIN_SOURCE_DIR "/data/translations.tsv", std::ios::binary);
  // Binary mode passes the bytes, line endings included, to the parser unchanged.
  const std::string text(std::istreambuf_iterator<char>(file), {});
  std::vector<TranslationRow> rows;
  std::string error;
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return void and cannot be used in a
  // function that returns rows.
  EXPECT_TRUE(ParseTranslationTsv(text, rows, error)) << error;
  return rows;
}

// Fixture over ShellTest that sets the application name for each test and puts the previous name
// back afterwards. This keeps the name checked in one test from leaking into later tests in the
// same process.
class TranslationsTest : public ShellTest {
 protected:
  // The title the program gives the application before its windows exist.
  void SetUp() override {
    ShellTest::SetUp();
    // Kept before the change so that TearDown can restore it.
    savedName_ = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Tessarin"));
  }
  void TearDown() override {
    // Undoes SetUp in reverse order: the name first, then the base fixture.
    QCoreApplication::setApplicationName(savedName_);
    ShellTest::TearDown();
  }
  // The table file that the program reads and writes in its own folder.
  QString DatPath() const { return ProgramFolderPath() + QStringLiteral("/translate.dat"); }
  // The table as the next start reads it from the program folder.
  QStringList SavedKeys() const {
    // A fresh store, separate from the running windows, so its keys show what reached the file
    // rather than what the live store holds in memory.
    TranslationStore saved;
    saved.InitTranslation(ProgramFolderPath().toStdString() + "/");
    return TableKeys(saved);
  }
  void InstallShippedTable() {
    // QFile::copy does not overwrite an existing file, so the old table is removed first;
    // otherwise the copy would fail and the ASSERT would stop the test.
    QFile::remove(DatPath());
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSARIN_SHIPPED_TRANSLATIONS), DatPath()));
  }

  // The name in effect before SetUp, restored in TearDown.
  QString savedName_;
};

// What the first start in a language other than German learns with an empty
// table: the catalogue, then the walk, captions of the windows from the last
// created to the first, then each window's texts from its last component to
// its first, and the application title, already known by then; then the
// texts the window sets itself at its first showing.
const QStringList kFirstStartLearns{
    // RegisterMessages
    QStringLiteral("Bitte schließen Sie das Programm und starten Sie es neu."),
    QStringLiteral("Übersetzen"),  // also the editor's caption
    QStringLiteral("Folgende DXF Datei konnte nicht geöffnet werden:"),
    QStringLiteral("Beginne Konvertierung... Bitte warten..."),
    QStringLiteral("Abgebrochen..."),
    QStringLiteral("Konvertierung beendet:"),
    QStringLiteral("Folgende DXF Datei konnte nicht angelegt werden:"),
    QStringLiteral("Suchen"),  // also the editor's FilterBtn
    QStringLiteral("Text gefunden. Weitersuchen?"),
    QStringLiteral("Eintrag löschen?"),
    QStringLiteral("Binäre DXF Datei, bitte als ASCII DXF speichern:"),
    QStringLiteral("UTF-16 Textdatei, bitte als ASCII DXF speichern:"),
    QStringLiteral("DWG Zeichnung, bitte als ASCII DXF exportieren:"),
    QStringLiteral("Keine DXF Textdatei, sondern Binärdaten:"),
    QStringLiteral("Zeile in einem SPLINE länger als 16 MB, Datei nicht konvertiert:"),
    QStringLiteral("Spline konnte nicht konvertiert werden und blieb erhalten"),
    QStringLiteral("Splines konnten nicht konvertiert werden und blieben erhalten"),
    QStringLiteral("Splines: %1, Kreisbögen: %2"),
    QStringLiteral("Nicht umgewandelt und erhalten: %1"),
    QStringLiteral("Verwendete Werte:"),
    QStringLiteral("Keine Zahl. Verwendet wird: %1"),
    QStringLiteral("Folgende Datei konnte nicht geöffnet werden:"),
    QStringLiteral(
        "Für diese Art von Datei ist kein Programm eingerichtet, oder es ließ sich nicht "
        "starten."),
    QStringLiteral("Die Datei gibt es nicht."),
    QStringLiteral("Die Übersetzungen konnten nicht gespeichert werden; die Änderungen gelten nur, "
                   "bis das Programm endet:"),
    QStringLiteral("Sprache"),  // also the language menu's title
    QStringLiteral("Kleinste Abweichung der letzten Umwandlung in %:"),
    QStringLiteral("Kleinste Abweichung der letzten Umwandlung in DXF Einheiten:"),
    QStringLiteral("Vorschau"),
    QStringLiteral("Abweichung der Kreisbögen vom Spline (Grenze: %1 DXF Einheiten und %2 %):"),
    QStringLiteral("unter %1 % der Grenze"),
    QStringLiteral("%1 bis %2 % der Grenze"),
    QStringLiteral("ab %1 % der Grenze"),
    QStringLiteral("Zeichnung"),
    QStringLiteral("Spline"),
    QStringLiteral("Übergang zwischen Kreisbögen"),
    QStringLiteral("Nicht gezeigt:"),
    QStringLiteral("Layer %1: %2 Kreisbögen, größte Abweichung %3 DXF Einheiten (%4 %)"),
    QStringLiteral("Mausrad: Zoom am Mauszeiger, Ziehen: verschieben, Pos1 oder Doppelklick: "
                   "ganze Zeichnung"),
    QStringLiteral("Noch keine Konvertierung. Die Vorschau zeigt die Zeichnung der letzten "
                   "Konvertierung."),
    QStringLiteral("Die Vorschau konnte nicht geschrieben werden:"),
    QStringLiteral("Die Zeichnung ist zu groß: die Vorschau zeigt nur einen Teil davon."),
    QStringLiteral("Farben der Zeichnung"),
    // Captions: the editor's is known already.
    QStringLiteral("Info"),
    QStringLiteral("Morlen Tessarin 1.0"),
    // The editor: its grid's heading row is empty, FilterEdit too.
    QStringLiteral("Erste Spalte fixieren"),
    QStringLiteral("Zeile löchen"),
    QStringLiteral("Zurück..."),
    // The information dialog.
    QStringLiteral("OK"),
    QStringLiteral("Anleitung..."),
    QStringLiteral("Wandelt die Splines von DXF Zeichnungen in Polylinien aus Kreisbögen um. "
                   "Freie Software unter der MIT-Lizenz."),
    QStringLiteral("Copyright © %1 Die Tessarin-Entwickler"),
    QStringLiteral("Version %1"),
    QStringLiteral("Tessarin"),
    // The main window: menus, dialogs' filter, then the controls.
    QStringLiteral("Über..."),
    QStringLiteral("Hilfe"),
    QStringLiteral("Vorschau..."),
    QStringLiteral("Ansicht"),
    QStringLiteral("Übersetzen..."),
    QStringLiteral("Portuguese"),
    QStringLiteral("Spanish"),
    QStringLiteral("Italian"),
    QStringLiteral("Nederlands"),
    QStringLiteral("Français"),
    QStringLiteral("English"),
    QStringLiteral("Deutsch"),
    QStringLiteral("Beenden"),
    QStringLiteral("Zuletzt konvertiert"),
    QStringLiteral("DXF Datei konvertieren..."),  // also the convert button's
    QStringLiteral("Datei"),
    QStringLiteral("DXF-Dateien (*.dxf)|*.dxf"),
    QStringLiteral("Vorschau nach der Konvertierung zeigen"),
    QStringLiteral("Drei Punkte je Bogen"),
    QStringLiteral("Glatt: tangentenstetige Bögen"),
    QStringLiteral("Methode der Bogenanpassung:"),
    QStringLiteral("Saubere Polylinien: ein Punkt je Übergang, keine Segmente der Länge null"),
    QStringLiteral("Öffne DXF Datei nach der Konvertierung"),
    QStringLiteral("Spline Kurven zusätzlich erhalten lassen, um das Ergebnis vergleichen zu "
                   "können"),
    QStringLiteral("1000"),
    QStringLiteral("Spline an sovielen Stellen testen:"),
    QStringLiteral("10"),
    QStringLiteral("Kreisbögen an sovielen Stellen testen:"),
    QStringLiteral("Die minimalen Werte der letzten Umwandlung (orange Felder) geben Hinweise auf "
                   "die Dimension der benötigten Einstellungen. Die Einstellung muss größer als "
                   "die letzten minimalen Werte sein, sonst wird nichts umgewandelt."),
    QStringLiteral("1"),
    QStringLiteral("Maximale Abweichung in DXF Einheiten:"),
    QStringLiteral("Auf Voreinstellungen zurücksetzen"),
    QStringLiteral("Maximale Abweichung in %:"),
    QStringLiteral("Minimale Werte der letzten Umwandlung:"),
    QStringLiteral("Cancel"),
    // Then the tooltips, in the order of the Tab key, and the dialogs' second
    // filter.
    QStringLiteral(
        "Eine DXF Datei wählen und ihre Splines in Kreisbögen umwandeln (Strg+O, oder die "
        "Datei auf das Fenster ziehen)"),
    QStringLiteral(
        "Die laufende Umwandlung abbrechen (Esc); was bis dahin geschrieben ist, bleibt"),
    QStringLiteral(
        "Größte erlaubte Abweichung eines Kreisbogens vom Spline, in Prozent seiner Größe; "
        "Bereich 0,01 bis 100"),
    QStringLiteral(
        "Größte erlaubte Abweichung eines Kreisbogens vom Spline, in Zeichnungseinheiten; "
        "Bereich 0,01 bis 10000"),
    QStringLiteral(
        "An so vielen Stellen wird jeder Kreisbogen gegen den Spline gemessen; Bereich 3 "
        "bis 10000"),
    QStringLiteral("So viele Punkte des Splines werden für jeden Kreisbogen abgetastet; Bereich 10 "
                   "bis 10000"),
    QStringLiteral("Jeden Spline neben seiner Polylinie in der Ausgabe behalten, um beide zu "
                   "vergleichen"),
    QStringLiteral("Die fertige DXF Datei mit dem Programm öffnen, das der Desktop für DXF Dateien "
                   "verwendet"),
    QStringLiteral(
        "Jeden Übergang zweier Kreisbögen als einen Punkt schreiben und keine Segmente der "
        "Länge null; aus: zwei Punkte je Kreisbogen wie bisher"),
    QStringLiteral(
        "Wie die Kreisbögen angepasst werden: durch drei Punkte des Splines (wie bisher) oder "
        "glatt, ohne Knick zwischen den Bögen, wo der Spline keinen hat"),
    QStringLiteral("Nach jeder Umwandlung die Vorschau neben diesem Fenster zeigen: die Zeichnung, "
                   "ihre Splines und die Kreisbögen, farbig nach ihrer Abweichung (Strg+P)"),
    QStringLiteral(
        "Die vier Zahlen auf 1, 1, 10 und 1000 zurücksetzen; die Schalter bleiben, wie sie "
        "sind"),
    QStringLiteral("Fortschritt der laufenden Umwandlung"),
    QStringLiteral("Alle Dateien (*)"),
};

TEST_F(TranslationsTest, FirstStartInANewLanguageLearnsEveryTextInTheOrderOfTheWalk) {
  // Dutch is a language other than German, whose texts are the table's keys, so this start has to
  // learn every text.
  ASSERT_TRUE(WriteBytes(OptionsPath(), OptionsBytes(kDutch)));
  ProgramWindows windows = Start();
  // The first showing adds the last group of kFirstStartLearns; without this call the table would
  // end before those texts.
  windows.mainForm->PrepareShowing();
  // QStringList equality compares order as well as content, so any change in the registration or
  // in the walk's order fails here.
  EXPECT_EQ(TableKeys(windows.mainForm->store()), kFirstStartLearns);
  // Everything was saved, and the windows show their German texts.
  EXPECT_EQ(SavedKeys(), kFirstStartLearns);
  // An empty table has no Dutch translation, so the button keeps its German key, with the '&'
  // marking k as the accelerator.
  EXPECT_EQ(windows.mainForm->KonvertBtn->text(), QStringLiteral("DXF Datei &konvertieren..."));
  EXPECT_EQ(windows.aboutBox->windowTitle(), QStringLiteral("Info"));
}

TEST_F(TranslationsTest, ShippedTableHoldsEveryTextTheProgramLooksUpWithAllSixTranslations) {
  // An English start with no table on disk given, so the live store ends up holding every text
  // that the start and the first showing look up.
  ASSERT_TRUE(WriteBytes(OptionsPath(), OptionsBytes(kEnglish)));
  ProgramWindows windows = Start();
  windows.mainForm->PrepareShowing();
  const QStringList looked = TableKeys(windows.mainForm->store());
  // A set drops both order and duplicates; only membership is compared below.
  const std::set<QString> lookedUp(looked.begin(), looked.end());

  const std::vector<TranslationRow> rows = ShippedRows();
  std::set<QString> shipped;
  // \p{L} matches any Unicode letter. The pattern is static, so it is compiled only once.
  static const QRegularExpression letter(QStringLiteral("\\p{L}"));
  for (const TranslationRow& row : rows) {
    // Column 0 is the German key, stored as UTF-16.
    const QString key = QString::fromStdU16String(row[0]);
    shipped.insert(key);
    // Texts without letters (the fields' numbers) stay as they are.
    if (!key.contains(letter)) continue;
    // Columns 1 up to kTsvColumns - 1 each hold one translation, and all of them must be filled
    // for a text with letters.
    for (int slot = 1; slot < kTsvColumns; ++slot) {
      EXPECT_FALSE(row[static_cast<size_t>(slot)].empty())
          << key.toStdString() << ": no translation in column " << slot;
    }
  }
  for (const QString& key : lookedUp) {
    // Every looked-up text must have a row; otherwise that language would show the German text.
    EXPECT_TRUE(shipped.count(key)) << "missing from the table: " << key.toStdString();
  }
  for (const QString& key : shipped) {
    // The reverse direction: a row the program never asks for fails as well, so stale rows cannot
    // stay in the table.
    EXPECT_TRUE(lookedUp.count(key)) << "never looked up: " << key.toStdString();
  }

  // The build's table is the current one.
  InstallShippedTable();
  // The keys in the TSV's row order. Since the list comparison is ordered, the installed file must
  // hold the same keys in the same order, not just the same set.
  QStringList keys;
  for (const TranslationRow& row : rows) keys.append(QString::fromStdU16String(row[0]));
  EXPECT_EQ(SavedKeys(), keys);
}

TEST_F(TranslationsTest, WindowsAndMessagesAppearInEachShippedLanguage) {
  const QString input = FilePath(QStringLiteral("in.dxf"));
  const QString output = FilePath(QStringLiteral("out.dxf"));
  // One input drawing serves every language, because each start converts it to the same output
  // path.
  ASSERT_TRUE(WriteBytes(input, testing::SmallDrawing()));
  const QString year = QString::number(QDate::currentDate().year());
  for (const testing::LanguageTexts& language : testing::ShippedLanguages()) {
    SCOPED_TRACE(language.name);
    // Reinstalled for each language, so that every start reads the shipped table and not one
    // written by an earlier pass.
    InstallShippedTable();
    // Snapshot of the file, compared byte for byte at the end.
    const QByteArray table = ReadBytes(DatPath());
    ASSERT_TRUE(WriteBytes(OptionsPath(), OptionsBytes(language.code)));
    // Started with an input and an output file, so the program converts in batch; its exit status
    // must be 0.
    ProgramWindows windows = Start({input, output});
    TMainForm& form = *windows.mainForm;
    form.PrepareShowing();
    EXPECT_EQ(form.batchExitStatus(), 0);
    // The texts as the user reads them, each with an accelerator.
    for (const auto& [shown, expected] :
         {std::pair{form.KonvertBtn->text(), language.convertButton},
          std::pair{form.Sprache1->title(), language.languageMenu},
          std::pair{form.Label2->text(), language.percentLabel}}) {
      // For example, "DXF Datei &konvertieren..." reads "DXF Datei konvertieren..." without its
      // mark, and it has exactly one '&'.
      EXPECT_EQ(WithoutAccelerator(shown), expected);
      EXPECT_EQ(shown.count(QLatin1Char('&')), 1) << shown.toStdString();
    }
    // No two accelerators of the window, its menu bar included, share a
    // letter.
    QString letters;
    QStringList marked;
    // Collects the menu bar's titles, then every button and label in the window, since any of them
    // can carry an accelerator.
    for (const QAction* title : form.menuBar()->actions()) marked.append(title->text());
    for (const QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
      marked.append(button->text());
    }
    for (const QLabel* label : form.findChildren<QLabel*>()) marked.append(label->text());
    for (const QString& text : marked) {
      // "&[^&]" finds a '&' followed by any other character. The character after it is the
      // accelerator, lowered so that "&Datei" and "&datei" count as the same letter.
      const qsizetype mark = text.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
      if (mark < 0) continue;
      const QChar letter = text[mark + 1].toLower();
      EXPECT_FALSE(letters.contains(letter)) << text.toStdString();
      letters += letter;
    }
    // At least 12 distinct letters were found, so the uniqueness check really ran over the
    // window's marked texts.
    EXPECT_GE(letters.size(), 12);
    // For German this is "DXF-Dateien (*.dxf)|*.dxf|Alle Dateien (*)|*". The language's filter
    // already holds its own "|*.dxf" part.
    const QString filters =
        language.filter + QLatin1Char('|') + language.allFiles + QStringLiteral("|*");
    EXPECT_EQ(form.OpenDialog1->filter(), filters);
    EXPECT_EQ(form.SaveDialog1->filter(), filters);
    // A text with no letters is not translated, so the field shows "1" in every language.
    EXPECT_EQ(form.AbwEd->text(), QStringLiteral("1"));
    EXPECT_EQ(windows.aboutBox->windowTitle(), language.aboutCaption);
    EXPECT_EQ(windows.translateForm->DeleteRowBtn->text(), language.deleteButton);
    // Switching languages leaves the name set in SetUp unchanged.
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Tessarin"));
    // Only the start is checked, for example "Konvertierung beendet: ", because the rest of the
    // text depends on the conversion.
    EXPECT_TRUE(form.Label1->text().startsWith(language.finished + QLatin1Char(' ')))
        << form.Label1->text().toStdString();
    // The information dialog puts the year into its translated line.
    QTimer::singleShot(0, windows.aboutBox, [&] { windows.aboutBox->accept(); });
    form.ber1->trigger();
    EXPECT_EQ(windows.aboutBox->Copyright->text(), language.copyright.arg(year));
    EXPECT_EQ(windows.aboutBox->Version->text(),
              language.version.arg(QLatin1String(TESSARIN_PROJECT_VERSION)));
    // Nothing was new to the table.
    EXPECT_EQ(ReadBytes(DatPath()), table);
  }
}

// The guide's table of menu names in the seven languages says what the
// windows show.
TEST(UserGuideTest, MenuNamesAreThoseOfTheShippedTable) {
  // The guide is read from the source tree, like the shipped table.
  QFile file(QStringLiteral(TESSARIN_SOURCE_DIR "/docs/user-guide.html"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString guide = QString::fromUtf8(file.readAll());
  const qsizetype start = guide.indexOf(QStringLiteral("<table id=\"menu-names\">"));
  ASSERT_GE(start, 0);
  // Cut from the table's opening tag to the first "</table>" after it. If there is no closing tag,
  // indexOf gives -1, the length turns negative, and mid then returns everything up to the end of
  // the guide.
  const QString table = guide.mid(start, guide.indexOf(QStringLiteral("</table>"), start) - start);
  std::map<QString, TranslationRow> shipped;
  // Keyed by the German text; if a key repeats, the last row wins.
  for (const TranslationRow& row : ShippedRows()) shipped[QString::fromStdU16String(row[0])] = row;
  // A row matches only if it consists entirely of plain <td> cells with no markup inside, so a
  // heading row made of <th> cells is passed over.
  static const QRegularExpression rowPattern(QStringLiteral("<tr>((?:<td>[^<]*</td>)+)</tr>"));
  static const QRegularExpression cellPattern(QStringLiteral("<td>([^<]*)</td>"));
  int rows = 0;
  for (const QRegularExpressionMatch& row : rowPattern.globalMatch(table)) {
    QStringList cells;
    for (const QRegularExpressionMatch& cell : cellPattern.globalMatch(row.captured(1))) {
      QString text = cell.captured(1);
      // "&amp;" is replaced last, so an escaped "&amp;lt;" becomes "&lt;" and not "<".
      text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
          .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
          .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
      cells.append(text);
    }
    SCOPED_TRACE(cells.value(0).toStdString());
    // Each row needs the key plus one cell for each translation column.
    ASSERT_EQ(cells.size(), kTsvColumns);
    const auto found = shipped.find(cells[0]);
    ASSERT_NE(found, shipped.end());
    for (int column = 1; column < kTsvColumns; ++column) {
      // Compared exactly, including any '&' accelerator marks.
      EXPECT_EQ(cells[column], QString::fromStdU16String(found->second[column]));
    }
    ++rows;
  }
  // A pattern that matched nothing would pass every row check, so at least 10 rows must be found.
  EXPECT_GE(rows, 10);
}

}  // namespace
}  // namespace tessarin
