// SPDX-License-Identifier: MIT
// The translation editor: the grid filled from the table, edits saved at each
// keystroke, the search, deletion and the fixed columns.
#include "translate_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "message_catalogue.h"
#include "recording_boxes.h"
#include "store_fixture.h"
#include "string_grid.h"
#include "translation_file.h"

namespace tessarin {
namespace {

using testing::FileBuilder;
using testing::RecordingBoxes;
using testing::TableKeys;

// Types `text` into `widget`, one key per character (also outside ASCII).
void Type(QWidget* widget, const QString& text) {
  // The key code is Key_unknown and only the event's text carries the character, so a letter such
  // as é takes the same path as ASCII; press and release are sent separately, as typing would.
  for (const QChar c : text) {
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Each test writes a file with FileBuilder, builds the store from it, registers the catalogue's
// messages and opens the editor on the store; question and message boxes go to boxes_, which
// records them and answers questions through its onAsk callback.
class TranslateFormTest : public testing::StoreTest {
 protected:
  // A table of `entries` entries "Eintrag 1"... with English "Entry 1"...,
  // `extra` after them, and the catalogue's messages at the end, as the
  // program has them; the editor filled from it.
  void Open(int entries, const std::vector<std::vector<std::u16string>>& extra = {}) {
    FileBuilder file;
    // The count in the header must include the extra entries as well as the numbered ones.
    file.Int(20).Int(entries + static_cast<std::int32_t>(extra.size()));
    for (int i = 1; i <= entries; ++i) {
      const std::u16string number = QString::number(i).toStdU16String();
      file.Entry({u"Eintrag " + number, u"Entry " + number});
    }
    for (const auto& entry : extra) file.Entry(entry);
    InitWith(file);
    // The catalogue's texts are added after the file's entries, so with Open(2, {full}) grid row 4
    // is the first message.
    RegisterMessages(store_);
    // form_ alone owns the editor, created without a parent; the grid is filled explicitly once it
    // exists.
    form_ = std::make_unique<TTranslateForm>(nullptr, store_, boxes_);
    form_->FillStringGrid();
  }

  TStringGrid& grid() { return *form_->StringGrid1; }
  QString Cell(int row, int column) {
    // Rows are counted from 1 for the first entry, as the form's own grid rows are, so row 1 is
    // table row 0; a cell without an item reads as an empty string.
    const QTableWidgetItem* item = grid().item(row - 1, column);
    return item != nullptr ? item->text() : QString();
  }
  // Slot 0 of each entry of the file, and all slots of entry `nr`.
  QStringList FileKeys() const { return FileSlots(0); }
  QStringList FileSlots(int slot) const {
    QStringList texts;
    // Reads the saved file itself rather than the store, so a test sees what was written; a
    // missing file gives an empty list.
    std::ifstream file(DatFile(), std::ios::binary);
    if (!file) return texts;
    ReadTranslationEntries(file, std::filesystem::file_size(DatFile()), [&](auto& slots) {
      texts.append(QString::fromStdU16String(slots[static_cast<size_t>(slot)]));
      return true;
    });
    return texts;
  }
  // The editor of the current cell, after opening it; closed editors linger
  // hidden until they are deleted.
  QLineEdit* EditCurrentCell() {
    // editItem opens the editor; findChildren also returns editors of earlier edits that are
    // hidden but not yet deleted, so the first visible one is the open one.
    grid().editItem(grid().currentItem());
    for (QLineEdit* editor : grid().viewport()->findChildren<QLineEdit*>()) {
      if (!editor->isHidden()) return editor;
    }
    return nullptr;
  }

  // Declared before form_, so form_, which was given boxes_, is destroyed first.
  RecordingBoxes boxes_;
  std::unique_ptr<TTranslateForm> form_;
};

TEST_F(TranslateFormTest, GridShowsTheHeadingsAndOneRowPerEntryWithAllTwentySlots) {
  std::vector<std::u16string> full;
  for (int s = 0; s < kSlotCount; ++s)
    full.push_back(u"slot " + QString::number(s).toStdU16String());
  Open(2, {full});
  // Twenty columns and one row per table entry: the file's three plus every registered message.
  EXPECT_EQ(grid().columnCount(), 20);
  ASSERT_EQ(grid().rowCount(), static_cast<int>(store_.TransTable().count()));
  const QStringList headings{"German",     "English",    "Français",   "Nederlands", "Italian",
                             "Spanish",    "Portuguese", "language7",  "language8",  "language9",
                             "language10", "language11", "language12", "language13", "language14",
                             "language15", "language16", "language17", "language18", "language19"};
  // Each heading, a width of 250 in each column, and row 3, the full entry, showing slot n in
  // column n.
  for (int column = 0; column < 20; ++column) {
    EXPECT_EQ(grid().horizontalHeaderItem(column)->text(), headings[column]);
    EXPECT_EQ(grid().columnWidth(column), 250);
    EXPECT_EQ(Cell(3, column), QStringLiteral("slot %1").arg(column));
  }
  EXPECT_EQ(Cell(1, 0), QStringLiteral("Eintrag 1"));
  EXPECT_EQ(Cell(2, 1), QStringLiteral("Entry 2"));
  // Entry 2 has no French, so its cell is empty.
  EXPECT_TRUE(Cell(2, 2).isEmpty());
  EXPECT_EQ(Cell(4, 0), QString::fromStdU16String(std::u16string(GermanMessage(1))));
}

TEST_F(TranslateFormTest, EachKeystrokeThatChangesACellSavesTheTableAndEscapeTakesTheEditBack) {
  Open(3);
  form_->show();
  grid().setCurrentCell(1, 2);  // Entry 2, French: empty
  QLineEdit* editor = EditCurrentCell();
  ASSERT_NE(editor, nullptr);
  const QString typed = QStringLiteral("Entrée 2 !");
  // After each character the file already holds the prefix typed so far in the French slot of the
  // second entry: saving happens at each keystroke, not when the edit ends.
  for (qsizetype i = 0; i < typed.size(); ++i) {
    Type(editor, typed.mid(i, 1));
    ASSERT_EQ(FileSlots(2)[1], typed.left(i + 1)) << i;
  }
  // Backspace changes the cell too and is saved the same way.
  QTest::keyClick(editor, Qt::Key_Backspace);
  EXPECT_EQ(FileSlots(2)[1], QStringLiteral("Entrée 2 "));
  // Return ends the edit (the view takes the editor's text a moment later).
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_FALSE(grid().editing());
  EXPECT_EQ(Cell(2, 2), QStringLiteral("Entrée 2 "));
  // The store's table holds the text as well: entry 1, slot 2.
  EXPECT_EQ(SlotText(*static_cast<TranslationEntry*>(store_.TransTable().GetObject(1)), 2),
            u"Entrée 2 ");

  editor = EditCurrentCell();
  ASSERT_NE(editor, nullptr);
  // End moves the cursor behind the existing text so "xy" is appended; the file holds it at once,
  // yet Escape must restore both cell and file to the text the edit started with.
  QTest::keyClick(editor, Qt::Key_End);
  Type(editor, QStringLiteral("xy"));
  EXPECT_EQ(FileSlots(2)[1], QStringLiteral("Entrée 2 xy"));
  QTest::keyClick(editor, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_FALSE(grid().editing());
  EXPECT_EQ(Cell(2, 2), QStringLiteral("Entrée 2 "));
  EXPECT_EQ(FileSlots(2)[1], QStringLiteral("Entrée 2 "));
  // Escape inside the cell ends the edit and presses nothing else.
  EXPECT_TRUE(boxes_.questions.empty());
  EXPECT_TRUE(form_->isVisible());
}

TEST_F(TranslateFormTest, EditOutsideTheEntriesChangesNothingButSavesAllTheSame) {
  Open(2);
  const QStringList keys = TableKeys(store_);
  const int count = static_cast<int>(store_.TransTable().count());
  // Places as column and row: the heading row 0, the row after the last entry, the column after
  // the last and a negative column.
  const struct { int column, row; } places[] = {{0, 0}, {1, count + 1}, {20, 1}, {-1, 1}};
  for (const auto& place : places) {
    // The file is deleted each time, so its return shows the save happened and its keys show the
    // table did not change.
    std::filesystem::remove(DatFile());
    form_->StringGrid1SetEditText(place.column, place.row, QStringLiteral("x"));
    EXPECT_EQ(FileKeys(), keys) << place.column << "," << place.row;
  }
  // Column 0 of row 1 is the first entry's German key; editing it changes the key saved in the
  // file.
  form_->StringGrid1SetEditText(0, 1, QStringLiteral("Neuer Schlüssel"));
  EXPECT_EQ(FileKeys()[0], QStringLiteral("Neuer Schlüssel"));
}

TEST_F(TranslateFormTest, SearchFoldsOnlyTheLettersAToZAndCoversTheHeadingsFirst) {
  Open(0, {{u"Übersetzen", u"Translate"},
           {u"Zu übersetzen", u"To translate"},
           {u"Sprache", u"Language"}});
  struct Case {
    QString text;
    std::vector<GridCell> hits;
  };
  std::vector<GridCell> language;
  // Headings are searched first, as row 0; columns 7 to 19 are headed "language7" upward, then
  // "Language" of the third entry in column 1 matches through the folding.
  for (int column = 7; column < 20; ++column) language.push_back({0, column});
  language.push_back({3, 1});
  // Only A to Z are folded: "BERSETZEN" finds both German keys, but "übersetzen" misses
  // "Übersetzen" and finds only "Zu übersetzen"; empty text finds nothing.
  const Case cases[] = {
      {QStringLiteral("bersetzen"), {{1, 0}, {2, 0}}},
      {QStringLiteral("BERSETZEN"), {{1, 0}, {2, 0}}},
      {QStringLiteral("übersetzen"), {{2, 0}}},  // ü is not Ü
      {QStringLiteral("TRANSLATE"), {{1, 1}, {2, 1}}},
      {QStringLiteral("language"), language},
      {QString(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    boxes_.questions.clear();
    std::vector<GridCell> found;
    // Each hit asks whether to go on; Yes continues, so found records every hit in search order.
    boxes_.onAsk = [&](const RecordingBoxes::Question& question) {
      found.push_back(form_->foundCell());
      EXPECT_EQ(question.text, QStringLiteral("Text gefunden. Weitersuchen?"));
      EXPECT_EQ(question.caption, QStringLiteral("Suchen"));
      EXPECT_EQ(question.buttons, QuestionButtons::kYesNo);
      return Reply::kYes;
    };
    form_->FilterEdit->setText(c.text);
    form_->FilterBtn->click();
    EXPECT_EQ(found, c.hits);
  }
}

TEST_F(TranslateFormTest, NoEndsTheSearchWithTheCellFoundSelectedAtTheTopLeft) {
  std::vector<std::vector<std::u16string>> rows;
  // Sixty entries of 13 slots, with needles in slot 12 of table rows 39 and 45, both matched by
  // "nadel" through the folding.
  for (int i = 0; i < 60; ++i) {
    std::vector<std::u16string> slots(13);
    slots[0] = u"Zeile " + QString::number(i).toStdU16String();
    if (i == 39) slots[12] = u"die Nadel im Heuhaufen";
    if (i == 45) slots[12] = u"noch eine Nadel";
    rows.push_back(slots);
  }
  Open(0, rows);
  form_->show();
  // While the question is open the hit must be scrolled to the top-left: its row first in view and
  // its column first after the fixed columns, whether or not these are ticked.
  boxes_.onAsk = [&](const RecordingBoxes::Question&) {
    EXPECT_EQ(grid().verticalScrollBar()->value(), 39);
    EXPECT_EQ(grid().horizontalScrollBar()->value(), 12 - grid().fixedCols());
    // No stops at the first hit, so only one question is asked and the second needle is never
    // reached.
    return Reply::kNo;
  };
  for (const bool fixed : {false, true}) {
    SCOPED_TRACE(fixed);
    boxes_.questions.clear();
    form_->FixedColCheck->setChecked(fixed);
    form_->FilterEdit->setText(QStringLiteral("nadel"));
    form_->FilterBtn->click();
    EXPECT_EQ(boxes_.questions.size(), 1u);
    // foundCell counts the heading as row 0, so table row 39 is grid row 40; only that cell is
    // selected.
    EXPECT_EQ(form_->foundCell(), (GridCell{40, 12}));
    const QList<QTableWidgetItem*> selected = grid().selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0], grid().item(39, 12));
  }
}

TEST_F(TranslateFormTest, DeleteAsksWithTheGermanTextAndOnYesRemovesTheEntryKeepingTheRow) {
  struct Case {
    const char* name;
    Reply reply;
    bool deleted;
  };
  const Case cases[] = {
      {"Yes", Reply::kYes, true}, {"No", Reply::kNo, false}, {"Cancel", Reply::kCancel, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case opens a fresh table and editor, so every reply starts from the same eight entries.
    Open(8);
    const int rows = grid().rowCount();
    boxes_.questions.clear();
    boxes_.onAsk = [&](const RecordingBoxes::Question&) { return c.reply; };
    grid().setCurrentCell(4, 1);  // grid row 5
    // The file is deleted so the comparison below shows that every reply, not only Yes, saves.
    std::filesystem::remove(DatFile());
    QTest::keyClick(&grid(), Qt::Key_Delete);
    ASSERT_EQ(boxes_.questions.size(), 1u);
    // The question's text is the entry's German key and its caption the catalogue's German text.
    EXPECT_EQ(boxes_.questions[0].text, QStringLiteral("Eintrag 5"));
    EXPECT_EQ(boxes_.questions[0].caption, QStringLiteral("Eintrag löschen?"));
    EXPECT_EQ(boxes_.questions[0].buttons, QuestionButtons::kYesNoCancel);
    // Saved in every case, and the grid refilled from the table.
    EXPECT_EQ(FileKeys(), TableKeys(store_));
    EXPECT_EQ(grid().rowCount(), rows - (c.deleted ? 1 : 0));
    EXPECT_EQ(TableKeys(store_).contains(QStringLiteral("Eintrag 5")), !c.deleted);
    // The current cell stays at grid row 5, column 1; after a deletion that row holds the next
    // entry.
    EXPECT_EQ(form_->currentGridRow(), 5);
    EXPECT_EQ(grid().currentColumn(), 1);
    EXPECT_EQ(Cell(5, 0), c.deleted ? QStringLiteral("Eintrag 6") : QStringLiteral("Eintrag 5"));
  }
}

TEST_F(TranslateFormTest, EscapeAndTheButtonDeleteTooButNeitherTheHeadingNorTheKeyWhileEditing) {
  Open(4);
  form_->show();
  boxes_.onAsk = [](const RecordingBoxes::Question&) { return Reply::kYes; };

  // No current row: nothing is asked, the table is saved and the grid filled.
  std::filesystem::remove(DatFile());
  form_->DeleteRowBtn->click();
  EXPECT_TRUE(boxes_.questions.empty());
  EXPECT_EQ(FileKeys(), TableKeys(store_));

  // After each Yes the current row stays the first, which then holds the next entry; hence Eintrag
  // 2 and 3 below.
  grid().setCurrentCell(0, 0);
  form_->DeleteRowBtn->click();
  ASSERT_EQ(boxes_.questions.size(), 1u);
  EXPECT_EQ(boxes_.questions[0].text, QStringLiteral("Eintrag 1"));

  // Escape outside a cell presses the delete button; the editor stays open.
  form_->FilterEdit->setFocus();
  QTest::keyClick(form_->FilterEdit, Qt::Key_Escape);
  ASSERT_EQ(boxes_.questions.size(), 2u);
  EXPECT_EQ(boxes_.questions[1].text, QStringLiteral("Eintrag 2"));
  EXPECT_TRUE(form_->isVisible());
  // So does Escape on the grid.
  grid().setFocus();
  QTest::keyClick(&grid(), Qt::Key_Escape);
  ASSERT_EQ(boxes_.questions.size(), 3u);
  EXPECT_EQ(boxes_.questions[2].text, QStringLiteral("Eintrag 3"));
  EXPECT_TRUE(form_->isVisible());

  // While a cell is being edited, Delete edits its text.
  QLineEdit* editor = EditCurrentCell();
  ASSERT_NE(editor, nullptr);
  // Home then Delete removes the key's first letter inside the editor and saves it; no question is
  // asked.
  QTest::keyClick(editor, Qt::Key_Home);
  QTest::keyClick(editor, Qt::Key_Delete);
  EXPECT_EQ(boxes_.questions.size(), 3u);
  EXPECT_EQ(FileKeys()[0], QStringLiteral("intrag 4"));
}

// A table that cannot be written: the editor says so once, with the file and
// the system's reason, and again only after a save has succeeded between.
TEST_F(TranslateFormTest, ATableThatCannotBeSavedIsReportedOnceUntilASaveSucceeds) {
  Open(3);
  form_->show();
  // A folder where the file should be: no write can replace it, not even
  // root's.
  ASSERT_TRUE(std::filesystem::remove(DatFile()));
  ASSERT_TRUE(std::filesystem::create_directory(DatFile()));
  grid().setCurrentCell(0, 2);
  QLineEdit* editor = EditCurrentCell();
  ASSERT_NE(editor, nullptr);
  // Two failed saves, one per character, yet only one message.
  Type(editor, QStringLiteral("ab"));
  ASSERT_EQ(boxes_.messages.size(), 1u);
  const QString box = boxes_.messages[0];
  // The message is catalogue text 67, a space and the file's path, then on a new line the system's
  // text for a directory standing in the way.
  EXPECT_TRUE(box.startsWith(QString::fromStdU16String(std::u16string(GermanMessage(67))) +
                             QLatin1Char(' ') + QString::fromStdString(DatFile().string())))
      << box.toStdString();
  EXPECT_TRUE(box.endsWith(
      QLatin1Char('\n') +
      QString::fromStdString(std::make_error_code(std::errc::is_a_directory).message())))
      << box.toStdString();
  // The edit is kept in memory.
  EXPECT_EQ(SlotText(*static_cast<TranslationEntry*>(store_.TransTable().GetObject(0)), 2), u"ab");

  // With the folder gone the next keystroke saves, and the file holds all of "abc" because the
  // edit stayed in memory.
  ASSERT_TRUE(std::filesystem::remove(DatFile()));
  Type(editor, QStringLiteral("c"));
  EXPECT_EQ(FileSlots(2)[0], QStringLiteral("abc"));
  ASSERT_TRUE(std::filesystem::remove(DatFile()));
  ASSERT_TRUE(std::filesystem::create_directory(DatFile()));
  // A failure after a successful save is reported again, as a second message.
  Type(editor, QStringLiteral("d"));
  EXPECT_EQ(boxes_.messages.size(), 2u);
}

// The fixed view shows German and English beside the other columns of the
// same rows wherever the grid is scrolled to, whatever the height of a row.
TEST_F(TranslateFormTest, FixedColumnsScrollUpAndDownWithTheGridAndKeepItsRowHeights) {
  Open(300);
  form_->setFont(QFont(QStringLiteral("Sans"), 8));
  form_->show();
  // The fixed view is ticked only after the grid has scrolled to its end, so it must take the
  // grid's position rather than start at the top.
  grid().verticalScrollBar()->setValue(grid().verticalScrollBar()->maximum());
  form_->FixedColCheck->click();
  QTableView& fixed = *grid().fixedView();
  ASSERT_TRUE(fixed.isVisible());
  // Level means the same top row and the same position for a row three below it, which also
  // compares the heights of the rows between.
  const auto level = [&](const char* where) {
    SCOPED_TRACE(where);
    const int top = grid().rowAt(0);
    EXPECT_EQ(fixed.rowAt(0), top);
    EXPECT_EQ(fixed.rowViewportPosition(top + 3), grid().rowViewportPosition(top + 3));
  };
  level("ticked at the end");
  form_->setFont(QFont(QStringLiteral("Sans"), 14));
  grid().verticalScrollBar()->setValue(grid().verticalScrollBar()->maximum());
  level("a larger font, scrolled to the end");
  // Row 5 is made three times as tall as row 4, so a fixed view keeping default row heights would
  // drift out of line.
  grid().setRowHeight(5, 3 * grid().rowHeight(4));
  grid().verticalScrollBar()->setValue(3);
  level("a taller row above");
  grid().setCurrentCell(299, 4);
  // PageUp scrolls through the keyboard rather than the scroll bar.
  QTest::keyClick(&grid(), Qt::Key_PageUp);
  level("page up from the last row");
  // Resizing changes the viewport's height and the scroll bar's maximum, both of which the fixed
  // view must follow.
  form_->resize(form_->width(), form_->height() + 200);
  grid().verticalScrollBar()->setValue(grid().verticalScrollBar()->maximum());
  level("a taller window scrolled to the end");
  form_->resize(form_->width(), form_->height() - 300);
  level("a lower window");
}

TEST_F(TranslateFormTest, FixedColumnsStayInViewAndCannotBeEditedWhileChecked) {
  Open(20);
  form_->setFont(QFont(QStringLiteral("Sans"), 14));
  form_->show();
  QTableView& fixed = *grid().fixedView();
  EXPECT_FALSE(form_->FixedColCheck->isChecked());
  EXPECT_FALSE(fixed.isVisible());

  form_->FixedColCheck->click();
  // Ticking fixes two columns, German and English, and the fixed view shows only those.
  EXPECT_EQ(grid().fixedCols(), 2);
  ASSERT_TRUE(fixed.isVisible());
  EXPECT_FALSE(fixed.isColumnHidden(0));
  EXPECT_FALSE(fixed.isColumnHidden(1));
  for (int column = 2; column < 20; ++column) EXPECT_TRUE(fixed.isColumnHidden(column));
  // Two columns of 250; model and selection model are shared, so a cell selected in either view is
  // selected in both.
  EXPECT_EQ(fixed.width(), 500);
  EXPECT_EQ(fixed.model(), grid().model());
  EXPECT_EQ(fixed.selectionModel(), grid().selectionModel());

  // Scrolled sideways, the fixed view still shows German and English at the
  // left edge; a scrolling column made current comes out from under it.
  grid().horizontalScrollBar()->setValue(8);
  // Whatever the horizontal scroll, the fixed view sits at the grid's inner left edge with its
  // columns at 0 and 250.
  EXPECT_EQ(fixed.x(), grid().frameWidth());
  EXPECT_EQ(fixed.columnViewportPosition(0), 0);
  EXPECT_EQ(fixed.columnViewportPosition(1), 250);
  grid().setCurrentCell(2, 3);
  // Making column 3 current scrolls it to at least 500, clear of the fixed view's width.
  EXPECT_GE(grid().columnViewportPosition(3), 500);
  // Its headings and rows are level with the grid's, also scrolled down.
  EXPECT_EQ(fixed.horizontalHeader()->height(), grid().horizontalHeader()->height());
  grid().verticalScrollBar()->setValue(2);
  EXPECT_EQ(fixed.rowViewportPosition(4), grid().rowViewportPosition(4));

  // Whether an editor opens in row 1 of `column`; Escape closes it again so the next call starts
  // with no edit open.
  const auto editable = [&](int column) {
    grid().setCurrentCell(1, column);
    QLineEdit* editor = EditCurrentCell();
    const bool editing = grid().editing() && editor != nullptr;
    if (editor != nullptr) QTest::keyClick(editor, Qt::Key_Escape);
    return editing;
  };
  // While ticked, German and English cannot be edited in the grid; the other columns can.
  EXPECT_FALSE(editable(0));
  EXPECT_FALSE(editable(1));
  EXPECT_TRUE(editable(2));

  // Unticking hides the view and makes both columns editable again.
  form_->FixedColCheck->click();
  EXPECT_EQ(grid().fixedCols(), 0);
  EXPECT_FALSE(fixed.isVisible());
  EXPECT_TRUE(editable(0));
  EXPECT_TRUE(editable(1));
}

}  // namespace
}  // namespace tessarin
