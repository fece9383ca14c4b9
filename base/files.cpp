#include "base/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace morv {

namespace {

bool IsNullDevice(const struct stat& info) {
  struct stat null;
  return S_ISCHR(info.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
         info.st_rdev == null.st_rdev;
}

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

FileChangeHook changeHook = nullptr;

// Larger than any file the game itself writes (a world file, a table, a
// screenshot).
constexpr std::size_t kMaxKeptFile = 4 << 20;

// What stood at path before a change, kept while a change hook is set so
// that a refused store can put it back; nullopt for nothing (or when no hook
// is set).
std::optional<std::string> Previous(const std::string& path) {
  std::string bytes;
  if (!changeHook || ReadFile(path, kMaxKeptFile, bytes) != ReadResult::kRead) return std::nullopt;
  return bytes;
}

bool PutBack(const std::string& path, const std::optional<std::string>& previous);

// Runs the change hook for path; when it refuses, the file is put back as
// it was (removed, when it was new) and the change counts as failed.
bool ChangeLasts(const std::string& path, const std::optional<std::string>& previous, bool removed = false) {
  if (!changeHook || changeHook(path, removed)) return true;
  PutBack(path, previous);
  return false;
}

// A temporary file is hidden and says whose it is: .NAME.morvantile-PID-N
// beside NAME, so that the start-up clean-up takes only the game's own files
// and can tell from the name whether their writer still runs.
constexpr std::string_view kTempMark = ".morvantile-";

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file beside path that no one else is writing.
int CreateTempFile(const std::string& path, std::string& tempPath) {
  static unsigned counter = 0;
  std::size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath =
        folder + "." + name + std::string(kTempMark) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The PID in a temporary file's name (.NAME.morvantile-PID-N), or 0 when
// the name is not one of ours.
pid_t TempFileOwner(std::string_view name) {
  std::size_t mark = name.rfind(kTempMark);
  if (name.empty() || name[0] != '.' || mark == std::string_view::npos || mark == 0) return 0;
  std::string_view rest = name.substr(mark + kTempMark.size());
  std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return 0;
  pid_t pid = 0;
  unsigned counter = 0;
  auto [pidEnd, pidError] = std::from_chars(rest.data(), rest.data() + dash, pid);
  auto [end, error] = std::from_chars(rest.data() + dash + 1, rest.data() + rest.size(), counter);
  if (pidError != std::errc() || pidEnd != rest.data() + dash || error != std::errc() ||
      end != rest.data() + rest.size() || pid <= 0)
    return 0;
  return pid;
}

// Makes a finished write last: the folder's entry for it reaches the disk.
// A failure here no longer loses anything.
void SyncFolderOf(const std::string& path) {
  int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

// Writes bytes to a new temporary file beside path and flushes them to the
// disk; false (and no temporary file left) when any step fails. mode, when
// not negative, is given to the file.
bool WriteTempFile(const std::string& path, std::string_view bytes, int mode, std::string& tempPath) {
  int fd = CreateTempFile(path, tempPath);
  if (fd < 0) return false;
  bool written = (mode < 0 || ::fchmod(fd, static_cast<mode_t>(mode)) == 0) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  written = (::close(fd) == 0) && written;
  if (!written) ::unlink(tempPath.c_str());
  return written;
}

// Writes bytes to the open stream fd (a pipe, a terminal, a device) and
// closes it.
bool WriteStream(int fd, std::string_view bytes) {
  int flags = ::fcntl(fd, F_GETFL);
  bool written = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && WriteAll(fd, bytes);
  return (::close(fd) == 0) && written;
}

// Reads the open file fd (then closes it) as ReadFile does.
ReadResult ReadOpenFile(int fd, std::size_t limit, std::string& bytes) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return ReadResult::kNotAFile;
  }
  // Read up to one byte past the limit: a file that grew (or that, like
  // those of /proc, gives a wrong size) is still caught.
  std::string got;
  char chunk[16384];
  bool failed = false;
  while (got.size() <= limit) {
    std::size_t want = std::min(sizeof chunk, limit + 1 - got.size());
    ssize_t n = ::read(fd, chunk, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    got.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (failed) return ReadResult::kFailed;
  if (got.size() > limit) return ReadResult::kTooLarge;
  bytes = std::move(got);
  return ReadResult::kRead;
}

}  // namespace

ReadResult ReadFile(const std::string& path, std::size_t limit, std::string& bytes) {
  // Look before opening: opening a device can have effects of its own.
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return ReadResult::kCannotOpen;
  if (S_ISDIR(info.st_mode)) return ReadResult::kFolder;
  if (IsNullDevice(info)) {
    bytes.clear();
    return ReadResult::kRead;
  }
  if (!S_ISREG(info.st_mode)) return ReadResult::kNotAFile;
  if (static_cast<std::uintmax_t>(info.st_size) > limit) return ReadResult::kTooLarge;

  // Non-blocking, and checked again once open, in case a pipe took the
  // file's place in between.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return ReadResult::kCannotOpen;
  return ReadOpenFile(fd, limit, bytes);
}

ReadResult ReadFileForUpdate(const std::string& path, std::size_t limit, std::string& bytes) {
  struct stat info;
  int flags = O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return ReadResult::kFolder;
    if (!S_ISREG(info.st_mode)) return ReadResult::kNotAFile;
  } else {
    // Only a new file: never through a link that points nowhere, which
    // would create a file wherever the link leads.
    flags |= O_CREAT | O_EXCL;
  }
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return ReadResult::kCannotOpen;
  return ReadOpenFile(fd, limit, bytes);
}

std::string ReadProblem(ReadResult result, std::size_t limit) {
  switch (result) {
    case ReadResult::kRead: return "";
    case ReadResult::kCannotOpen: return "cannot be opened";
    case ReadResult::kFolder: return "is a folder, not a file";
    case ReadResult::kNotAFile: return "is a pipe or a device, not a file";
    case ReadResult::kTooLarge: return "is larger than " + std::to_string(limit) + " bytes";
    case ReadResult::kFailed: return "cannot be read";
  }
  return "";
}

namespace {

// The temporary file renamed over path.
bool ReplaceFile(const std::string& path, std::string_view bytes, int mode) {
  std::string tempPath;
  if (!WriteTempFile(path, bytes, mode, tempPath)) return false;
  if (::rename(tempPath.c_str(), path.c_str()) != 0) {
    ::unlink(tempPath.c_str());
    return false;
  }
  SyncFolderOf(path);
  return true;
}

bool PutBack(const std::string& path, const std::optional<std::string>& previous) {
  return previous ? ReplaceFile(path, *previous, -1) : ::unlink(path.c_str()) == 0;
}

}  // namespace

bool WriteFile(const std::string& path, std::string_view bytes) {
  struct stat old;
  bool replacing = false;
  if (::lstat(path.c_str(), &old) == 0) {
    if (S_ISREG(old.st_mode)) {
      // The rename below would replace even a write-protected file; only a
      // file that the program may write to is replaced. Opening it without
      // truncating asks the system exactly that and changes nothing.
      int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
      if (fd < 0) return false;
      ::close(fd);
      replacing = true;
    } else if (!S_ISLNK(old.st_mode)) {
      return false;  // a folder, pipe or device is nothing to replace
    }
  }

  std::optional<std::string> previous = replacing ? Previous(path) : std::nullopt;
  return ReplaceFile(path, bytes, replacing ? static_cast<int>(old.st_mode & 0777) : -1) && ChangeLasts(path, previous);
}

namespace {

enum class Placed { kDone, kExists, kFailed, kUnsupported };

// The answers of a file system that cannot do the step asked of it.
bool Unsupported(int error) { return error == EINVAL || error == ENOSYS || error == EPERM || error == EOPNOTSUPP; }

// Puts the finished temporary file on path only if nothing stands there,
// in one step, so that of two writers racing for one name exactly one gets
// it: a rename that never replaces, else a hard link, which is just as
// exclusive.
Placed PlaceNewFile(const std::string& tempPath, const std::string& path) {
#ifdef __EMSCRIPTEN__
  // The browser's folder offers neither step; it lives in the page's own
  // memory, where nothing races a create.
  return Placed::kUnsupported;
#endif
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return Placed::kDone;
  if (errno == EEXIST) return Placed::kExists;
  if (!Unsupported(errno)) return Placed::kFailed;
#endif
  if (::link(tempPath.c_str(), path.c_str()) == 0) return Placed::kDone;
  if (errno == EEXIST) return Placed::kExists;
  return Unsupported(errno) ? Placed::kUnsupported : Placed::kFailed;
}

// Creates path exclusively and writes it directly, for a file system that
// offers neither step; a failure part way removes what is then only our own
// half-written file.
NewFileResult WriteExclusively(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return errno == EEXIST ? NewFileResult::kExists : NewFileResult::kFailed;
  bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  written = (::close(fd) == 0) && written;
  if (!written) ::unlink(path.c_str());
  return written ? NewFileResult::kWritten : NewFileResult::kFailed;
}

}  // namespace

NewFileResult WriteNewFile(const std::string& path, std::string_view bytes) {
  if (FileExists(path)) return NewFileResult::kExists;
  std::string tempPath;
  if (!WriteTempFile(path, bytes, -1, tempPath)) return NewFileResult::kFailed;
  Placed placed = PlaceNewFile(tempPath, path);
  ::unlink(tempPath.c_str());  // a link's second name; gone already after the rename
  NewFileResult result = NewFileResult::kFailed;
  switch (placed) {
    case Placed::kDone: result = NewFileResult::kWritten; break;
    case Placed::kExists: result = NewFileResult::kExists; break;
    case Placed::kFailed: break;
    case Placed::kUnsupported: result = WriteExclusively(path, bytes); break;
  }
  if (result != NewFileResult::kWritten) return result;
  SyncFolderOf(path);
  return ChangeLasts(path, std::nullopt) ? result : NewFileResult::kFailed;
}

bool MoveFileTo(const std::string& from, const std::string& to) {
  struct stat info;
  if (::lstat(from.c_str(), &info) != 0 || S_ISDIR(info.st_mode) || FileExists(to)) return false;
  Placed placed = PlaceNewFile(from, to);
  if (placed == Placed::kUnsupported) {
    // Only the browser's folder, where nothing races the check above.
    placed = ::rename(from.c_str(), to.c_str()) == 0 ? Placed::kDone : Placed::kFailed;
  }
  if (placed != Placed::kDone) return false;
  ::unlink(from.c_str());  // the old name of a hard link; gone already after a rename
  // A backend that refuses to keep the move gets the file back where it was.
  if (changeHook && !(changeHook(to, false) && changeHook(from, true))) {
    ::rename(to.c_str(), from.c_str());
    changeHook(from, false);
    changeHook(to, true);
    return false;
  }
  return true;
}

void FailWritesToClosedPipes() { ::signal(SIGPIPE, SIG_IGN); }

bool WriteOutput(const std::string& path, std::string_view bytes) {
  if (path == "-") {
    int fd = ::dup(STDOUT_FILENO);
    return fd >= 0 && WriteStream(fd, bytes);
  }
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) {
      // A stream: written as it is, no temporary file. Opening does not wait
      // for a pipe's reader to come.
      int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
      return fd >= 0 && WriteStream(fd, bytes);
    }
    if (!S_ISREG(info.st_mode)) return false;
    // The file the links lead to is replaced; the links stay.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return false;
    std::string target = real;
    std::free(real);
    return WriteFile(target, bytes);
  }
  // Nothing there, or a link that leads nowhere yet: the file is made where
  // the last link points.
  std::string target = path;
  for (int hop = 0; hop < 40; ++hop) {
    char link[4096];
    ssize_t n = ::readlink(target.c_str(), link, sizeof link);
    if (n < 0) return errno == EINVAL || errno == ENOENT ? WriteFile(target, bytes) : false;
    if (static_cast<std::size_t>(n) == sizeof link) return false;
    std::string next(link, static_cast<std::size_t>(n));
    target = next[0] == '/' || target.find('/') == std::string::npos ? next : FolderOf(target) + "/" + next;
  }
  return false;  // a loop of links
}

