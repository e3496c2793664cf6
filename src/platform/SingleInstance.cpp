/*
 * Keeps one running instance per user. A non-blocking flock on a lock file decides which process
 * is first, and the winner binds a Unix stream socket beside it. Later starts connect there to
 * send a raise, an allowed message, a "role" query, or a command that gets a reply back. TryClaim
 * must run before StartListening, whose thread accepts one connection at a time, checks the peer's
 * uid and calls the handlers on that thread; StopListening wakes it through a pipe. Losing starts
 * use Connect, Send, SendCommand or AskRole, and HandOverToRunningInstance chooses between them
 * from the parsed command line.
 */
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <system_error>

#include "platform/Paths.h"

namespace zq {
namespace {

// Serve reads at most this many bytes in total while looking for the first line, including any
// command body bytes that arrive with it.
constexpr size_t kMaxRequestBytes = 256;
// A second start waits this long for the running instance to bind its
// socket (it may have just taken the lock).
constexpr int kConnectAttempts = 40;
// Also the pause between lock attempts in WaitForClaim; 40 tries at 50 ms give Connect about two
// seconds.
constexpr auto kConnectRetryDelay = std::chrono::milliseconds(50);
// A client that connects and then says nothing holds the listener up at most
// this long.
constexpr int kReceiveTimeoutSeconds = 1;
// How long a start waits for the lock of a holder that answered nothing.
constexpr int kGoneHolderWaitMs = 1000;
// A command request must have arrived whole within this time, however the
// client spreads its bytes.
constexpr auto kCommandArrivalLimit = std::chrono::seconds(2);
// A client that does not read its reply holds the listener up at most this
// long.
constexpr int kReplySendTimeoutSeconds = 2;

// Lets a folder given with or without a trailing slash produce the same lock and socket paths.
std::string WithSlash(std::string p) {
  if (p.empty() || p.back() != '/') p.push_back('/');
  return p;
}

// Strict integer: optional '-', digits only, within int64.
std::optional<int64_t> ParseInteger(std::string_view text) {
  // Twenty characters is the longest int64 text ("-" plus 19 digits). "-5" passes, while "-" fails
  // at the next check and "+5" or " 5" fail the digit loop.
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::string s(text);
  size_t digits_from = s[0] == '-' ? 1 : 0;
  if (digits_from == s.size()) return std::nullopt;
  for (size_t i = digits_from; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
  }
  // Cleared first so that a stale ERANGE left by an earlier call is not mistaken for overflow
  // here.
  errno = 0;
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  if (errno == ERANGE) return std::nullopt;
  return static_cast<int64_t>(v);
}

// Splits on spaces only, so runs of spaces produce no empty words and tabs stay inside a word:
// "message  1 2" gives three words.
std::vector<std::string_view> SplitBlanks(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// The socket's address: the file beside the lock, or, when that path does
// not fit a sockaddr_un, an abstract name derived from it (the peer check
// keeps other users out either way).
socklen_t MakeAddress(const std::string& path, sockaddr_un& addr, bool& is_file) {
  // Zeroing supplies the path's terminating null byte and the leading zero byte that marks an
  // abstract name.
  std::memset(&addr, 0, sizeof(addr));
  addr.sun_family = AF_UNIX;
  // A strict less-than leaves room for the terminator, which the returned length counts.
  if (path.size() < sizeof(addr.sun_path)) {
    is_file = true;
    std::memcpy(addr.sun_path, path.data(), path.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  }
  // The abstract name is a fixed prefix plus the path's hash in 16 hex digits, so client and
  // server derive the same address from the same path. Its length counts no terminator, because
  // abstract names are matched byte for byte.
  is_file = false;
  char name[64];
  int n = std::snprintf(name, sizeof(name), "zintor-q57-mouse-%016zx",
                        std::hash<std::string>{}(path));
  std::memcpy(addr.sun_path + 1, name, static_cast<size_t>(n));
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<size_t>(n));
}

// Without a runtime folder of the user's own, RuntimeFolder() is the shared
// /tmp; the uid keeps the users apart there.
std::string DefaultInstanceName() {
  std::string name = kAppName;
  if (RuntimeFolder() == "/tmp/") {
    name += '-';
    name += std::to_string(getuid());
  }
  return name;
}

// Setting the descriptor to -1 makes a second call do nothing.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

// Joins the words with NUL bytes and prefixes the body length: {"set","dpi"} becomes "command
// 7\nset\0dpi". An empty list and a list holding one empty word both encode as "command 0\n".
std::string EncodeCommandRequest(const std::vector<std::string>& words) {
  std::string body;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) body.push_back('\0');
    body += words[i];
  }
  return "command " + std::to_string(body.size()) + "\n" + body;
}

// Both lengths go in the header so the decoder can split the two texts: code 0, out "ok\n", err ""
// becomes "exit 0 3 0\nok\n".
std::string EncodeCommandReply(const CommandReply& reply) {
  return "exit " + std::to_string(reply.code) + " " + std::to_string(reply.out.size()) + " " +
         std::to_string(reply.err.size()) + "\n" + reply.out + reply.err;
}

// The bytes after the newline must add up exactly to out plus err, so a reply cut short by a
// timeout decodes to nullopt.
std::optional<CommandReply> DecodeCommandReply(std::string_view text) {
  const size_t newline = text.find('\n');
  if (newline == std::string_view::npos) return std::nullopt;
  auto words = SplitBlanks(text.substr(0, newline));
  if (words.size() != 4 || words[0] != "exit") return std::nullopt;
  auto code = ParseInteger(words[1]);
  auto out = ParseInteger(words[2]);
  auto err = ParseInteger(words[3]);
  if (!code || !out || !err || *out < 0 || *err < 0) return std::nullopt;
  const std::string_view rest = text.substr(newline + 1);
  if (rest.size() != static_cast<size_t>(*out) + static_cast<size_t>(*err)) return std::nullopt;
  CommandReply reply;
  reply.code = static_cast<int>(*code);
  reply.out = std::string(rest.substr(0, static_cast<size_t>(*out)));
  reply.err = std::string(rest.substr(static_cast<size_t>(*out)));
  return reply;
}

// Only these three messages travel between instances; both DecodeRequest and --send check against
// this list.
bool IsDeliverableMessage(uint32_t message) {
  return message == kMsgExitRequest || message == kMsgProfileFile ||
         message == kMsgApplyLanguage;
}

std::string EncodeRequest(const InstanceRequest& request) {
  if (request.kind == InstanceRequest::Kind::kRaise) return "raise\n";
  return "message " + std::to_string(request.message) + " " + std::to_string(request.wparam) +
         " " + std::to_string(request.lparam) + "\n";
}

// A negative number is rejected before the cast, which would otherwise wrap it to a large uint32
// that might compare in unexpected ways.
std::optional<InstanceRequest> DecodeRequest(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  auto words = SplitBlanks(line);
  if (words.size() == 1 && words[0] == "raise") return InstanceRequest::Raise();
  if (words.size() != 4 || words[0] != "message") return std::nullopt;
  auto message = ParseInteger(words[1]);
  auto wparam = ParseInteger(words[2]);
  auto lparam = ParseInteger(words[3]);
  if (!message || !wparam || !lparam) return std::nullopt;
  if (*message < 0 || !IsDeliverableMessage(static_cast<uint32_t>(*message))) return std::nullopt;
  return InstanceRequest::Message(static_cast<uint32_t>(*message), *wparam, *lparam);
}

// "-hide" is searched for as a substring of the space-joined arguments, so "--hide" sets it too.
StartOptions ParseStartOptions(int argc, const char* const* argv) {
  StartOptions opt;
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i] ? argv[i] : "";
  }
  opt.hide = line.find("-hide") != std::string::npos;
  // Only the first --send counts. Up to three integers follow it, reading stops at the first word
  // that is not an integer, and missing values stay 0: "--send 1691 5" gives message 1691, wParam
  // 5, lParam 0.
  for (int i = 1; i < argc; ++i) {
    if (!argv[i] || std::strcmp(argv[i], "--send") != 0) continue;
    opt.send_only = true;
    int64_t values[3] = {0, 0, 0};
    int count = 0;
    for (int j = i + 1; j < argc && count < 3 && argv[j]; ++j, ++count) {
      auto v = ParseInteger(argv[j]);
      if (!v) break;
      values[count] = *v;
    }
    if (count == 0) {
      opt.error = "--send needs a message number: --send <message> [wParam [lParam]]";
    } else if (values[0] < 0 || !IsDeliverableMessage(static_cast<uint32_t>(values[0]))) {
      opt.error = "--send takes the messages 1691, 1705 and 2022";
    } else {
      opt.request =
          InstanceRequest::Message(static_cast<uint32_t>(values[0]), values[1], values[2]);
    }
    break;
  }
  return opt;
}

