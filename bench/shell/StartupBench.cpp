// Timed driver of the real program on the simulated mouse, against a bare Qt window of the same
// size (shell_bare_window) started the same way, in the same run:
//  - time from process start to the first painted frame (both print "first-paint"; the program
//    when ZQ_FIRST_PAINT_MARKER=1), the two programs alternating start by start so that the load
//    of the machine falls on both alike; medians and the ratio of the medians;
//  - peak resident memory (VmHWM) at the first paint, medians and ratio;
//  - idle: CPU time and voluntary wake-ups of each thread over 10 seconds after the initial read,
//    with the window hidden (-hide) and shown, and the bare window's for comparison.
// The display is the one in DISPLAY (X11, e.g. a private Xvfb) when set, else Qt's offscreen
// platform. Each program start gets a fresh home, so the program also creates its database.
// Usage: shell_startup_bench [starts per program] [idle seconds]

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using Env = std::map<std::string, std::string>;

const std::string kProgram = ZQ_BIN_DIR "/zintor-q57-mouse";
const std::string kBare = ZQ_BENCH_DIR "/shell_bare_window";

struct Child {
  pid_t pid = -1;
  int out = -1;  // read end of the program's stdout
};

Child Spawn(const std::string& program, const std::vector<std::string>& args, const Env& env) {
  std::vector<std::string> strings;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    if (env.count(entry.substr(0, entry.find('='))) == 0) strings.push_back(entry);
  }
  for (const auto& [k, v] : env) strings.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& s : strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> all = args;
  all.insert(all.begin(), program);
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipefd[2];
  if (pipe(pipefd) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipefd[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Child child;
  if (posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
    child.pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  close(pipefd[1]);
  child.out = pipefd[0];
  return child;
}

// False when the line does not come within 30 seconds or the program ends first.
bool WaitForLine(int fd, const std::string& line) {
  std::string buffer;
  char chunk[256];
  const auto deadline = Clock::now() + 30s;
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<size_t>(n));
    if (buffer.find(line) != std::string::npos) return true;
  }
  return false;
}

void Reap(Child& child) {
  for (int i = 0; i < 300; ++i) {
    if (waitpid(child.pid, nullptr, WNOHANG) == child.pid) {
      close(child.out);
      return;
    }
    std::this_thread::sleep_for(10ms);
  }
  kill(child.pid, SIGKILL);
  waitpid(child.pid, nullptr, 0);
  close(child.out);
}

// The program ends through its own exit message (as a second start asks it to); the bare window
// has nothing to lose and is terminated.
void FinishProgram(Child& child, const Env& env) {
  Child sender = Spawn(kProgram, {"--send", "1691", "0", "610"}, env);
  if (sender.pid > 0) waitpid(sender.pid, nullptr, 0);
  if (sender.out >= 0) close(sender.out);
  Reap(child);
}

void FinishBare(Child& child) {
  kill(child.pid, SIGTERM);
  Reap(child);
}

struct ThreadSample {
  std::string name;
  long long ticks = 0;  // utime + stime
  long long voluntary = 0;
};

std::map<int, ThreadSample> SampleThreads(pid_t pid) {
  std::map<int, ThreadSample> samples;
  const std::string base = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
    const int tid = std::atoi(entry.path().filename().c_str());
    std::ifstream stat(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t open = text.find('(');
    const size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 2));
    std::vector<std::string> f;
    for (std::string s; fields >> s;) f.push_back(s);
    if (f.size() < 13) continue;
    ThreadSample sample;
    sample.name = text.substr(open + 1, close - open - 1);
    sample.ticks = std::atoll(f[11].c_str()) + std::atoll(f[12].c_str());  // fields 14, 15
    std::ifstream status(entry.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
        sample.voluntary = std::atoll(line.c_str() + 24);
      }
    }
    samples[tid] = sample;
  }
  return samples;
}

// A field of /proc/<pid>/status in kB ("VmHWM", "VmRSS"); -1 when unknown.
long StatusKb(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
  }
  return -1;
}

Env FreshEnvironment(const std::string& root) {
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root + "/home");
  std::filesystem::create_directories(root + "/run");
  chmod((root + "/run").c_str(), 0700);
  const char* display = std::getenv("DISPLAY");
  return {{"HOME", root + "/home"},
          {"XDG_CONFIG_HOME", root + "/config"},
          {"XDG_RUNTIME_DIR", root + "/run"},
          {"QT_QPA_PLATFORM", display != nullptr && *display != '\0' ? "xcb" : "offscreen"},
          {"ZQ_FIRST_PAINT_MARKER", "1"}};
}

struct Start {
  double ms = 0;
  long hwm_kb = 0;
};

