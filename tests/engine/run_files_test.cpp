// SPDX-License-Identifier: MIT
// What a run leaves where its output goes (a failed run the old file, a
// finished or cancelled one the new file, with the old one's permissions,
// through a link), and inputs that can be read only once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "conversion_run.h"
#include "front_end.h"
#include "read_file.h"
#include "recording_host.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using testing::RecordingHost;

using testing::ReadFile;

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

const std::string kOld = "0\r\nold output\r\n";
const std::string kLine = "  0\nLINE\n  5\n40\n  8\n0\n";
const std::string kSpline =
    "  0\nSPLINE\n  8\nKontur\n 71\n1\n 40\n0\n 40\n0\n 40\n1\n 40\n1\n"
    " 10\n0\n 20\n0\n 10\n10\n 20\n0\n";

std::string CrLf(const std::string& lf) {
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string Drawing(const std::string& entities) {
  return "  0\nSECTION\n  2\nENTITIES\n" + entities + "  0\nENDSEC\n  0\nEOF\n";
}

class RunFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("tessarin_files_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  RunReport Convert(const std::string& input, const std::string& output, RecordingHost& host,
                    SettingTexts texts = {}) {
    return RunConversion(input, output, ParseSettings(texts), host, host.cancel);
  }

  // The names in the folder: no temporary file may be left behind.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  fs::path dir_;
};

// A run that fails leaves the output that was there as it was.
TEST_F(RunFilesTest, FailedRunLeavesTheOldOutput) {
  struct Row {
    const char* name;
    std::string input;
    RunOutcome outcome;
  };
  const std::string longLine(size_t{17} << 20, '7');
  const Row rows[] = {
      {"input is no text", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
       RunOutcome::kInputRefused},
      {"a spline line too long to hold", Drawing(kLine + kSpline + " 40\n" + longLine + "\n"),
       RunOutcome::kInputRefused},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteFile(Path("in.dxf"), row.input);
    WriteFile(Path("out.dxf"), kOld);
    RecordingHost host;
    EXPECT_EQ(Convert(Path("in.dxf"), Path("out.dxf"), host).outcome, row.outcome);
    EXPECT_EQ(ReadFile(Path("out.dxf")), kOld);
    EXPECT_EQ(Names(), (std::set<std::string>{"in.dxf", "out.dxf"}));
  }
}

