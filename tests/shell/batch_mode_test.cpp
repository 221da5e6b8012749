// SPDX-License-Identifier: MIT
// Start-up and the batch mode: program folder and name from argument 0, the
// arguments onto the fields, one run, the end and its exit status; and the
// program itself started without a display.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <filesystem>

#include "failure_table.h"
#include "shell_fixture.h"
#include "shipped_languages.h"
#include "translation_store.h"

namespace tessarin {
namespace {

using testing::ShellTest;
namespace names = state_names;

// Every test gets the small drawing written to in.dxf, plus the path of out.dxf, which is not
// created here. Tests can therefore tell from its existence whether a run wrote it.
class BatchModeTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    input_ = FilePath(QStringLiteral("in.dxf"));
    output_ = FilePath(QStringLiteral("out.dxf"));
    // A fatal failure in SetUp keeps the test body from running, so no test runs against a missing
    // input.
    ASSERT_TRUE(WriteBytes(input_, testing::SmallDrawing()));
  }

  QString input_;
  QString output_;
};

// The folder keeps its trailing slash. The name drops the folder and an ".exe" ending.
TEST(ProgramFolderTest, IsTheFolderOfArgumentZeroAsGiven) {
  EXPECT_EQ(ProgramFolder(QStringLiteral("/opt/cad/bin/tessarin")),
            QStringLiteral("/opt/cad/bin/"));
  EXPECT_EQ(ProgramName(QStringLiteral("/opt/cad/bin/tessarin")), QStringLiteral("tessarin"));
  EXPECT_EQ(ProgramName(QStringLiteral("/opt/cad/bin/tessarin.exe")), QStringLiteral("tessarin"));
  // A relative path is taken from the current folder.
  EXPECT_EQ(ProgramFolder(QStringLiteral("bin/tessarin")),
            QDir::currentPath() + QStringLiteral("/bin/"));
}

// With no argument, or with only the input, there is no batch run. No end is requested, no exit
// status is set, the status label stays empty and no output file appears.
TEST_F(BatchModeTest, FewerThanTwoArgumentsStartTheInteractiveUse) {
  for (const QStringList& arguments : {QStringList{}, QStringList{input_}}) {
    SCOPED_TRACE(arguments.size());
    ProgramWindows windows = Start(arguments);
    TMainForm& form = *windows.mainForm;
    EXPECT_EQ(form.progpath(), ProgramFolderPath() + QLatin1Char('/'));
    form.PrepareShowing();
    EXPECT_FALSE(form.endRequested());
    EXPECT_FALSE(form.batchExitStatus().has_value());
    EXPECT_TRUE(form.Label1->text().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(output_));
  }
}

// The stored values are synced before Start, so the form reads them. The braces destroy this store
// before the program opens its own.
TEST_F(BatchModeTest, TwoArgumentsConvertWithTheStoredFieldsWithoutShowingTheWindow) {
  {
    WindowStateStore store(QStringLiteral("tessarin"));
    store.SetText(names::kAbwEd, QStringLiteral("0,5"));
    store.SetText(names::kLeaveSplineCheck, QStringLiteral("True"));
    ASSERT_TRUE(store.Sync());
  }
  ProgramWindows windows = Start({input_, output_});
  TMainForm& form = *windows.mainForm;
  form.PrepareShowing();
  // Two arguments run the conversion inside PrepareShowing, ask for the end with status 0, and
  // never make the window visible.
  EXPECT_TRUE(form.endRequested());
  EXPECT_EQ(form.batchExitStatus(), 0);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.AbwEd->text(), QStringLiteral("0,5"));
  EXPECT_EQ(form.TestEd->text(), QStringLiteral("10"));
  EXPECT_TRUE(form.LeaveSplineCheck->isChecked());
  EXPECT_TRUE(form.Label1->text().startsWith(QStringLiteral("Konvertierung beendet:")));
  // Splines kept: the spline entity is copied as well as its polyline.
  const QByteArray written = ReadBytes(output_);
  EXPECT_TRUE(written.contains("SPLINE\r\n5\r\n2B"));
  EXPECT_TRUE(written.contains("LWPOLYLINE"));
  // A successful run opens no message box.
  EXPECT_TRUE(dialogs_.messages.empty());

  // A second showing neither reads the command line nor runs again.
  QFile::remove(output_);
  form.PrepareShowing();
  EXPECT_FALSE(QFileInfo::exists(output_));
}

