// SPDX-License-Identifier: MIT
// Every end of a conversion run as the host sees it, and what the output
// holds: pass-through, handles, $HANDSEED, kept splines, cancel, failures.
#include "conversion_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dxf_number.h"
#include "failure_table.h"
#include "front_end.h"
#include "normalised_lines.h"
#include "recording_host.h"
#include "run_observer.h"
#include "spline_entity.h"
#include "test_streams.h"
#include "unprivileged.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using testing::RecordingHost;
using Events = std::vector<std::string>;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A folder of its own for each test.
class ConversionRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("tessarin_run_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::permissions(dir_ / "locked", fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Converts `input` (written to in.dxf) into out.dxf as a front end does;
  // returns the output.
  std::string Convert(const std::string& input, RecordingHost& host, SettingTexts texts = {}) {
    WriteFile(Path("in.dxf"), input);
    report_ =
        RunConversion(Path("in.dxf"), Path("out.dxf"), ParseSettings(texts), host, host.cancel);
    return ReadFile(Path("out.dxf"));
  }

  fs::path dir_;
  RunReport report_;
};

const std::string kSpline =
    "  0\nSPLINE\n  5\n2A\n330\n1F0\n100\nAcDbEntity\n  8\nKontur\n 62\n3\n100\nAcDbSpline\n"
    " 70\n8\n 71\n1\n 40\n0\n 40\n0\n 40\n1\n 40\n1\n 10\n0\n 20\n0\n 30\n0\n 10\n10\n 20\n0\n"
    " 30\n0\n";

std::string Drawing(const std::string& entities, const std::string& handseed = "30") {
  return "  0\nSECTION\n  2\nHEADER\n  9\n$HANDSEED\n  5\n" + handseed +
         "\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" + entities + "  0\nENDSEC\n  0\nEOF\n";
}

