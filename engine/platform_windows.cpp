// SPDX-License-Identifier: MIT
// The system calls of platform.h on Windows: files by HANDLE through the
// wide-character calls (names are UTF-8 inside the program), the temporary
// output renamed over OUT with MoveFileExW, and the console's control events
// as the signals that cancel.
#ifndef NOMINMAX
#define NOMINMAX  // std::min, not the macro
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform.h"

namespace tessarin::platform {

namespace {

std::filesystem::path PathOf(std::string_view name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The errors a user meets, as the reasons the POSIX build gives for them;
// the rest as Windows numbers them.
std::error_code ErrorOf(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return std::make_error_code(std::errc::permission_denied);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return std::make_error_code(std::errc::device_or_resource_busy);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return std::make_error_code(std::errc::file_exists);
    case ERROR_DIRECTORY:
      return std::make_error_code(std::errc::is_a_directory);
    case ERROR_OPERATION_ABORTED:
      return std::make_error_code(std::errc::interrupted);
    default:
      return std::error_code(static_cast<int>(code), std::system_category());
  }
}

std::error_code LastError() { return ErrorOf(GetLastError()); }

HANDLE Handle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
intptr_t Stored(HANDLE handle) { return reinterpret_cast<intptr_t>(handle); }

// The token the console handler sets.
std::atomic<CancelToken*> signalTarget{nullptr};

// A name that no other run picks at the same moment: the process, a counter
// and the clock.
std::string UniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  char text[64];
  std::snprintf(text, sizeof text, "%lu-%u-%llx", GetCurrentProcessId(), counter.fetch_add(1),
                static_cast<unsigned long long>(GetTickCount64()));
  return text;
}

std::string TempName(const std::string& folder, const std::string& base) {
  return Utf8Of(PathOf(folder) / PathOf("." + base + ".tessarin-" + UniqueSuffix()));
}

// Ctrl-C, Ctrl-Break and the ends of the console, the session and the
// system: the first sets the cancel request, a second goes on to the default
// handler, which ends the process. For the ends Windows ends the process
// once the handler returns: it waits, so that the run can stop in order
// (the process ends as soon as the program returns from main).
BOOL WINAPI OnConsoleControl(DWORD event) {
  static std::atomic<bool> seen{false};
  CancelToken* target = signalTarget.load();
  if (target == nullptr || seen.exchange(true)) return FALSE;
  target->Request();
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    Sleep(4000);
  }
  return TRUE;
}

}  // namespace

size_t NativeFile::Read(char* buffer, size_t size, std::error_code& error) {
  const DWORD wanted = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  DWORD got = 0;
  if (ReadFile(Handle(handle_), buffer, wanted, &got, nullptr)) return got;
  // The writer of a pipe has gone: the end of the input.
  if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
  error = LastError();
  return 0;
}

bool NativeFile::Write(const char* bytes, size_t size, std::error_code& error) {
  while (size > 0) {
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(Handle(handle_), bytes, piece, &written, nullptr)) {
      error = LastError();
      return false;
    }
    bytes += written;
    size -= written;
  }
  return true;
}

bool NativeFile::Rewind(std::error_code& error) {
  LARGE_INTEGER start{};
  if (SetFilePointerEx(Handle(handle_), start, nullptr, FILE_BEGIN)) return true;
  error = LastError();
  return false;
}

bool NativeFile::Truncate(uint64_t size, std::error_code& error) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(size);
  if (SetFilePointerEx(Handle(handle_), at, nullptr, FILE_BEGIN) && SetEndOfFile(Handle(handle_))) {
    return true;
  }
  error = LastError();
  return false;
}

bool NativeFile::Sync(std::error_code& error) {
  if (FlushFileBuffers(Handle(handle_))) return true;
  // The console and devices have nothing to make durable.
  if (GetLastError() == ERROR_INVALID_HANDLE || GetFileType(Handle(handle_)) != FILE_TYPE_DISK) {
    return true;
  }
  error = LastError();
  return false;
}

bool NativeFile::Close(std::error_code& error) {
  if (handle_ == -1) return true;
  const HANDLE handle = Handle(handle_);
  handle_ = -1;
  if (!owned_) return true;
  if (CloseHandle(handle)) return true;
  error = LastError();
  return false;
}