SingleInstance::SingleInstance() : SingleInstance(RuntimeFolder(), DefaultInstanceName()) {}

SingleInstance::SingleInstance(std::string folder, std::string name) {
  folder = WithSlash(std::move(folder));
  lock_path_ = folder + name + ".lock";
  socket_path_ = folder + name + ".sock";
}

// The listener thread is joined before its socket is closed, so it never polls a closed
// descriptor.
SingleInstance::~SingleInstance() {
  StopListening();
  CloseFd(listen_fd_);
  // The socket goes before the lock, so a successor never finds ours.
  if (socket_bound_) ::unlink(socket_path_.c_str());
  CloseFd(lock_fd_);
}

// Once the lock is held, further calls return kFirst without opening anything again.
SingleInstance::Claim SingleInstance::TryClaim() {
  if (lock_fd_ >= 0) return Claim::kFirst;
  // O_NOFOLLOW refuses a symbolic link at the lock path. The flock lasts as long as this
  // descriptor is open, and the kernel drops it when the process ends, even after a crash.
  int fd = ::open(lock_path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Claim::kUnavailable;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    // EWOULDBLOCK means another process holds the lock; any other failure counts as unavailable.
    return err == EWOULDBLOCK ? Claim::kOtherRunning : Claim::kUnavailable;
  }
  lock_fd_ = fd;
  // Without a socket a second start cannot reach us, but we are still the
  // one instance.
  BindSocket();
  return Claim::kFirst;
}

