/*
 * Reads and changes a figure list held in one file, with changes serialised between processes.
 * Change makes the file's folder, then takes an exclusive lock on a separate ".lock" file and
 * reads the list afresh under it. It applies the caller's edit and, only when the edit reports a
 * change, writes the whole file through WriteWholeFile, all before the lock is released at the end
 * of the call. Each failure returns the list as the file reads at that moment, together with a
 * sentence built by Failed.
 */
#include "keeping/figure_store.h"

#include "keeping/safe_output.h"
#include "keeping/user_folders.h"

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

// Makes the folder and those above it, as mkdir -p does.
bool MakeFolders(const std::string& folder) {
  struct stat status {};
  // Something at that path that is not a folder fails with ENOTDIR, which Failed reports as "Not a
  // directory".
  if (::stat(folder.c_str(), &status) == 0) return S_ISDIR(status.st_mode) || (errno = ENOTDIR, false);
  const std::string parent = FolderOf(folder);
  // Recursion stops where FolderOf returns its own input, such as "." or "/"; accepting EEXIST
  // below covers another process making the folder first.
  if (parent != folder && !MakeFolders(parent)) return false;
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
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
  // errno is saved across close so that the caller's Failed reports the read's error; n is 0 only
  // at end of file.
  const int error = errno;
  ::close(fd);
  errno = error;
  return n == 0;
}

// The lock every process takes before it reads for a change; released when closed. A lock
// that cannot be taken (a home on a network disk without locking) fails the change: two
// writers unlocked would lose each other's entries.
class FileLock {
 public:
  explicit FileLock(const std::string& path, int (*lock)(int, int))
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ < 0) return;
    // Retries on EINTR; any other failure closes the descriptor and keeps the lock function's
    // errno for the caller of Held.
    while (lock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd_);
      fd_ = -1;
      errno = error;
      return;
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace

FigureStore::FigureStore(std::string path, Flush flush, int (*lock)(int, int))
    : path_(std::move(path)), flush_(flush), lock_(lock) {}

std::string FigureStore::DataFolder() {
  const std::string data = DataHome();
  return data.empty() ? data : data + "/tavelune";
}

std::string FigureStore::PathOf(const char* file) {
  const std::string folder = DataFolder();
  return folder.empty() ? folder : folder + '/' + file;
}

FigureStore::Outcome FigureStore::Read() const {
  if (path_.empty()) return {FigureList(), kNoDataFolder};
  std::string text;
  if (!ReadAll(path_, text)) return {FigureList(), Failed("read", path_, errno)};
  return {FigureList::Parse(text), {}};
}

FigureStore::Outcome FigureStore::Change(const std::function<bool(FigureList&)>& change) {
  if (path_.empty()) return {FigureList(), kNoDataFolder};
  const std::string folder = FolderOf(path_);
  if (!MakeFolders(folder)) {
    // The message is built before Read, which can overwrite errno.
    std::string error = Failed("make the folder", folder, errno);
    return {Read().list, std::move(error)};
  }
  const FileLock lock(path_ + ".lock", lock_);
  if (!lock.Held()) {
    std::string error = Failed("lock", path_, errno);
    return {Read().list, std::move(error)};
  }
  Outcome outcome = Read();
  // When `change` returns false, the list is returned as read and nothing is written.
  if (!outcome.error.empty() || !change(outcome.list)) return outcome;

  SafeOutput::Options options;
  options.flush_to_disk = flush_ == Flush::kToDisk;
  options.new_file_mode = 0600;
  // The file as it stood before this write is kept at path~, so after two changes it holds the
  // list the first one wrote.
  options.keep_previous_as = path_ + "~";
  if (const std::string why = WriteWholeFile(path_, outcome.list.Text(), options); !why.empty()) {
    return {Read().list, "Cannot write " + path_ + ": " + why};
  }
  return outcome;
}

}  // namespace tavelune