void SetFileChangeHook(FileChangeHook hook) { changeHook = hook; }

namespace {
FileGroupHook groupBegin = nullptr;
FileGroupHook groupEnd = nullptr;
int groupDepth = 0;
}  // namespace

void SetFileGroupHooks(FileGroupHook begin, FileGroupHook end) {
  groupBegin = begin;
  groupEnd = end;
}

FileChangeGroup::FileChangeGroup() {
  if (groupDepth++ == 0 && groupBegin) groupBegin();
}

FileChangeGroup::~FileChangeGroup() {
  if (--groupDepth == 0 && groupEnd) groupEnd();
}

AppendFile::~AppendFile() { ::close(fd_); }

bool AppendFile::Write(std::string_view text) { return WriteAll(fd_, text); }

std::unique_ptr<AppendFile> OpenForAppending(const std::string& path) {
  // Non-blocking for the open alone: a pipe without a reader fails at once
  // instead of waiting; writes then wait for a slow reader as usual.
  int fd = path == "-" ? ::dup(STDOUT_FILENO)
                       : ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return nullptr;
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<AppendFile>(fd);
}

bool FileExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

bool RemoveFile(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (S_ISDIR(info.st_mode)) return false;
  std::optional<std::string> previous = Previous(path);
  if (::unlink(path.c_str()) != 0) return errno == ENOENT;
  return ChangeLasts(path, previous, true);
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Each folder of the path in turn, from the top (std::filesystem does the
// same for 3 KB more of the browser's page).
bool MakeFolder(const std::string& path, std::string& error) {
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string folder = path.substr(0, end);
    if (!IsFolder(folder) && ::mkdir(folder.c_str(), 0777) != 0 && !(errno == EEXIST && IsFolder(folder))) {
      error = std::strerror(errno);
      return false;
    }
    if (end == std::string::npos) return true;
  }
}

std::vector<std::string> FilesEndingIn(const std::string& folder, const std::string& extension) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() < extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension))
      continue;
    // The folder says what most entries are; only a link (or a file system
    // that does not say) is asked about.
    if (entry->d_type == DT_REG) {
      names.push_back(name);
      continue;
    }
    struct stat info;
    std::string path = folder + "/" + name;
    if ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) && ::stat(path.c_str(), &info) == 0 &&
        S_ISREG(info.st_mode))
      names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

int RemoveStaleTempFiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    pid_t owner = TempFileOwner(entry->d_name);
    if (owner == 0) continue;
#ifndef __EMSCRIPTEN__
    // ESRCH: no process has that PID any more. EPERM means one runs (of
    // another user): its file stays.
    if (owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
#endif
    // In the browser every visit has the same PID and its own copy of the
    // folder: whatever temporary file is there comes from an earlier visit.
    std::string path = folder + "/" + entry->d_name;
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

void PrintLine(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

std::string ShownPath(const std::string& path) {
  const char* hex = "0123456789abcdef";
  std::string out;
  for (char c : path) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte < 32 || byte == 127) {
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

bool IsSafeFileName(const std::string& name) {
  if (name.size() > 8) return false;
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '(' || c == ')' || c == '-' || c == '!';
    if (!ok) return false;
  }
  return true;
}

std::string DataFilePath(const std::string& folder, const std::string& name, const std::string& extension) {
  if (folder.empty() || folder.back() == '/') return folder + name + extension;
  return folder + "/" + name + extension;
}

}  // namespace morv
