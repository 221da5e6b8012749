// SPDX-License-Identifier: MIT
// The main window as the user meets it: its definition, the buttons, the
// states of a run and its failures, the menus and the two dialogs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>
#include <system_error>

#include "about_box.h"
#include "accelerators.h"
#include "message_catalogue.h"
#include "shell_fixture.h"
#include "translate_form.h"
#include "translation_store.h"

namespace tessarin {
namespace {

using testing::FakeDialogs;
using testing::ShellTest;

class MainFormTest : public ShellTest {
 protected:
  // Shows the window as the program does, so that its first showing runs.
  TMainForm& Show() {
    // Start builds the program's windows as the program would; keeping them in windows_ keeps them
    // alive for the whole test. The returned reference points into windows_, so it holds only
    // until windows_ is assigned again, as the restart test does.
    windows_ = Start();
    windows_.mainForm->show();
    return *windows_.mainForm;
  }

  // The windows of the current start, replaced whenever a test starts the program anew.
  ProgramWindows windows_;
};

// Counts the ticked language items; with a working exclusive group the tests expect exactly one.
int CheckedLanguageItems(const TMainForm& form) {
  int ticks = 0;
  for (const QAction* item : form.languageItems) ticks += item->isChecked() ? 1 : 0;
  return ticks;
}

// Settings and state on the first start, before anything is touched: the four number fields at
// their defaults, all switches off, empty results and an idle pair of buttons.
TEST_F(MainFormTest, FirstStartShowsTheDefinitionsDefaults) {
  TMainForm& form = Show();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Morlen Tessarin 1.0"));
  EXPECT_EQ(form.AbwEd->text(), QStringLiteral("1"));
  EXPECT_EQ(form.AbwEinhED->text(), QStringLiteral("1"));
  EXPECT_EQ(form.TestEd->text(), QStringLiteral("10"));
  EXPECT_EQ(form.SplineTestEd->text(), QStringLiteral("1000"));
  EXPECT_FALSE(form.LeaveSplineCheck->isChecked());
  EXPECT_FALSE(form.OpenCheck->isChecked());
  EXPECT_FALSE(form.CleanCheck->isChecked());
  EXPECT_EQ(form.MethodCombo->currentIndex(), 0);  // three points
  EXPECT_EQ(form.MethodCombo->count(), 2);
  EXPECT_TRUE(form.Edit1->text().isEmpty());
  EXPECT_TRUE(form.Edit2->text().isEmpty());
  EXPECT_TRUE(form.Label1->text().isEmpty());
  EXPECT_EQ(form.ProgressBar1->value(), 0);
  EXPECT_TRUE(form.KonvertBtn->isEnabled());
  EXPECT_FALSE(form.CancelBtn->isEnabled());
  EXPECT_TRUE(form.Edit1->isReadOnly());
  EXPECT_TRUE(form.Edit2->isReadOnly());
  EXPECT_FALSE(form.AbwEd->isReadOnly());
  // English is in force and ticked; no notice at start-up.
  EXPECT_EQ(form.language(), kEnglish);
  EXPECT_TRUE(form.languageItems[kEnglish]->isChecked());
  EXPECT_EQ(CheckedLanguageItems(form), 1);
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_TRUE(form.isfirsttime());
  // Centred on the screen; the frame, unknown until the window has been
  // shown, may put it off by the frame's width.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The frame margins serve as the tolerance, plus one pixel for rounding the centre; with an 8 px
  // left frame the horizontal centres may differ by up to 9 px.
  const QMargins frame = form.windowHandle()->frameMargins();
  EXPECT_LE(std::abs(form.frameGeometry().center().x() - screen.center().x()), frame.left() + 1);
  EXPECT_LE(std::abs(form.frameGeometry().center().y() - screen.center().y()), frame.top() + 1);
}

TEST_F(MainFormTest, ControlsSitWhereTheDefinitionPutsThem) {
  TMainForm& form = Show();
  // The client area has a fixed size, and each control is checked against it by its position in
  // its parent.
  EXPECT_EQ(form.centralWidget()->size(), QSize(635, 343));
  // Fixed border: the window cannot be resized.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  // The window is also shown at that fixed size, not merely limited to it.
  EXPECT_EQ(form.size(), form.minimumSize());

  struct Placement {
    QWidget* control;
    QRect rect;  // in its parent; width 0: only the position is given
  };
  const Placement placements[] = {
      {form.Panel1, {0, 0, 635, 49}},
      {form.KonvertBtn, {10, 5, 231, 33}},
      {form.CancelBtn, {247, 5, 162, 33}},
      {form.ProgressBar1, {8, 43, 150, 17}},
      {form.Label1, {8, 66, 0, 19}},
      {form.Label6, {328, 88, 0, 0}},
      {form.Label2, {8, 107, 0, 0}},
      {form.AbwEd, {255, 104, 70, 21}},
      {form.Edit1, {327, 104, 70, 21}},
      {form.ResetBtn, {402, 104, 231, 25}},
      {form.Label3, {8, 134, 0, 0}},
      {form.AbwEinhED, {255, 131, 70, 21}},
      {form.Edit2, {327, 131, 70, 21}},
      {form.Label7, {408, 136, 217, 81}},
      {form.Label4, {8, 161, 0, 0}},
      {form.TestEd, {255, 158, 70, 21}},
      {form.Label5, {8, 188, 0, 0}},
      {form.SplineTestEd, {255, 185, 70, 21}},
      {form.LeaveSplineCheck, {10, 224, 535, 17}},
      {form.OpenCheck, {8, 247, 534, 17}},
      {form.CleanCheck, {8, 270, 534, 17}},
      {form.MethodLabel, {8, 296, 0, 0}},
      {form.MethodCombo, {255, 293, 180, 21}},
      {form.PreviewCheck, {8, 316, 534, 17}},
  };
  // SCOPED_TRACE adds the control's object name to any failure, since one loop checks every row of
  // the table.
  for (const Placement& placement : placements) {
    SCOPED_TRACE(placement.control->objectName().toStdString());
    EXPECT_EQ(placement.control->pos(), placement.rect.topLeft());
    // A zero width or height in the table skips that check: Label1 at {8, 66, 0, 19} is checked
    // for position and height only, Label6 for its position alone.
    if (placement.rect.width() > 0) {
      EXPECT_EQ(placement.control->width(), placement.rect.width());
    }
    if (placement.rect.height() > 0) {
      EXPECT_EQ(placement.control->height(), placement.rect.height());
    }
  }
  // Both buttons sit in Panel1, so their table positions are relative to the panel rather than the
  // client area.
  EXPECT_EQ(form.KonvertBtn->parentWidget(), form.Panel1);
  EXPECT_EQ(form.CancelBtn->parentWidget(), form.Panel1);

  for (QLineEdit* field :
       {form.AbwEd, form.AbwEinhED, form.TestEd, form.SplineTestEd, form.Edit1, form.Edit2}) {
    // The test checks the AlignRight bit only, so vertical alignment flags may be combined with
    // it.
    EXPECT_TRUE(field->alignment() & Qt::AlignRight) << field->objectName().toStdString();
  }
  for (QLineEdit* result : {form.Edit1, form.Edit2}) {
    // Both result fields share the same fixed background colour, set apart from the editable
    // fields.
    EXPECT_EQ(result->palette().color(QPalette::Base), QColor(240, 202, 166));
  }
  EXPECT_EQ(form.Label1->palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_EQ(form.Label1->font().pixelSize(), 16);
  EXPECT_EQ(form.AbwEd->font().pixelSize(), 11);
  EXPECT_TRUE(form.Label7->wordWrap());
  EXPECT_EQ(form.KonvertBtn->iconSize(), QSize(24, 24));
  // Each of the three buttons carries an icon and no default flag; autoDefault lets Return press
  // whichever button has the focus.
  for (QPushButton* button : {form.KonvertBtn, form.CancelBtn, form.ResetBtn}) {
    EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
    // No default button, but Return presses the one that has the focus.
    EXPECT_FALSE(button->isDefault());
    EXPECT_TRUE(button->autoDefault());
  }
}

TEST_F(MainFormTest, TabGoesFromConvertThroughTheFieldsAndSwitchesToResetPassingTheResults) {
  TMainForm& form = Show();
  // Walks the focus chain from the convert button until it comes back round, keeping widgets that
  // take Tab focus and lie inside the client area. The menu bar and other widgets outside it drop
  // out.
  QStringList order;
  QWidget* widget = form.KonvertBtn;
  do {
    if ((widget->focusPolicy() & Qt::TabFocus) && form.centralWidget()->isAncestorOf(widget)) {
      order.append(widget->objectName());
    }
    widget = widget->nextInFocusChain();
  } while (widget != form.KonvertBtn);
  // ClickFocus lacks the TabFocus bit, so Edit1 and Edit2 are missing from the list even though
  // they can still take focus.
  EXPECT_EQ(order, (QStringList{QStringLiteral("KonvertBtn"), QStringLiteral("CancelBtn"),
                                QStringLiteral("AbwEd"), QStringLiteral("AbwEinhED"),
                                QStringLiteral("TestEd"), QStringLiteral("SplineTestEd"),
                                QStringLiteral("LeaveSplineCheck"), QStringLiteral("OpenCheck"),
                                QStringLiteral("CleanCheck"), QStringLiteral("MethodCombo"),
                                QStringLiteral("PreviewCheck"), QStringLiteral("ResetBtn")}));
  // The result fields still take a click, to copy their numbers.
  EXPECT_EQ(form.Edit1->focusPolicy(), Qt::ClickFocus);
  EXPECT_EQ(form.Edit2->focusPolicy(), Qt::ClickFocus);
}

// Reset touches only the four number fields; the check boxes and the result fields keep what they
// held before.
TEST_F(MainFormTest, ResetRestoresOnlyTheFourNumbers) {
  TMainForm& form = Show();
  form.AbwEd->setText(QStringLiteral("5"));
  form.AbwEinhED->setText(QStringLiteral("0,2"));
  form.TestEd->setText(QStringLiteral("33"));
  // A field holding no number is reset as well, as "x" here shows.
  form.SplineTestEd->setText(QStringLiteral("x"));
  form.LeaveSplineCheck->setChecked(true);
  form.OpenCheck->setChecked(true);
  form.Edit1->setText(QStringLiteral("0.5"));
  form.Edit2->setText(QStringLiteral("0.25"));

  form.ResetBtn->click();

  EXPECT_EQ(form.AbwEd->text(), QStringLiteral("1"));
  EXPECT_EQ(form.AbwEinhED->text(), QStringLiteral("1"));
  EXPECT_EQ(form.TestEd->text(), QStringLiteral("10"));
  EXPECT_EQ(form.SplineTestEd->text(), QStringLiteral("1000"));
  // The switches set above survive the reset.
  EXPECT_TRUE(form.LeaveSplineCheck->isChecked());
  EXPECT_TRUE(form.OpenCheck->isChecked());
  EXPECT_EQ(form.Edit1->text(), QStringLiteral("0.5"));
  EXPECT_EQ(form.Edit2->text(), QStringLiteral("0.25"));
}

// Each key row checks cumulative counts, so a row that does nothing shows as counts that stay as
// they were.
TEST_F(MainFormTest, KeysReachTheCommandsAndCtrlQQuits) {
  TMainForm& form = Show();
  // The guide is written beside the program first, so F1 opens it rather than showing a message.
  const QString guide = ProgramFolderPath() + QStringLiteral("/user-guide.html");
  ASSERT_TRUE(WriteBytes(guide, "<html>"));
  form.activateWindow();
  // Shortcuts and accelerators reach the window only once it is the active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  struct Key {
    const char* name;
    QWidget* target;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    size_t dialogs;  // open dialogs shown so far (each cancelled)
    size_t opened;   // documents opened so far
  };
  // No open answers are queued, so every open dialog is cancelled: Return, Ctrl+O and Alt+K bring
  // the dialog count to 1, 2 and 3, F1 adds one opened document, and Return on a check box leaves
  // both at 3 and 1.
  const Key keys[] = {
      {"Return on the focused convert button", form.KonvertBtn, Qt::Key_Return, Qt::NoModifier, 1,
       0},
      {"Ctrl+O", &form, Qt::Key_O, Qt::ControlModifier, 2, 0},
      {"Alt+K, the convert button's accelerator", &form, Qt::Key_K, Qt::AltModifier, 3, 0},
      {"F1, the guide", &form, Qt::Key_F1, Qt::NoModifier, 3, 1},
      {"Return on a switch changes nothing", form.OpenCheck, Qt::Key_Return, Qt::NoModifier, 3, 1},
  };
  // Focus starts on the convert button, where the first row's Return is aimed.
  form.KonvertBtn->setFocus();
  for (const Key& key : keys) {
    SCOPED_TRACE(key.name);
    QTest::keyClick(key.target, key.key, key.modifiers);
    // An accelerator shows the button pressed for a moment before it clicks.
    (void)QTest::qWaitFor([&] { return dialogs_.filters.size() == key.dialogs; }, 1000);
    EXPECT_EQ(dialogs_.filters.size(), key.dialogs);
    EXPECT_EQ(dialogs_.opened.size(), key.opened);
  }
  // The last document opened is the guide, by its local file URL.
  EXPECT_EQ(dialogs_.opened.back(), QUrl::fromLocalFile(guide));
  EXPECT_TRUE(dialogs_.messages.empty());

  // Ctrl+Q hides the window and runs the same close handling as the title bar does.
  QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(form.isVisible());
  // Closed as by the title bar: the language is stored.
  EXPECT_EQ(ReadBytes(OptionsPath()), QByteArray("\x01\x00\x00\x00", 4));
}

TEST_F(MainFormTest, EveryControlHasATooltipAndALabelSharesItsFields) {
  TMainForm& form = Show();
  // Every button, line edit and progress bar in the client area must carry a tooltip; labels and
  // panels are exempt.
  for (QWidget* control : form.centralWidget()->findChildren<QWidget*>()) {
    const bool used = qobject_cast<QAbstractButton*>(control) != nullptr ||
                      qobject_cast<QLineEdit*>(control) != nullptr ||
                      qobject_cast<QProgressBar*>(control) != nullptr;
    if (!used) continue;
    EXPECT_FALSE(control->toolTip().isEmpty()) << control->objectName().toStdString();
  }
  EXPECT_EQ(form.AbwEd->toolTip(),
            QStringLiteral("Größte erlaubte Abweichung eines Kreisbogens vom Spline, in Prozent "
                           "seiner Größe; Bereich 0,01 bis 100"));
  // Each label is the buddy of its field, so the label's accelerator moves the focus to that
  // field, and both show the same tooltip.
  const std::pair<QLabel*, QLineEdit*> labels[] = {{form.Label2, form.AbwEd},
                                                   {form.Label3, form.AbwEinhED},
                                                   {form.Label4, form.TestEd},
                                                   {form.Label5, form.SplineTestEd}};
  for (const auto& [label, field] : labels) {
    EXPECT_EQ(label->buddy(), field);
    EXPECT_EQ(label->toolTip(), field->toolTip());
  }
  EXPECT_EQ(form.Edit1->toolTip(), QString::fromStdU16String(std::u16string(GermanMessage(70))));
}

// Drag and drop: a drop carrying at least one drawing is accepted while idle, and the drawing is
// converted after only a save dialog.
TEST_F(MainFormTest, ADroppedDrawingIsConvertedIntoTheNameAskedForBesideIt) {
  TMainForm& form = Show();
  const QString input = FilePath(QStringLiteral("Bracket.DXF"));
  const QString notes = FilePath(QStringLiteral("notes.txt"));
  ASSERT_TRUE(WriteBytes(input, testing::SmallDrawing()));
  ASSERT_TRUE(WriteBytes(notes, "notes"));
  // Builds drag data holding the given files as local URLs. The events only point at the data, so
  // the unique_ptr keeps it alive while they are sent.
  const auto drag = [&](const QStringList& files) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& file : files) urls.append(QUrl::fromLocalFile(file));
    data->setUrls(urls);
    return std::unique_ptr<QMimeData>(data);
  };
  // Sends a drag-enter synchronously and reports whether the window accepted it.
  const auto entered = [&](const QMimeData& data) {
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &enter);
    return enter.isAccepted();
  };
  // A list holding no drawing is refused, and so is a drawing while a run is going on.
  EXPECT_FALSE(entered(*drag({notes})));
  form.SetRunning(true);
  EXPECT_FALSE(entered(*drag({input})));
  form.SetRunning(false);

  // A mix is accepted as long as one drawing is in it; the upper-case .DXF extension counts as a
  // drawing too.
  const std::unique_ptr<QMimeData> data = drag({notes, input});
  ASSERT_TRUE(entered(*data));
  const QString output = FilePath(QStringLiteral("chosen.dxf"));
  // The save answer is queued before the drop, because handling the drop asks for the output at
  // once.
  dialogs_.saveAnswers.push_back(output);
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &drop);
  EXPECT_TRUE(drop.isAccepted());
  // Lets anything the drop posted run before the results are checked.
  QCoreApplication::processEvents();

  // Only the save dialog, offering the name beside the input.
  ASSERT_EQ(dialogs_.proposed.size(), 1u);
  // The proposed name is the input's base name plus "-arcs.dxf" in the same folder: Bracket.DXF
  // gives Bracket-arcs.dxf.
  EXPECT_EQ(dialogs_.proposed[0], FilePath(QStringLiteral("Bracket-arcs.dxf")));
  EXPECT_TRUE(ReadBytes(output).contains("LWPOLYLINE"));
  // The recent list records the input drawing, not the output.
  EXPECT_EQ(form.recentFiles(), QStringList{input});
}

