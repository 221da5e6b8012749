// SPDX-License-Identifier: MIT
// The system calls of platform.h on POSIX systems (Linux first: a temporary
// output has no name until it is complete where O_TMPFILE is there).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform.h"

namespace tessarin::platform {

namespace {

std::error_code LastError() { return {errno, std::system_category()}; }

int Descriptor(intptr_t handle) { return static_cast<int>(handle); }

// The token the signal handlers set; a blocking call that a signal
// interrupts gives up only once it is set.
std::atomic<CancelToken*> signalTarget{nullptr};

bool GiveUpAfterSignal() {
  const CancelToken* target = signalTarget.load(std::memory_order_relaxed);
  return target != nullptr && target->Requested();
}

FileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  return FileKind::kOther;
}

// A name that no other run picks at the same moment: the process, a counter
// and the clock.
std::string UniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  const auto ticks =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  char text[64];
  std::snprintf(text, sizeof text, "%ld-%u-%llx", static_cast<long>(::getpid()),
                counter.fetch_add(1), ticks & 0xFFFFFFFFull);
  return text;
}

std::string TempName(const std::string& target) {
  const std::filesystem::path path(target);
  return (std::filesystem::path(FolderOf(target)) /
          ("." + path.filename().string() + ".tessarin-" + UniqueSuffix()))
      .string();
}

// O_TMPFILE files get their name through /proc; without it they could
// never be published.
bool UnnamedFilesUsable() {
#ifdef O_TMPFILE
  static const bool usable = ::access("/proc/self/fd", X_OK) == 0;
  return usable;
#else
  return false;
#endif
}

#ifdef O_TMPFILE
// An O_TMPFILE file in `folder`; -1 with errno where the file system has
// none (then EOPNOTSUPP, EISDIR or EINVAL) or the folder takes no file.
int OpenUnnamed(const std::string& folder, int access, mode_t mode) {
  if (!UnnamedFilesUsable()) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return ::open(folder.c_str(), O_TMPFILE | access | O_CLOEXEC, mode);
}
bool NoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT;
}
#endif

// A new named file `path`, never an existing one.
int OpenNew(std::string& path, const std::string& target, int access, mode_t mode) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = TempName(target);
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | access | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

extern "C" void OnCancelSignal(int) {
  CancelToken* target = signalTarget.load(std::memory_order_relaxed);
  if (target != nullptr) target->Request();
}

}  // namespace

size_t NativeFile::Read(char* buffer, size_t size, std::error_code& error) {
  for (;;) {
    const ssize_t n = ::read(Descriptor(handle_), buffer, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno == EINTR && !GiveUpAfterSignal()) continue;
    error = LastError();
    return 0;
  }
}

bool NativeFile::Write(const char* bytes, size_t size, std::error_code& error) {
  while (size > 0) {
    const ssize_t n = ::write(Descriptor(handle_), bytes, size);
    if (n < 0) {
      if (errno == EINTR && !GiveUpAfterSignal()) continue;
      error = LastError();
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool NativeFile::Rewind(std::error_code& error) {
  if (::lseek(Descriptor(handle_), 0, SEEK_SET) == 0) return true;
  error = LastError();
  return false;
}

bool NativeFile::Truncate(uint64_t size, std::error_code& error) {
  if (::ftruncate(Descriptor(handle_), static_cast<off_t>(size)) == 0) return true;
  error = LastError();
  return false;
}

bool NativeFile::Sync(std::error_code& error) {
  if (::fsync(Descriptor(handle_)) == 0) return true;
  // Pipes and terminals have nothing to make durable.
  if (errno == EINVAL || errno == EROFS) return true;
  error = LastError();
  return false;
}

bool NativeFile::Close(std::error_code& error) {
  if (handle_ == -1) return true;
  const int fd = Descriptor(handle_);
  handle_ = -1;
  if (!owned_) return true;
  if (::close(fd) == 0 || errno == EINTR) return true;
  error = LastError();
  return false;
}

FileKind NativeFile::Kind() const {
  struct stat status {};
  if (::fstat(Descriptor(handle_), &status) != 0) return FileKind::kMissing;
  return KindOfMode(status.st_mode);
}

uint64_t NativeFile::Size() const {
  struct stat status {};
  if (::fstat(Descriptor(handle_), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  return static_cast<uint64_t>(status.st_size);
}

NativeFile OpenForReading(const std::string& name, std::error_code& error) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR && !GiveUpAfterSignal());
  if (fd < 0) {
    error = LastError();
    return {};
  }
  NativeFile file(fd, true);
  if (file.Kind() == FileKind::kDirectory) {
    error = std::make_error_code(std::errc::is_a_directory);
    return {};
  }
  return file;
}

NativeFile OpenForWriting(const std::string& name, std::error_code& error) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR && !GiveUpAfterSignal());
  if (fd < 0) {
    error = LastError();
    return {};
  }
  return NativeFile(fd, true);
}

NativeFile StandardInput() { return NativeFile(STDIN_FILENO, false); }
NativeFile StandardOutput() { return NativeFile(STDOUT_FILENO, false); }

FileKind KindOf(const std::string& name) {
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0) return FileKind::kMissing;
  return KindOfMode(status.st_mode);
}