// On any failure listen_fd_ stays -1, and StartListening then refuses to start.
bool SingleInstance::BindSocket() {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un addr;
  bool is_file = false;
  socklen_t len = MakeAddress(socket_path_, addr, is_file);
  // We hold the lock: a socket file left here belongs to an instance that
  // is gone.
  if (is_file) ::unlink(socket_path_.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
    ::close(fd);
    return false;
  }
  // Only a socket file has permissions to restrict; for both address kinds, the uid check in Serve
  // turns other users away.
  if (is_file) {
    socket_bound_ = true;
    ::chmod(socket_path_.c_str(), 0600);
  }
  if (::listen(fd, 16) != 0) {
    ::close(fd);
    return false;
  }
  listen_fd_ = fd;
  return true;
}

// Needs a bound socket, no running listener and a non-empty handler. The pipe is the only way
// StopListening can interrupt the thread's endless poll.
bool SingleInstance::StartListening(Handler handler) {
  if (listen_fd_ < 0 || listener_.joinable() || !handler) return false;
  if (::pipe2(wake_pipe_, O_CLOEXEC) != 0) return false;
  handler_ = std::move(handler);
  try {
    listener_ = std::thread([this] { ListenLoop(); });
  } catch (const std::system_error&) {
    CloseFd(wake_pipe_[0]);
    CloseFd(wake_pipe_[1]);
    return false;
  }
  return true;
}

// One byte makes the pipe's read end readable, and ListenLoop returns when it sees that; the write
// is retried if a signal interrupts it.
void SingleInstance::StopListening() {
  if (!listener_.joinable()) return;
  char byte = 0;
  while (::write(wake_pipe_[1], &byte, 1) < 0 && errno == EINTR) {
  }
  listener_.join();
  CloseFd(wake_pipe_[0]);
  CloseFd(wake_pipe_[1]);
}

// The wake pipe is checked before the listening socket, so a stop wins even when a connection is
// pending. Each connection is served to the end before the next accept, which is why every read
// and write in Serve has a timeout.
void SingleInstance::ListenLoop() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
    int n = ::poll(fds, 2, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    if (fds[0].revents & (POLLERR | POLLNVAL)) return;
    if (!(fds[0].revents & POLLIN)) continue;
    int connection = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    Serve(connection);
    ::close(connection);
  }
}