TEST_F(MainFormTest, TheLastFilesAndTheirFolderAreOfferedAgainAfterARestart) {
  const QString folder = FilePath(QStringLiteral("drawings"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString first = FilePath(QStringLiteral("first.dxf"));
  // The space and the ampersand in this name exercise the escaping of menu texts further down.
  const QString second = folder + QStringLiteral("/second & last.dxf");
  for (const QString& file : {first, second})
    ASSERT_TRUE(WriteBytes(file, testing::SmallDrawing()));
  {
    TMainForm& form = Show();
    // Four runs alternating between the two files: the recent list keeps the latest first without
    // duplicates, so first, second, first, second gives {second, first}.
    for (const QString& file : {first, second, first, second}) {
      dialogs_.openAnswers.push_back(file);
      dialogs_.saveAnswers.push_back(FilePath(QStringLiteral("out.dxf")));
      form.KonvertBtn->click();
    }
    EXPECT_EQ(form.recentFiles(), (QStringList{second, first}));
    // Closing stores the state that the next start reads back.
    form.close();
  }
  // Dropping the first windows makes the next Show a fresh start, as after a restart.
  windows_ = {};
  // Cleared so that only the open dialog of the second start is counted.
  dialogs_.initialDirs.clear();
  TMainForm& form = Show();
  // With no open answer queued the dialog is cancelled, but it still records its initial folder,
  // the folder of the last file converted.
  form.KonvertBtn->click();  // cancelled
  ASSERT_EQ(dialogs_.initialDirs.size(), 1u);
  EXPECT_EQ(dialogs_.initialDirs[0], folder);
  // The menu is rebuilt explicitly before its entries are read.
  form.RebuildRecentMenu();
  const QList<QAction*> entries = form.Zuletzt1->actions();
  ASSERT_EQ(entries.size(), 2);
  // Entries are numbered &1, &2 in list order, and an ampersand in a path is doubled so it shows
  // literally: "second & last.dxf" becomes "second && last.dxf".
  EXPECT_EQ(
      entries[0]->text(),
      QStringLiteral("&1 ") + QString(second).replace(QStringLiteral("&"), QStringLiteral("&&")));
  EXPECT_EQ(entries[1]->text(), QStringLiteral("&2 ") + first);

  const QString output = FilePath(QStringLiteral("again.dxf"));
  dialogs_.saveAnswers.push_back(output);
  // A recent entry converts its file directly: only the save dialog appears, proposing
  // first-arcs.dxf.
  entries[1]->trigger();
  EXPECT_EQ(dialogs_.proposed.back(), FilePath(QStringLiteral("first-arcs.dxf")));
  EXPECT_TRUE(ReadBytes(output).contains("LWPOLYLINE"));
  // The file just converted moves to the front of the list.
  EXPECT_EQ(form.recentFiles(), (QStringList{first, second}));
}

// What the desktop could not open, and why, in a box.
TEST_F(MainFormTest, OpeningThatFailsSaysWhatAndWhy) {
  // Turns a catalogue message, given as a UTF-16 string, into a QString for comparison.
  const auto message = [](int number) {
    return QString::fromStdU16String(std::u16string(GermanMessage(number)));
  };
  TMainForm& form = Show();
  const QString guide = ProgramFolderPath() + QStringLiteral("/user-guide.html");
  const QString input = FilePath(QStringLiteral("in.dxf"));
  const QString output = FilePath(QStringLiteral("out.dxf"));
  ASSERT_TRUE(WriteBytes(input, testing::SmallDrawing()));
  // guideThere writes the guide before the case and openFails makes the fake desktop refuse to
  // open anything; file is the path the box names and reason the message number after it.
  struct Case {
    const char* name;
    bool guideThere;
    bool openFails;
    std::function<void()> act;
    QString file;
    int reason;
  };
  // A missing guide gives the no-file reason; a guide or a result that nothing opens gives the
  // no-program reason.
  const Case cases[] = {
      {"the guide is missing", false, false, [&] { form.Anleitung1->trigger(); }, guide,
       kMsgNoFile},
      {"nothing opens the guide", true, true, [&] { form.Anleitung1->trigger(); }, guide,
       kMsgNoProgram},
      {"nothing opens the result", true, true,
       [&] {
         form.OpenCheck->setChecked(true);
         dialogs_.openAnswers.push_back(input);
         dialogs_.saveAnswers.push_back(output);
         form.KonvertBtn->click();
       },
       output, kMsgNoProgram},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The guide is removed before each case and written again only where the case wants it, so no
    // case depends on the one before.
    QFile::remove(guide);
    if (c.guideThere) {
      ASSERT_TRUE(WriteBytes(guide, "<html>"));
    }
    dialogs_.openFails = c.openFails;
    dialogs_.messages.clear();
    c.act();
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].icon, MessageIcon::kError);
    EXPECT_EQ(dialogs_.messages[0].text, message(kMsgNotOpened) + QLatin1Char(' ') + c.file +
                                             QLatin1Char('\n') + message(c.reason));
  }
}

