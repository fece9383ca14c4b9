// The file module with the files a user can throw at it: missing ones,
// folders, pipes, devices, links, files too large, files and folders the
// user may not touch, a disk that is full and one mounted read only.
#include "base/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "test_support.h"

namespace morv {
namespace {

namespace fs = std::filesystem;

// Each test works in a folder of its own, so a full listing of it shows every stray file a call
// leaves behind. TearDown also runs after a failed ASSERT or a skip, so what Mount put there goes
// away in those cases too.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::MakeTempDir("files");
    // Open to everyone, so that the unprivileged checks below can work in it.
    fs::permissions(dir, fs::perms::all);
  }
  void TearDown() override {
    // A detached mount leaves the tree at once even while a file on it is still open, where a
    // plain unmount would fail as busy.
    for (auto& folder : mounted) ::umount2(folder.c_str(), MNT_DETACH);
  }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  // Gives the names sorted, because a directory iterator promises no order. Hidden files and
  // dangling links are listed too, so a left-over temporary file makes a comparison fail. A folder
  // that is missing throws.
  std::vector<std::string> Listing(const std::string& folder) const {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // A small file system of its own (needs the right to mount: root in a test
  // container).
  bool Mount(const std::string& folder, unsigned long flags) {
    fs::create_directories(folder);
    // On failure the folder stays as an ordinary one, and the caller skips or takes another way.
    if (::mount("morvantile-test", folder.c_str(), "tmpfs", flags, "size=64k,mode=0777") != 0) return false;
    // Noted only after the mount succeeded, so TearDown unmounts nothing else.
    mounted.push_back(folder);
    return true;
  }

  std::string dir;
  std::vector<std::string> mounted;
};

// The limit is inclusive: the ten bytes of "ten" are read at limit 10 and refused at limit 9.
TEST_F(Files, ReadsOnlyRegularFilesUpToTheLimitAndNeverWaits) {
  test::WriteText(Path("ten"), "0123456789");
  fs::create_directory(Path("folder"));
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0666), 0);
  fs::create_symlink(Path("ten"), Path("link"));
  fs::create_symlink(Path("missing"), Path("dangling"));
  struct Case {
    std::string path;
    std::size_t limit;
    ReadResult result;
    std::string bytes;  // on kRead
  } cases[] = {
      {Path("ten"), 10, ReadResult::kRead, "0123456789"},
      {Path("ten"), 9, ReadResult::kTooLarge, ""},
      {Path("link"), 100, ReadResult::kRead, "0123456789"},  // a link to a file is that file
      {Path("missing"), 100, ReadResult::kCannotOpen, ""},
      {Path("dangling"), 100, ReadResult::kCannotOpen, ""},
      {Path("folder"), 100, ReadResult::kFolder, ""},
      {Path("pipe"), 100, ReadResult::kNotAFile, ""},        // no writer: must not wait for one
      {"/dev/zero", 100, ReadResult::kNotAFile, ""},         // endless
      {"/dev/null", 100, ReadResult::kRead, ""},             // the empty file
      {"/proc/self/status", 10, ReadResult::kTooLarge, ""},  // says it is empty, is not
  };
  for (const Case& c : cases) {
    // A marker no case expects to read, so a failed call that clears or partly fills the output is
    // noticed.
    std::string bytes = "untouched";
    EXPECT_EQ(ReadFile(c.path, c.limit, bytes), c.result) << c.path;
    EXPECT_EQ(bytes, c.result == ReadResult::kRead ? c.bytes : "untouched") << c.path;
  }
  // The limit appears in the text for a file too large, but plays no part in the one for a folder.
  EXPECT_EQ(ReadProblem(ReadResult::kTooLarge, 9), "is larger than 9 bytes");
  EXPECT_EQ(ReadProblem(ReadResult::kFolder, 9), "is a folder, not a file");
}

TEST_F(Files, AFileTheUserMayNotReadCannotBeOpened) {
  test::WriteText(Path("secret"), "x");
  // Only the owner's write bit is left, mode 0200. Root may read such a file all the same, which
  // is why the check runs as another user.
  fs::permissions(Path("secret"), fs::perms::owner_write);
  int result = test::RunUnprivileged([&] {
    std::string bytes;
    return static_cast<int>(ReadFile(Path("secret"), 100, bytes));
  });
  // This value means the check did not run at all, so it has to be sorted out before the number is
  // compared with a ReadResult.
  if (result == test::kNotUnprivileged) GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(result, static_cast<int>(ReadResult::kCannotOpen));
}