// A peer of another uid, or one whose credentials cannot be read, is dropped without a reply. The
// first line then picks one of three forms: "role" gets role_ back, "command N" goes to
// ServeCommand with whatever body bytes came along, and anything else goes through DecodeRequest
// to handler_.
void SingleInstance::Serve(int connection) {
  ucred peer{};
  socklen_t peer_len = sizeof(peer);
  if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &peer_len) != 0 ||
      peer.uid != getuid()) {
    return;
  }
  timeval timeout{kReceiveTimeoutSeconds, 0};
  ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  std::string line;
  char buf[kMaxRequestBytes];
  while (line.size() < kMaxRequestBytes && line.find('\n') == std::string::npos) {
    // The request shrinks as line grows, so line never exceeds kMaxRequestBytes: after 200 bytes,
    // only 56 more are asked for.
    ssize_t got = ::recv(connection, buf, sizeof(buf) - line.size(), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    line.append(buf, static_cast<size_t>(got));
  }
  auto newline = line.find('\n');
  if (newline == std::string::npos) return;
  const std::string_view first = std::string_view(line).substr(0, newline);
  auto words = SplitBlanks(first);
  if (words.size() == 1 && words[0] == "role") {
    timeval timeout{kReplySendTimeoutSeconds, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    const std::string reply = role_ + "\n";
    ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
    return;
  }
  if (words.size() == 2 && words[0] == "command") {
    auto size = ParseInteger(words[1]);
    // The declared size is bounded before any body is read, so a client cannot make the instance
    // wait for an unbounded body.
    if (!size || *size < 0 || static_cast<size_t>(*size) > kMaxCommandBytes) return;
    ServeCommand(connection, line.substr(newline + 1), static_cast<size_t>(*size));
    return;
  }
  if (auto request = DecodeRequest(first)) handler_(*request);
}

void SingleInstance::SetCommandHandler(CommandHandler handler) {
  command_handler_ = std::move(handler);
}

void SingleInstance::SetRole(std::string role) { role_ = std::move(role); }

// Connect already retries for about two seconds. The answer is read with a two-second timeout, and
// nullopt means there was no socket, no answer, or no newline.
std::optional<std::string> SingleInstance::AskRole() const {
  int fd = Connect();
  if (fd < 0) return std::nullopt;
  const std::string request = "role\n";
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(request.size())) {
    ::close(fd);
    return std::nullopt;
  }
  timeval timeout{kReceiveTimeoutSeconds * 2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  std::string line;
  char buf[64];
  while (line.size() < sizeof(buf) && line.find('\n') == std::string::npos) {
    ssize_t got = ::recv(fd, buf, sizeof(buf), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    line.append(buf, static_cast<size_t>(got));
  }
  ::close(fd);
  const size_t newline = line.find('\n');
  if (newline == std::string::npos) return std::nullopt;
  return line.substr(0, newline);
}

// Tries the lock every 50 ms until the deadline passes; with a timeout of 0 it tries exactly once.
bool SingleInstance::WaitForClaim(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (TryClaim() == Claim::kFirst) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kConnectRetryDelay);
  }
}