// One start to the first paint; the caller ends the child.
bool StartOnce(const std::string& program, const std::vector<std::string>& args, const Env& env,
               Child& child, Start& start) {
  const auto begin = Clock::now();
  child = Spawn(program, args, env);
  if (child.pid < 0 || !WaitForLine(child.out, "first-paint")) return false;
  start.ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
  start.hwm_kb = StatusKb(child.pid, "VmHWM");
  return true;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Idle {
  double cpu_ms = 0;
  long long wakes = 0;
};

// CPU and wake-ups of every thread over `seconds`, printed per thread.
Idle MeasureIdle(pid_t pid, int seconds, const char* label) {
  const long hz = sysconf(_SC_CLK_TCK);
  const auto before = SampleThreads(pid);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const auto after = SampleThreads(pid);
  Idle idle;
  std::printf("idle %d s, %s, per thread (CPU ms, voluntary wake-ups):\n", seconds, label);
  for (const auto& [tid, sample] : after) {
    auto it = before.find(tid);
    const ThreadSample start = it != before.end() ? it->second : ThreadSample{};
    const long long ticks = sample.ticks - start.ticks;
    const long long wakes = sample.voluntary - start.voluntary;
    idle.cpu_ms += 1000.0 * static_cast<double>(ticks) / static_cast<double>(hz);
    idle.wakes += wakes;
    std::printf("  %-16s %6.0f ms %6lld%s\n", sample.name.c_str(),
                1000.0 * static_cast<double>(ticks) / static_cast<double>(hz), wakes,
                tid == pid ? "  (UI thread)" : "");
  }
  std::printf("  whole process: %.0f ms CPU = %.2f %% of one core, %.1f wake-ups a second\n",
              idle.cpu_ms, idle.cpu_ms / (10.0 * seconds), static_cast<double>(idle.wakes) / seconds);
  return idle;
}

}  // namespace

int main(int argc, char** argv) {
  const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  const int idleSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  const std::string root =
      (std::filesystem::temp_directory_path() / ("zq-shell-bench-" + std::to_string(getpid())))
          .string();
  std::printf("platform %s, load average at start: ", FreshEnvironment(root)["QT_QPA_PLATFORM"].c_str());
  std::ifstream load("/proc/loadavg");
  std::string loadText;
  std::getline(load, loadText);
  std::printf("%s\n", loadText.c_str());

  // Alternating starts; the bare window goes first in odd rounds, the program in even ones.
  std::vector<double> programMs, bareMs, programKb, bareKb;
  for (int i = 0; i < 2 * starts; ++i) {
    const bool program = (i % 2 == 0) == ((i / 2) % 2 == 0);
    const Env env = FreshEnvironment(root);
    Child child;
    Start start;
    if (!StartOnce(program ? kProgram : kBare, program ? std::vector<std::string>{"--simulate"}
                                                       : std::vector<std::string>{},
                   env, child, start)) {
      std::fprintf(stderr, "%s did not paint\n", program ? "the program" : "the bare window");
      return 1;
    }
    (program ? programMs : bareMs).push_back(start.ms);
    (program ? programKb : bareKb).push_back(static_cast<double>(start.hwm_kb));
    if (program) {
      FinishProgram(child, env);
    } else {
      FinishBare(child);
    }
  }
  auto range = [](const std::vector<double>& v) {
    return std::make_pair(*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
  };
  const double pm = Median(programMs), bm = Median(bareMs);
  const double pk = Median(programKb), bk = Median(bareKb);
  std::printf("start to first paint, %d starts each, alternating:\n", starts);
  std::printf("  program      median %7.1f ms  (min %.1f, max %.1f)\n", pm, range(programMs).first,
              range(programMs).second);
  std::printf("  bare window  median %7.1f ms  (min %.1f, max %.1f)\n", bm, range(bareMs).first,
              range(bareMs).second);
  std::printf("  ratio %.2fx\n", pm / bm);
  std::printf("peak resident memory (VmHWM) at the first paint:\n");
  std::printf("  program      median %7.1f MB  (min %.1f, max %.1f)\n", pk / 1024,
              range(programKb).first / 1024, range(programKb).second / 1024);
  std::printf("  bare window  median %7.1f MB  (min %.1f, max %.1f)\n", bk / 1024,
              range(bareKb).first / 1024, range(bareKb).second / 1024);
  std::printf("  ratio %.2fx\n", pk / bk);

  // Idle: after the first paint and the initial read, with the window hidden and shown.
  for (const bool hidden : {true, false}) {
    const Env env = FreshEnvironment(root);
    std::vector<std::string> args{"--simulate"};
    if (hidden) args.push_back("-hide");
    Child child = Spawn(kProgram, args, env);
    if (child.pid < 0) return 1;
    // A hidden window never paints; the initial read is over well within two seconds either way.
    if (!hidden && !WaitForLine(child.out, "first-paint")) return 1;
    std::this_thread::sleep_for(3s);
    MeasureIdle(child.pid, idleSeconds, hidden ? "program with -hide" : "program shown");
    std::printf("  peak resident memory (VmHWM) after the idle time: %.1f MB\n",
                static_cast<double>(StatusKb(child.pid, "VmHWM")) / 1024);
    FinishProgram(child, env);
  }
  {
    const Env env = FreshEnvironment(root);
    Child child = Spawn(kBare, {}, env);
    if (child.pid < 0 || !WaitForLine(child.out, "first-paint")) return 1;
    std::this_thread::sleep_for(3s);
    MeasureIdle(child.pid, idleSeconds, "bare window");
    FinishBare(child);
  }
  std::filesystem::remove_all(root);
  return 0;
}
