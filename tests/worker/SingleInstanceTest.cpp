/*
 * Exercises SingleInstance, a lock file plus a Unix socket through which the first start owns the
 * instance and later starts hand a request to it. In-process instances are mixed with helper
 * processes spawned from a separate binary that print what they receive, so lock ownership across
 * processes, a killed holder and stale socket files are tested for real. Inbox collects the
 * requests that the listener delivers and lets a test wait for a given count of them. Further
 * tests cover the command channel and its framed replies, how a window start waits for a headless
 * command, the default paths, request decoding and start-option parsing.
 */
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "../platform/TempDir.h"

// posix_spawn is given the test's own environment, so the helper sees the same variables.
extern char** environ;

namespace zq {
namespace {

using Request = InstanceRequest;
// This name forms the lock and socket file names, as the default-path test shows.
constexpr const char* kName = "Zintor Q57 mouse";

// Requests received by an instance of this process, waited for in real time
// with a generous limit (a guard against a hang, not a measurement).
class Inbox {
 public:
  // The handler runs on the listener's thread; locking and notifying let WaitFor wake up as soon
  // as the count is reached.
  SingleInstance::Handler Handler() {
    return [this](const Request& r) {
      std::lock_guard<std::mutex> lock(mutex_);
      got_.push_back(r);
      cv_.notify_all();
    };
  }
  std::vector<Request> WaitFor(size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns every request received so far, once there are at least `count` or after 20 s;
    // callers compare the whole vector, so any extra request shows as a failure, and a count of 0
    // returns at once.
    cv_.wait_for(lock, std::chrono::seconds(20), [&] { return got_.size() >= count; });
    return got_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Request> got_;
};

// A helper process with pipes on its stdin and stdout.
class Helper {
 public:
  explicit Helper(std::vector<std::string> args) {
    int in[2], out[2];
    // With O_CLOEXEC, only the copies dup'd onto fds 0 and 1 survive in the helper, so the parent
    // sees end of file on stdout once the helper is gone.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    args.insert(args.begin(), ZQ_INSTANCE_HELPER);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // When the spawn fails, pid_ is set to -1, so the destructor and Wait leave the process alone.
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    stdout_ = out[0];
  }
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;
  // The helper is killed and reaped so that it never outlives the test.
  ~Helper() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (stdin_ >= 0) close(stdin_);
    if (stdout_ >= 0) close(stdout_);
  }

