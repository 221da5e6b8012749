// SPDX-License-Identifier: MIT
// What survives from one use to the next: the language code in
// "options.dat" and the window state in the per-user store.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>
#include <optional>

#if defined(Q_OS_UNIX)
#include "file_size_limit.h"
#endif

#include "options_file.h"
#include "shell_fixture.h"
#include "translation_store.h"

namespace tessarin {
namespace {

using testing::ShellTest;
namespace names = state_names;

// Builds the bytes of an options file: the code as four bytes, lowest byte first (the loop shifts
// by 0, 8, 16 and 24 bits), then `extra` filler bytes. For example, Code(-1) gives four 0xFF
// bytes, because the cast to uint32_t keeps the two's-complement bits, and Code(kFrench, 6) gives
// the ten bytes of the "10 bytes" case.
QByteArray Code(int32_t code, int extra = 0) {
  QByteArray bytes;
  const auto value = static_cast<uint32_t>(code);
  for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
  bytes.append(QByteArray(extra, '\x55'));
  return bytes;
}

// Suffix that turns a store name into its screen-size variant: a 1920 by 1080 primary screen gives
// "(1920x1080)". The tests build it from the running screen, so they hold on any monitor.
QString ScreenSuffix() {
  const QSize size = QGuiApplication::primaryScreen()->size();
  return QStringLiteral("(%1x%2)").arg(size.width()).arg(size.height());
}

// Logical dots per inch of the primary screen, rounded to an int, in the form the tests store and
// expect under kPixelsPerInch.
int ScreenDensity() { return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()); }

// Fixture that adds helpers to seed and read back the per-user window-state store around the
// program starts that ShellTest provides.
class PersistenceTest : public ShellTest {
 protected:
  // Values put into the store of the program file `name`, as an earlier use
  // would have left them.
  static void Store(const std::vector<std::pair<QString, QString>>& values,
                    const QString& name = QStringLiteral("tessarin")) {
    // The store is opened by program file name, and Sync is asserted so the values are written
    // before a later Start reads them. The ASSERT_TRUE in this void helper ends only the helper,
    // not the calling test.
    WindowStateStore store(name);
    for (const auto& [key, value] : values) store.SetText(key, value);
    ASSERT_TRUE(store.Sync());
  }
  // Reads one key back through a new store object for the program file `name`, after the windows
  // that wrote it are gone.
  static std::optional<QString> Stored(QLatin1String key,
                                       const QString& name = QStringLiteral("tessarin")) {
    return WindowStateStore(name).Text(key);
  }
  // Overload for keys built at run time, such as a name plus ScreenSuffix(). It always reads the
  // store of the default program file.
  static std::optional<QString> Stored(const QString& key) {
    return WindowStateStore(QStringLiteral("tessarin")).Text(key);
  }
};

// Each case resets the options file, starts the program and checks that languagesetto() holds the
// stored code right after creation, while language() stays English until PrepareShowing. Files of
// four or more bytes give their first four as the code. Shorter, empty, missing or read-only
// files, and the codes 7 and -1, fall back to English.
TEST_F(PersistenceTest, StoredLanguageCodeIsReadAtCreationAndPutInForceAtTheFirstShowing) {
  struct Case {
    const char* name;
    std::optional<QByteArray> bytes;  // nothing: no file
    bool readOnly;
    int expected;
  };
  const Case cases[] = {
      {"missing", std::nullopt, false, kEnglish},
      {"Dutch", Code(kDutch), false, kDutch},
      {"German", Code(kGerman), false, kGerman},
      {"10 bytes, French first", Code(kFrench, 6), false, kFrench},
      {"2 bytes", QByteArray("\x03\x00", 2), false, kEnglish},
      {"empty", QByteArray(), false, kEnglish},
      {"code 7", Code(7), false, kEnglish},
      {"negative code", Code(-1), false, kEnglish},
      {"read-only", Code(kDutch), true, kEnglish},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives back the write permission that a read-only case left, so the file can be removed and
    // rewritten in every following case.
    QFile::setPermissions(OptionsPath(), QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(OptionsPath());
    if (c.bytes) {
      ASSERT_TRUE(WriteBytes(OptionsPath(), *c.bytes));
    }
    if (c.readOnly) {
      ASSERT_TRUE(QFile::setPermissions(OptionsPath(), QFile::ReadOwner));
    }
    ProgramWindows windows = Start();
    TMainForm& form = *windows.mainForm;
    EXPECT_EQ(form.languagesetto(), c.expected);
    EXPECT_EQ(form.language(), kEnglish);  // until the first showing
    // Exactly one language item is ticked before any showing, and it is the one for the stored
    // code.
    int ticks = 0;
    for (const QAction* item : form.languageItems) ticks += item->isChecked() ? 1 : 0;
    EXPECT_EQ(ticks, 1);
    // The expected code also serves as the index into languageItems.
    EXPECT_TRUE(form.languageItems[static_cast<size_t>(c.expected)]->isChecked());

    // PrepareShowing puts the stored language in force without a visible window. Messages stay
    // empty, so a restored language raises no notice, unlike a choice the user makes (see the
    // full-disk test, where that choice gives the one box).
    form.PrepareShowing();
    EXPECT_EQ(form.language(), c.expected);
    EXPECT_TRUE(dialogs_.messages.empty());  // no notice at start-up
  }
}

// Choosing Spanish and then Dutch stores only the last choice. The file then holds exactly
// Code(kDutch): four bytes and no filler.
TEST_F(PersistenceTest, LanguageChosenLastIsStoredAtCloseAndTickedAtTheNextStart) {
  {
    ProgramWindows windows = Start();
    windows.mainForm->show();
    windows.mainForm->languageItems[kSpanish]->trigger();
    windows.mainForm->languageItems[kDutch]->trigger();
    windows.mainForm->close();
  }
  EXPECT_EQ(ReadBytes(OptionsPath()), Code(kDutch));
  // Written beside the file and renamed: nothing else is left behind.
  const QStringList left =
      QDir(ProgramFolderPath()).entryList({QStringLiteral("options.dat*")}, QDir::Files);
  // The pattern "options.dat*" would also list any temporary file left behind by the write and
  // rename.
  EXPECT_EQ(left, QStringList{QStringLiteral("options.dat")});

  // The second start in the same fixture reads the file that the first close wrote. The tick and
  // languagesetto() are set at creation, and language() is set at the showing.
  ProgramWindows windows = Start();
  EXPECT_EQ(windows.mainForm->languagesetto(), kDutch);
  EXPECT_TRUE(windows.mainForm->languageItems[kDutch]->isChecked());
  windows.mainForm->show();
  EXPECT_EQ(windows.mainForm->language(), kDutch);
}

// The program neither reads a file it cannot write (the showing stays English) nor replaces it
// when the user picks another language. This matches the "read-only" case of the first test.
TEST_F(PersistenceTest, ReadOnlyOptionsFileIsNeitherReadNorReplaced) {
  ASSERT_TRUE(WriteBytes(OptionsPath(), Code(kItalian)));
  ASSERT_TRUE(QFile::setPermissions(OptionsPath(), QFile::ReadOwner | QFile::ReadGroup));
  {
    ProgramWindows windows = Start();
    windows.mainForm->show();
    EXPECT_EQ(windows.mainForm->language(), kEnglish);
    windows.mainForm->languageItems[kGerman]->trigger();
    windows.mainForm->close();
  }
  EXPECT_EQ(ReadBytes(OptionsPath()), Code(kItalian));
}

TEST_F(PersistenceTest, OptionsFileInAFolderThatCannotBeWrittenIsPassedOver) {
  // The program folder is a file: nothing can be created in it.
  const QString path = OptionsPath() + QStringLiteral("/options.dat");
  // The direct calls report failure through their results: false from the write and an empty
  // optional from the read.
  EXPECT_FALSE(WriteLanguageCode(path, kDutch));
  EXPECT_FALSE(ReadLanguageCode(path).has_value());
}

TEST_F(PersistenceTest, OptionsFileThatIsAFolderIsPassedOver) {
  // mkpath makes "options.dat" a folder. The start falls back to English, and the close after
  // choosing Dutch writes nothing into the folder, does not replace it and leaves no temporary
  // file beside it. AllEntries is used so that the folder itself is listed.
  ASSERT_TRUE(QDir().mkpath(OptionsPath()));
  {
    ProgramWindows windows = Start();
    EXPECT_EQ(windows.mainForm->languagesetto(), kEnglish);
    windows.mainForm->show();
    windows.mainForm->languageItems[kDutch]->trigger();
    windows.mainForm->close();
  }
  EXPECT_TRUE(QFileInfo(OptionsPath()).isDir());
  EXPECT_TRUE(QDir(OptionsPath()).isEmpty());
  EXPECT_EQ(
      QDir(ProgramFolderPath())
          .entryList({QStringLiteral("options.dat*")}, QDir::AllEntries | QDir::NoDotAndDotDot),
      QStringList{QStringLiteral("options.dat")});
}

#if defined(Q_OS_UNIX)
// A full disk at the close: "options.dat" and the window-state store are
// written beside their files and renamed, so both keep what they held. (A
// limit on the size of the files this process writes stands in for the full
// disk; the saves write new temporary files, which the limit stops.)
TEST_F(PersistenceTest, FullDiskAtTheCloseLeavesBothStoresAsTheyWere) {
  // Both stores are seeded so that their bytes before the close can be compared with their bytes
  // after it.
  ASSERT_TRUE(WriteBytes(OptionsPath(), Code(kItalian)));
  Store({{QString(names::kAbwEd), QStringLiteral("0,25")}});
  const QString ini = ConfigFolder() + QStringLiteral("/Software/tessarin.ini");
  const QByteArray iniBefore = ReadBytes(ini);
  // Non-empty bytes show that the seed reached the ini file. The later equality therefore proves
  // the close changed nothing, rather than comparing two empty reads.
  ASSERT_FALSE(iniBefore.isEmpty());
  {
    ProgramWindows windows = Start();
    windows.mainForm->show();
    windows.mainForm->languageItems[kDutch]->trigger();
    windows.mainForm->AbwEd->setText(QStringLiteral("7"));
    // The limit is set after the user's changes and just before the close, so only the saves at
    // the close meet it. It ends at the closing brace, which is why the next start and close can
    // write again.
    tessarin::testing::FileSizeLimit full(2);
    ASSERT_TRUE(full.set());
    windows.mainForm->close();
  }
  EXPECT_EQ(ReadBytes(OptionsPath()), Code(kItalian));
  EXPECT_EQ(ReadBytes(ini), iniBefore);
  EXPECT_EQ(QDir(ProgramFolderPath()).entryList({QStringLiteral("options.dat*")}, QDir::Files),
            QStringList{QStringLiteral("options.dat")});
  EXPECT_EQ(QDir(ConfigFolder() + QStringLiteral("/Software")).entryList(QDir::Files),
            QStringList{QStringLiteral("tessarin.ini")});
  // The saves fail silently: the notice of the language choice is the only box.
  EXPECT_EQ(dialogs_.messages.size(), 1u);

  // With room again the next close stores both.
  ProgramWindows windows = Start();
  // Italian here shows that the failed close left the old file in place.
  EXPECT_EQ(windows.mainForm->languagesetto(), kItalian);
  windows.mainForm->show();
  windows.mainForm->languageItems[kDutch]->trigger();
  windows.mainForm->close();
  EXPECT_EQ(ReadBytes(OptionsPath()), Code(kDutch));
}
#endif

// A close stores each text field without its outer spaces, tabs and newlines, the switches as
// "True" or "False", show command 1 for a normal window, Visible "0" because the window was
// closed, and the screen density. A second start brings all of these back, position included.
TEST_F(PersistenceTest, CloseStoresTheFieldsTrimmedAndThePlacement) {
  {
    ProgramWindows windows = Start();
    TMainForm& form = *windows.mainForm;
    form.show();
    form.move(150, 90);
    form.AbwEd->setText(QStringLiteral("  0,5 "));
    form.AbwEinhED->setText(QStringLiteral("\t2\n"));
    form.TestEd->setText(QStringLiteral("12"));
    form.SplineTestEd->setText(QStringLiteral(" 500"));
    form.LeaveSplineCheck->setChecked(true);
    form.CleanCheck->setChecked(true);
    form.close();
  }
  EXPECT_EQ(Stored(names::kFormVersion), QStringLiteral("0"));
  EXPECT_EQ(Stored(names::kVisible), QStringLiteral("0"));
  EXPECT_EQ(Stored(names::kShowCmd), QStringLiteral("1"));
  EXPECT_EQ(Stored(names::kPixelsPerInch), QString::number(ScreenDensity()));
  EXPECT_EQ(Stored(names::kAbwEd), QStringLiteral("0,5"));
  EXPECT_EQ(Stored(names::kAbwEinhED), QStringLiteral("2"));
  EXPECT_EQ(Stored(names::kTestEd), QStringLiteral("12"));
  EXPECT_EQ(Stored(names::kSplineTestEd), QStringLiteral("500"));
  EXPECT_EQ(Stored(names::kLeaveSplineCheck), QStringLiteral("True"));
  EXPECT_EQ(Stored(names::kOpenCheck), QStringLiteral("False"));
  EXPECT_EQ(Stored(names::kCleanCheck), QStringLiteral("True"));
  // Both position values under the plain name and the screen-size name.
  const std::optional<QString> norm = Stored(names::kNormPos);
  ASSERT_TRUE(norm.has_value());
  // Only left and top are checked, because the right and bottom depend on the frame size that the
  // platform gives the window.
  EXPECT_TRUE(norm->startsWith(QStringLiteral("150,90,"))) << norm->toStdString();
  EXPECT_EQ(Stored(QString(names::kNormPos) + ScreenSuffix()), norm);
  EXPECT_EQ(Stored(QString(names::kMinMaxPos) + ScreenSuffix()), Stored(names::kMinMaxPos));
  EXPECT_TRUE(QFileInfo::exists(ConfigFolder() + QStringLiteral("/Software/tessarin.ini")));

  ProgramWindows windows = Start();
  TMainForm& form = *windows.mainForm;
  form.show();
  EXPECT_EQ(form.pos(), QPoint(150, 90));
  EXPECT_EQ(form.AbwEd->text(), QStringLiteral("0,5"));
  EXPECT_EQ(form.AbwEinhED->text(), QStringLiteral("2"));
  EXPECT_EQ(form.TestEd->text(), QStringLiteral("12"));
  EXPECT_EQ(form.SplineTestEd->text(), QStringLiteral("500"));
  EXPECT_TRUE(form.LeaveSplineCheck->isChecked());
  EXPECT_FALSE(form.OpenCheck->isChecked());
  EXPECT_TRUE(form.CleanCheck->isChecked());
}

// Seeded texts are trimmed when restored, and a stored empty text replaces the default. Keys that
// were never stored leave the defaults: "1" for AbwEinhED and "1000" for SplineTestEd.
TEST_F(PersistenceTest, StoredFieldTextsAreTrimmedAndMissingOnesLeaveTheDefaults) {
  Store({{names::kAbwEd, QStringLiteral(" \t0,25  ")}, {names::kTestEd, QString()}});
  ProgramWindows windows = Start();
  windows.mainForm->PrepareShowing();
  EXPECT_EQ(windows.mainForm->AbwEd->text(), QStringLiteral("0,25"));
  EXPECT_EQ(windows.mainForm->TestEd->text(), QString());  // an empty text is a text
  EXPECT_EQ(windows.mainForm->AbwEinhED->text(), QStringLiteral("1"));
  EXPECT_EQ(windows.mainForm->SplineTestEd->text(), QStringLiteral("1000"));
}

// Switch values are compared without regard to case but otherwise exactly, so " True" with a
// leading space is rejected. Each value is tried from both starting states, which shows that a
// rejected value leaves the switch as it was rather than setting a default.
TEST_F(PersistenceTest, SwitchValuesAreTrueOrFalseInAnyCaseAndAnythingElseLeavesThem) {
  struct Case {
    QString stored;
    std::optional<bool> result;  // nothing: unchanged
  };
  const Case cases[] = {
      {QStringLiteral("True"), true},
      {QStringLiteral("TRUE"), true},
      {QStringLiteral("true"), true},
      {QStringLiteral("False"), false},
      {QStringLiteral("FALSE"), false},
      {QStringLiteral("fAlSe"), false},
      {QStringLiteral("yes"), {}},
      {QStringLiteral("1"), {}},
      {QString(), {}},
      {QStringLiteral(" True"), {}},
  };
  for (const Case& c : cases) {
    for (const bool before : {false, true}) {
      SCOPED_TRACE(c.stored.toStdString() + (before ? " from on" : " from off"));
      Store({{names::kOpenCheck, c.stored}, {names::kLeaveSplineCheck, c.stored}});
      ProgramWindows windows = Start();
      TMainForm& form = *windows.mainForm;
      form.OpenCheck->setChecked(before);
      form.LeaveSplineCheck->setChecked(before);
      // RestoreWindowState is called directly, without a showing, so the states set just before
      // are the ones it starts from.
      form.RestoreWindowState();
      EXPECT_EQ(form.OpenCheck->isChecked(), c.result.value_or(before));
      EXPECT_EQ(form.LeaveSplineCheck->isChecked(), c.result.value_or(before));
      form.SaveWindowState(false);  // so that destruction stores nothing more
    }
  }
}

// A form version below zero makes the restore skip everything, even with a matching density. The
// fields keep their defaults and the window is not placed at 100,100.
TEST_F(PersistenceTest, NegativeFormVersionRestoresNothing) {
  Store({{names::kFormVersion, QStringLiteral("-1")},
         {names::kNormPos, QStringLiteral("100,100,735,387")},
         {names::kPixelsPerInch, QString::number(ScreenDensity())},
         {names::kAbwEd, QStringLiteral("3")},
         {names::kOpenCheck, QStringLiteral("True")}});
  ProgramWindows windows = Start();
  TMainForm& form = *windows.mainForm;
  form.show();
  EXPECT_EQ(form.AbwEd->text(), QStringLiteral("1"));
  EXPECT_FALSE(form.OpenCheck->isChecked());
  EXPECT_NE(form.pos(), QPoint(100, 100));
}

// The store key comes from the program file name. A start as "spline-tool" reads none of
// tessarin's values, and its close writes to its own store without touching tessarin's.
TEST_F(PersistenceTest, AnotherProgramFileNameUsesAnotherKey) {
  Store({{names::kAbwEd, QStringLiteral("3")}});
  {
    ProgramWindows windows = Start({}, QStringLiteral("spline-tool"));
    EXPECT_EQ(windows.mainForm->programName(), QStringLiteral("spline-tool"));
    windows.mainForm->show();
    EXPECT_EQ(windows.mainForm->AbwEd->text(), QStringLiteral("1"));
    windows.mainForm->AbwEd->setText(QStringLiteral("4"));
    windows.mainForm->close();
  }
  EXPECT_EQ(Stored(names::kAbwEd, QStringLiteral("spline-tool")), QStringLiteral("4"));
  EXPECT_EQ(Stored(names::kAbwEd), QStringLiteral("3"));
  // The extension is no part of the key.
  ProgramWindows windows = Start({}, QStringLiteral("spline-tool.exe"));
  // The ".exe" extension is dropped, so both names share one key.
  EXPECT_EQ(windows.mainForm->programName(), QStringLiteral("spline-tool"));
}

// Traces the placement choice. The screen-size name is read before the plain one, and an empty
// value under it falls back to the plain name. That case stores no density at all, so only a
// differing density blocks the position. A value that cannot be read, a position off every screen,
// or an edge near the int limit gives a centred window. In "x,33" the top still applies.
TEST_F(PersistenceTest, PositionNeedsTheSameDensityAndPrefersTheScreenSizeName) {
  struct Case {
    const char* name;
    std::vector<std::pair<QString, QString>> values;
    std::optional<QPoint> position;  // nothing: centred
  };
  const QString density = QString::number(ScreenDensity());
  const QString sized = QString(names::kNormPos) + ScreenSuffix();
  const Case cases[] = {
      {"plain name only",
       {{names::kNormPos, QStringLiteral("40,50,675,337")}, {names::kPixelsPerInch, density}},
       QPoint(40, 50)},
      {"screen-size name first",
       {{sized, QStringLiteral("60,70,695,357")},
        {names::kNormPos, QStringLiteral("40,50,675,337")},
        {names::kPixelsPerInch, density}},
       QPoint(60, 70)},
      {"empty screen-size name",
       {{sized, QString()}, {names::kNormPos, QStringLiteral("40,50,675,337")}},
       QPoint(40, 50)},
      {"other density",
       {{names::kNormPos, QStringLiteral("40,50,675,337")},
        {names::kPixelsPerInch, QString::number(ScreenDensity() + 24)}},
       std::nullopt},
      {"items missing or no numbers",
       {{names::kNormPos, QStringLiteral("x,33")}, {names::kPixelsPerInch, density}},
       std::nullopt},
      // A larger monitor's or a removed one's position comes onto the screen.
      {"off every screen",
       {{names::kNormPos, QStringLiteral("5000,4000,5635,4287")}, {names::kPixelsPerInch, density}},
       std::nullopt},
      // Found by fuzzing: the right edge overflowed the int range.
      {"right edge beyond the coordinate range",
       {{names::kNormPos, QStringLiteral("2147483040,50,0,0")}, {names::kPixelsPerInch, density}},
       std::nullopt},
      {"bottom edge beyond the coordinate range",
       {{names::kNormPos, QStringLiteral("40,2147483600,0,0")}, {names::kPixelsPerInch, density}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The ini file is removed in each case so that no key from an earlier case or close leaks in.
    // The two Store calls that follow add to the same store.
    QFile::remove(ConfigFolder() + QStringLiteral("/Software/tessarin.ini"));
    Store(c.values);
    Store({{names::kAbwEd, QStringLiteral("2")}});
    ProgramWindows windows = Start();
    TMainForm& form = *windows.mainForm;
    form.show();
    // Available geometry leaves out panels and taskbars, and the centring is checked horizontally
    // only.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (c.position) {
      EXPECT_EQ(form.pos(), *c.position);
    } else if (std::string_view(c.name) == "items missing or no numbers") {
      // Left is the current left (no number), top is 33.
      EXPECT_EQ(form.pos().y(), 33);
    } else {
      // Give or take the frame, unknown until the window has been shown.
      EXPECT_LE(std::abs(form.frameGeometry().center().x() - screen.center().x()),
                form.windowHandle()->frameMargins().left() + 1);
    }
    // The fields come back whatever the placement does.
    EXPECT_EQ(form.AbwEd->text(), QStringLiteral("2"));
    // The frame size is read while the window is shown. The stored rectangle must span the same
    // width and height, and toLongLong keeps the differences exact even for edges near the int
    // limits.
    const QSize size = form.frameGeometry().size();
    form.close();
    // What the close stores is the window's rectangle.
    const QStringList stored = Stored(names::kNormPos).value_or(QString()).split(QLatin1Char(','));
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored[2].toLongLong() - stored[0].toLongLong(), size.width());
    EXPECT_EQ(stored[3].toLongLong() - stored[1].toLongLong(), size.height());
  }
}

TEST_F(PersistenceTest, WindowNeverShownStoresNothing) {
  { ProgramWindows windows = Start(); }
  // Windows that are created and destroyed without a showing write neither the ini file nor the
  // options file.
  EXPECT_FALSE(QFileInfo::exists(ConfigFolder() + QStringLiteral("/Software/tessarin.ini")));
  EXPECT_FALSE(QFileInfo::exists(OptionsPath()));
}

TEST_F(PersistenceTest, DestructionAfterAShowingWithoutCloseStoresVisibleOne) {
  {
    ProgramWindows windows = Start();
    // PrepareShowing counts as a showing. Destruction without a close then stores Visible "1" and
    // the edited field, but no options file.
    windows.mainForm->PrepareShowing();
    windows.mainForm->TestEd->setText(QStringLiteral("25"));
  }
  EXPECT_EQ(Stored(names::kVisible), QStringLiteral("1"));
  EXPECT_EQ(Stored(names::kTestEd), QStringLiteral("25"));
  EXPECT_FALSE(QFileInfo::exists(OptionsPath()));  // only the close writes it
}

TEST_F(PersistenceTest, StoredShowStates) {
  // Show command 3 restores a maximized window. In the loop, 1, 2 and the unknown 99 all leave the
  // window neither maximized nor minimized.
  Store({{names::kShowCmd, QStringLiteral("3")}});
  {
    ProgramWindows windows = Start();
    windows.mainForm->RestoreWindowState();
    EXPECT_TRUE(windows.mainForm->windowState() & Qt::WindowMaximized);
  }
  for (const QString& normal : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("99")}) {
    SCOPED_TRACE(normal.toStdString());
    Store({{names::kShowCmd, normal}});
    ProgramWindows windows = Start();
    windows.mainForm->RestoreWindowState();
    // Minimized (2) does not minimize the window itself.
    EXPECT_FALSE(windows.mainForm->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
  }
}

}  // namespace
}  // namespace tessarin