std::string CrLf(const std::string& lf) {
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST_F(ConversionRunTest, InputWithoutSplinesComesBackWithCrLf) {
  RecordingHost host;
  const std::string input = Drawing("  0\nLINE\n  5\n40\n  8\n0\n 10\n1.0\n", "FFFF");
  EXPECT_EQ(Convert(input, host), CrLf(input));
  EXPECT_EQ(report_.outcome, RunOutcome::kCompleted);
  EXPECT_EQ(host.events, (Events{"running", "status 7", "progress 0", "status 9 12:34:56", "idle",
                                 "minima 0 0"}));
}

// The run itself shows only what happens while it runs and hands back the
// minima as numbers; the front end shows the end (ShowRunEnd).
TEST_F(ConversionRunTest, TheRunAloneShowsOnlyWhatHappensWhileItRuns) {
  const std::string parabola =
      "  0\nSPLINE\n  8\n0\n 71\n2\n 40\n0\n 40\n0\n 40\n0\n 40\n1\n 40\n1\n 40\n1\n"
      " 10\n0\n 20\n0\n 10\n5\n 20\n5\n 10\n10\n 20\n0\n";
  WriteFile(Path("in.dxf"), Drawing(parabola));
  RecordingHost host;
  host.openresult = true;
  const RunReport report =
      KonvertDXF(Path("in.dxf"), Path("out.dxf"), ConversionSettings{}, host, host.cancel);
  EXPECT_EQ(report.outcome, RunOutcome::kCompleted);
  EXPECT_EQ(host.events, (Events{"status 7", "progress 0"}));
  EXPECT_EQ(report.splines, 1);
  EXPECT_GE(report.arcs, 1);
  EXPECT_FALSE(report.minima.percentUnset || report.minima.deviationUnset);
  EXPECT_GT(report.minima.mindeviation, 0.0);
  EXPECT_LT(report.minima.mindeviation, 1.0);
  ShowRunEnd(report, Path("out.dxf"), host);
  EXPECT_EQ(host.events, (Events{"status 7", "progress 0", "status 9 12:34:56",
                                 "open " + Path("out.dxf"), "idle",
                                 "minima " + FloatToDXF(report.minima.minpercent) + " " +
                                     FloatToDXF(report.minima.mindeviation)}));
}

TEST_F(ConversionRunTest, EmptyInputGivesEmptyOutput) {
  RecordingHost host;
  EXPECT_EQ(Convert("", host), "");
  EXPECT_EQ(report_.outcome, RunOutcome::kCompleted);
  EXPECT_TRUE(host.progress == std::vector<int>{0});  // only the reset at completion
}

TEST_F(ConversionRunTest, SplineBecomesPolylineWithNewHandleAndOwner) {
  RecordingHost host;
  const std::string output = Convert(Drawing(kSpline + "  0\nLINE\n  5\n41\n"), host);
  EXPECT_EQ(report_.splines, 1);
  // The spline is gone; its polyline stands where it stood.
  EXPECT_EQ(output.find("SPLINE"), std::string::npos);
  // Largest handle 41 + 100 + 1 = A6; the spline's owner; its layer and colour.
  EXPECT_NE(output.find("  2\r\nENTITIES\r\n0\r\nLWPOLYLINE\r\n5\r\nA6\r\n330\r\n1F0\r\n100\r\n"
                        "AcDbEntity\r\n8\r\nKontur\r\n62\r\n3\r\n100\r\nAcDbPolyline\r\n90\r\n"),
            std::string::npos);
  // The polyline is followed by the pair that ended the spline.
  EXPECT_NE(output.find("\r\n  0\r\nLINE\r\n  5\r\n41\r\n"), std::string::npos);
  // $HANDSEED stays above the new handle.
  EXPECT_NE(output.find("  9\r\n$HANDSEED\r\n  5\r\nA7\r\n"), std::string::npos);
}

// Handles are read as unsigned 64-bit numbers: every new handle lies above
// every handle of the input.
TEST_F(ConversionRunTest, HandleRules) {
  struct Row {
    const char* name;
    std::string handles;  // "5" groups before the splines
    const char* first;    // handle of the first polyline, or none
    const char* second;
  };
  const Row rows[] = {
      {"no readable handle", "", "66", "67"},
      {"unreadable handles are skipped", "  5\nXYZ\n  5\n10000000000000000\n", "66", "67"},
      {"handles of 80000000 and above count", "  5\n80000000\n  5\n10\n", "80000065", "80000066"},
      {"a handle just below them does not hide them", "  5\n7FFFFFFF\n  5\n80000064\n", "800000C9",
       "800000CA"},
      {"the largest handle counts", "  5\n1a0\n  5\n20\n", "205", "206"},
      {"past 32 bits", "  5\nFFFFFFFF\n", "100000064", "100000065"},
      {"no room above the largest: the splines stay", "  5\nFFFFFFFFFFFFFFA0\n", nullptr, nullptr},
  };
  // The spline without its own handle.
  std::string spline = kSpline;
  spline.erase(spline.find("  5\n2A\n"), 7);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingHost host;
    const std::string input = "  0\nSECTION\n" + row.handles + spline + spline + "  0\nEOF\n";
    const std::string output = Convert(input, host);
    if (row.first == nullptr) {
      EXPECT_EQ(output, CrLf(input));
      EXPECT_EQ(report_.kept, 2);
      continue;
    }
    const auto first = output.find("LWPOLYLINE\r\n5\r\n" + std::string(row.first) + "\r\n");
    const auto second = output.find("LWPOLYLINE\r\n5\r\n" + std::string(row.second) + "\r\n");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
  }
}

TEST_F(ConversionRunTest, HandseedRules) {
  RecordingHost host;
  // An unreadable seed stays as it is.
  std::string output = Convert(Drawing(kSpline, "XYZ"), host);
  EXPECT_NE(output.find("$HANDSEED\r\n  5\r\nXYZ\r\n"), std::string::npos);
  // The seed is itself a "5" group, so the new handles lie above it; it
  // moves past the last of them.
  output = Convert(Drawing(kSpline + kSpline, "1000"), host);
  EXPECT_NE(output.find("LWPOLYLINE\r\n5\r\n1065\r\n"), std::string::npos);
  EXPECT_NE(output.find("LWPOLYLINE\r\n5\r\n1066\r\n"), std::string::npos);
  EXPECT_NE(output.find("$HANDSEED\r\n  5\r\n1067\r\n"), std::string::npos);
}