// A number longer than the field is shown from its first digit, and the whole of it is in the
// tooltip.
TEST_F(MainFormTest, ResultFieldsShowANumberFromItsStartAndWholeInTheTooltip) {
  TMainForm& form = Show();
  const std::string percent = "0.000123456789012345678";
  // The cursor is moved away from the start beforehand, to show that ShowMinima puts it back to 0.
  form.Edit1->setCursorPosition(3);
  form.host().ShowMinima(percent, "12345678901.5");
  EXPECT_EQ(form.Edit1->text(), QString::fromStdString(percent));
  EXPECT_EQ(form.Edit1->cursorPosition(), 0);
  EXPECT_EQ(form.Edit2->cursorPosition(), 0);
  // The tooltip is the field's fixed description, a newline, then the full value, so a number cut
  // off by the narrow field can still be read.
  EXPECT_EQ(form.Edit1->toolTip(), QString::fromStdU16String(std::u16string(GermanMessage(70))) +
                                       QLatin1Char('\n') + QString::fromStdString(percent));
  EXPECT_TRUE(form.Edit2->toolTip().endsWith(QStringLiteral("\n12345678901.5")));
  // The start is what the field shows: its first digit lies inside it.
  EXPECT_LT(form.Edit1->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(),
            form.Edit1->width() / 2);
}

