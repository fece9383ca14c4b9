// How long the game takes from launch until its main menu is on the screen,
// and how much memory it holds then, beside a bare SDL 2 program that opens
// the same window and presents the same picture (build/bench/bare_window,
// the floor). Needs an X display. Starts build/morvantile (or the program
// given) and the bare program in turn, RUNS times each (default 20), 0.3 s
// apart, with an empty data folder and config home, at the game's first
// window (scale 2, 1280 x 960) or the given scale. Each start is timed from
// just before the spawn to the moment the program reports its first
// picture taken by the X server (through MORVANTILE_FIRST_FRAME_FD); the
// resident memory is read then and again 0.5 s later, at rest, and the
// program is ended. Prints for both the median, fastest and slowest start,
// the median CPU time used (which a busy machine disturbs less than the
// elapsed time) and the median resident memory, then the game's figures as
// times the bare program's; with "maps", the mappings of /proc/PID/smaps
// whose resident size differs between the two.
// Usage: build/bench/launch [GAME] [RUNS] [SCALE] [maps]
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The resident memory of the process, in KB: all of it, its anonymous part
// (the heap and stacks), what is mapped from files (the programs and their
// libraries) and the shared memory (the window's picture, shared with the X
// server).
struct Resident {
  long total = 0, anonymous = 0, files = 0, shared = 0;
};

Resident ResidentOf(pid_t pid) {
  Resident r;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    long value = 0;
    if (std::sscanf(line.c_str(), "VmRSS: %ld", &value) == 1) r.total = value;
    if (std::sscanf(line.c_str(), "RssAnon: %ld", &value) == 1) r.anonymous = value;
    if (std::sscanf(line.c_str(), "RssFile: %ld", &value) == 1) r.files = value;
    if (std::sscanf(line.c_str(), "RssShmem: %ld", &value) == 1) r.shared = value;
  }
  return r;
}

// The resident KB of each mapping at the first present, by the file's name
// and the mapping's permissions ("libc.so.6 r-xp"), the anonymous ones by
// their kind ("[heap]", "[anonymous] rw-p"), the program's own file as
// "[program]".
using Mappings = std::map<std::string, long>;

Mappings MappingsOf(pid_t pid) {
  Mappings maps;
  std::error_code error;
  std::string proc = "/proc/" + std::to_string(pid);
  std::string program = std::filesystem::read_symlink(proc + "/exe", error).string();
  std::ifstream smaps(proc + "/smaps");
  std::string line, name;
  while (std::getline(smaps, line)) {
    char perms[8];
    unsigned long from, to, offset, inode;
    char device[16];
    int pathAt = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx %7s %lx %15s %lu %n", &from, &to, perms, &offset, device, &inode, &pathAt) ==
        6) {
      std::string path = pathAt > 0 ? line.substr(pathAt) : "";
      std::string file = path.empty()      ? "[anonymous]"
                         : path == program ? "[program]"
                                           : path.substr(path.rfind('/') + 1);
      name = file + " " + perms;
      continue;
    }
    long kb = 0;
    if (std::sscanf(line.c_str(), "Rss: %ld", &kb) == 1) maps[name] += kb;
  }
  return maps;
}

struct Start {
  double ms = 0, cpuMs = 0;
  Resident shown, atRest;
  Mappings maps;
};

// Starts the program, waits for its first picture, reads its memory then
// and 0.5 s later, and ends it. False when it ended without a picture.
bool Launch(std::vector<std::string> args, Start& start) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
  setenv("MORVANTILE_FIRST_FRAME_FD", std::to_string(pipeFds[1]).c_str(), 1);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  Clock::time_point begin = Clock::now();
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    std::perror(("launch: cannot start " + args[0]).c_str());
    return false;
  }
  close(pipeFds[1]);
  char byte;
  bool shown = read(pipeFds[0], &byte, 1) == 1;
  start.ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
  close(pipeFds[0]);
  if (shown) {
    start.shown = ResidentOf(pid);
    start.maps = MappingsOf(pid);
    usleep(500000);
    start.atRest = ResidentOf(pid);
  }
  kill(pid, SIGTERM);
  rusage usage{};
  wait4(pid, nullptr, 0, &usage);
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  start.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  if (!shown) std::fprintf(stderr, "launch: %s ended without showing its picture\n", args[0].c_str());
  return shown;
}

// The main menu as the game draws it, headless, written as a BMP for the
// bare program.
bool MenuPicture(const std::string& game, const std::string& folder, const std::string& bmp) {
  std::string png = folder + "/menu.png";
  std::string command = game + " --data-dir " + folder + " --seed 1 --script /dev/null --shot " + png + " >/dev/null";
  std::system(command.c_str());  // 3: the script ran out at the menu, as meant
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, png.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), image.width, image.height, 24, image.width * 3,
                                                            SDL_PIXELFORMAT_RGB24);
  bool saved = surface && SDL_SaveBMP(surface, bmp.c_str()) == 0;
  SDL_FreeSurface(surface);
  return saved;
}

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Figures {
  double ms, fastest, slowest, cpuMs;
  long shown, anonymous, files, shared, atRest;
};