  // The next line the helper printed, "" when it printed none in time.
  std::string ReadLine() {
    // Reads one byte at a time so that nothing past the newline is consumed; each byte may wait up
    // to 20 s.
    std::string line;
    char c;
    while (true) {
      pollfd p{stdout_, POLLIN, 0};
      if (poll(&p, 1, 20000) <= 0) return line;
      if (read(stdout_, &c, 1) != 1) return line;
      if (c == '\n') return line;
      line += c;
    }
  }
  // The exit code, -1 when it did not exit normally in time.
  int Wait() {
    // Up to 20000 checks, 1 ms apart, so about 20 s.
    for (int i = 0; i < 20000 && pid_ > 0; ++i) {
      int status = 0;
      pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
  }
  void Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  void CloseStdin() {
    close(stdin_);
    stdin_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
};

class SingleInstanceTest : public ::testing::Test {
 protected:
  Helper Start(std::vector<std::string> args) {
    // Helper arguments are the folder, the name and a mode; "start" acts as a normal program
    // start, while "first" claims the lock and prints "ready".
    args.insert(args.begin(), {dir.path(), kName, "start"});
    return Helper(std::move(args));
  }
  Helper First() { return Helper({dir.path(), kName, "first"}); }

  test::TempDir dir;
};

TEST_F(SingleInstanceTest, SecondStartsHandOverToTheRunningInstanceAndExit) {
  SingleInstance first(dir.path(), kName);
  ASSERT_EQ(first.TryClaim(), SingleInstance::Claim::kFirst);
  Inbox inbox;
  ASSERT_TRUE(first.StartListening(inbox.Handler()));
  struct stat st;
  ASSERT_EQ(stat(first.SocketPath().c_str(), &st), 0);
  // The socket is mode 0600, so only its owner can connect to it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_EQ(Start({}).Wait(), 0);
  EXPECT_EQ(Start({"-hide"}).Wait(), 0);
  EXPECT_EQ(Start({"--send", "1705", "2", "3"}).Wait(), 0);
  EXPECT_EQ(Start({"--send", "2022"}).Wait(), 0);
  // Messages that other processes may not send are refused at the sender.
  EXPECT_EQ(Start({"--send", "1714", "0", "1"}).Wait(), 2);
  EXPECT_EQ(Start({"--send"}).Wait(), 2);

  // Four requests are accepted: both plain starts raise the window, and a --send with only a code
  // fills in 0 for the parameters.
  auto got = inbox.WaitFor(4);
  EXPECT_EQ(got, (std::vector<Request>{Request::Raise(), Request::Raise(),
                                       Request::Message(1705, 2, 3),
                                       Request::Message(2022, 0, 0)}));
}

TEST_F(SingleInstanceTest, AnotherProcessHoldsTheLockUntilItEnds) {
  Helper first = First();
  ASSERT_EQ(first.ReadLine(), "ready");
  SingleInstance second(dir.path(), kName);
  ASSERT_EQ(second.TryClaim(), SingleInstance::Claim::kOtherRunning);
  EXPECT_TRUE(second.Send(Request::Message(1705, 1, 0)));
  EXPECT_EQ(first.ReadLine(), "got message 1705 1 0");
  // The exit request ends the running instance, which frees the lock.
  EXPECT_TRUE(second.Send(Request::Message(kMsgExitRequest, 0, kExitRequestParam)));
  EXPECT_EQ(first.ReadLine(), "got message 1691 0 610");
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_EQ(second.TryClaim(), SingleInstance::Claim::kFirst);
}

TEST_F(SingleInstanceTest, ACrashedInstanceDoesNotBlockTheNextStart) {
  {
    Helper first = First();
    ASSERT_EQ(first.ReadLine(), "ready");
    // SIGKILL skips all cleanup; the lock does not outlive the process, but the socket file does.
    first.Kill();
  }
  SingleInstance next(dir.path(), kName);
  // The killed instance left its socket file behind.
  ASSERT_TRUE(access(next.SocketPath().c_str(), F_OK) == 0);
  ASSERT_EQ(next.TryClaim(), SingleInstance::Claim::kFirst);
  Inbox inbox;
  ASSERT_TRUE(next.StartListening(inbox.Handler()));
  EXPECT_EQ(Start({}).Wait(), 0);
  EXPECT_EQ(inbox.WaitFor(1), std::vector<Request>{Request::Raise()});
}

TEST_F(SingleInstanceTest, AStaleSocketFileIsReplaced) {
  SingleInstance instance(dir.path(), kName);
  {
    // A socket bound and abandoned: connecting to it is refused.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    // bind creates the socket file, and closing it without listening leaves a file where connect
    // is refused, which TryClaim must replace.
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, instance.SocketPath().c_str(), sizeof(addr.sun_path) - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    close(fd);
  }
  ASSERT_EQ(instance.TryClaim(), SingleInstance::Claim::kFirst);
  Inbox inbox;
  ASSERT_TRUE(instance.StartListening(inbox.Handler()));
  SingleInstance second(dir.path(), kName);
  ASSERT_EQ(second.TryClaim(), SingleInstance::Claim::kOtherRunning);
  EXPECT_TRUE(second.Send(Request::Message(1691, 0, 610)));
  EXPECT_EQ(inbox.WaitFor(1), std::vector<Request>{Request::Message(1691, 0, 610)});
}

// The helper finishes with code 0 before anyone is listening, and its raise is still delivered
// once listening starts.
TEST_F(SingleInstanceTest, ARequestDuringStartUpWaitsForTheListener) {
  SingleInstance first(dir.path(), kName);
  ASSERT_EQ(first.TryClaim(), SingleInstance::Claim::kFirst);
  EXPECT_EQ(Start({}).Wait(), 0);
  Inbox inbox;
  ASSERT_TRUE(first.StartListening(inbox.Handler()));
  EXPECT_EQ(inbox.WaitFor(1), std::vector<Request>{Request::Raise()});
}

TEST_F(SingleInstanceTest, SendWithoutARunningInstanceFailsAndLeavesNoLock) {
  EXPECT_EQ(Start({"--send", "2022"}).Wait(), 1);
  Helper plain = Start({});
  EXPECT_EQ(plain.ReadLine(), "instance");
  // A plain start with no instance running prints "instance" and exits with code 3.
  EXPECT_EQ(plain.Wait(), 3);
  SingleInstance after(dir.path(), kName);
  EXPECT_EQ(after.TryClaim(), SingleInstance::Claim::kFirst);
}

TEST_F(SingleInstanceTest, GarbageOnTheSocketIsIgnored) {
  SingleInstance first(dir.path(), kName);
  ASSERT_EQ(first.TryClaim(), SingleInstance::Claim::kFirst);
  Inbox inbox;
  ASSERT_TRUE(first.StartListening(inbox.Handler()));
  // Five connections send a reserved message, an unknown word, "raise" without a newline, nothing
  // at all, and then a proper "raise" line.
  for (const char* text : {"message 1714 0 1\n", "hello\n", "raise", "", "raise\n"}) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, first.SocketPath().c_str(), sizeof(addr.sun_path) - 1);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(send(fd, text, std::strlen(text), MSG_NOSIGNAL),
              static_cast<ssize_t>(std::strlen(text)));
    close(fd);
  }
  // Only the well-formed raise at the end arrives.
  EXPECT_EQ(inbox.WaitFor(1), std::vector<Request>{Request::Raise()});
  first.StopListening();
  // After StopListening, the inbox still holds only the one raise.
  EXPECT_EQ(inbox.WaitFor(1).size(), 1u);
}

// Returns the connected descriptor, or -1 after closing it when connect fails; the caller closes a
// good one.
int ConnectTo(const SingleInstance& instance) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, instance.SocketPath().c_str(), sizeof(addr.sun_path) - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

class CommandInstance : public SingleInstanceTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(first.TryClaim(), SingleInstance::Claim::kFirst);
    // The handler records the words and replies with code 3, putting the last word into its error
    // text.
    first.SetCommandHandler([this](const std::vector<std::string>& words) {
      std::lock_guard<std::mutex> lock(mutex);
      seen.push_back(words);
      return CommandReply{3, "out\n", "err: " + words.back() + "\n"};
    });
    ASSERT_TRUE(first.StartListening(inbox.Handler()));
    ASSERT_EQ(second.TryClaim(), SingleInstance::Claim::kOtherRunning);
  }
  std::vector<std::vector<std::string>> Seen() {
    std::lock_guard<std::mutex> lock(mutex);
    return seen;
  }