std::string ResolveLinks(const std::string& name) {
  struct stat status {};
  if (::lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return name;
  std::error_code error;
  const auto resolved = std::filesystem::weakly_canonical(name, error);
  return error ? name : resolved.string();
}

bool Writable(const std::string& name) { return ::access(name.c_str(), W_OK) == 0; }

bool SameFile(const std::string& first, const std::string& second) {
  std::error_code error;
  return std::filesystem::equivalent(first, second, error) && !error;
}

NativeFile CreateScratchFile(const std::string& folder, std::error_code& error) {
  std::string where = folder;
  if (where.empty()) {
    const char* tmpdir = std::getenv("TMPDIR");
    where = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  }
#ifdef O_TMPFILE
  const int unnamed = OpenUnnamed(where, O_RDWR, 0600);
  if (unnamed >= 0) return NativeFile(unnamed, true);
  if (!NoUnnamedFiles(errno)) {
    error = LastError();
    return {};
  }
#endif
  std::string path;
  const int fd = OpenNew(path, where + "/scratch", O_RDWR, 0600);
  if (fd < 0) {
    error = LastError();
    return {};
  }
  ::unlink(path.c_str());  // gone from the folder; the open file stays
  return NativeFile(fd, true);
}

TempFile CreateTempBeside(const std::string& target, std::error_code& error) {
  TempFile temp;
  // A replaced file keeps its permissions; a new one gets those of any new
  // file there (0666 less the umask).
  struct stat status {};
  const bool replaces = ::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  int fd = -1;
#ifdef O_TMPFILE
  fd = OpenUnnamed(FolderOf(target), O_WRONLY, 0666);
  if (fd < 0 && !NoUnnamedFiles(errno)) {
    error = LastError();
    return temp;
  }
#endif
  if (fd < 0) fd = OpenNew(temp.path, target, O_WRONLY, 0666);
  if (fd < 0) {
    error = LastError();
    temp.path.clear();
    return temp;
  }
  temp.file = NativeFile(fd, true);
  if (replaces) ::fchmod(fd, status.st_mode & 07777);
  return temp;
}

bool PublishTempFile(TempFile& temp, const std::string& target, std::error_code& error) {
  if (!temp.file.Sync(error)) return false;
  if (temp.path.empty()) {
    // Name the unnamed file beside the target, then rename that name.
    const std::string link = "/proc/self/fd/" + std::to_string(temp.file.handle());
    for (int attempt = 0; attempt < 100 && temp.path.empty(); ++attempt) {
      const std::string name = TempName(target);
      if (::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temp.path = name;
      } else if (errno != EEXIST) {
        break;
      }
    }
    if (temp.path.empty()) {
      error = LastError();
      return false;
    }
  }
  if (!temp.file.Close(error)) return false;
  if (::rename(temp.path.c_str(), target.c_str()) != 0) {
    error = LastError();
    return false;
  }
  temp.path.clear();
  return true;
}

void DiscardTempFile(TempFile& temp) {
  std::error_code ignored;
  temp.file.Close(ignored);
  if (!temp.path.empty()) ::unlink(temp.path.c_str());
  temp.path.clear();
}

void CancelOnSignals(CancelToken& cancel) {
  signalTarget.store(&cancel, std::memory_order_relaxed);
  struct sigaction action {};
  action.sa_handler = OnCancelSignal;
  // No SA_RESTART: a read that waits on a pipe returns, and the run sees
  // the request. SA_RESETHAND: a second signal ends the process.
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void DefaultSignals() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
  signalTarget.store(nullptr, std::memory_order_relaxed);
}

}  // namespace tessarin::platform
