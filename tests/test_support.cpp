#include "test_support.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "world/world_file.h"

namespace morv::test {

namespace {

// Runs the command; what it writes to the stream that redirect leaves on
// the pipe goes into *output.
int Run(const std::string& executable, const std::string& args, std::string* output,
        const char* redirect = "2>/dev/null") {
  std::string command = executable + " " + args + " " + redirect;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) text.append(buffer.data(), n);
  int status = pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int RunGame(const std::string& args, std::string* output, const std::string& prefix) {
  return Run((prefix.empty() ? "" : prefix + " ") + MORVANTILE_GAME, args, output);
}

int RunGameForErrors(const std::string& args, std::string* errors) {
  return Run(MORVANTILE_GAME, args, errors, "2>&1 >/dev/null");
}

int RunLevelTool(const std::string& args, std::string* output) { return Run(MORVANTILE_LEVEL_TOOL, args, output); }

namespace {

// The folders MakeTempDir made for the test that runs now. When the test
// ends they are removed, unless it failed: then they stay for its report,
// and the test's output says where.
class TempDirs : public ::testing::EmptyTestEventListener {
 public:
  static TempDirs& Instance() {
    static TempDirs* instance = [] {
      auto* made = new TempDirs;  // gtest owns its listeners
      ::testing::UnitTest::GetInstance()->listeners().Append(made);
      return made;
    }();
    return *instance;
  }
  void Add(const std::filesystem::path& dir) { dirs_.push_back(dir); }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    for (const auto& dir : dirs_) {
      if (info.result()->Failed()) {
        std::printf("kept for the failure's report: %s\n", dir.c_str());
      } else {
        Remove(dir);
      }
    }
    dirs_.clear();
  }

 private:
  // Removes the folder, also when a test left a folder in it that its
  // owner may not write (as the tests of refused saves make).
  static void Remove(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::remove_all(dir, error) != static_cast<std::uintmax_t>(-1)) return;
    for (auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
      if (it->is_directory(error)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, error);
    if (fs::remove_all(dir, error) == static_cast<std::uintmax_t>(-1))
      std::printf("cannot remove %s: %s\n", dir.c_str(), error.message().c_str());
  }
  std::vector<std::filesystem::path> dirs_;
};

// Made before any test runs, so that the listener is in place.
[[maybe_unused]] const TempDirs& temp_dirs = TempDirs::Instance();

}  // namespace

std::string MakeTempDir(const std::string& name) {
  auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // A parameterized test's name holds slashes; the folder is one level.
  std::string test = std::string(info->test_suite_name()) + "." + info->name();
  std::replace(test.begin(), test.end(), '/', '-');
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("morvantile-" + test + "." + name + "." + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  TempDirs::Instance().Add(dir);
  return dir.string();
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void InstallWorld(const std::string& dir, const Level& level, const std::string& name) {
  std::int16_t flags = 0;
  Random random(5);
  ASSERT_EQ(SaveWorld(level, flags, random, dir + "/" + name + ".MVT", true), kSaved);
}

Replay MustReadReplay(const std::string& path) {
  Replay replay;
  std::string error;
  EXPECT_TRUE(ReadReplay(path, replay, error)) << error;
  return replay;
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

unsigned FileMode(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : ~0u;
}

std::optional<std::string> UnprivilegedPrefix() {
  if (::geteuid() != 0) return "";
  if (std::system("command -v setpriv >/dev/null 2>&1") != 0) return std::nullopt;
  return "setpriv --reuid=nobody --regid=nogroup --clear-groups";
}

int DeadPid() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  EXPECT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  return child;
}

int RunUnprivileged(const std::function<int()>& check) {
  if (::geteuid() != 0) return check();
  pid_t child = ::fork();
  if (child == 0) {
    bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
    ::_exit(dropped ? check() : kNotUnprivileged);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return kNotUnprivileged;
  return WEXITSTATUS(status);
}

}  // namespace morv::test