  SingleInstance first{dir.path(), kName};
  SingleInstance second{dir.path(), kName};
  Inbox inbox;
  std::mutex mutex;
  std::vector<std::vector<std::string>> seen;
};

TEST_F(CommandInstance, CommandsCarryTheirWordsExactlyAndGetTheirReply) {
  // The words include an empty word, a UTF-8 word with a space and a word that starts with a dash;
  // they must arrive unchanged.
  const std::vector<std::string> words = {"/home/u", "--", "set", "", "na\xC3\xAFve value", "-5"};
  const std::optional<CommandReply> reply = second.SendCommand(words, 20000);
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, (CommandReply{3, "out\n", "err: -5\n"}));
  EXPECT_EQ(Seen(), std::vector<std::vector<std::string>>{words});
  EXPECT_EQ(second.AskRole(), std::optional<std::string>("window"));
  // The header announces more bytes than follow, so nothing is decoded.
  EXPECT_EQ(DecodeCommandReply("exit 0 5 0\nabc"), std::nullopt);  // cut short
}

TEST_F(CommandInstance, OversizedAndStalledRequestsDoNotHoldTheListener) {
  // One client announces a body larger than kMaxCommandBytes; another stops partway through its
  // body.
  const int oversized = ConnectTo(first);
  ASSERT_GE(oversized, 0);
  const std::string big = "command " + std::to_string(kMaxCommandBytes + 1) + "\n";
  ASSERT_EQ(send(oversized, big.data(), big.size(), MSG_NOSIGNAL), static_cast<ssize_t>(big.size()));
  // A client that announces ten bytes, sends three and then nothing.
  const int stalled = ConnectTo(first);
  ASSERT_GE(stalled, 0);
  const std::string part = "command 10\nabc";
  ASSERT_EQ(send(stalled, part.data(), part.size(), MSG_NOSIGNAL), static_cast<ssize_t>(part.size()));

  // The real command still gets its reply within 20 s, and it is the only one that reaches the
  // handler.
  const std::optional<CommandReply> reply = second.SendCommand({"/", "--", "status"}, 20000);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->code, 3);
  EXPECT_EQ(Seen(), (std::vector<std::vector<std::string>>{{"/", "--", "status"}}));
  close(oversized);
  close(stalled);
}