// The finished drawing takes the place of the old output and keeps its
// permissions; a new output gets those of any new file.
TEST_F(RunFilesTest, FinishedRunReplacesTheOutputKeepingItsPermissions) {
  WriteFile(Path("in.dxf"), Drawing(kLine));
  WriteFile(Path("out.dxf"), kOld);
  fs::permissions(Path("out.dxf"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  RecordingHost host;
  ASSERT_EQ(Convert(Path("in.dxf"), Path("out.dxf"), host).outcome, RunOutcome::kCompleted);
  EXPECT_EQ(ReadFile(Path("out.dxf")), CrLf(Drawing(kLine)));
  EXPECT_EQ(fs::status(Path("out.dxf")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  const mode_t mask = ::umask(022);
  ASSERT_EQ(Convert(Path("in.dxf"), Path("new.dxf"), host).outcome, RunOutcome::kCompleted);
  ::umask(mask);
  EXPECT_EQ(fs::status(Path("new.dxf")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  EXPECT_EQ(Names(), (std::set<std::string>{"in.dxf", "out.dxf", "new.dxf"}));
}

// An output named through a symbolic link: the link stays, its target gets
// the drawing.
TEST_F(RunFilesTest, OutputThroughASymbolicLink) {
  WriteFile(Path("in.dxf"), Drawing(kLine));
  WriteFile(Path("target.dxf"), kOld);
  fs::create_symlink(Path("target.dxf"), Path("link.dxf"));
  RecordingHost host;
  ASSERT_EQ(Convert(Path("in.dxf"), Path("link.dxf"), host).outcome, RunOutcome::kCompleted);
  EXPECT_TRUE(fs::is_symlink(Path("link.dxf")));
  EXPECT_EQ(ReadFile(Path("target.dxf")), CrLf(Drawing(kLine)));
}

// A cancelled run keeps what it wrote, in whole pairs, in place of the old
// output.
TEST_F(RunFilesTest, CancelledRunKeepsWhatItWrote) {
  WriteFile(Path("in.dxf"), Drawing(kLine + kSpline));
  WriteFile(Path("out.dxf"), kOld);
  RecordingHost host;
  host.onPump = [](RecordingHost& h) { h.cancel.Request(); };
  EXPECT_EQ(Convert(Path("in.dxf"), Path("out.dxf"), host).outcome, RunOutcome::kCancelled);
  EXPECT_EQ(ReadFile(Path("out.dxf")), CrLf("  0\nSECTION\n  2\nENTITIES\n" + kLine));
  EXPECT_EQ(Names(), (std::set<std::string>{"in.dxf", "out.dxf"}));
}

// A FIFO is opened once and read once: the run copies it and converts the
// copy, to the same drawing as from a file.
TEST_F(RunFilesTest, FifoInputIsReadOnce) {
  const std::string drawing = Drawing(kLine + kSpline);
  WriteFile(Path("in.dxf"), drawing);
  RecordingHost host;
  ASSERT_EQ(Convert(Path("in.dxf"), Path("from-file.dxf"), host).outcome, RunOutcome::kCompleted);
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  std::thread writer([&] {
    const int fd = ::open(Path("fifo").c_str(), O_WRONLY);
    if (fd < 0) return;
    // In pieces, as a pipe delivers them.
    for (size_t at = 0; at < drawing.size(); at += 7) {
      const size_t n = std::min<size_t>(7, drawing.size() - at);
      if (::write(fd, drawing.data() + at, n) != static_cast<ssize_t>(n)) break;
    }
    ::close(fd);
  });
  const RunReport report = Convert(Path("fifo"), Path("from-fifo.dxf"), host);
  writer.join();
  EXPECT_EQ(report.outcome, RunOutcome::kCompleted);
  EXPECT_EQ(report.splines, 1);
  EXPECT_EQ(ReadFile(Path("from-fifo.dxf")), ReadFile(Path("from-file.dxf")));
}

// A source whose reader asks to cancel once it has read past `at`.
class CancellingSource final : public ByteSource {
 public:
  CancellingSource(std::string_view bytes, size_t at, CancelToken& cancel)
      : bytes_(bytes), at_(at), cancel_(cancel) {}
  size_t Read(char* buffer, size_t size) override {
    const size_t n = std::min({size, size_t{4096}, bytes_.size() - offset_});
    std::memcpy(buffer, bytes_.data() + offset_, n);
    offset_ += n;
    if (offset_ > at_) cancel_.Request();
    return n;
  }
  bool Failed() const override { return false; }
  uint64_t Size() const override { return bytes_.size(); }

 private:
  std::string_view bytes_;
  size_t at_;
  size_t offset_ = 0;
  CancelToken& cancel_;
};

// A line too long to hold is passed on as it is read; a cancel in the middle
// of it cuts the output back to the pairs before it.
TEST(LongLines, CancelInsideALongLineLeavesWholePairs) {
  const std::string before = "999\ncomment\n";
  const std::string input = before + "999\n" + std::string(size_t{8} << 20, 'x') + "\n0\nEOF\n";
  RecordingHost host;
  MemorySource scan(input);
  CancellingSource copy(input, size_t{4} << 20, host.cancel);
  MemorySink out;
  // The scan must not see the request; the copy sets it half way.
  const RunReport report = ConvertStreams(scan, copy, out, {}, host, host.cancel);
  EXPECT_EQ(report.outcome, RunOutcome::kCancelled);
  EXPECT_EQ(out.bytes(), "999\r\ncomment\r\n");
}

}  // namespace
}  // namespace tessarin