TEST_F(ConversionRunTest, KeepSplinesCopiesTheEntityBeforeItsPolyline) {
  RecordingHost host;
  SettingTexts texts;
  texts.keepsplines = true;
  const std::string output = Convert(Drawing(kSpline), host, texts);
  const auto spline = output.find(CrLf(kSpline));
  ASSERT_NE(spline, std::string::npos);
  EXPECT_EQ(output.find("0\r\nLWPOLYLINE\r\n"), spline + CrLf(kSpline).size());
}

TEST_F(ConversionRunTest, LowerCaseSplineIsCopied) {
  RecordingHost host;
  const std::string input = Drawing("  0\nspline\n  8\n0\n");
  EXPECT_EQ(Convert(input, host), CrLf(input));
}

// The input ends inside a spline: the last pair read belongs to the spline
// and is not written again after the polyline, nor after a spline that
// stays as it was.
TEST_F(ConversionRunTest, InputEndingInsideASpline) {
  const std::string unconvertible = "  0\nSPLINE\n  8\nA\n 10\n7\n";
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    RecordingHost host;
    SettingTexts texts;
    texts.keepsplines = keep;
    std::string output = Convert(kSpline, host, texts);
    EXPECT_EQ(report_.outcome, RunOutcome::kCompleted);
    const auto polyline = output.find("0\r\nLWPOLYLINE\r\n");
    ASSERT_NE(polyline, std::string::npos);
    EXPECT_EQ(output.substr(0, polyline), keep ? CrLf(kSpline) : "");
    EXPECT_EQ(output.find(" 30\r\n0\r\n", polyline), std::string::npos);
    output = Convert(unconvertible, host, texts);
    EXPECT_EQ(output, CrLf(unconvertible));
    EXPECT_EQ(report_.kept, 1);
  }
}