// Arguments three to eight go to AbwEd, AbwEinhED, TestEd, SplineTestEd, LeaveSplineCheck and
// OpenCheck in that order. The texts reach the fields unchanged, even " 7 " and "x". Of the check
// box values only "true" in any case sets the box: "1", "yes" and "" leave it clear.
TEST_F(BatchModeTest, ArgumentsThreeToEightSetTheFieldsAndTheNinthIsIgnored) {
  struct Case {
    const char* name;
    QStringList extra;  // from argument 3 on
    QString abwEd, abwEinhED, testEd, splineTestEd;
    bool keepsplines, openresult;
  };
  const Case cases[] = {
      {"eight", {"0.5", "2,5", "12", "800", "true", "True"}, "0.5", "2,5", "12", "800", true, true},
      {"TRUE and 1", {"3", "4", "5", "60", "TRUE", "1"}, "3", "4", "5", "60", true, false},
      {"yes and empty", {"3", "4", "5", "60", "yes", ""}, "3", "4", "5", "60", false, false},
      {"nine", {" 7 ", "", "x", "9", "false", "TRUE", "ignored"}, " 7 ", "", "x", "9", false, true},
      {"three only", {"0,01"}, "0,01", "1", "10", "1000", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the settings file keeps one case's stored values out of the next case's fields. The
    // "three only" row relies on this and expects 1, 10, 1000 and cleared boxes.
    QFile::remove(output_);
    QFile::remove(ConfigFolder() + QStringLiteral("/Software/tessarin.ini"));
    dialogs_.opened.clear();
    {
      // The braces close the windows before the settings are read back below.
      ProgramWindows windows = Start(QStringList{input_, output_} + c.extra);
      TMainForm& form = *windows.mainForm;
      form.PrepareShowing();
      EXPECT_EQ(form.AbwEd->text(), c.abwEd);
      EXPECT_EQ(form.AbwEinhED->text(), c.abwEinhED);
      EXPECT_EQ(form.TestEd->text(), c.testEd);
      EXPECT_EQ(form.SplineTestEd->text(), c.splineTestEd);
      EXPECT_EQ(form.LeaveSplineCheck->isChecked(), c.keepsplines);
      EXPECT_EQ(form.OpenCheck->isChecked(), c.openresult);
      EXPECT_EQ(form.batchExitStatus(), 0);
      // A set OpenCheck asks the dialogs to open the result exactly once.
      EXPECT_EQ(dialogs_.opened.size(), c.openresult ? 1u : 0u);
    }
    // The end of a batch run stores the values given, for the next start.
    const WindowStateStore store(QStringLiteral("tessarin"));
    EXPECT_EQ(store.Text(names::kVisible), QStringLiteral("1"));
    // The stored text is trimmed, so " 7 " is stored as "7" although the field showed it with
    // blanks.
    EXPECT_EQ(store.Text(names::kAbwEd), c.abwEd.trimmed());
    EXPECT_EQ(store.Text(names::kOpenCheck),
              c.openresult ? QStringLiteral("True") : QStringLiteral("False"));
  }
}

// The failure table's cases for any user (the permission cases are the
// run's, checked through the engine and tessarin-cli): the exit status, and
// the message box where the run fails.
TEST_F(BatchModeTest, FailureTableExitStatusAndMessage) {
  // The cases marked ordinaryUser are skipped, as the comment above says. Every other case must
  // request the end with its own status, and show either no message box or exactly one with the
  // case's text.
  const testing::FailureFolder folder(FilePath(QStringLiteral("files")).toStdString(),
                                      testing::SmallDrawing().toStdString());
  for (const testing::FailureCase& c : folder.Cases()) {
    if (c.ordinaryUser) continue;
    SCOPED_TRACE(c.name);
    dialogs_.messages.clear();
    ProgramWindows windows =
        Start({QString::fromStdString(c.input), QString::fromStdString(c.output)});
    windows.mainForm->PrepareShowing();
    EXPECT_TRUE(windows.mainForm->endRequested());
    EXPECT_EQ(windows.mainForm->batchExitStatus(), c.status);
    if (c.message == testing::FailureMessage::kNone) {
      EXPECT_TRUE(dialogs_.messages.empty());
    } else {
      ASSERT_EQ(dialogs_.messages.size(), 1u);
      EXPECT_EQ(dialogs_.messages[0].text.toStdString(), c.MessageText());
    }
  }
  // Its Changes(false) report is expected to be empty after all the failing runs.
  EXPECT_EQ(folder.Changes(false), "");
}

// The stored AbwEd of 3 must not replace the 0,7 given on the command line, even when the window
// is shown after the batch steps.
TEST_F(BatchModeTest, WindowShownAfterTheBatchStepsKeepsTheCommandLineValues) {
  {
    WindowStateStore store(QStringLiteral("tessarin"));
    store.SetText(names::kAbwEd, QStringLiteral("3"));
    ASSERT_TRUE(store.Sync());
  }
  ProgramWindows windows = Start({input_, output_, QStringLiteral("0,7")});
  TMainForm& form = *windows.mainForm;
  form.PrepareShowing();
  form.ShowPrepared();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.AbwEd->text(), QStringLiteral("0,7"));
}