Figures Summary(const std::vector<Start>& starts) {
  auto of = [&](auto field) {
    std::vector<decltype(field(starts[0]))> values;
    for (const Start& s : starts) values.push_back(field(s));
    return values;
  };
  std::vector<double> times = of([](const Start& s) { return s.ms; });
  return {Median(times),
          *std::min_element(times.begin(), times.end()),
          *std::max_element(times.begin(), times.end()),
          Median(of([](const Start& s) { return s.cpuMs; })),
          Median(of([](const Start& s) { return s.shown.total; })),
          Median(of([](const Start& s) { return s.shown.anonymous; })),
          Median(of([](const Start& s) { return s.shown.files; })),
          Median(of([](const Start& s) { return s.shown.shared; })),
          Median(of([](const Start& s) { return s.atRest.total; }))};
}

void Print(const char* name, const Figures& f, int runs) {
  std::printf(
      "launch: %s: %.1f ms median from launch to its picture on the screen (fastest %.1f, slowest %.1f, %d starts),"
      " %.1f ms of CPU; %.1f MB resident at the first present (%.1f MB anonymous, %.1f MB of files, %.1f MB shared "
      "with the X server), %.1f MB at rest\n",
      name, f.ms, f.fastest, f.slowest, runs, f.cpuMs, f.shown / 1024.0, f.anonymous / 1024.0, f.files / 1024.0,
      f.shared / 1024.0, f.atRest / 1024.0);
}

// The mappings whose median resident size differs between the two programs
// by 8 KB or more, the largest difference first.
void PrintMappings(const std::vector<Start>& games, const std::vector<Start>& bares) {
  auto median = [](const std::vector<Start>& starts, const std::string& name) {
    std::vector<long> values;
    for (const Start& s : starts) values.push_back(s.maps.count(name) ? s.maps.at(name) : 0);
    return Median(values);
  };
  std::vector<std::string> names;
  for (const auto* starts : {&games, &bares})
    for (const Start& s : *starts)
      for (const auto& [name, kb] : s.maps) names.push_back(name);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  struct Row {
    std::string name;
    long game, bare;
  };
  std::vector<Row> rows;
  for (const std::string& name : names) rows.push_back({name, median(games, name), median(bares, name)});
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.game - a.bare > b.game - b.bare; });
  std::printf(
      "launch: resident KB at the first present by mapping, medians (the game, the bare program, the game's more)\n");
  for (const Row& row : rows)
    if (std::labs(row.game - row.bare) >= 8)
      std::printf("launch:   %-40s %6ld %6ld %+6ld\n", row.name.c_str(), row.game, row.bare, row.game - row.bare);
}

}  // namespace

int main(int argc, char** argv) {
  std::string game = argc > 1 ? argv[1] : "build/morvantile";
  int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  int scale = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2;
  bool byMapping = argc > 4 && std::string(argv[4]) == "maps";
  std::string bare = (std::filesystem::path(argv[0]).parent_path() / "bare_window").string();
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "launch: needs an X display (DISPLAY)\n");
    return 2;
  }
  std::string folder = (std::filesystem::temp_directory_path() / "morvantile-launch-XXXXXX").string();
  if (!mkdtemp(folder.data())) return 1;
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  std::string bmp = folder + "/menu.bmp";
  if (!MenuPicture(game, folder, bmp)) {
    std::fprintf(stderr, "launch: cannot make the menu's picture with %s\n", game.c_str());
    std::filesystem::remove_all(folder);
    return 1;
  }
  std::string data = folder + "/data";
  std::filesystem::create_directory(data);
  std::vector<Start> games, bares;
  bool ok = true;
  for (int run = 0; run < runs && ok; ++run) {
    Start g, b;
    // The X server takes a while to tidy up after a client that has gone
    // (its window, its shared memory); a start right after that waits for
    // it and would measure the server instead of the program.
    ok = Launch({game, "--data-dir", data, "--scale", std::to_string(scale)}, g) && usleep(300000) == 0 &&
         Launch({bare, bmp, std::to_string(640 * scale), std::to_string(480 * scale)}, b) && usleep(300000) == 0;
    games.push_back(g);
    bares.push_back(b);
  }
  std::filesystem::remove_all(folder);
  if (!ok) return 1;
  Figures g = Summary(games), b = Summary(bares);
  std::printf("launch: a %d x %d window\n", 640 * scale, 480 * scale);
  Print("the game", g, runs);
  Print("a bare SDL program", b, runs);
  std::printf(
      "launch: the game against the bare program: %.2f times its launch (target 1.1), %.2f times its CPU, %.2f "
      "times its resident memory at the first present (target 1.1), %.2f at rest\n",
      g.ms / b.ms, g.cpuMs / b.cpuMs, static_cast<double>(g.shown) / b.shown, static_cast<double>(g.atRest) / b.atRest);
  if (byMapping) PrintMappings(games, bares);
  return 0;
}