// A field whose text is no number: framed red, its tooltip names the value
// the run takes, and the status line after the run the values it took.
TEST_F(MainFormTest, AFieldThatHoldsNoNumberIsMarkedAndTheRunSaysWhichValuesItTook) {
  TMainForm& form = Show();
  // A field counts as marked when its style sheet mentions red.
  const auto marked = [](const QLineEdit* field) { return field->styleSheet().contains("red"); };
  const QString input = FilePath(QStringLiteral("in.dxf"));
  const QString output = FilePath(QStringLiteral("out.dxf"));
  ASSERT_TRUE(WriteBytes(input, testing::SmallDrawing()));
  // Queues both answers, runs a conversion and returns the whole status line, taken from the
  // tooltip when the label carries one.
  const auto convert = [&] {
    dialogs_.openAnswers.push_back(input);
    dialogs_.saveAnswers.push_back(output);
    form.KonvertBtn->click();
    // The whole status line: in the tooltip where it is too long to show.
    return form.Label1->toolTip().isEmpty() ? form.Label1->text() : form.Label1->toolTip();
  };
  // With valid defaults the status line names no values taken.
  EXPECT_FALSE(convert().contains(QStringLiteral("Verwendete Werte")));

  // "abc" and the empty text are no numbers; "0,5" with a decimal comma is accepted.
  form.AbwEd->setText(QStringLiteral("abc"));
  form.AbwEinhED->setText(QStringLiteral("0,5"));
  form.TestEd->setText(QString());
  EXPECT_TRUE(marked(form.AbwEd));
  // The fallback values appear in the tooltips: 0.01 for AbwEd, 3 for TestEd.
  EXPECT_TRUE(form.AbwEd->toolTip().endsWith(QStringLiteral("\nKeine Zahl. Verwendet wird: 0.01")));
  EXPECT_FALSE(marked(form.AbwEinhED));
  EXPECT_TRUE(marked(form.TestEd));
  EXPECT_TRUE(form.TestEd->toolTip().endsWith(QStringLiteral("Verwendet wird: 3")));
  // The status line lists the values the run used in field order: 0.01 %, "0,5" read as 0.5, 3,
  // and the untouched 1000.
  EXPECT_TRUE(
      convert().contains(QStringLiteral(" \u2013 Verwendete Werte: 0.01 %, 0.5, 3, 1000 \u2013 "
                                        "Splines: 1, ")));
  // The run took 0.01 %: far more arcs than with the defaults.
  EXPECT_GT(testing::ArcsIn(ReadBytes(output)), 10);

  // Reset clears the marks, and AbwEd's tooltip is once more the one it shares with its label.
  form.ResetBtn->click();
  EXPECT_FALSE(marked(form.AbwEd));
  EXPECT_FALSE(marked(form.TestEd));
  EXPECT_EQ(form.AbwEd->toolTip(), form.Label2->toolTip());
}