// A headless command holds the lock only while it runs: a window start waits for it and becomes
// the instance instead of handing itself over, also when the command has ended (or never
// listened) by the time the start asks who holds the lock, and so answers nobody.
TEST_F(SingleInstanceTest, AStartWaitsForAHeadlessCommandInsteadOfHandingItselfOver) {
  // Two rounds: a holder that listens with role "command", and one that never listens; another
  // thread drops the holder after 300 or 100 ms.
  for (const bool listens : {true, false}) {
    SCOPED_TRACE(listens ? "a command that answers" : "a holder that answers nobody");
    auto command = std::make_unique<SingleInstance>(dir.path(), kName);
    ASSERT_EQ(command->TryClaim(), SingleInstance::Claim::kFirst);
    Inbox inbox;
    if (listens) {
      command->SetRole("command");
      ASSERT_TRUE(command->StartListening(inbox.Handler()));
    }
    std::thread ends([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(listens ? 300 : 100));
      command.reset();
    });
    {
      SingleInstance window(dir.path(), kName);
      const char* argv[] = {"zintor-q57-mouse"};
      // nullopt means the start handed nothing over and waited instead until the lock came free.
      EXPECT_EQ(HandOverToRunningInstance(window, ParseStartOptions(1, argv)), std::nullopt);
      ends.join();
      EXPECT_EQ(window.TryClaim(), SingleInstance::Claim::kFirst);
    }
    // WaitFor(0) returns at once; the command's inbox must still be empty.
    EXPECT_TRUE(inbox.WaitFor(0).empty()) << "no raise went to the command";
  }
}

TEST(SingleInstanceDefault, LivesInTheRuntimeFolderAndApartFromOtherUsersInTmp) {
  test::TempDir run;
  {
    test::ScopedEnv env("XDG_RUNTIME_DIR", run.path());
    SingleInstance instance;
    // With a runtime folder set, both files are named after the instance name inside that folder.
    EXPECT_EQ(instance.LockPath(), run / "Zintor Q57 mouse.lock");
    EXPECT_EQ(instance.SocketPath(), run / "Zintor Q57 mouse.sock");
  }
  test::ScopedEnv env("XDG_RUNTIME_DIR", "");
  SingleInstance shared;
  // With no runtime folder, the lock goes to /tmp with the user id in its name, so users never
  // share a lock.
  EXPECT_EQ(shared.LockPath(), "/tmp/Zintor Q57 mouse-" + std::to_string(getuid()) + ".lock");
}

TEST(InstanceRequest, DecodesOnlyWhatOtherProcessesMaySend) {
  struct Case {
    const char* line;
    std::optional<Request> request;
  };
  // Only "raise" and "message" lines with exactly three integer fields are accepted; a trailing
  // newline and negative values are allowed, while 1714, values that do not fit and any extra word
  // are refused.
  const Case cases[] = {
      {"raise", Request::Raise()},
      {"message 1705 2 3", Request::Message(1705, 2, 3)},
      {"message 1691 0 610\n", Request::Message(1691, 0, 610)},
      {"message 2022 0 -1", Request::Message(2022, 0, -1)},
      {"message 1714 0 1", std::nullopt},
      {"message 1705 2", std::nullopt},
      {"message 1705 x 3", std::nullopt},
      {"message 1705 2 3 4", std::nullopt},
      {"message 1705 2 99999999999999999999", std::nullopt},
      {"raise now", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(DecodeRequest(c.line), c.request);
    if (c.request) {
      // Encoding an accepted request and decoding it again gives the same request.
      EXPECT_EQ(DecodeRequest(EncodeRequest(*c.request)), c.request);
    }
  }
}

TEST(StartOptions, HideIsASubstringAndSendTakesUpToTwoParameters) {
  auto parse = [](std::vector<const char*> args) {
    args.insert(args.begin(), "zintor-q57-mouse");
    return ParseStartOptions(static_cast<int>(args.size()), args.data());
  };
  // A hide option matches anywhere inside an argument but is case-sensitive.
  EXPECT_TRUE(parse({"-hide"}).hide);
  EXPECT_TRUE(parse({"--x-hidewindow"}).hide);
  EXPECT_FALSE(parse({"-Hide"}).hide);
  EXPECT_FALSE(parse({}).send_only);
  EXPECT_EQ(parse({}).request, Request::Raise());

  StartOptions send = parse({"--send", "1705", "2", "3"});
  EXPECT_TRUE(send.send_only);
  EXPECT_TRUE(send.error.empty());
  EXPECT_EQ(send.request, Request::Message(1705, 2, 3));
  // --send takes the code and at most two parameters, and any argument after them, such as -hide,
  // is left alone.
  EXPECT_EQ(parse({"--send", "1691", "0", "610", "-hide"}).request, Request::Message(1691, 0, 610));
  // Code 99 and a code that is not a number both set an error.
  EXPECT_FALSE(parse({"--send", "99"}).error.empty());
  EXPECT_FALSE(parse({"--send", "abc"}).error.empty());
}

}  // namespace
}  // namespace zq