TEST_F(BatchModeTest, BatchRunLeavesOptionsFileAsItWas) {
  // These are the four bytes of the options file; its first byte is the language code that the
  // shipped-language test below writes. The run must read the language from it and leave the file
  // byte for byte as it was.
  ASSERT_TRUE(WriteBytes(OptionsPath(), QByteArray("\x04\x00\x00\x00", 4)));
  {
    ProgramWindows windows = Start({input_, output_});
    windows.mainForm->PrepareShowing();
    // The stored language is in force for the run.
    EXPECT_EQ(windows.mainForm->language(), kItalian);
  }
  EXPECT_EQ(ReadBytes(OptionsPath()), QByteArray("\x04\x00\x00\x00", 4));
}

// The program itself, started as a link in a folder of its own, without a
// display and without a platform chosen.
class ProgramTest : public BatchModeTest {
 protected:
  void SetUp() override {
#ifdef Q_OS_WIN
    // The skip comes before BatchModeTest::SetUp, so on Windows no files are made.
    GTEST_SKIP() << "Windows always has a display, so the program shows message boxes there";
#endif
    BatchModeTest::SetUp();
  }

  struct Result {
    int status;
    QString errors;
    QString output;
  };

  // Starts the built program through a link named `name` in the program folder. DISPLAY,
  // WAYLAND_DISPLAY and QT_QPA_PLATFORM are removed from its environment, and XDG_CONFIG_HOME
  // points at the test's config folder. The result holds the exit status and both output streams.
  Result Run(const QStringList& arguments, const QString& name = QStringLiteral("tessarin")) {
    const QString link = ProgramFile(name);
    // The link is made only once, so later runs with the same name reuse it.
    if (!QFileInfo::exists(link)) {
      EXPECT_TRUE(QFile::link(QStringLiteral(TESSARIN_BINARY_DIR "/tessarin"), link));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      environment.remove(QLatin1String(variable));
    }
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigFolder());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(link, arguments);
    // After 60 s the wait gives up and the failure is recorded, but the result is still read.
    EXPECT_TRUE(process.waitForFinished(60000));
    // The exit code counts only for a normal exit. A crash gives -1, which no case expects.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError()),
            QString::fromUtf8(process.readAllStandardOutput())};
  }
};