TEST_F(Files, OpenForUpdateCreatesAMissingFileButNothingElse) {
  test::WriteText(Path("ten"), "0123456789");
  fs::create_directory(Path("folder"));
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0666), 0);
  // Listing the folder later shows whether the open went through this link: "elsewhere" would then
  // have appeared.
  fs::create_symlink(Path("elsewhere"), Path("dangling"));
  struct Case {
    std::string name;
    std::size_t limit;
    ReadResult result;
    std::string bytes;  // on kRead
  } cases[] = {
      {"ten", 10, ReadResult::kRead, "0123456789"},  {"ten", 9, ReadResult::kTooLarge, ""},
      {"missing", 10, ReadResult::kRead, ""},  // created empty
      {"folder", 10, ReadResult::kFolder, ""},       {"pipe", 10, ReadResult::kNotAFile, ""},
      {"dangling", 10, ReadResult::kCannotOpen, ""},  // creates nothing where it points
  };
  for (const Case& c : cases) {
    std::string bytes = "untouched";
    EXPECT_EQ(ReadFileForUpdate(Path(c.name), c.limit, bytes), c.result) << c.name;
    EXPECT_EQ(bytes, c.result == ReadResult::kRead ? c.bytes : "untouched") << c.name;
  }
  // "missing" has joined the list because opening it created it. The refused cases added nothing.
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"dangling", "folder", "missing", "pipe", "ten"}));
  EXPECT_EQ(fs::file_size(Path("missing")), 0u);
  // Opened, but reading fails (this process's memory at address 0).
  std::string bytes;
  // Tells a failure after opening apart from kCannotOpen, which the other refusals of this test
  // give.
  EXPECT_EQ(ReadFileForUpdate("/proc/self/mem", 10, bytes), ReadResult::kFailed);

  test::WriteText(Path("protected"), "old");
  ::chmod(Path("protected").c_str(), 0444);
  fs::create_directory(Path("readonly"));
  ::chmod(Path("readonly").c_str(), 0555);
  // Each check adds its own bit, so one number tells both outcomes: 0 when both were refused, 3
  // when neither was.
  int result = test::RunUnprivileged([&] {
    std::string bytes;
    return (ReadFileForUpdate(Path("protected"), 10, bytes) == ReadResult::kCannotOpen ? 0 : 1) +
           (ReadFileForUpdate(Path("readonly/a"), 10, bytes) == ReadResult::kCannotOpen ? 0 : 2);
  });
  if (result == test::kNotUnprivileged) GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(result, 0) << "1: the protected file was opened for writing, 2: a file was made in the read-only folder";
  // The result alone would not show a file that was created and then reported as refused.
  EXPECT_TRUE(Listing(Path("readonly")).empty());
}

// The second write finds a file with mode 0640 and must hand that mode on, though the bytes are
// new.
TEST_F(Files, WriteCreatesAndReplacesKeepingPermissionBits) {
  ASSERT_TRUE(WriteFile(Path("new"), "first"));
  EXPECT_EQ(test::ReadText(Path("new")), "first");
  ::chmod(Path("new").c_str(), 0640);
  ASSERT_TRUE(WriteFile(Path("new"), "second"));
  EXPECT_EQ(test::ReadText(Path("new")), "second");
  EXPECT_EQ(test::FileMode(Path("new")), 0640u);
  // No bytes is still a write: the listing below expects the empty file to exist.
  EXPECT_TRUE(WriteFile(Path("empty"), ""));
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"empty", "new"}));  // no temporary file left
}