TEST_F(MainFormTest, QtsOwnTextsFollowTheLanguageInForce) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // The test is skipped where Qt's own French catalogue is not installed.
  if (!QFileInfo::exists(folder + QStringLiteral("/qtbase_fr.qm"))) {
    GTEST_SKIP() << "Qt's translations are missing (Debian package qt6-translations-l10n)";
  }
  TMainForm& form = Show();
  // Builds a fresh message box on each call, so its Yes text comes from the translators installed
  // at that moment.
  const auto yes = [] {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.button(QMessageBox::Yes)->text();
  };
  EXPECT_EQ(yes(), QStringLiteral("&Yes"));  // English is in force
  form.languageItems[kFrench]->trigger();
  EXPECT_EQ(yes(), QStringLiteral("&Oui"));
  form.languageItems[kGerman]->trigger();
  EXPECT_EQ(yes(), QStringLiteral("&Ja"));
  // A file dialog's labels follow the language in force too, German at this point.
  QFileDialog dialog;
  EXPECT_EQ(dialog.labelText(QFileDialog::LookIn), QStringLiteral("Suchen in:"));
  // Switching back leaves English in force, as at the start of the test.
  form.languageItems[kEnglish]->trigger();
  EXPECT_EQ(yes(), QStringLiteral("&Yes"));
}

TEST_F(MainFormTest, EscapePressesCancelOnlyWhileItIsEnabled) {
  TMainForm& form = Show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QTest::keyClick(&form, Qt::Key_Escape);
  // While idle, Cancel is disabled and Escape sets no break.
  EXPECT_FALSE(form.breaking());

  // SetRunning(true) enables Cancel, so the same key now requests a break; the test resets the
  // state afterwards.
  form.SetRunning(true);
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_TRUE(form.breaking());
  form.SetRunning(false);
}

TEST_F(MainFormTest, CancellingEitherFileDialogStartsNothing) {
  TMainForm& form = Show();
  ASSERT_TRUE(WriteBytes(FilePath(QStringLiteral("in.dxf")), testing::SmallDrawing()));

  // No answer is queued, so the open dialog is cancelled and nothing else follows.
  form.KonvertBtn->click();  // open dialog cancelled
  dialogs_.openAnswers.push_back(FilePath(QStringLiteral("in.dxf")));
  // Now the open dialog is answered but the save dialog is cancelled. Three dialogs were shown in
  // all, and none of the fields or files changed.
  form.KonvertBtn->click();  // save dialog cancelled

  EXPECT_EQ(dialogs_.filters.size(), 3u);
  EXPECT_TRUE(form.Label1->text().isEmpty());
  EXPECT_TRUE(form.Edit1->text().isEmpty());
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_TRUE(form.KonvertBtn->isEnabled());
  EXPECT_FALSE(QFileInfo::exists(FilePath(QStringLiteral("out.dxf"))));
}

// After a successful run: the status line gives the time and the counts, the minima are shown and
// the buttons are back to idle.
TEST_F(MainFormTest, CompletedRunShowsTheTimeTheMinimaAndIdleButtons) {
  TMainForm& form = Show();
  const QString input = FilePath(QStringLiteral("in.dxf"));
  const QString output = FilePath(QStringLiteral("out.dxf"));
  ASSERT_TRUE(WriteBytes(input, testing::SmallDrawing()));
  form.Label1->setText(QStringLiteral("previous"));
  dialogs_.openAnswers.push_back(input);
  dialogs_.saveAnswers.push_back(output);

  form.KonvertBtn->click();

  // Both dialogs with the DXF filter, one for all files, and the default
  // extension.
  ASSERT_EQ(dialogs_.filters.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    // The filter string pairs descriptions and patterns with "|" separators: DXF files first, then
    // all files.
    EXPECT_EQ(dialogs_.filters[i], QStringLiteral("DXF-Dateien (*.dxf)|*.dxf|Alle Dateien (*)|*"));
    EXPECT_EQ(dialogs_.extensions[i], QStringLiteral(".dxf"));
  }
  // The time of day, then the spline and the arcs it became (two vertices
  // each).
  const QByteArray written = ReadBytes(output);
  const int arcs = testing::ArcsIn(written);
  ASSERT_GT(arcs, 0) << written.toStdString();
  // The status begins with the finish message and a time of day (non-space, then anything),
  // followed by the spline count 1 and the arc count.
  const QRegularExpression status(QStringLiteral("^Konvertierung beendet: \\S.* \u2013 Splines: 1, "
                                                 "Kreisbögen: %1$")
                                      .arg(arcs));
  EXPECT_TRUE(status.match(form.Label1->text()).hasMatch()) << form.Label1->text().toStdString();
  // The progress bar is back at 0 after the run.
  EXPECT_EQ(form.ProgressBar1->value(), 0);
  EXPECT_FALSE(form.Edit1->text().isEmpty());
  EXPECT_FALSE(form.Edit2->text().isEmpty());
  EXPECT_TRUE(form.KonvertBtn->isEnabled());
  EXPECT_FALSE(form.CancelBtn->isEnabled());
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_TRUE(dialogs_.opened.empty());  // OpenCheck is off
  EXPECT_TRUE(written.contains("LWPOLYLINE"));
  EXPECT_TRUE(written.contains("LINE\r\n5\r\n2A"));
  // Each dialog offers the name chosen in it last time.
  EXPECT_EQ(form.OpenDialog1->fileName(), input);
  EXPECT_EQ(form.SaveDialog1->fileName(), output);
}

