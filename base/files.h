// The one place where the program touches files: world files, high-score
// files, key scripts, text levels, pictures and whatever else it reads or
// writes goes through these few operations, so every file gets the same
// care. Reads take regular files only, never wait (a pipe or a device by
// that name cannot hang the game) and stop at a size limit. Writes go to a
// temporary file beside the target that replaces it only once every byte is
// on the disk, so a full disk, a read-only folder or a kill at the wrong
// moment never costs the previous version. Also the rule for names typed
// into the data folder and the clean-up of temporary files that a killed
// save left behind.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morv {

enum class ReadResult {
  kRead,        // bytes holds the whole file
  kCannotOpen,  // no such file, or no permission to read it
  kFolder,      // a folder, not a file
  kNotAFile,    // a pipe, a socket or a device
  kTooLarge,    // more than the limit
  kFailed,      // opened, but reading failed part way
};

// Reads the whole file at path into bytes, at most limit bytes; bytes is
// changed only on kRead. Symbolic links are followed. Only a regular file
// is read; the null device counts as an empty file, so "/dev/null" stays a
// valid empty input. Never blocks.
ReadResult ReadFile(const std::string& path, std::size_t limit, std::string& bytes);

// Opens the file at path for reading and writing, creating it empty when
// nothing stands there, and reads it as ReadFile does: the check for a file
// that is read now and replaced (WriteFile) or removed later. kCannotOpen
// when it exists but cannot be opened for writing (write protected), or
// cannot be created (a read-only folder, a link that points nowhere); the
// other results as for ReadFile, so kTooLarge means the file could be
// opened for writing. Never blocks.
ReadResult ReadFileForUpdate(const std::string& path, std::size_t limit, std::string& bytes);

// What went wrong, for a message after the file's name: "is a folder",
// "is larger than 1048576 bytes", ... ("" for kRead).
std::string ReadProblem(ReadResult result, std::size_t limit);

// Replaces (or creates) the file at path with bytes, safely:
// - the bytes go to a hidden temporary file beside it (.NAME.morvantile-PID-N
//   for a file NAME), are
//   flushed to the disk and then renamed over path, so on any failure the
//   old file stays exactly as it was and the temporary file is removed;
// - an existing file that the program cannot open for writing (write
//   protected) is refused and left as it is;
// - a replaced file keeps its permission bits;
// - a symbolic link at path is not written through: the link itself is
//   replaced by the new file, and what it pointed to stays untouched;
// - a folder, pipe or device at path is refused.
// False when nothing was written.
bool WriteFile(const std::string& path, std::string_view bytes);

enum class NewFileResult { kWritten, kExists, kFailed };

// Writes a file that must never replace another (a rescue, a screenshot):
// like WriteFile, but the finished temporary file is put on path in one step
// that fails when anything stands there (a rename that never replaces, else
// a hard link, else an exclusive create of path itself). Of several
// programs racing for one name exactly one gets kWritten; the others get
// kExists and can try the next name. kFailed when nothing was written.
NewFileResult WriteNewFile(const std::string& path, std::string_view bytes);

// Writes an output the user named on the command line (--shot, the level
// tool's pictures and world files), where the user's path is followed: "-"
// is the standard output; a pipe or a character device (/dev/stdout) is
// written as a stream, with no temporary file and without waiting for a
// pipe's reader to come; a link is followed and the regular file it leads
// to replaced as WriteFile does (made, when the link leads nowhere yet),
// the link staying a link. Anything else (a folder, a socket) is refused.
// False when the bytes were not all written.
bool WriteOutput(const std::string& path, std::string_view bytes);

// A write into a pipe whose reader has gone (the program's output piped
// into "head -c0") fails as a write (EPIPE) instead of ending the program
// on SIGPIPE, so that it is told and the run goes on, as for any output
// that cannot be written. Each program's main() calls this first.
void FailWritesToClosedPipes();