// body may already hold bytes that came with the header. The rest must arrive within two seconds
// in total, however the client slices it, and each recv asks only for what is missing, so bytes
// past the declared size are never read.
void SingleInstance::ServeCommand(int connection, std::string body, size_t size) {
  const auto deadline = std::chrono::steady_clock::now() + kCommandArrivalLimit;
  std::vector<char> buf(4096);
  while (body.size() < size) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd fd{connection, POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    ssize_t got = ::recv(connection, buf.data(), std::min(buf.size(), size - body.size()), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    body.append(buf.data(), static_cast<size_t>(got));
  }
  if (body.size() != size) return;
  // Splitting keeps empty words, so "a\0\0b" gives {"a", "", "b"}; this mirrors
  // EncodeCommandRequest.
  std::vector<std::string> words;
  size_t start = 0;
  for (;;) {
    const size_t end = body.find('\0', start);
    words.push_back(body.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  CommandReply reply;
  if (command_handler_) {
    reply = command_handler_(words);
  } else {
    reply.code = 1;
    reply.err = "the running instance takes no commands\n";
  }
  // The send timeout bounds how long a client that does not read can hold the listener. A failed
  // or timed-out send ends the reply early.
  timeval timeout{kReplySendTimeoutSeconds, 0};
  ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
  const std::string text = EncodeCommandReply(reply);
  size_t sent = 0;
  while (sent < text.size()) {
    ssize_t n = ::send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
}

// A new socket is made for each of the 40 tries. This bridges the gap between a holder taking the
// lock and binding its socket.
int SingleInstance::Connect() const {
  sockaddr_un addr;
  bool is_file = false;
  socklen_t len = MakeAddress(socket_path_, addr, is_file);
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kConnectRetryDelay);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0) return fd;
    ::close(fd);
  }
  return -1;
}

namespace {

// Returns true only when every byte went out. MSG_NOSIGNAL turns a closed peer into an error
// instead of a SIGPIPE.
bool SendAll(int fd, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  return sent == text.size();
}

}  // namespace

bool SingleInstance::Send(const InstanceRequest& request) const {
  int fd = Connect();
  if (fd < 0) return false;
  const bool sent = SendAll(fd, EncodeRequest(request));
  ::close(fd);
  return sent;
}

std::optional<CommandReply> SingleInstance::SendCommand(const std::vector<std::string>& words,
                                                        int timeout_ms) const {
  const std::string request = EncodeCommandRequest(words);
  // The extra 32 bytes leave room for the "command N\n" header around a body of the largest
  // allowed size.
  if (request.size() > kMaxCommandBytes + 32) return std::nullopt;
  int fd = Connect();
  if (fd < 0) return std::nullopt;
  if (!SendAll(fd, request)) {
    ::close(fd);
    return std::nullopt;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string reply;
  char buf[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    ssize_t got = ::recv(fd, buf, sizeof(buf), 0);
    if (got < 0 && errno == EINTR) continue;
    // The reply has no end marker of its own, so it is only complete once the instance closes. A
    // reply cut off by the deadline fails in DecodeCommandReply.
    if (got <= 0) break;  // the instance closed the connection: the reply is whole
    reply.append(buf, static_cast<size_t>(got));
  }
  ::close(fd);
  return DecodeCommandReply(reply);
}

// Returns false when a window instance answers, so the caller hands over to it. Otherwise it
// returns whether this process now holds the lock: after waiting timeout_ms for a running command,
// or kGoneHolderWaitMs when nothing answered.
bool SingleInstance::WaitUnlessWindowRuns(int timeout_ms) {
  const std::optional<std::string> role = AskRole();
  if (role && *role != "command") return false;
  // Asking has already waited for a socket to appear; a holder that never answered is gone or
  // going, and its lock comes free at once.
  return WaitForClaim(role ? timeout_ms : kGoneHolderWaitMs);
}

// Returns nullopt when this process should go on as the instance. Otherwise it returns an exit
// code: 2 for bad options, 1 when --send finds nothing to send to, and 0 once the request has been
// passed to Send.
std::optional<int> HandOverToRunningInstance(SingleInstance& instance, const StartOptions& opt) {
  if (!opt.error.empty()) {
    std::fprintf(stderr, "%s\n", opt.error.c_str());
    return 2;
  }
  switch (instance.TryClaim()) {
    case SingleInstance::Claim::kOtherRunning:
      // A command running headless holds the lock only for as long as it runs, and one that has
      // just ended answers nobody; a window start handed to either would be lost, so it waits and
      // becomes the instance.
      if (instance.WaitUnlessWindowRuns(kCommandWaitMs)) {
        // Reaching here means this process now holds the lock, so a normal start goes on as the
        // instance.
        if (!opt.send_only) return std::nullopt;
        std::fprintf(stderr, "%s is not running\n", kAppName);
        return 1;
      }
      instance.Send(opt.request);
      return 0;
    case SingleInstance::Claim::kFirst:
    // A lock file that cannot be used does not stop a normal start; it simply goes on without the
    // one-instance guarantee.
    case SingleInstance::Claim::kUnavailable:
      if (!opt.send_only) return std::nullopt;
      std::fprintf(stderr, "%s is not running\n", kAppName);
      return 1;
  }
  // Reached only for a Claim value outside the three enumerators.
  return std::nullopt;
}

}  // namespace zq
