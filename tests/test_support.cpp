#include "test_support.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

std::string MakeTempDir(const std::string& name) {
  const char* base = std::getenv("TMPDIR");
  auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir =
      std::filesystem::path(base ? base : "/tmp") / "morvantile-tests" /
      (std::string(info->test_suite_name()) + "." + info->name() + "." + name + "." + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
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
