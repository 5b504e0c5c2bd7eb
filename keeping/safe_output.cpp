#include "keeping/safe_output.h"
#include "keeping/unfinished_outputs.h"

#include <atomic>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tavelune {
namespace {

constexpr int kMostLinks = 40;  // as the kernel follows them
constexpr auto kPipePoll = std::chrono::milliseconds(20);

UnfinishedOutputs<char, PATH_MAX> unfinished;

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The file `path` names once every symbolic link is followed; where the last one dangles,
// the file it names, which is then made. Nothing, with errno ELOOP, for a loop.
bool FollowLinks(std::string& path) {
  for (int links = 0; links < kMostLinks; ++links) {
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    if (n < 0) return true;  // not a link: what it is, or why it cannot be opened, is said later
    const std::string next(target, static_cast<std::size_t>(n));
    const std::size_t slash = path.find_last_of('/');
    path = next.front() == '/' || slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
  }
  errno = ELOOP;
  return false;
}

// Read-only for this user, or for everyone (which root respects too); errno says why.
bool ReadOnly(const std::string& path, const struct stat& status) {
  if (::access(path.c_str(), W_OK) != 0) return true;
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0) return false;
  errno = EACCES;
  return true;
}

std::string HiddenName(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  std::random_device entropy;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%08x%02x", entropy(), counter.fetch_add(1) & 0xff);
  return FolderOf(target) + "/." + BaseName(target) + suffix;
}

}  // namespace

int SyncToDisk(int fd) { return ::fsync(fd); }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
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
    std::fflush(stdout);
    fd_ = STDOUT_FILENO;
    return true;
  }
  std::string target = path;
  if (!FollowLinks(target)) return Fail(errno);
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) {
    return errno == ENOENT ? OpenReplacement(target, nullptr) : Fail(errno);
  }
  if (!S_ISREG(status.st_mode)) return OpenInPlace(target, S_ISFIFO(status.st_mode));
  if (ReadOnly(target, status)) return Fail(errno);
  return OpenReplacement(target, &status);
}

bool SafeOutput::OpenInPlace(const std::string& target, bool is_pipe) {
  // A pipe without a reader would block its open for ever: asked again until one comes.
  const bool poll = is_pipe && options_.still_wanted;
  for (;;) {
    fd_ = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | (poll ? O_NONBLOCK : 0));
    if (fd_ >= 0) break;
    if (errno == EINTR) continue;
    if (!poll || errno != ENXIO) return Fail(errno);
    if (!options_.still_wanted()) return Fail(ECANCELED);
    std::this_thread::sleep_for(kPipePoll);
  }
  owns_fd_ = true;
  if (poll && ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0) return Fail(errno);
  return true;
}

bool SafeOutput::OpenReplacement(const std::string& target, const struct stat* old) {
  const std::string folder = FolderOf(target);
  const mode_t mode = old ? old->st_mode & 07777 : options_.new_file_mode;
  // Unnamed until it is whole, so that not even a kill leaves it behind.
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode & 0777);
  if (fd_ >= 0) {
    readable_ = "/proc/self/fd/" + std::to_string(fd_);
  } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
    do {
      temporary_ = HiddenName(target);
      fd_ = ::open(temporary_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode & 0777);
    } while (fd_ < 0 && errno == EEXIST);
    if (fd_ < 0) {
      temporary_.clear();
      return Fail(errno);
    }
    unfinished.Add(temporary_);
    readable_ = temporary_;
  } else {
    return Fail(errno);
  }
  owns_fd_ = replacing_ = true;
  target_ = target;
  if (old) {
    if (::fchmod(fd_, mode) != 0) return Fail(errno);
    if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) (void)!::fchown(fd_, old->st_uid, old->st_gid);
  }
  return true;
}

bool SafeOutput::Write(const void* bytes, std::size_t count) {
  if (fd_ < 0) return false;  // failed already, and said why
  const auto* at = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t n = ::write(fd_, at, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(n < 0 ? errno : EIO);
    at += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

bool SafeOutput::Commit() {
  if (fd_ < 0) return false;
  if (!replacing_) {
    const bool closed = !owns_fd_ || ::close(fd_) == 0;
    const int error = errno;
    owns_fd_ = false;
    fd_ = -1;
    return closed || Fail(error);
  }
  if (options_.flush_to_disk && options_.sync(fd_) != 0) return Fail(errno);
  if (temporary_.empty()) {
    // A name for the unnamed file, in the same folder, to rename into place.
    for (;;) {
      temporary_ = HiddenName(target_);
      // Through the descriptor itself where the process may (root), else through /proc.
      if (::linkat(fd_, "", AT_FDCWD, temporary_.c_str(), AT_EMPTY_PATH) == 0 ||
          (errno != EEXIST &&
           ::linkat(AT_FDCWD, readable_.c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) == 0)) {
        break;
      }
      const int error = errno;
      temporary_.clear();
      if (error != EEXIST) return Fail(error);
    }
    unfinished.Add(temporary_);
  }
  const int closed = ::close(fd_);
  fd_ = -1;
  owns_fd_ = false;
  if (closed != 0) return Fail(errno);
  if (!options_.keep_previous_as.empty()) {
    ::unlink(options_.keep_previous_as.c_str());
    (void)::link(target_.c_str(), options_.keep_previous_as.c_str());  // where the disk has second names
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return Fail(errno);
  unfinished.Forget(temporary_);
  temporary_.clear();
  replacing_ = false;
  if (options_.flush_to_disk) {
    if (const int dir = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
      ::fsync(dir);  // the rename itself on the disk
      ::close(dir);
    }
  }
  return true;
}

void SafeOutput::Abandon() {
  if (owns_fd_) ::close(fd_);
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    unfinished.Forget(temporary_);
    temporary_.clear();
  }
  fd_ = -1;
  owns_fd_ = replacing_ = false;
  readable_.clear();
}

void RemoveUnfinishedOutputs() {
  unfinished.RemoveAll([](const char* path) { ::unlink(path); });
}

}  // namespace tavelune