// A spline the fit cannot turn into a single arc stays in the output as it
// was (as keepsplines writes it), gets no polyline, and is counted.
TEST_F(ConversionRunTest, SplinesTheFitCannotConvertStayAsTheyWere) {
  const std::string points = " 10\n0\n 20\n0\n 10\n1\n 20\n1\n 10\n2\n 20\n0\n 10\n3\n 20\n1\n";
  const struct {
    const char* name;
    std::string groups;
  } rows[] = {
      {"a single fit point", " 11\n3\n 21\n3\n"},
      {"fit points all equal", " 11\n3\n 21\n3\n 11\n3\n 21\n3\n 11\n3\n 21\n3\n"},
      {"all control points equal",
       " 10\n1\n 20\n1\n 10\n1\n 20\n1\n 10\n1\n 20\n1\n 10\n1\n 20\n1\n"},
      {"all knots equal",
       " 40\n0\n 40\n0\n 40\n0\n 40\n0\n 40\n0\n 40\n0\n 40\n0\n 40\n0\n" + points},
      {"weights 0 or below",
       " 10\n0\n 20\n0\n 41\n0\n 10\n1\n 20\n1\n 41\n0\n 10\n2\n 20\n0\n 41\n-1\n"
       " 10\n3\n 20\n1\n 41\n0\n"},
      {"a coordinate of 1e308",
       " 10\n0\n 20\n0\n 10\n1e308\n 20\n1\n 10\n2\n 20\n1e308\n 10\n3\n 20\n1\n"},
      {"decreasing knots",
       " 40\n1\n 40\n1\n 40\n1\n 40\n1\n 40\n0\n 40\n0\n 40\n0\n 40\n0\n" + points},
      {"a degree the points cannot carry",
       " 71\n5\n 10\n0\n 20\n0\n 10\n1\n 20\n1\n 10\n2\n 20\n0\n"},
      {"no points at all", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (const bool keep : {false, true}) {
      SCOPED_TRACE(keep ? "keepsplines" : "splines replaced");
      RecordingHost host;
      SettingTexts texts;
      texts.keepsplines = keep;
      // Between two splines that convert, whose handles stay in sequence.
      const std::string input = Drawing(kSpline + "  0\nSPLINE\n  8\nA\n" + row.groups + kSpline);
      const std::string output = Convert(input, host, texts);
      EXPECT_EQ(report_.outcome, RunOutcome::kCompleted);
      EXPECT_EQ(report_.kept, 1);
      EXPECT_EQ(report_.splines, 2);
      const std::string kept = CrLf("  0\nSPLINE\n  8\nA\n" + row.groups);
      const size_t at = output.find(kept);
      ASSERT_NE(at, std::string::npos);
      // The polylines of the splines around it: $HANDSEED 30 + 100 + 1, + 2.
      EXPECT_LT(output.find("0\r\nLWPOLYLINE\r\n5\r\n95\r\n"), at);
      EXPECT_EQ(output.find("0\r\nLWPOLYLINE\r\n", at),
                output.find("0\r\nLWPOLYLINE\r\n5\r\n96\r\n"));
      EXPECT_EQ(output.find(kept, at + 1), std::string::npos);
    }
  }
}

TEST_F(ConversionRunTest, ProgressByWholeBlocks) {
  RecordingHost host;
  std::string input;
  while (input.size() < 1000) input += "999\ncomment line\n";
  Convert(input, host);
  // 1003 bytes are 7 whole blocks; the bar climbs to 100 and is reset.
  ASSERT_GE(host.progress.size(), 3u);
  EXPECT_TRUE(std::is_sorted(host.progress.begin(), host.progress.end() - 1));
  EXPECT_EQ(host.progress[0], 14);  // round(100 * 1 / 7)
  EXPECT_EQ(host.progress.end()[-2], 100);
  EXPECT_EQ(host.progress.back(), 0);
}

// 8 whole blocks put four positions exactly halfway between two percentages
// (12.5, 37.5, 62.5, 87.5): each goes to the even one.
TEST_F(ConversionRunTest, ProgressHalvesGoToEven) {
  RecordingHost host;
  std::string input;
  while (input.size() < 8 * 128) input += "999\ncomment line\n";
  ASSERT_EQ(input.size() / 128, 8u);
  Convert(input, host);
  EXPECT_EQ(host.progress, (std::vector<int>{12, 25, 38, 50, 62, 75, 88, 100, 0}));
}

TEST_F(ConversionRunTest, ShortInputLeavesTheBarAtZero) {
  RecordingHost host;
  Convert("0\nEOF\n", host);
  EXPECT_EQ(host.progress, std::vector<int>{0});
}

TEST_F(ConversionRunTest, OpensTheResultWhenAskedAtCompletion) {
  RecordingHost host;
  host.openresult = true;
  Convert("0\nEOF\n", host);
  EXPECT_EQ(host.events, (Events{"running", "status 7", "progress 0", "status 9 12:34:56",
                                 "open " + Path("out.dxf"), "idle", "minima 0 0"}));
}

// One run of a case of the failure table, written as one line: the outcome,
// then every event the host saw.
std::string RunFailureCase(const testing::FailureCase& c) {
  RecordingHost host;
  host.openresult = true;
  const RunReport report = RunConversion(c.input, c.output, {}, host, host.cancel);
  std::string line = std::to_string(ExitStatus(report.outcome));
  for (const std::string& event : host.events) line += "|" + event;
  return line;
}

// What the host sees for each status of the table.
void ExpectEvents(const testing::FailureCase& c, const std::string& line) {
  switch (c.status) {
    case 0:
      EXPECT_EQ(line.rfind("0|running|status 7|", 0), 0u) << line;
      EXPECT_NE(line.find("|open " + c.output + "|"), std::string::npos) << line;
      break;
    case 3:
      EXPECT_EQ(line, "3|running|box 6 " + c.Named() + "|status 8|progress 0|idle");
      break;
    case 4:
      EXPECT_EQ(line, "4|running|box 10 " + c.Named() + "|idle|minima 0 0");
      break;
    default:
      // The spline was fitted before the write failed: its minima are shown.
      EXPECT_EQ(line.rfind("5|running|status 7|box 10 " + c.Named() + "|idle|minima 0.", 0), 0u)
          << line;
  }
}

// Missing files, folders, links to the input, permissions and a full disk,
// as input and output: each ends with its outcome and message, every file
// that was there stays as it was, and no output appears where none should.
// The permission cases hold for an ordinary user; as root they run in a
// child that has dropped to one.
TEST_F(ConversionRunTest, FailureTable) {
  const testing::FailureFolder folder(dir_ / "files", Drawing(kSpline));
  std::vector<const testing::FailureCase*> ordinary;
  for (const testing::FailureCase& c : folder.Cases()) {
    if (c.ordinaryUser) {
      ordinary.push_back(&c);
      continue;
    }
    SCOPED_TRACE(c.name);
    ExpectEvents(c, RunFailureCase(c));
  }
  std::string why;
  const std::optional<int> code = testing::RunUnprivileged(
      [&] {
        folder.TakePermissions();
        std::ofstream report(Path("report.txt"), std::ios::binary);
        for (const testing::FailureCase* c : ordinary) report << RunFailureCase(*c) << "\n";
        return report ? 0 : 1;
      },
      {dir_}, why);
  if (code) {
    ASSERT_EQ(*code, 0);
    std::istringstream report(ReadFile(Path("report.txt")));
    fs::remove(Path("report.txt"));
    for (const testing::FailureCase* c : ordinary) {
      SCOPED_TRACE(c->name);
      std::string line;
      ASSERT_TRUE(std::getline(report, line));
      ExpectEvents(*c, line);
    }
  }
  EXPECT_EQ(folder.Changes(code.has_value()), "");
  EXPECT_NE(ReadFile(folder.Path("converted.dxf")).find("LWPOLYLINE"), std::string::npos);
  if (!code) GTEST_SKIP() << "the ordinary-user cases did not run: " << why;
}

TEST_F(ConversionRunTest, CancelAtTheStartOfTheCopyPass) {
  struct CancellingHost : RecordingHost {
    void ShowStatus(int message, const std::string& argument) override {
      RecordingHost::ShowStatus(message, argument);
      if (message == kMsgConverting) cancel.Request();
    }
  } host;
  host.openresult = true;
  host.cancel.Request();  // a request from before the run is cleared at its start
  const std::string output = Convert(Drawing(kSpline), host);
  EXPECT_EQ(report_.outcome, RunOutcome::kCancelled);
  EXPECT_EQ(ExitStatus(report_.outcome), 6);
  EXPECT_EQ(output, "");
  EXPECT_EQ(host.events, (Events{"running", "status 7", "status 8", "progress 0", "idle"}));
  EXPECT_TRUE(host.cancel.Requested());  // stays set until the next run
}

}  // namespace

