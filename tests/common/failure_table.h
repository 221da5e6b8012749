// SPDX-License-Identifier: MIT
// The ways the files of a run can fail, as one table of cases in a folder
// laid out for them, gone through by every front end's runner.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace tessarin::testing {

// The German texts of the two message boxes, each followed by the file.
inline constexpr const char* kNotOpenedText = "Folgende DXF Datei konnte nicht geöffnet werden: ";
inline constexpr const char* kNotCreatedText = "Folgende DXF Datei konnte nicht angelegt werden: ";

// What the front end tells the user.
enum class FailureMessage { kNone, kInputNotOpened, kOutputNotCreated };

struct FailureCase {
  const char* name;
  std::string input;
  std::string output;
  int status;  // the exit status
  FailureMessage message;
  // The system's reason the message gives after the file name; none where
  // the program itself refuses.
  std::errc reason = {};
  // Holds only for an ordinary user: run it through RunUnprivileged after
  // FailureFolder::TakePermissions.
  bool ordinaryUser = false;

  // The file the message names, with the reason in parentheses.
  std::string Named() const {
    const std::string& file = message == FailureMessage::kInputNotOpened ? input : output;
    if (reason == std::errc{}) return file;
    return file + " (" + std::make_error_code(reason).message() + ")";
  }
  std::string MessageText() const {
    switch (message) {
      case FailureMessage::kInputNotOpened:
        return kNotOpenedText + Named();
      case FailureMessage::kOutputNotCreated:
        return kNotCreatedText + Named();
      case FailureMessage::kNone:
        break;
    }
    return {};
  }
};

// A fresh folder holding in.dxf (`drawing`), a subfolder, a symbolic and a
// hard link to in.dxf, files and a folder for the permission cases, and the
// table of cases over them.
class FailureFolder {
 public:
  FailureFolder(std::filesystem::path dir, std::string drawing)
      : dir_(std::move(dir)), drawing_(std::move(drawing)) {
    namespace fs = std::filesystem;
    Release();
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "folder");
    fs::create_directories(dir_ / "locked");
    for (const char* name : {"in.dxf", "unreadable.dxf", "readonly-in.dxf"}) {
      std::ofstream(dir_ / name, std::ios::binary) << drawing_;
    }
    std::ofstream(dir_ / "readonly-out.dxf", std::ios::binary) << kOldOutput;
    fs::create_symlink(dir_ / "in.dxf", dir_ / "symlink.dxf");
    fs::create_hard_link(dir_ / "in.dxf", dir_ / "hardlink.dxf");
    using M = FailureMessage;
    using E = std::errc;
    cases_ = {
        {"ordinary files", Path("in.dxf"), Path("converted.dxf"), 0, M::kNone},
        {"missing input", Path("missing.dxf"), Path("out.dxf"), 3, M::kInputNotOpened,
         E::no_such_file_or_directory},
        {"folder as input", Path("folder"), Path("out.dxf"), 3, M::kInputNotOpened,
         E::is_a_directory},
        {"output folder missing", Path("in.dxf"), Path("none/out.dxf"), 4, M::kOutputNotCreated,
         E::no_such_file_or_directory},
        {"folder as output", Path("in.dxf"), Path("folder"), 4, M::kOutputNotCreated,
         E::is_a_directory},
        {"output is the input", Path("in.dxf"), Path("in.dxf"), 4, M::kOutputNotCreated},
        {"output is the input by another path", Path("in.dxf"), Path("./in.dxf"), 4,
         M::kOutputNotCreated},
        {"output is the input through a symbolic link", Path("in.dxf"), Path("symlink.dxf"), 4,
         M::kOutputNotCreated},
        {"output is the input through a hard link", Path("in.dxf"), Path("hardlink.dxf"), 4,
         M::kOutputNotCreated},
        {"read-only input",
         Path("readonly-in.dxf"),
         Path("from-readonly.dxf"),
         0,
         M::kNone,
         {},
         true},
        {"unreadable input", Path("unreadable.dxf"), Path("out.dxf"), 3, M::kInputNotOpened,
         E::permission_denied, true},
        {"read-only output file", Path("in.dxf"), Path("readonly-out.dxf"), 4, M::kOutputNotCreated,
         E::permission_denied, true},
        {"output in a read-only folder", Path("in.dxf"), Path("locked/out.dxf"), 4,
         M::kOutputNotCreated, E::permission_denied, true},
    };
    if (fs::exists("/dev/full")) {
      cases_.push_back({"full disk", Path("in.dxf"), "/dev/full", 5, M::kOutputNotCreated,
                        E::no_space_on_device});
    }
  }
  ~FailureFolder() {
    Release();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  FailureFolder(const FailureFolder&) = delete;
  FailureFolder& operator=(const FailureFolder&) = delete;

  const std::vector<FailureCase>& Cases() const { return cases_; }
  const std::filesystem::path& Dir() const { return dir_; }

  // Takes away the permissions the ordinary-user cases are about; call it
  // as that user, in RunUnprivileged's body.
  void TakePermissions() const {
    namespace fs = std::filesystem;
    fs::permissions(dir_ / "unreadable.dxf", fs::perms::none);
    fs::permissions(dir_ / "readonly-in.dxf", fs::perms::owner_read);
    fs::permissions(dir_ / "readonly-out.dxf", fs::perms::owner_read);
    fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  }

  // What differs from the folder as it was, once the cases have run: every
  // file there stays as it was, and nothing appears but the outputs of the
  // cases that succeed. Empty when nothing differs.
  std::string Changes(bool ordinaryUserCasesRan) const {
    namespace fs = std::filesystem;
    Release();
    std::string changes;
    for (const char* name : {"in.dxf", "unreadable.dxf", "readonly-in.dxf"}) {
      if (Read(dir_ / name) != drawing_) changes += std::string(name) + " changed; ";
    }
    if (Read(dir_ / "readonly-out.dxf") != kOldOutput) changes += "readonly-out.dxf changed; ";
    std::set<std::string> expected = {"in.dxf",           "unreadable.dxf", "readonly-in.dxf",
                                      "readonly-out.dxf", "symlink.dxf",    "hardlink.dxf",
                                      "folder",           "locked",         "converted.dxf"};
    if (ordinaryUserCasesRan) expected.insert("from-readonly.dxf");
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      found.insert(entry.path().filename().string());
    }
    for (const char* sub : {"folder", "locked"}) {
      for (const auto& entry : fs::directory_iterator(dir_ / sub)) {
        found.insert(std::string(sub) + "/" + entry.path().filename().string());
      }
    }
    for (const std::string& name : found) {
      if (!expected.count(name)) changes += name + " appeared; ";
    }
    for (const std::string& name : expected) {
      if (!found.count(name)) changes += name + " is missing; ";
    }
    return changes;
  }

  std::string Path(const char* name) const { return (dir_ / name).string(); }

 private:
  static constexpr const char* kOldOutput = "old output\n";

  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Gives back what TakePermissions took, so the folder can be read and
  // removed.
  void Release() const {
    namespace fs = std::filesystem;
    std::error_code ignored;
    for (const char* name : {"unreadable.dxf", "readonly-in.dxf", "readonly-out.dxf", "locked"}) {
      fs::permissions(dir_ / name, fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }

  std::filesystem::path dir_;
  std::string drawing_;
  std::vector<FailureCase> cases_;
};

}  // namespace tessarin::testing