// The name itself becomes a regular file, whether its link led to a file or nowhere. What the link
// pointed at is neither changed nor created. WriteOutput, tested further down, does the opposite.
TEST_F(Files, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
  fs::create_directory(Path("elsewhere"));
  test::WriteText(Path("elsewhere/real"), "keep me");
  fs::create_symlink(Path("elsewhere/real"), Path("link"));
  fs::create_symlink(Path("elsewhere/none"), Path("dangling"));
  ASSERT_TRUE(WriteFile(Path("link"), "new"));
  ASSERT_TRUE(WriteFile(Path("dangling"), "new"));
  for (const char* name : {"link", "dangling"}) {
    // symlink_status looks at the link itself. fs::status would follow it, and a link still in
    // place to a regular file would pass.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Path(name)))) << name;
    EXPECT_EQ(test::ReadText(Path(name)), "new") << name;
  }
  EXPECT_EQ(test::ReadText(Path("elsewhere/real")), "keep me");
  // "none" is not there, so the dangling link was not followed to create its target.
  EXPECT_EQ(Listing(Path("elsewhere")), std::vector<std::string>{"real"});
}

TEST_F(Files, WhatCannotBeReplacedStaysAsItIs) {
  fs::create_directory(Path("folder"));
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0666), 0);
  test::WriteText(Path("plain"), "x");
  // Five ways to fail: a folder and a pipe at the target, a parent that is missing, a parent that
  // is a file, and a file system where nobody can create files.
  for (std::string path :
       {Path("folder"), Path("pipe"), Path("no-such-folder/a"), Path("plain/a"), std::string("/proc/a")})
    EXPECT_FALSE(WriteFile(path, "new")) << path;
  EXPECT_TRUE(fs::is_directory(Path("folder")));
  EXPECT_TRUE(fs::is_fifo(Path("pipe")));
  // The failed writes must also clear up after themselves, so no temporary file may stand beside
  // the three entries.
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"folder", "pipe", "plain"}));
}

TEST_F(Files, WriteProtectedFileAndReadOnlyFolderAreRefusedForAUser) {
  // The folder is open to everyone, and renaming a new file over this one would need no more than
  // that. The refusal therefore has to rest on the file's own permission bits.
  test::WriteText(Path("protected"), "old");
  ::chmod(Path("protected").c_str(), 0444);
  fs::create_directory(Path("readonly"));
  ::chmod(Path("readonly").c_str(), 0555);
  // A write that succeeds adds 1 or 2, so 3 would mean that both went through.
  int result = test::RunUnprivileged(
      [&] { return (WriteFile(Path("protected"), "new") ? 1 : 0) + (WriteFile(Path("readonly/a"), "new") ? 2 : 0); });
  if (result == test::kNotUnprivileged) GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(result, 0) << "1: the protected file was replaced, 2: the read-only folder was written";
  EXPECT_EQ(test::ReadText(Path("protected")), "old");
  EXPECT_EQ(test::FileMode(Path("protected")), 0444u);
  EXPECT_TRUE(Listing(Path("readonly")).empty());
}

TEST_F(Files, ReadOnlyFileSystemIsRefused) {
  std::string disk = Path("disk");
  // A read-only mount refuses root as well, so this test needs no change of user.
  if (!Mount(disk, MS_RDONLY)) GTEST_SKIP() << "cannot mount a tmpfs here";
  EXPECT_FALSE(WriteFile(disk + "/a", "new"));
  EXPECT_TRUE(Listing(disk).empty());
}

// A full disk: a small tmpfs filled to the last byte, or where mounting is
// not allowed, a file size limit on the process (which fails a write the
// same way, with EFBIG instead of ENOSPC).
TEST_F(Files, FullDiskKeepsTheOldFile) {
  std::string disk = Path("disk");
  std::string path = disk + "/level";
  std::string old(1000, 'o');
  // 80 * 1024 is 81920 bytes, more than the 65536 of the whole tmpfs and more than the 4096 of the
  // size limit, so the write fails on either way. The 1000 old bytes fit both.
  const std::string bigger(80 * 1024, 'n');
  if (Mount(disk, 0)) {
    ASSERT_TRUE(WriteFile(path, old));
    // Every byte is flushed at once, so the stream fails at the first one that finds no room and
    // the loop ends with the disk full.
    std::ofstream filler(disk + "/filler", std::ios::binary);
    while (filler.put('f')) filler.flush();
    EXPECT_FALSE(WriteFile(path, bigger));
    // The half-written new copy must be gone after the failure, or it would go on taking up room.
    EXPECT_EQ(Listing(disk), (std::vector<std::string>{"filler", "level"}));
  } else {
    fs::create_directories(disk);
    ASSERT_TRUE(WriteFile(path, old));
    // The limit holds for the whole process, test output included, so the old value is kept and
    // put back straight after the one write.
    rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit goes down. The hard one stays, so the process may raise the soft limit
    // again without special rights.
    small.rlim_cur = 4096;
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that WriteFile can report.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    // Checked only once limit and signal are restored, so that a failure message is not cut off by
    // the small limit.
    bool written = WriteFile(path, bigger);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(Listing(disk), std::vector<std::string>{"level"});
  }
  // Holds for both ways: all 1000 old bytes are still there, not a part of the new ones.
  EXPECT_EQ(test::ReadText(path), old);
}