// Read and write errors after opening, through streams that fail on purpose.
TEST(ConvertStreams, ReadAndWriteErrorsAreNotSuccess) {
  const std::string input(100000, '\n');
  {
    MemorySource scan(input);
    testing::FailingSource copy(input, 5000);
    MemorySink out;
    testing::RecordingHost host;
    const RunReport report = testing::RecordedRun(scan, copy, out, {}, host);
    EXPECT_EQ(report.outcome, RunOutcome::kReadFailed);
    EXPECT_EQ(host.events.back(), "minima 0 0");
    EXPECT_EQ(host.events.end()[-3], "box 6 ");
  }
  {
    testing::FailingSource scan(input, 5000);
    MemorySource copy(input);
    MemorySink out;
    testing::RecordingHost host;
    EXPECT_EQ(testing::RecordedRun(scan, copy, out, {}, host).outcome, RunOutcome::kReadFailed);
    EXPECT_EQ(out.bytes(), "");
  }
  {
    MemorySource scan(input), copy(input);
    testing::FullSink out(70000);
    testing::RecordingHost host;
    EXPECT_EQ(testing::RecordedRun(scan, copy, out, {}, host).outcome, RunOutcome::kWriteFailed);
    EXPECT_EQ(host.events.end()[-3], "box 10 ");
  }
}

// What an onlooker of the run sees: each spline's layer and its arcs, as
// texts in the form the polyline writes them.
class ArcListener final : public RunObserver {
 public:
  void SplineCaptured(const SplineEntity& spline) override {
    splines.push_back({std::string(TrimDxf(spline.layer)), {}});
  }
  void ArcAccepted(const FittedArc& fitted) override {
    const Arc& arc = fitted.arc;
    for (const double value : {arc.x1, arc.y1, arc.bulge, arc.x3, arc.y3, arc.bulge}) {
      splines.back().vertexTexts.push_back(FloatToDXF(value));
    }
    EXPECT_GE(fitted.deviation, 0.0);
  }
  struct Spline {
    std::string layer;
    std::vector<std::string> vertexTexts;  // 10, 20 and 42 of each vertex
  };
  std::vector<Spline> splines;
};

