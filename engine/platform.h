// SPDX-License-Identifier: MIT
// The few calls of the operating system the engine makes: files by handle,
// scratch and temporary files, the rename over the output, and the signals
// that cancel a run. POSIX in platform_posix.cpp; another system needs only
// its own definitions of these functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "cancel_token.h"

namespace tessarin::platform {

// What a name or an open file is.
enum class FileKind {
  kMissing,    // nothing of that name
  kRegular,    // a file that can be read twice and renamed over
  kDirectory,  // a folder
  kOther,      // a pipe, FIFO, device or socket: read once, written in place
};

// An open file of the system. Moves, never copies; closed when destroyed
// unless it is one of the standard streams, which stay open.
class NativeFile {
 public:
  NativeFile() = default;
  // Takes a handle of the system (a POSIX descriptor, a Windows HANDLE);
  // for the definitions of the functions below.
  NativeFile(intptr_t handle, bool owned) : handle_(handle), owned_(owned) {}
  ~NativeFile();
  NativeFile(NativeFile&& other) noexcept;
  NativeFile& operator=(NativeFile&& other) noexcept;
  NativeFile(const NativeFile&) = delete;
  NativeFile& operator=(const NativeFile&) = delete;

  bool IsOpen() const { return handle_ != -1; }
  intptr_t handle() const { return handle_; }

  // Up to `size` bytes; 0 at the end. A failure sets `error` and gives 0.
  size_t Read(char* buffer, size_t size, std::error_code& error);
  // All of `bytes`, or false with `error` set.
  bool Write(const char* bytes, size_t size, std::error_code& error);
  // Back to the first byte; false with `error` set where the file cannot.
  bool Rewind(std::error_code& error);
  // Cuts the file to `size` bytes.
  bool Truncate(uint64_t size, std::error_code& error);
  // Makes what was written durable (on the disk, not in a cache).
  bool Sync(std::error_code& error);
  // Closes it; a delayed write error (a full disk) shows here at the latest.
  bool Close(std::error_code& error);

  FileKind Kind() const;
  // Size in bytes of a regular file, else 0.
  uint64_t Size() const;

 private:
  intptr_t handle_ = -1;
  bool owned_ = true;
};

// Opens an existing file for reading. A folder cannot be opened: the error
// is then "Is a directory".
NativeFile OpenForReading(const std::string& name, std::error_code& error);
// Creates a file or empties an existing one, in place (a device, a FIFO, or
// a file whose folder takes no new files).
NativeFile OpenForWriting(const std::string& name, std::error_code& error);
// The process's standard input and output.
NativeFile StandardInput();
NativeFile StandardOutput();

// What `name` is, following symbolic links.
FileKind KindOf(const std::string& name);
// `name` with every symbolic link of it resolved, so that a file written
// beside it and renamed over it replaces the link's target, not the link.
// Where nothing can be resolved, `name` itself.
std::string ResolveLinks(const std::string& name);
// Whether the user may write the existing file `name`.
bool Writable(const std::string& name);
// True when both names lead to the same existing file (through links too).
bool SameFile(const std::string& first, const std::string& second);

// A file without a name in `folder` (or, where that is empty, the system's
// folder for temporary files) that disappears when closed, also when the
// process is killed.
NativeFile CreateScratchFile(const std::string& folder, std::error_code& error);

// A new file beside `target`, in its folder, for the whole output before it
// replaces `target`. It has the permissions a new file there would get, or
// those of an existing `target`. Where the system allows, it has no name
// until PublishTempFile gives it one, so that a killed run leaves nothing.
struct TempFile {
  NativeFile file;
  std::string path;  // its name while it has one; empty while it has none
};
TempFile CreateTempBeside(const std::string& target, std::error_code& error);
// Puts the closed-for-writing temporary file in place of `target` in one
// step: readers see either the old file or the new one, whole.
bool PublishTempFile(TempFile& temp, const std::string& target, std::error_code& error);
// Removes a temporary file that is not to be published.
void DiscardTempFile(TempFile& temp);

// The folder part of `name`: "." for a bare file name.
std::string FolderOf(const std::string& name);

// From now on Ctrl-C, and the requests to end that a terminal or the system
// sends (SIGTERM, SIGHUP), set `cancel`; a second one ends the process at
// once. `cancel` must live until DefaultSignals, or as long as the process.
void CancelOnSignals(CancelToken& cancel);
// Those signals end the process again, as they do by default.
void DefaultSignals();

}  // namespace tessarin::platform