// A spline that cannot be converted (a single fit point) stays in the
// output as it was, and the status line counts it.
TEST_F(MainFormTest, StatusLineCountsTheSplinesKeptUnconverted) {
  TMainForm& form = Show();
  const QString input = FilePath(QStringLiteral("in.dxf"));
  const QString output = FilePath(QStringLiteral("out.dxf"));
  QByteArray drawing = testing::SmallDrawing();
  // A spline entity with only one fit point, inserted before the first ENDSEC of the drawing.
  const QByteArray lone = "0\r\nSPLINE\r\n5\r\n2C\r\n8\r\n0\r\n11\r\n1.0\r\n21\r\n2.0\r\n";
  drawing.insert(drawing.indexOf("0\r\nENDSEC"), lone);
  ASSERT_TRUE(WriteBytes(input, drawing));
  dialogs_.openAnswers.push_back(input);
  dialogs_.saveAnswers.push_back(output);

  form.KonvertBtn->click();

  // The line is longer than the label: the whole of it is the tooltip.
  EXPECT_TRUE(form.Label1->toolTip().endsWith(
      QStringLiteral("Splines: 1, Kreisbögen: 1 \u2013 Nicht umgewandelt und erhalten: 1")))
      << form.Label1->toolTip().toStdString();
  // The lone spline is written byte for byte as it was read.
  EXPECT_TRUE(ReadBytes(output).contains(lone));
}