// The values of the groups 10, 20 and 42 of each LWPOLYLINE, in order.
std::vector<std::vector<std::string>> PolylineVertexTexts(const std::string& output) {
  std::istringstream lines(output);
  std::vector<std::vector<std::string>> polylines;
  std::string code, value;
  bool inPolyline = false;
  while (std::getline(lines, code) && std::getline(lines, value)) {
    code = std::string(TrimDxf(code));
    value = std::string(TrimDxf(value));
    if (code == "0") {
      inPolyline = value == "LWPOLYLINE";
      if (inPolyline) polylines.emplace_back();
    } else if (inPolyline && (code == "10" || code == "20" || code == "42")) {
      polylines.back().push_back(value);
    }
  }
  return polylines;
}

// The observer hears of every spline and of exactly the arcs written, with
// the run's own fit and with another fitter through the seam.
TEST(RunObserver, HearsEverySplineAndTheArcsWrittenWhateverFitsThem) {
  const std::string curve =
      "  0\nSPLINE\n  8\nBogen\n 70\n8\n 71\n2\n 40\n0\n 40\n0\n 40\n0\n 40\n1\n"
      " 40\n1\n 40\n1\n 10\n0\n 20\n0\n 10\n50\n 20\n80\n 10\n100\n 20\n0\n";
  const std::string input = Drawing(kSpline + curve + "  0\nLINE\n  8\nBogen\n");
  struct Row {
    const char* name;
    SplineFitFunction fitter;
  };
  const Row rows[] = {
      {"the run's fit", nullptr},
      {"another fitter",
       [](const SplineGeometry& spline, FitContext& context) {
         // One straight arc from the first control point to the last.
         Arc arc;
         arc.x1 = spline.ctrlpoints.front().x;
         arc.y1 = spline.ctrlpoints.front().y;
         arc.x3 = spline.ctrlpoints.back().x;
         arc.y3 = spline.ctrlpoints.back().y;
         context.observer.Accept(FittedArc{arc, 0.5, 0.25});
         return int64_t{1};
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ArcListener listener;
    EngineOptions options;
    options.fitter = row.fitter;
    options.observer = &listener;
    MemorySource scan(input), copy(input);
    MemorySink out;
    testing::RecordingHost host;
    const RunReport report = testing::RecordedRun(scan, copy, out, {}, host, options);
    ASSERT_EQ(report.outcome, RunOutcome::kCompleted);
    ASSERT_EQ(listener.splines.size(), 2u);
    EXPECT_EQ(listener.splines[0].layer, "Kontur");
    EXPECT_EQ(listener.splines[1].layer, "Bogen");
    const auto written = PolylineVertexTexts(out.bytes());
    ASSERT_EQ(written.size(), 2u);
    size_t arcs = 0;
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(listener.splines[i].vertexTexts, written[i]) << "spline " << i;
      arcs += listener.splines[i].vertexTexts.size() / 6;
    }
    EXPECT_EQ(static_cast<int64_t>(arcs), report.arcs);
    EXPECT_GE(report.arcs, 2);
  }
}

}  // namespace tessarin

namespace tessarin {
namespace {

// Real drawings without splines, by several writers and code pages, come
// back byte for byte but for their line ends.
TEST(ConversionRunCorpus, DrawingsWithoutSplinesPassThrough) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const char* folder : {TESSARIN_TEST_DATA, TESSARIN_SHARED_CORPUS}) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (entry.path().extension() == ".dxf") files.push_back(entry.path());
    }
  }
  size_t checked = 0;
  for (const fs::path& file : files) {
    const std::string input = ReadFile(file);
    SCOPED_TRACE(file.filename().string());
    MemorySource scan(input), copy(input);
    MemorySink out;
    testing::RecordingHost host;
    const RunReport report = ConvertStreams(scan, copy, out, {}, host, host.cancel);
    ASSERT_EQ(report.outcome, RunOutcome::kCompleted);
    if (report.splines > 0) continue;
    EXPECT_TRUE(out.bytes() == testing::Normalised(input));
    ++checked;
  }
  EXPECT_GE(checked, 2u);  // tests/data holds two such drawings
}

}  // namespace
}  // namespace tessarin