// A name is removed only if it has the whole form: a leading dot, the target's name,
// ".morvantile-", the number of a process no longer running, a dash and a number.
TEST_F(Files, StaleTempFilesOfDeadProcessesAreRemoved) {
  const int dead = test::DeadPid();
  std::string deadTemp = ".A.MVT.morvantile-" + std::to_string(dead) + "-0";
  std::string ownTemp = ".B.MVT.morvantile-" + std::to_string(::getpid()) + "-3";
  // Near misses, each failing one part of the rule, so a looser match would delete one of them and
  // change both the count and the listing.
  std::vector<std::string> kept = {
      ownTemp,                                      // a save of this process
      ".C.MVT.morvantile-1-0",                      // PID 1 always runs
      ".D.MVT.morvantile-" + std::to_string(dead),  // not a name of ours
      ".E.MVT.morvantile-" + std::to_string(dead) + "-x",
      "G.MVT.morvantile-" + std::to_string(dead) + "-0",  // not hidden
      "H.MVT.tmp-" + std::to_string(dead) + "-0",         // another program's
      "LEVEL1.MVT",
  };
  for (const std::string& name : kept) test::WriteText(Path(name), "x");
  test::WriteText(Path(deadTemp), "x");
  fs::create_directory(Path(".F.MVT.morvantile-" + std::to_string(dead) + "-1"));  // a folder stays
  // Added only after the loop above, which would otherwise write a plain file under this name.
  kept.push_back(".F.MVT.morvantile-" + std::to_string(dead) + "-1");
  // Listing returns sorted names, so the expected ones need the same order.
  std::sort(kept.begin(), kept.end());

  EXPECT_EQ(RemoveStaleTempFiles(dir), 1);
  EXPECT_EQ(Listing(dir), kept);
  // A folder that is missing counts as nothing removed, not as an error.
  EXPECT_EQ(RemoveStaleTempFiles(Path("no-such-folder")), 0);
}

TEST_F(Files, NewFileNeverReplacesAnythingAndOneOfManyRacersWins) {
  test::WriteText(Path("file"), "old");
  fs::create_symlink(Path("missing"), Path("dangling"));
  EXPECT_EQ(WriteNewFile(Path("file"), "new"), NewFileResult::kExists);
  // A dangling link takes up the name, though fs::exists says false for it. A check made that way
  // would let the write go ahead.
  EXPECT_EQ(WriteNewFile(Path("dangling"), "new"), NewFileResult::kExists);
  EXPECT_EQ(WriteNewFile(Path("no-such-folder/a"), "new"), NewFileResult::kFailed);
  EXPECT_EQ(WriteNewFile(Path("a"), "new"), NewFileResult::kWritten);
  EXPECT_EQ(test::ReadText(Path("file")), "old");
  EXPECT_EQ(test::ReadText(Path("a")), "new");
  // Nothing was created where the link points.
  EXPECT_FALSE(fs::exists(Path("missing")));

  // Eight processes write one name at once: one of them has it, and it holds
  // that writer's bytes whole.
  std::vector<pid_t> children;
  for (int n = 0; n < 8; ++n) {
    pid_t child = ::fork();
    if (child == 0) {
      std::string bytes(100000, static_cast<char>('0' + n));
      // _exit ends the child here. An ordinary exit would run the handlers copied from the parent
      // and could print its buffered output again.
      _exit(WriteNewFile(Path("race"), bytes) == NewFileResult::kWritten ? 0 : 1);
    }
    children.push_back(child);
  }
  int winners = 0;
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    // Only a normal exit with status 0 counts, so a child that crashed is not taken for a winner.
    winners += WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  EXPECT_EQ(winners, 1);
  std::string got = test::ReadText(Path("race"));
  // The first byte names the writer, and all 100000 must match it, so a mix of two writers fails.
  // An empty file fails too, compared with question marks.
  EXPECT_EQ(got, std::string(100000, got.empty() ? '?' : got[0]));
  // The seven losers leave no temporary files either.
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"a", "dangling", "file", "race"}));
}