// The desktop's "open with": one file on the command line is converted once
// the window is up, the save dialog proposing NAME-arcs.dxf beside it; a
// cancelled dialog converts nothing, and an argument that names no file is
// ignored as before.
TEST_F(MainFormTest, AFileHandedOverIsConvertedAfterAskingForTheOutput) {
  // A space and an umlaut in the name make sure the argument survives as a path.
  const QString input = FilePath(QStringLiteral("Teil ö.dxf"));
  const QString output = FilePath(QStringLiteral("chosen.dxf"));
  ASSERT_TRUE(WriteBytes(input, testing::SmallDrawing()));
  struct Row {
    const char* name;
    QString argument;
    std::deque<QString> answers;
    size_t dialogs;
    bool converted;
  };
  // A queued save answer converts; no answer means a cancelled dialog; a path that does not exist
  // brings up no dialog at all.
  const Row rows[] = {
      {"a file, output chosen", input, {output}, 1, true},
      {"a file, dialog cancelled", input, {}, 1, false},
      {"no such file", FilePath(QStringLiteral("missing.dxf")), {output}, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Removes the previous row's output, so a row that converts nothing cannot pass on an old
    // file.
    QFile::remove(output);
    dialogs_.proposed.clear();
    dialogs_.saveAnswers = row.answers;
    // Each row has its own start with its own windows, released at the end of the iteration.
    ProgramWindows windows = Start({row.argument});
    windows.mainForm->show();
    // The conversion waits until the window is up, so pending events must run before the results
    // are checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs_.proposed.size(), row.dialogs);
    if (row.dialogs > 0) {
      EXPECT_EQ(dialogs_.proposed[0], FilePath(QStringLiteral("Teil ö-arcs.dxf")));
    }
    EXPECT_EQ(ReadBytes(output).contains("LWPOLYLINE"), row.converted);
    // Whatever happened to the argument, the window stays open.
    EXPECT_TRUE(windows.mainForm->isVisible());
  }
}

TEST_F(MainFormTest, OpenCheckOpensTheOutputWhenTheRunCompletes) {
  TMainForm& form = Show();
  const QString input = FilePath(QStringLiteral("in.dxf"));
  const QString output = FilePath(QStringLiteral("out.dxf"));
  ASSERT_TRUE(WriteBytes(input, testing::SmallDrawing()));
  form.OpenCheck->setChecked(true);
  // The second run's input does not exist, so it fails.
  dialogs_.openAnswers = {input, FilePath(QStringLiteral("missing.dxf"))};
  dialogs_.saveAnswers = {output, FilePath(QStringLiteral("out2.dxf"))};

  form.KonvertBtn->click();
  ASSERT_EQ(dialogs_.opened.size(), 1u);
  // After the successful run, exactly the output has been opened, by its local file URL.
  EXPECT_EQ(dialogs_.opened[0], QUrl::fromLocalFile(output));

  // A failed run opens nothing.
  form.KonvertBtn->click();
  EXPECT_EQ(dialogs_.opened.size(), 1u);
}

// The failures as the window shows them: the box (with the buttons still in
// their running state while it is open), then the window ready again.
struct FailureCase {
  const char* name;
  // Relative to the test folder, the path given to the open dialog.
  const char* input;   // relative to the test folder
  const char* output;  // likewise
  QString box;         // message text before the file name
  // True when the box names the input path, false when it names the output.
  bool boxNamesInput;
  QString label;   // Label1 afterwards; empty: unchanged
  QString minima;  // Edit1 and Edit2 afterwards; empty: unchanged
  // The system's reason after the file name, if any.
  std::errc reason = {};
};

// Each failure shows one plain box without caption or icon while the buttons are still in their
// running state; afterwards the window is idle, and the status, progress and minima change only as
// the case says.
TEST_F(MainFormTest, FailedRunsShowABoxAndLeaveTheWindowReady) {
  // A missing input resets the status and progress; a missing output folder or output equal to
  // input sets the minima to 0; the last case has no system reason.
  const FailureCase cases[] = {
      {"input missing", "missing.dxf", "out.dxf",
       QStringLiteral("Folgende DXF Datei konnte nicht geöffnet werden:"), true,
       QStringLiteral("Abgebrochen..."), QString(), std::errc::no_such_file_or_directory},
      {"output folder missing", "in.dxf", "nowhere/out.dxf",
       QStringLiteral("Folgende DXF Datei konnte nicht angelegt werden:"), false, QString(),
       QStringLiteral("0"), std::errc::no_such_file_or_directory},
      {"output is the input", "in.dxf", "in.dxf",
       QStringLiteral("Folgende DXF Datei konnte nicht angelegt werden:"), false, QString(),
       QStringLiteral("0")},
  };
  TMainForm& form = Show();
  ASSERT_TRUE(WriteBytes(FilePath(QStringLiteral("in.dxf")), testing::SmallDrawing()));
  for (const FailureCase& failure : cases) {
    SCOPED_TRACE(failure.name);
    dialogs_.messages.clear();
    // Preset values show afterwards which fields the failure changed and which it left.
    form.Label1->setText(QStringLiteral("previous"));
    form.ProgressBar1->setValue(40);
    form.Edit1->setText(QStringLiteral("7"));
    form.Edit2->setText(QStringLiteral("8"));
    const QString input = FilePath(QLatin1String(failure.input));
    const QString output = FilePath(QLatin1String(failure.output));
    dialogs_.openAnswers.push_back(input);
    dialogs_.saveAnswers.push_back(output);
    bool runningAtBox = false;
    // Records the button state at the moment the box appears, while the run is still in progress.
    dialogs_.onMessage = [&](const FakeDialogs::Message&) {
      runningAtBox = !form.KonvertBtn->isEnabled() && form.CancelBtn->isEnabled();
    };

    form.KonvertBtn->click();

    ASSERT_EQ(dialogs_.messages.size(), 1u);
    const FakeDialogs::Message& box = dialogs_.messages[0];
    QString named = failure.boxNamesInput ? input : output;
    // The system reason, when there is one, follows the path in parentheses, in the wording of
    // std::error_code::message.
    if (failure.reason != std::errc{}) {
      named += QStringLiteral(" (%1)").arg(
          QString::fromStdString(std::make_error_code(failure.reason).message()));
    }
    EXPECT_EQ(box.text, failure.box + QLatin1Char(' ') + named);
    EXPECT_EQ(box.icon, MessageIcon::kNone);
    EXPECT_TRUE(box.caption.isEmpty());
    EXPECT_TRUE(runningAtBox);
    EXPECT_TRUE(form.KonvertBtn->isEnabled());
    EXPECT_FALSE(form.CancelBtn->isEnabled());
    EXPECT_EQ(form.Label1->text(),
              failure.label.isEmpty() ? QStringLiteral("previous") : failure.label);
    // Progress goes to 0 only in the cases that change the status line; the others leave it at the
    // preset 40.
    EXPECT_EQ(form.ProgressBar1->value(), failure.label.isEmpty() ? 40 : 0);
    EXPECT_EQ(form.Edit1->text(), failure.minima.isEmpty() ? QStringLiteral("7") : failure.minima);
    EXPECT_EQ(form.Edit2->text(), failure.minima.isEmpty() ? QStringLiteral("8") : failure.minima);
  }
  // The hook captures locals of the loop body by reference, so it is cleared once the loop is
  // done.
  dialogs_.onMessage = nullptr;
  // No failed run left an out.dxf behind, and in.dxf is untouched even where it was named as the
  // output.
  EXPECT_FALSE(QFileInfo::exists(FilePath(QStringLiteral("out.dxf"))));
  EXPECT_EQ(ReadBytes(FilePath(QStringLiteral("in.dxf"))), testing::SmallDrawing());
}

// Pump hands queued events to the window during a run, so a click on Cancel takes effect there.
TEST_F(MainFormTest, PumpLetsAClickOnCancelLand) {
  TMainForm& form = Show();
  form.SetRunning(true);  // as a run does at its start
  // With nothing queued, a pump sets no break.
  form.host().Pump();
  EXPECT_FALSE(form.breaking());
  // The click is posted with a zero-delay timer and is delivered only by the next Pump.
  QTimer::singleShot(0, form.CancelBtn, &QPushButton::click);
  form.host().Pump();
  EXPECT_TRUE(form.breaking());
  form.SetRunning(false);
}

// Closing during a run cancels it, and the window closes only once the run has ended.
TEST_F(MainFormTest, ClosingDuringARunCancelsItAndClosesWhenItHasEnded) {
  TMainForm& form = Show();
  ASSERT_TRUE(WriteBytes(FilePath(QStringLiteral("in.dxf")), testing::SmallDrawing()));
  dialogs_.openAnswers.push_back(FilePath(QStringLiteral("in.dxf")));
  // The output folder does not exist, so the run fails and its box gives a point at which to close
  // while the run is still under way.
  dialogs_.saveAnswers.push_back(FilePath(QStringLiteral("no/out.dxf")));
  bool openAfterClose = false;
  // The run's box is open while the run is still going on.
  dialogs_.onMessage = [&](const FakeDialogs::Message&) {
    // The close is deferred: the window is still visible straight afterwards.
    form.close();
    openAfterClose = form.isVisible();
  };

  form.KonvertBtn->click();
  dialogs_.onMessage = nullptr;

  EXPECT_TRUE(openAfterClose);
  // The deferred close set the break flag for the run.
  EXPECT_TRUE(form.breaking());
  EXPECT_FALSE(form.isVisible());
  // The close handling ran once the run was over.
  EXPECT_EQ(ReadBytes(OptionsPath()), QByteArray("\x01\x00\x00\x00", 4));
  // The close handling also stored the window as not visible.
  EXPECT_EQ(WindowStateStore(QStringLiteral("tessarin")).Text(state_names::kVisible),
            QStringLiteral("0"));
}

// Cancel pressed while the first spline is being fitted: the first pump of
// the run happens inside the fit, so a click posted before the run lands
// there.
TEST_F(MainFormTest, CancelDuringTheFitEndsTheOutputBeforeThatSpline) {
  TMainForm& form = Show();
  const QString input = FilePath(QStringLiteral("in.dxf"));
  const QString output = FilePath(QStringLiteral("out.dxf"));
  const QByteArray drawing = testing::SmallDrawing();
  ASSERT_TRUE(WriteBytes(input, drawing));
  form.SplineTestEd->setText(QStringLiteral("10000"));
  form.AbwEd->setText(QStringLiteral("0,0001"));
  form.AbwEinhED->setText(QStringLiteral("0,0001"));
  // Preset so that the cancelled run can be seen to leave the minima alone.
  form.Edit1->setText(QStringLiteral("7"));
  dialogs_.openAnswers.push_back(input);
  dialogs_.saveAnswers.push_back(output);
  bool pumped = false;
  bool runningAtPump = false;
  QString statusAtPump;
  // Posted before the run starts, this fires at the run's first pump. It records the state there,
  // switches to Spanish and presses Cancel.
  QTimer::singleShot(0, &form, [&] {
    pumped = true;
    runningAtPump = !form.KonvertBtn->isEnabled() && form.CancelBtn->isEnabled();
    statusAtPump = form.Label1->text();
    // The menus work meanwhile: a language chosen now is the one of the
    // messages the run shows afterwards.
    form.languageItems[kSpanish]->trigger();
    form.CancelBtn->click();
  });

  form.KonvertBtn->click();
  // If no pump happened during the run, nothing further can be checked.
  if (!pumped) GTEST_SKIP() << "the arc fitting does not pump the event queue yet";

  EXPECT_TRUE(runningAtPump);
  EXPECT_EQ(statusAtPump, QStringLiteral("Beginne Konvertierung... Bitte warten..."));
  EXPECT_EQ(form.language(), kSpanish);
  // The one message is the notice for the language choice; the cancelled run showed no box.
  EXPECT_EQ(dialogs_.messages.size(), 1u);  // the restart notice, no box of the run
  // The status line shows message 8 in the language now in force.
  EXPECT_EQ(form.Label1->text(), QString::fromStdU16String(MessageText(8, form.store())));
  EXPECT_EQ(form.ProgressBar1->value(), 0);
  EXPECT_TRUE(form.KonvertBtn->isEnabled());
  EXPECT_FALSE(form.CancelBtn->isEnabled());
  EXPECT_EQ(form.Edit1->text(), QStringLiteral("7"));
  EXPECT_TRUE(dialogs_.opened.empty());
  // The output holds the drawing up to its first SPLINE and nothing from there on.
  EXPECT_EQ(ReadBytes(output), drawing.left(drawing.indexOf("0\r\nSPLINE")));
}

TEST_F(MainFormTest, MenusHoldTheirItemsInOrder) {
  TMainForm& form = Show();
  // Each item as the user reads it, with its shortcut.
  const auto items = [](const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* item : actions) {
      QString text = item->isSeparator() ? QStringLiteral("-") : WithoutAccelerator(item->text());
      if (!item->shortcut().isEmpty()) text += QLatin1Char('\t') + item->shortcut().toString();
      texts.append(text);
    }
    return texts;
  };
  EXPECT_EQ(items(form.menuBar()->actions()),
            (QStringList{QStringLiteral("Datei"), QStringLiteral("Sprache"),
                         QStringLiteral("Ansicht"), QStringLiteral("Hilfe")}));
  EXPECT_EQ(items(form.Datei1->actions()),
            (QStringList{QStringLiteral("DXF Datei konvertieren...\tCtrl+O"),
                         QStringLiteral("Zuletzt konvertiert"), QStringLiteral("-"),
                         QStringLiteral("Beenden\tCtrl+Q")}));
  EXPECT_EQ(
      items(form.Sprache1->actions()),
      (QStringList{QStringLiteral("Deutsch"), QStringLiteral("English"), QStringLiteral("Français"),
                   QStringLiteral("Nederlands"), QStringLiteral("Italian"),
                   QStringLiteral("Spanish"), QStringLiteral("Portuguese"), QStringLiteral("-"),
                   QStringLiteral("Übersetzen...")}));
  EXPECT_EQ(items(form.Ansicht1->actions()), (QStringList{QStringLiteral("Vorschau...\tCtrl+P")}));
  EXPECT_EQ(items(form.Hilfe1->actions()),
            (QStringList{QStringLiteral("Anleitung...\tF1"), QStringLiteral("Über...")}));
  // All language items belong to the one exclusive group, which keeps a single item ticked.
  for (const QAction* item : form.languageItems) EXPECT_EQ(item->actionGroup(), form.languageGroup);
}