TEST_F(ProgramTest, ConvertsWithoutADisplayAndReturnsTheOutcome) {
  struct Case {
    const char* name;
    QStringList arguments;
    int status;
    QString errors;  // expected in stderr
  };
  // Without a display, fewer than two arguments end with status 2 and the usage on stderr; the
  // window does not open.
  const Case cases[] = {
      {"all arguments", {input_, output_, "1", "1", "10", "1000", "TRUE", "false"}, 0, QString()},
      {"no arguments", {}, 2, QStringLiteral("tessarin IN OUT")},
      {"one argument", {input_}, 2, QStringLiteral("tessarin IN OUT")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = Run(c.arguments);
    EXPECT_EQ(result.status, c.status) << result.errors.toStdString();
    EXPECT_TRUE(result.errors.contains(c.errors)) << result.errors.toStdString();
    // No case may change the input.
    EXPECT_EQ(ReadBytes(input_), testing::SmallDrawing());
  }
  const QByteArray written = ReadBytes(output_);
  EXPECT_TRUE(written.contains("SPLINE\r\n5\r\n2B"));  // kept, as argument 7 asked
  EXPECT_TRUE(written.contains("LWPOLYLINE"));
}

// Without a display, a message box is a line on stderr.
TEST_F(ProgramTest, FailureTableExitStatusAndMessage) {
  // These are the in-process failure cases again, now through the real program, where each message
  // box text has to appear on stderr.
  const testing::FailureFolder folder(FilePath(QStringLiteral("files")).toStdString(),
                                      testing::SmallDrawing().toStdString());
  for (const testing::FailureCase& c : folder.Cases()) {
    if (c.ordinaryUser) continue;
    SCOPED_TRACE(c.name);
    const Result result = Run({QString::fromStdString(c.input), QString::fromStdString(c.output)});
    EXPECT_EQ(result.status, c.status) << result.errors.toStdString();
    EXPECT_TRUE(result.errors.contains(QString::fromStdString(c.MessageText())))
        << result.errors.toStdString();
  }
  EXPECT_EQ(folder.Changes(false), "");
}

// --preview FILE.png writes the preview of the run as a picture, also
// without a display.
TEST_F(ProgramTest, WritesThePreviewPictureWithoutADisplay) {
  const QString picture = FilePath(QStringLiteral("p.png"));
  const QString nowhere = FilePath(QStringLiteral("no/p.png"));
  struct Case {
    const char* name;
    QStringList arguments;
    int status;
    QString errors;  // expected in stderr
    bool written;
  };
  // "--preview FILE" may come before or after IN OUT. Without its file name, or without OUT, the
  // run ends with status 2. A picture path equal to IN is refused, also with status 2. A missing
  // folder gives status 4 and the message with the system's reason.
  const Case cases[] = {
      {"picture", {input_, output_, QStringLiteral("--preview"), picture}, 0, QString(), true},
      {"option first", {QStringLiteral("--preview"), picture, input_, output_}, 0, QString(), true},
      {"no file name",
       {input_, output_, QStringLiteral("--preview")},
       2,
       QStringLiteral("usage: tessarin IN OUT"),
       false},
      {"no output",
       {input_, QStringLiteral("--preview"), picture},
       2,
       QStringLiteral("usage: tessarin IN OUT"),
       false},
      {"onto the input",
       {input_, output_, QStringLiteral("--preview"), input_},
       2,
       QStringLiteral("must not be IN or OUT"),
       false},
      {"folder missing",
       {input_, output_, QStringLiteral("--preview"), nowhere},
       4,
       QStringLiteral("Die Vorschau konnte nicht geschrieben werden: ") + nowhere +
           QStringLiteral(": No such file or directory"),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The picture is removed first, so loading it shows whether this case wrote it. QImage stays
    // null when the file is missing.
    QFile::remove(picture);
    const Result result = Run(c.arguments);
    EXPECT_EQ(result.status, c.status) << result.errors.toStdString();
    EXPECT_TRUE(result.errors.contains(c.errors)) << result.errors.toStdString();
    const QImage image(picture);
    EXPECT_EQ(!image.isNull(), c.written);
    if (c.written) {
      EXPECT_EQ(image.width(), 1200);
    }
  }
  EXPECT_EQ(ReadBytes(input_), testing::SmallDrawing());
}

// The batch mode keeps the fields' fallback for a number that is none, but
// says so on stderr, and counts the splines it had to keep as they were.
TEST_F(ProgramTest, WarnsAboutNumbersItCannotTakeAndCountsKeptSplines) {
  // A copy of the shipped table beside the program, and English as the stored language, make the
  // warnings comparable as English text.
  const QString dat = ProgramFolderPath() + QStringLiteral("/translate.dat");
  ASSERT_TRUE(QFile::copy(QStringLiteral(TESSARIN_SHIPPED_TRANSLATIONS), dat));
  QByteArray english(4, '\0');
  english[0] = static_cast<char>(kEnglish);
  ASSERT_TRUE(WriteBytes(OptionsPath(), english));
  const QString kept = FilePath(QStringLiteral("kept.dxf"));
  ASSERT_TRUE(WriteBytes(kept, QByteArrayLiteral("0\nSECTION\n2\nENTITIES\n0\nSPLINE\n8\n0\n"
                                                 "11\n3\n21\n3\n0\nENDSEC\n0\nEOF\n")));
  // Of the three numbers only MAXPERCENT "abc" and ARCTESTS "x" are not numbers. Each is replaced
  // by the fallback its warning names, 0.01 and 3, and MAXUNITS "1" draws no warning.
  const Result result = Run({kept, output_, QStringLiteral("abc"), QStringLiteral("1"),
                             QStringLiteral("x"), QStringLiteral("1000")});
  EXPECT_EQ(result.status, 0) << result.errors.toStdString();
  for (const char* line :
       {"tessarin: MAXPERCENT: \"abc\" is not a number of 0 or more; 0.01 is used\n",
        "tessarin: ARCTESTS: \"x\" is not a whole number of 1 or more; 3 is used\n",
        "1 spline could not be converted and was kept\n"}) {
    EXPECT_TRUE(result.errors.contains(QString::fromUtf8(line))) << result.errors.toStdString();
  }
  EXPECT_FALSE(result.errors.contains(QStringLiteral("MAXUNITS")));
  // The spline that could not be converted is copied with its groups unchanged, but with CR LF
  // line ends where the input had LF.
  EXPECT_TRUE(ReadBytes(output_).contains("SPLINE\r\n8\r\n0\r\n11\r\n3\r\n21\r\n3\r\n"));
}

// --version and --help alone answer on stdout with status 0 and nothing on stderr.
TEST_F(ProgramTest, AnswersVersionAndHelpAloneWithoutStarting) {
  struct Case {
    const char* name;
    QStringList arguments;
    QString output;  // expected in stdout
  };
  const Case cases[] = {
      {"version",
       {QStringLiteral("--version")},
       QStringLiteral("tessarin " TESSARIN_PROJECT_VERSION "\n")},
      {"help", {QStringLiteral("--help")}, QStringLiteral("Usage: tessarin [IN OUT")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = Run(c.arguments);
    EXPECT_EQ(result.status, 0) << result.errors.toStdString();
    EXPECT_TRUE(result.output.startsWith(c.output)) << result.output.toStdString();
    EXPECT_TRUE(result.errors.isEmpty()) << result.errors.toStdString();
  }
  // Nothing of a start: no settings written.
  EXPECT_FALSE(QFileInfo::exists(ConfigFolder() + QStringLiteral("/Software/tessarin.ini")));
  // Beside two arguments it is a file name: a batch run that cannot open it.
  const Result run = Run({QStringLiteral("--version"), output_});
  // Status 3 is the one the missing-input case gets in the language test below.
  EXPECT_EQ(run.status, 3) << run.errors.toStdString();
}

// The link's name, not the binary's, is the settings key. This run writes no tessarin.ini and
// creates no options file.
TEST_F(ProgramTest, KeyIsNamedAfterTheLinkNotTheFileItLeadsTo) {
  const Result result = Run({input_, output_, "0,3"}, QStringLiteral("converter"));
  EXPECT_EQ(result.status, 0) << result.errors.toStdString();
  const WindowStateStore store(QStringLiteral("converter"));
  EXPECT_EQ(store.Text(names::kAbwEd), QStringLiteral("0,3"));
  EXPECT_EQ(store.Text(names::kVisible), QStringLiteral("1"));
  EXPECT_FALSE(QFileInfo::exists(ConfigFolder() + QStringLiteral("/Software/tessarin.ini")));
  EXPECT_FALSE(QFileInfo::exists(OptionsPath()));
}

// Each language runs three times: a missing input (status 3), an output in a missing folder
// (status 4) and a successful run (status 0). Each time, the texts on stderr must be that
// language's.
TEST_F(ProgramTest, SpeaksEachShippedLanguageWithTheTableBesideIt) {
  const QString dat = ProgramFolderPath() + QStringLiteral("/translate.dat");
  const QString missing = FilePath(QStringLiteral("missing.dxf"));
  const QString nowhere = FilePath(QStringLiteral("no/out.dxf"));
  for (const testing::LanguageTexts& language : testing::ShippedLanguages()) {
    SCOPED_TRACE(language.name);
    // QFile::copy does not overwrite an existing file, so the previous copy is removed first.
    QFile::remove(dat);
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSARIN_SHIPPED_TRANSLATIONS), dat));
    const QByteArray table = ReadBytes(dat);
    QByteArray code(4, '\0');
    code[0] = static_cast<char>(language.code);
    ASSERT_TRUE(WriteBytes(OptionsPath(), code));

    Result result = Run({missing, output_});
    EXPECT_EQ(result.status, 3);
    EXPECT_TRUE(result.errors.contains(language.notOpened + QLatin1Char(' ') + missing))
        << result.errors.toStdString();
    result = Run({input_, nowhere});
    EXPECT_EQ(result.status, 4);
    EXPECT_TRUE(result.errors.contains(language.notCreated + QLatin1Char(' ') + nowhere))
        << result.errors.toStdString();
    result = Run({input_, output_});
    EXPECT_EQ(result.status, 0) << result.errors.toStdString();
    // Nobody sees the window: its status lines and the minima are lines on
    // stderr, in the language in force.
    const QStringList lines = result.errors.split(QLatin1Char('\n'));
    // Matches a line by its start, since the finished line and the minimum carry values after
    // their text.
    const auto line = [&](const QString& start) {
      return std::any_of(lines.begin(), lines.end(),
                         [&](const QString& shown) { return shown.startsWith(start); });
    };
    EXPECT_TRUE(line(language.finished + QLatin1Char(' '))) << result.errors.toStdString();
    // The counts line is filled with one spline and the number of arcs found in the written
    // output.
    EXPECT_TRUE(lines.contains(language.counts.arg(1).arg(testing::ArcsIn(ReadBytes(output_)))))
        << result.errors.toStdString();
    EXPECT_TRUE(line(language.minPercent + QLatin1Char(' '))) << result.errors.toStdString();
    // The windows were translated without meeting a text the table lacks,
    // and the language stays as stored.
    EXPECT_EQ(ReadBytes(dat), table);
    EXPECT_EQ(ReadBytes(OptionsPath()), code);
  }
  EXPECT_TRUE(ReadBytes(output_).contains("LWPOLYLINE"));
}

}  // namespace
}  // namespace tessarin
