/*
 * Implements SafeOutput on Windows. Every path but "-" goes to a hidden new file beside the
 * target, created exclusively and tracked for RemoveUnfinishedOutputs. Commit flushes that file,
 * closes it, and renames it over the target. Any failure records a reason and abandons, so later
 * calls on the object return false. Abandon closes only a descriptor the object opened and deletes
 * any new file not yet renamed.
 */
#include "keeping/safe_output.h"
#include "keeping/unfinished_outputs.h"
#include "keeping/windows_text.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <share.h>

namespace tavelune {
namespace {

// Eight slots, each holding a name shorter than MAX_PATH * 4 wide characters; other names go
// untracked.
UnfinishedOutputs<wchar_t, MAX_PATH * 4> unfinished;

// The system's own sentence for its last error, without the line break it ends with.
std::string LastErrorSaid() {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, GetLastError(), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring said(text ? text : L"", n);
  LocalFree(text);
  while (!said.empty() && (said.back() == L'\n' || said.back() == L'\r' || said.back() == L'.')) said.pop_back();
  return said.empty() ? "the system refused" : Narrow(said);
}

std::size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

std::string HiddenName(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  std::random_device entropy;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%08x%02x", entropy(), counter.fetch_add(1) & 0xff);
  const std::size_t separator = LastSeparator(target);
  // For "C:\docs\list.txt" this gives "C:\docs\.list.txt." followed by eight hex digits from
  // random_device and two from the counter's low byte.
  return FolderOf(target) + "\\." + target.substr(separator == std::string::npos ? 0 : separator + 1) + suffix;
}

}  // namespace

int SyncToDisk(int fd) { return ::_commit(fd); }

std::string FolderOf(const std::string& path) {
  const std::size_t separator = LastSeparator(path);
  // "list.txt" gives ".", "\list.txt" gives "\", and "C:\docs\list.txt" gives "C:\docs".
  return separator == std::string::npos ? "." : separator == 0 ? path.substr(0, 1) : path.substr(0, separator);
}

bool SafeOutput::Fail(int error) {
  reason_ = std::strerror(error);
  Abandon();
  return false;
}

bool SafeOutput::Open(const std::string& path, const Options& options) {
  Abandon();
  options_ = options;
  reason_.clear();
  if (path.empty()) return Fail(ENOENT);
  if (path == "-") {
    ::_setmode(1, _O_BINARY);
    fd_ = 1;
    return true;
  }
  const std::wstring target = Wide(path);
  if (target.empty()) return Fail(EILSEQ);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Fail(EISDIR);
    if (attributes & FILE_ATTRIBUTE_READONLY) return Fail(EACCES);  // read-only is the user's word
  }
  return OpenReplacement(path, nullptr);
}

bool SafeOutput::OpenInPlace(const std::string&, bool) { return Fail(ENOSYS); }

bool SafeOutput::OpenReplacement(const std::string& target, const struct stat*) {
  target_ = target;
  for (;;) {
    temporary_ = HiddenName(target);
    // _O_EXCL never opens a name that exists, _SH_DENYWR lets no other opener write, and
    // _O_NOINHERIT keeps the descriptor from child processes.
    const int fd = ::_wsopen(Wide(temporary_).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                             _SH_DENYWR, _S_IREAD | _S_IWRITE);
    if (fd >= 0) {
      fd_ = fd;
      break;
    }
    const int error = errno;
    temporary_.clear();
    if (error != EEXIST) return Fail(error);
  }
  // Tracked before anything else can go wrong, so a signal handler from here on finds it.
  unfinished.Add(Wide(temporary_));
  SetFileAttributesW(Wide(temporary_).c_str(), FILE_ATTRIBUTE_HIDDEN);
  owns_fd_ = replacing_ = true;
  readable_ = temporary_;
  return true;
}

bool SafeOutput::Write(const void* bytes, std::size_t count) {
  if (fd_ < 0) return false;  // failed already, and said why
  const auto* at = static_cast<const char*>(bytes);
  while (count > 0) {
    // _write takes an unsigned count and returns an int, so at most 2^30 bytes go per call.
    const int n = ::_write(fd_, at, static_cast<unsigned>(std::min<std::size_t>(count, 1u << 30)));
    // A call that writes nothing counts as EIO, so the loop cannot spin.
    if (n <= 0) return Fail(n < 0 ? errno : EIO);
    at += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

bool SafeOutput::Commit() {
  if (fd_ < 0) return false;
  // Standard output has nothing to rename and nothing to close; the object just lets go of
  // descriptor 1.
  if (!replacing_) {
    fd_ = -1;
    return true;
  }
  // Flushed before the close and the rename, so on failure the old file is untouched and Fail
  // deletes the new one.
  if (options_.flush_to_disk && options_.sync(fd_) != 0) return Fail(errno);
  const int closed = ::_close(fd_);
  fd_ = -1;
  owns_fd_ = false;
  if (closed != 0) return Fail(errno);
  const std::wstring temporary = Wide(temporary_), target = Wide(target_);
  // The new file was hidden, and it must not stay hidden once it bears the user's name.
  SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!options_.keep_previous_as.empty()) {
    const std::wstring previous = Wide(options_.keep_previous_as);
    // CreateHardLinkW fails on an existing name, so the older kept version goes first; the link
    // then names the old file, which the rename leaves behind.
    DeleteFileW(previous.c_str());
    (void)CreateHardLinkW(previous.c_str(), target.c_str(), nullptr);  // where the disk has second names
  }
  const DWORD how = MOVEFILE_REPLACE_EXISTING | (options_.flush_to_disk ? MOVEFILE_WRITE_THROUGH : 0);
  if (!MoveFileExW(temporary.c_str(), target.c_str(), how)) {
    reason_ = LastErrorSaid();
    Abandon();
    return false;
  }
  unfinished.Forget(temporary);
  temporary_.clear();
  replacing_ = false;
  return true;
}

void SafeOutput::Abandon() {
  if (owns_fd_) ::_close(fd_);
  if (!temporary_.empty()) {
    const std::wstring temporary = Wide(temporary_);
    DeleteFileW(temporary.c_str());
    unfinished.Forget(temporary);
    temporary_.clear();
  }
  fd_ = -1;
  owns_fd_ = replacing_ = false;
  readable_.clear();
}

void RemoveUnfinishedOutputs() {
  unfinished.RemoveAll([](const wchar_t* path) { DeleteFileW(path); });
}

}  // namespace tavelune
