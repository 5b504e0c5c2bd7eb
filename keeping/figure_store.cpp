#include "keeping/figure_store.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavelune {
namespace {

std::string Failed(const std::string& what, const std::string& path, int error) {
  return "Cannot " + what + " " + path + ": " + std::strerror(error);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the folder and those above it, as mkdir -p does.
bool MakeFolders(const std::string& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) == 0) return S_ISDIR(status.st_mode) || (errno = ENOTDIR, false);
  const std::string parent = FolderOf(folder);
  if (parent != folder && !MakeFolders(parent)) return false;
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The whole file; an absent one is empty. Errno tells a failure.
bool ReadAll(const std::string& path, std::string& text) {
  text.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  char buffer[1 << 14];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  const int error = errno;
  ::close(fd);
  errno = error;
  return n == 0;
}

// The lock every process takes before it reads for a change; released when closed.
class FileLock {
 public:
  explicit FileLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

}  // namespace

FigureStore::FigureStore(std::string path, std::function<bool()> before_replacing, Flush flush)
    : path_(std::move(path)), before_replacing_(std::move(before_replacing)), flush_(flush) {}

std::string FigureStore::DataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/tavelune";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/share/tavelune";
}

FigureStore::Outcome FigureStore::Read() const {
  std::string text;
  if (!ReadAll(path_, text)) return {FigureList(), Failed("read", path_, errno)};
  return {FigureList::Parse(text), {}};
}

FigureStore::Outcome FigureStore::Change(const std::function<bool(FigureList&)>& change) {
  const std::string folder = FolderOf(path_);
  if (!MakeFolders(folder)) return {Read().list, Failed("make the folder", folder, errno)};
  FileLock lock(path_ + ".lock");
  Outcome outcome = Read();
  if (!outcome.error.empty() || !change(outcome.list)) return outcome;

  std::string temporary = path_ + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return {Read().list, Failed("write", path_, errno)};
  const bool written = ::fchmod(fd, 0600) == 0 && WriteAll(fd, outcome.list.Text()) &&
                       (flush_ == Flush::kLeftToTheSystem || ::fsync(fd) == 0);
  const int error = errno;
  if (::close(fd) != 0 || !written) {
    ::unlink(temporary.c_str());
    return {Read().list, Failed("write", path_, written ? errno : error)};
  }
  if (before_replacing_ && !before_replacing_()) {
    ::unlink(temporary.c_str());
    return {Read().list, "Cannot write " + path_ + ": abandoned"};
  }
  // The version before, kept beside it: a second name for the old file, so that it stays
  // whole. Where the disk has no second names the list is saved all the same.
  const std::string previous = path_ + "~";
  ::unlink(previous.c_str());
  (void)::link(path_.c_str(), previous.c_str());
  if (::rename(temporary.c_str(), path_.c_str()) != 0) {
    const int failure = errno;
    ::unlink(temporary.c_str());
    return {Read().list, Failed("write", path_, failure)};
  }
  if (flush_ == Flush::kToDisk) {
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
      ::fsync(dir);  // the rename itself on the disk
      ::close(dir);
    }
  }
  return outcome;
}

}  // namespace tavelune