FileKind NativeFile::Kind() const {
  const HANDLE handle = Handle(handle_);
  if (GetFileType(handle) != FILE_TYPE_DISK) return FileKind::kOther;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return FileKind::kMissing;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::kDirectory
                                                                 : FileKind::kRegular;
}

uint64_t NativeFile::Size() const {
  LARGE_INTEGER size{};
  if (Kind() != FileKind::kRegular || !GetFileSizeEx(Handle(handle_), &size)) return 0;
  return static_cast<uint64_t>(size.QuadPart);
}

NativeFile OpenForReading(const std::string& name, std::error_code& error) {
  // Others may read the file meanwhile but not write it. A folder opens
  // too (FILE_FLAG_BACKUP_SEMANTICS), to be told apart from a missing file.
  const HANDLE handle = CreateFileW(PathOf(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = LastError();
    return {};
  }
  NativeFile file(Stored(handle), true);
  if (file.Kind() == FileKind::kDirectory) {
    error = std::make_error_code(std::errc::is_a_directory);
    return {};
  }
  return file;
}

NativeFile OpenForWriting(const std::string& name, std::error_code& error) {
  const HANDLE handle = CreateFileW(PathOf(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = LastError();
    return {};
  }
  return NativeFile(Stored(handle), true);
}

NativeFile StandardInput() { return NativeFile(Stored(GetStdHandle(STD_INPUT_HANDLE)), false); }
NativeFile StandardOutput() { return NativeFile(Stored(GetStdHandle(STD_OUTPUT_HANDLE)), false); }

FileKind KindOf(const std::string& name) {
  const HANDLE handle =
      CreateFileW(PathOf(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return FileKind::kMissing;
  const FileKind kind = NativeFile(Stored(handle), true).Kind();
  return kind;
}

std::string ResolveLinks(const std::string& name) {
  std::error_code error;
  if (!std::filesystem::is_symlink(PathOf(name), error)) return name;
  const auto resolved = std::filesystem::weakly_canonical(PathOf(name), error);
  return error ? name : Utf8Of(resolved);
}

bool Writable(const std::string& name) {
  const DWORD attributes = GetFileAttributesW(PathOf(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

namespace {

// Volume serial number and file index: one file under every name, link and
// spelling (case, short names, "." and ".." steps).
std::optional<std::array<DWORD, 3>> FileIdentity(const std::string& name) {
  const HANDLE file =
      CreateFileW(PathOf(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) return std::nullopt;
  return std::array<DWORD, 3>{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

bool SameFile(const std::string& first, const std::string& second) {
  const auto a = FileIdentity(first);
  return a && a == FileIdentity(second);
}

NativeFile CreateScratchFile(const std::string& folder, std::error_code& error) {
  std::string where = folder;
  if (where.empty()) {
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    where = n > 0 ? Utf8Of(std::filesystem::path(std::wstring(temp, n))) : std::string(".");
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Deleted by Windows when its handle closes, also when the process is
    // ended.
    const HANDLE handle = CreateFileW(
        PathOf(TempName(where, "scratch")).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
        CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return NativeFile(Stored(handle), true);
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  error = LastError();
  return {};
}

TempFile CreateTempBeside(const std::string& target, std::error_code& error) {
  TempFile temp;
  const std::string base = Utf8Of(PathOf(target).filename());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TempName(FolderOf(target), base);
    const HANDLE handle = CreateFileW(PathOf(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      temp.file = NativeFile(Stored(handle), true);
      temp.path = name;
      return temp;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  error = LastError();
  return temp;
}

bool PublishTempFile(TempFile& temp, const std::string& target, std::error_code& error) {
  if (!temp.file.Sync(error) || !temp.file.Close(error)) return false;
  // In the same folder: the move never crosses a volume, and replaces OUT
  // in one step.
  if (!MoveFileExW(PathOf(temp.path).c_str(), PathOf(target).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = LastError();
    return false;
  }
  temp.path.clear();
  return true;
}

void DiscardTempFile(TempFile& temp) {
  std::error_code ignored;
  temp.file.Close(ignored);
  if (!temp.path.empty()) DeleteFileW(PathOf(temp.path).c_str());
  temp.path.clear();
}

void CancelOnSignals(CancelToken& cancel) {
  signalTarget.store(&cancel);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void DefaultSignals() {
  SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  signalTarget.store(nullptr);
}

}  // namespace tessarin::platform