// A backend whose files live beyond the program's own memory (the browser
// keeps them in IndexedDB) makes each change last here: the hook runs after
// every successful WriteFile, WriteNewFile and RemoveFile that changed
// something, with the path that changed (removed when it is gone), before
// the call returns. False from it makes that call report a failure, and the
// file is put back as it was (removed, when it was new), so the game never
// says it saved what a reload would lose, and what it shows stays what is
// stored. No hook is set by default.
using FileChangeHook = bool (*)(const std::string& path, bool removed);
void SetFileChangeHook(FileChangeHook hook);

// Changes that belong together (a table and the replays kept with it): while
// a FileChangeGroup lives, a backend with group hooks notes each change and
// stores them all at once when the outermost group ends, so another program
// reading the store finds them together or not at all. Without group hooks
// (the default) a group changes nothing.
using FileGroupHook = void (*)();
void SetFileGroupHooks(FileGroupHook begin, FileGroupHook end);
class FileChangeGroup {
 public:
  FileChangeGroup();
  ~FileChangeGroup();
  FileChangeGroup(const FileChangeGroup&) = delete;
  FileChangeGroup& operator=(const FileChangeGroup&) = delete;
};

// Moves the file at from to the name to, which must be free: a rename
// that never replaces anything standing at to (so of two programs moving
// files to one name, one gets it). False when nothing was moved.
bool MoveFileTo(const std::string& from, const std::string& to);

// Opens the file at path for adding text at its end (the --text-log),
// creating it when missing; "-" is the standard output. A pipe that has a reader, or a terminal, takes
// the text too, but opening never waits for a reader to come. nullptr when
// the file cannot be opened for writing (a folder, a pipe without reader,
// no permission).
class AppendFile;
std::unique_ptr<AppendFile> OpenForAppending(const std::string& path);

// A file open for adding text at its end; closed with it.
class AppendFile {
 public:
  explicit AppendFile(int fd) : fd_(fd) {}
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  // Writes the text at once, unbuffered; false when it could not.
  bool Write(std::string_view text);

 private:
  int fd_;
};

// The names of the regular files (and links to them) in folder that end in
// extension (".MVT"), in no particular order; empty when it cannot be read.
std::vector<std::string> FilesEndingIn(const std::string& folder, const std::string& extension);

// True when anything stands at path (a file, a folder, a dangling link).
bool FileExists(const std::string& path);

// True when path is a folder (or a link to one).
bool IsFolder(const std::string& path);

// Removes the file (or link) at path. True when nothing stands there
// afterwards; a folder is never removed.
bool RemoveFile(const std::string& path);

// Makes the folder and its missing parents. False, with a reason in error,
// when it cannot be made.
bool MakeFolder(const std::string& path, std::string& error);

// Removes the temporary files that saves of processes no longer running
// left in folder (.NAME.morvantile-PID-N with a PID that no process has; in
// the browser, every one, since they can only come from an earlier visit).
// The temporary files of running saves, and every other file, stay. Returns
// how many were removed.
int RemoveStaleTempFiles(const std::string& folder);

// path as a message shows it: control characters as \xNN and a backslash
// doubled, so that no escape sequence in a file name reaches the terminal.
std::string ShownPath(const std::string& path);

// Writes text and a newline to a C stream (stdout, stderr) and flushes it.
// The game's messages go this way rather than through iostreams, whose
// set-up at start would bring every locale facet into memory.
void PrintLine(std::FILE* stream, const std::string& text);

// True for a name that the load and save fields can produce: up to 8
// capitals, digits and ( ) - !, or nothing. Anything else (a slash, "..",
// a space) could name a file outside the data folder and is refused.
bool IsSafeFileName(const std::string& name);

// folder/name followed by extension (".MVT", ".HS"). An empty name gives
// the extension alone.
std::string DataFilePath(const std::string& folder, const std::string& name, const std::string& extension);

}  // namespace morv