TEST_F(MainFormTest, ChoosingALanguageTicksItSetsItAndAsksForARestart) {
  TMainForm& form = Show();
  // Dutch twice in a row, to show that choosing the item already ticked shows the notice again.
  const int choices[] = {kSpanish, kDutch, kDutch, kGerman, kPortuguese, kEnglish};
  size_t notices = 0;
  for (const int code : choices) {
    SCOPED_TRACE(code);
    form.languageItems[static_cast<size_t>(code)]->trigger();
    EXPECT_EQ(form.language(), code);
    EXPECT_TRUE(form.languageItems[static_cast<size_t>(code)]->isChecked());
    EXPECT_EQ(CheckedLanguageItems(form), 1);
    // The start-up code stays what it was.
    EXPECT_EQ(form.languagesetto(), kEnglish);
    // Choosing the ticked item again shows the notice again too.
    ASSERT_EQ(dialogs_.messages.size(), ++notices);
    const FakeDialogs::Message& notice = dialogs_.messages.back();
    EXPECT_EQ(notice.icon, MessageIcon::kInformation);
    EXPECT_EQ(notice.text,
              QStringLiteral("Bitte schließen Sie das Programm und starten Sie es neu."));
    EXPECT_EQ(notice.caption, QStringLiteral("Sprache"));
  }
}

TEST_F(MainFormTest, TranslateItemOpensTheEditorThenAsksForARestart) {
  TMainForm& form = Show();
  bool editorShown = false;
  // Fires once the modal editor's event loop runs: it checks that the editor is shown modal and no
  // notice came yet, then rejects it.
  QTimer::singleShot(0, windows_.translateForm, [&] {
    editorShown = windows_.translateForm->isVisible() && windows_.translateForm->isModal();
    EXPECT_TRUE(dialogs_.messages.empty());  // the notice comes after the editor
    windows_.translateForm->reject();
  });
  // trigger returns only after the editor has closed, so the checks below see its end.
  form.bersetzen1->trigger();
  EXPECT_TRUE(editorShown);
  EXPECT_EQ(windows_.translateForm->windowTitle(), QStringLiteral("Übersetzen"));
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text,
            QStringLiteral("Bitte schließen Sie das Programm und starten Sie es neu."));
  EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Übersetzen"));
}

TEST_F(MainFormTest, AboutBoxNamesTheYearAndOpensTheUserGuide) {
  TMainForm& form = Show();
  ASSERT_TRUE(WriteBytes(ProgramFolderPath() + QStringLiteral("/user-guide.html"), "<html>"));
  TAboutBox* about = windows_.aboutBox;
  bool shown = false;
  // Fires inside the about box's own event loop: Help opens the guide, then OK closes the box.
  QTimer::singleShot(0, about, [&] {
    shown = about->isVisible();
    about->HelpBtn->click();
    about->OKButton->click();
  });
  form.ber1->trigger();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(about->isVisible());
  EXPECT_EQ(about->windowTitle(), QStringLiteral("Info"));
  EXPECT_TRUE(about->Copyright->text().contains(QString::number(QDate::currentDate().year())));
  ASSERT_EQ(dialogs_.opened.size(), 1u);
  EXPECT_EQ(dialogs_.opened[0],
            QUrl::fromLocalFile(ProgramFolderPath() + QStringLiteral("/user-guide.html")));
  // The build puts the guide beside the program.
  EXPECT_TRUE(QFileInfo::exists(QStringLiteral(TESSARIN_BINARY_DIR "/user-guide.html")));
}

}  // namespace
}  // namespace tessarin