// Outputs named on the command line follow the user's path.
TEST_F(Files, OutputFollowsLinksAndStreamsIntoPipes) {
  test::WriteText(Path("target"), "old");
  // A relative target is resolved from the link's own folder, not from the folder the test runs
  // in.
  fs::create_symlink("target", Path("link"));
  fs::create_symlink("made", Path("dangling"));
  EXPECT_TRUE(WriteOutput(Path("link"), "new"));
  // Writing through a dangling link creates the file it names, where WriteFile would replace the
  // link.
  EXPECT_TRUE(WriteOutput(Path("dangling"), "made"));
  EXPECT_TRUE(fs::is_symlink(Path("link")));
  EXPECT_EQ(test::ReadText(Path("target")), "new");
  EXPECT_EQ(test::ReadText(Path("made")), "made");
  EXPECT_TRUE(WriteOutput("/dev/null", "gone"));

  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0666), 0);
  EXPECT_FALSE(WriteOutput(Path("pipe"), "x"));  // no reader: refused at once
  // Without O_NONBLOCK this open would wait for a writer, and the only writer is this same process
  // further down.
  int reader = ::open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(WriteOutput(Path("pipe"), "through"));
  // Zeroed and longer than the 7 bytes of "through", so the text is terminated for the string
  // comparison.
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 7);
  EXPECT_STREQ(got, "through");
  ::close(reader);

  fs::create_directory(Path("folder"));
  // The link points at itself, so following it never reaches a file and has to end in a failure.
  fs::create_symlink("loop", Path("loop"));
  for (const char* name : {"folder", "loop", "no-such-folder/a"}) EXPECT_FALSE(WriteOutput(Path(name), "x")) << name;
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"dangling", "folder", "link", "loop", "made", "pipe", "target"}));
}

TEST_F(Files, AppendingAddsAtTheEndAndNeverWaitsForAReader) {
  test::WriteText(Path("log"), "old\n");
  {
    auto log = OpenForAppending(Path("log"));
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->Write("new 42\n"));
    EXPECT_TRUE(log->Write(std::string(20000, 'x')));
  }
  // The old line still stands in front, so opening did not cut the file off, and the long write
  // arrived whole after the short one.
  EXPECT_EQ(test::ReadText(Path("log")), "old\nnew 42\n" + std::string(20000, 'x'));
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0666), 0);
  EXPECT_FALSE(OpenForAppending(Path("pipe")));  // no reader: refused at once
  // With a reader present the same open now succeeds. The bytes stay in the pipe after the log is
  // gone, until they are read here.
  int reader = ::open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    auto log = OpenForAppending(Path("pipe"));
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->Write("through"));
  }
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 7);
  EXPECT_STREQ(got, "through");
  ::close(reader);
  fs::create_directory(Path("folder"));
  EXPECT_FALSE(OpenForAppending(Path("folder")));
  EXPECT_FALSE(OpenForAppending(Path("no-such-folder/log")));
}

// Every missing folder of the path is made; one already there is fine; a
// file in the way is an error with its reason.
TEST_F(Files, MakeFolderMakesEachMissingFolderOfThePath) {
  std::string error;
  ASSERT_TRUE(MakeFolder(Path("a/b/c"), error)) << error;
  EXPECT_TRUE(IsFolder(Path("a/b/c")));
  EXPECT_TRUE(MakeFolder(Path("a/b"), error)) << error;
  // A slash at the end does not count as one more folder to make.
  EXPECT_TRUE(MakeFolder(Path("a/b/"), error)) << error;
  ASSERT_TRUE(WriteFile(Path("file"), "x"));
  for (const char* blocked : {"file", "file/d"}) {
    // Cleared so that the text of the turn before cannot satisfy the check.
    error.clear();
    EXPECT_FALSE(MakeFolder(Path(blocked), error)) << blocked;
    // For "file/d" a single mkdir would say "Not a directory". The expected reason is that of the
    // file standing in the way, the same as for "file" itself.
    EXPECT_EQ(error, "File exists") << blocked;
  }
  EXPECT_FALSE(MakeFolder("", error));
}

TEST(DataFilePath, JoinsFolderAndNameWithOneSlash) {
  EXPECT_EQ(DataFilePath("dir", "LEVEL1", ".MVT"), "dir/LEVEL1.MVT");
  EXPECT_EQ(DataFilePath("dir/", "LEVEL1", ".MVT"), "dir/LEVEL1.MVT");
  // The root already ends in a slash and gets no second one. An empty name leaves just the
  // extension.
  EXPECT_EQ(DataFilePath("/", "", ".HS"), "/.HS");
  // No folder gives no slash: "/A.MVT" would point at the root instead of the current folder.
  EXPECT_EQ(DataFilePath("", "A", ".MVT"), "A.MVT");
}

TEST_F(Files, RemoveAndExists) {
  test::WriteText(Path("file"), "x");
  fs::create_directory(Path("folder"));
  fs::create_symlink(Path("missing"), Path("dangling"));
  // The link itself counts, wherever it leads, so a name that is taken is seen as taken.
  EXPECT_TRUE(FileExists(Path("dangling")));
  EXPECT_FALSE(FileExists(Path("missing")));
  EXPECT_TRUE(RemoveFile(Path("file")));
  EXPECT_TRUE(RemoveFile(Path("dangling")));
  // A file that is already gone is a success, since the state asked for is reached.
  EXPECT_TRUE(RemoveFile(Path("missing")));
  EXPECT_FALSE(RemoveFile(Path("folder")));
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"folder"});
}

// The change hook runs once for every change that was made, with its path;
// a change it cannot make last counts as a failure and is taken back.
TEST_F(Files, ChangeHookRunsAfterEachChangeAndARefusalPutsTheFileBack) {
  // Statics can be used by the hook without a capture, and they outlive the test body. They also
  // keep their values if the test is repeated in one process, hence the reset below.
  static std::vector<std::string> calls;
  static bool lasts;
  calls.clear();
  lasts = true;
  SetFileChangeHook([](const std::string& path, bool removed) {
    // Notes a sign and the last part of the path: writing "a" gives "+a", removing it gives "-a".
    calls.push_back((removed ? "-" : "+") + path.substr(path.rfind('/') + 1));
    return lasts;
  });
  EXPECT_TRUE(WriteFile(Path("a"), "x"));
  EXPECT_FALSE(WriteFile(Path("no-such-folder/a"), "x"));
  EXPECT_TRUE(RemoveFile(Path("a")));
  EXPECT_TRUE(RemoveFile(Path("a")));  // nothing there: no change
  EXPECT_EQ(WriteNewFile(Path("n"), "x"), NewFileResult::kWritten);
  // Five calls but three entries: the failed write and the removal of nothing changed nothing and
  // are not reported.
  EXPECT_EQ(calls, (std::vector<std::string>{"+a", "-a", "+n"}));

  lasts = false;
  EXPECT_FALSE(WriteFile(Path("n"), "refused"));  // the old bytes stay
  EXPECT_FALSE(WriteFile(Path("b"), "x"));        // a new file goes again
  EXPECT_EQ(WriteNewFile(Path("c"), "x"), NewFileResult::kFailed);
  EXPECT_FALSE(RemoveFile(Path("n")));  // and a removed one comes back
  // Three calls from before and four refused ones. Putting a file back does not run the hook
  // again, or there would be more.
  EXPECT_EQ(calls.size(), 7u);
  // These bytes come from the WriteNewFile above and have survived a refused write and a refused
  // removal.
  EXPECT_EQ(test::ReadText(Path("n")), "x");
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"n"});
  // The hook belongs to the process, not to the fixture, so it must be unset or later tests would
  // run into it.
  SetFileChangeHook(nullptr);
  EXPECT_TRUE(WriteFile(Path("c"), "x"));
  EXPECT_EQ(calls.size(), 7u);
}

}  // namespace
}  // namespace morv
