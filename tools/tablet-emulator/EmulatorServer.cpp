/*
 * Runs the socket side of the emulated tablet. Start claims the socket path, then Run's poll loop
 * opens and closes the listening socket to follow the tablet's plug state, accepts connections and
 * answers control requests on its own thread. Each connection first sends a hello naming its kind
 * and interface: control connections join controls_ and are served one request per wakeup, while
 * each input connection gets a thread running ReadFor that streams reports until it is cancelled
 * or the client leaves. A self-pipe (wake_) lets the plug listener and Stop cut the poll short,
 * and ReapReaders joins finished reader threads, or cancels and joins all of them when the socket
 * closes. Every answer has one frame: a done byte, a little-endian 16-bit payload length, then the
 * payload.
 */
#include "EmulatorServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "backends/linux/EmulatorProtocol.h"
#include "core/ByteOrder.h"

namespace vd {

namespace {

// A client must send its whole hello within this time or it is dropped; Accept runs on the server
// thread, so this bounds how long one silent client can stall every other connection.
constexpr uint32_t kHelloTimeoutMs = 1000;
// Used both as Run's poll timeout and as each Read wait in ReadFor, so finished readers are reaped
// and a vanished input client is noticed within about this time.
constexpr uint32_t kReaderSliceMs = 100;

// Frames an answer as done byte, length low byte, length high byte, payload; e.g. success with a
// 6-byte payload gives 01 06 00 and the six bytes. A payload over emu::kMaxPayload is not sent:
// the answer becomes a bare failure, 00 00 00.
std::vector<uint8_t> Answer(bool done, const std::vector<uint8_t>& payload = {}) {
  if (payload.size() > emu::kMaxPayload) return Answer(false);
  std::vector<uint8_t> out{static_cast<uint8_t>(done ? 1 : 0), static_cast<uint8_t>(payload.size()),
                           static_cast<uint8_t>(payload.size() >> 8)};
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

}  // namespace

TEmulatorServer::TEmulatorServer(TVirtualTablet& tablet, TVirtualTabletMemory& memory, Clock& clock,
                                 std::string socketPath, std::FILE* log)
    : tablet_(tablet),
      memory_(memory),
      clock_(clock),
      startTick_(clock.GetTickCount()),
      socketPath_(std::move(socketPath)),
      log_(log) {}

TEmulatorServer::~TEmulatorServer() {
  // The listener is cleared first so the tablet can't call Wake on this object while it is being
  // torn down; the wake pipe is closed last because CloseAll leaves it open for the next Listen.
  tablet_.SetPlugListener({});
  CloseAll();
  for (int fd : wake_)
    if (fd >= 0) close(fd);
}

bool TEmulatorServer::Start() {
  // Non-blocking, so Wake never blocks on a full pipe and Run's drain loop stops at an empty pipe
  // instead of waiting.
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  // Another emulator answering on this name keeps it.
  if (const int other = emu::Connect(socketPath_, emu::kControl, 0); other >= 0) {
    close(other);
    std::fprintf(stderr, "tablet-emulator: %s is served by another emulator\n", socketPath_.c_str());
    return false;
  }
  unlink(socketPath_.c_str());  // a stale socket of an emulator that died
  // Plug changes from any thread wake Run's poll, so the socket is opened or removed without
  // waiting for the slice to end.
  tablet_.SetPlugListener([this] { Wake(); });
  return Listen();
}

bool TEmulatorServer::Listen() {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The socket is bound under a per-process temporary name and renamed over socketPath_, so the
  // final name is replaced in one step.
  const std::string temporary = socketPath_ + "." + std::to_string(getpid()) + ".tmp";
  // sun_path must also hold the terminating NUL, hence the >= test.
  if (temporary.size() >= sizeof address.sun_path) {
    std::fprintf(stderr, "tablet-emulator: socket path too long: %s\n", socketPath_.c_str());
    return false;
  }
  std::memcpy(address.sun_path, temporary.c_str(), temporary.size() + 1);
  listen_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // bind fails on an existing path, so a leftover file of this name is removed first.
  unlink(temporary.c_str());
  // Listening before the rename: a socket seen under its name always answers.
  if (listen_ < 0 || bind(listen_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(listen_, 16) != 0 || rename(temporary.c_str(), socketPath_.c_str()) != 0) {
    std::fprintf(stderr, "tablet-emulator: can't serve %s: %s\n", socketPath_.c_str(), std::strerror(errno));
    if (listen_ >= 0) close(listen_);
    listen_ = -1;
    unlink(temporary.c_str());
    return false;
  }
  std::random_device random;
  // A fresh 48-bit value on every successful Listen, at start and at each replug, sent in describe
  // answers: two 32-bit draws make 64 bits and the mask keeps the low 48.
  instance_ = ((uint64_t{random()} << 32) | random()) & ((uint64_t{1} << 48) - 1);
  return true;
}

// The name is unlinked before the socket closes. ReapReaders(true) cancels and joins every input
// thread, so this blocks until each has closed its connection.
void TEmulatorServer::CloseAll() {
  if (listen_ >= 0) {
    unlink(socketPath_.c_str());
    close(listen_);
    listen_ = -1;
  }
  for (const auto& [fd, interface] : controls_) close(fd);
  controls_.clear();
  ReapReaders(true);
}

void TEmulatorServer::Wake() {
  const uint8_t byte = 1;
  // The result is ignored: a full pipe already holds an unread wake, so nothing is lost.
  [[maybe_unused]] const ssize_t n = write(wake_[1], &byte, 1);
}

void TEmulatorServer::Stop() {
  stop_ = true;
  Wake();
}

void TEmulatorServer::ReapReaders(bool all) {
  for (auto it = readers_.begin(); it != readers_.end();) {
    // Ends this reader's wait through its Cancelled flag, so ReadFor leaves its loop and the join
    // below can return.
    if (all) tablet_.Cancel(it->Cancelled);
    if (all || it->Done) {
      it->Thread.join();
      // readers_ is a std::list, so erasing one entry leaves the others' addresses intact; each
      // thread holds a reference to its own TReader.
      it = readers_.erase(it);
    } else {
      ++it;
    }
  }
}

void TEmulatorServer::Run() {
  while (!stop_) {
    const bool plugged = tablet_.PluggedIn();
    // The socket follows the plug state: unplugging closes everything, replugging listens again,
    // and a failed Listen ends the loop.
    if (!plugged && listen_ >= 0) CloseAll();
    if (plugged && listen_ < 0 && !Listen()) break;
    ReapReaders(false);
    // fds[0] is the wake pipe, fds[1] the listener and fds[i] the control connection controls_[i -
    // 2]. While unplugged listen_ is -1, which poll ignores.
    std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
    for (const auto& [fd, interface] : controls_) fds.push_back({fd, POLLIN, 0});
    // EINTR, e.g. from SIGINT, just loops back so stop_ is checked.
    if (poll(fds.data(), fds.size(), static_cast<int>(kReaderSliceMs)) < 0 && errno != EINTR) break;
    if (fds[0].revents != 0) {
      uint8_t drain[64];
      while (read(wake_[0], drain, sizeof drain) > 0) {
      }
      continue;  // the plug state may have changed: look again before serving
    }
    // Each ready control connection gets exactly one request answered; a failed one is closed and
    // dropped.
    std::vector<std::pair<int, uint8_t>> keep;
    for (size_t i = 2; i < fds.size(); ++i) {
      const auto control = controls_[i - 2];
      if (fds[i].revents == 0 || Serve(control.first, control.second)) {
        keep.push_back(control);
      } else {
        close(control.first);
      }
    }
    controls_ = keep;
    // Accepting after controls_ is rebuilt keeps a newly added control connection from being
    // overwritten by keep.
    if (fds[1].revents != 0) Accept();
  }
  CloseAll();
}

void TEmulatorServer::Accept() {
  const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  uint8_t hello[emu::kHelloSize];
  if (!emu::ReadExactly(fd, hello, sizeof hello, kHelloTimeoutMs) ||
      std::memcmp(hello, emu::kMagic, sizeof emu::kMagic) != 0 || hello[4] > emu::kInput) {
    close(fd);
    return;
  }
  if (hello[4] == emu::kControl) {
    controls_.emplace_back(fd, hello[5]);
    return;
  }
  // The entry is placed in the list before the thread starts, so the reference the thread captures
  // is already valid; the generation is fixed at accept time.
  TReader& reader = readers_.emplace_back();
  const uint32_t generation = tablet_.Generation();
  reader.Thread = std::thread(
      [this, fd, interface = hello[5], generation, &reader] { ReadFor(fd, interface, generation, reader); });
}

void TEmulatorServer::ReadFor(int fd, uint8_t interface, uint32_t generation, TReader& reader) {
  // Each input connection is a reader of its own, as each open file of a
  // hidraw node gets every report.
  const uint64_t id = tablet_.OpenReader(generation, interface);
  // Each frame is a 2-byte little-endian length followed by the report; an 8-byte report is sent
  // as 08 00 and its bytes.
  uint8_t frame[2 + 64];
  while (id != 0) {
    size_t count = 0;
    const auto result =
        tablet_.Read(id, frame + 2, sizeof frame - 2, kReaderSliceMs, reader.Cancelled, count);
    if (result == THidHandle::ReadResult::Report) {
      WriteLE16(frame, static_cast<uint16_t>(count));
      if (!emu::WriteAll(fd, frame, 2 + count)) break;
    } else if (result == THidHandle::ReadResult::TimedOut) {
      uint8_t peek;
      // recv returning 0 means the peer closed its end; MSG_PEEK leaves any byte in place.
      if (recv(fd, &peek, 1, MSG_PEEK | MSG_DONTWAIT) == 0) break;  // the client went away
    } else {
      break;  // cancelled, or the tablet was unplugged
    }
  }
  if (id != 0) tablet_.CloseReader(id);
  close(fd);
  // Set last, after the fd is closed, so ReapReaders only joins a thread that has finished its
  // work.
  reader.Done = true;
}

bool TEmulatorServer::Serve(int fd, uint8_t interface) {
  uint8_t head[4];
  // head[0] is the operation, head[1] the string index for kString, and head[2..3] the payload
  // length, up to 65535 bytes.
  if (!emu::ReadExactly(fd, head, sizeof head, emu::kAnswerTimeoutMs)) return false;
  std::vector<uint8_t> payload(ReadLE16(&head[2]));
  if (!emu::ReadExactly(fd, payload.data(), payload.size(), emu::kAnswerTimeoutMs)) return false;
  // Read once, so every tablet call for this request uses the same generation.
  const uint32_t generation = tablet_.Generation();
  std::vector<uint8_t> answer;
  switch (head[0]) {
    case emu::kDescribe: {
      const THidAttributes ids = tablet_.Identity();
      emu::TDescription d{ids.VendorID, ids.ProductID, instance_, {}};
      for (const TVirtualInterface& i : tablet_.Interfaces())
        d.Interfaces.push_back({i.InputReportByteLength, i.Name});
      answer = Answer(true, emu::EncodeDescription(d));
      break;
    }
    case emu::kAttributes:
      if (const auto a = tablet_.Attributes(generation)) {
        std::vector<uint8_t> p(6);
        WriteLE16(&p[0], a->VendorID);
        WriteLE16(&p[2], a->ProductID);
        WriteLE16(&p[4], a->VersionNumber);
        answer = Answer(true, p);
      } else {
        answer = Answer(false);
      }
      break;
    case emu::kString:
      if (const auto text = tablet_.IndexedString(generation, head[1])) {
        std::vector<uint8_t> p;
        // Each UTF-16 unit goes out low byte first.
        for (char16_t c : *text) p.insert(p.end(), {uint8_t(c), uint8_t(c >> 8)});
        answer = Answer(true, p);
      } else {
        answer = Answer(false);
      }
      break;
    case emu::kFeature: {
      const bool done = tablet_.SetFeature(generation, interface, payload.data(), payload.size());
      if (log_ != nullptr) {
        std::fprintf(log_, "%u", clock_.GetTickCount() - startTick_);
        for (uint8_t b : payload) std::fprintf(log_, " %02X", b);
        std::fputc('\n', log_);
        std::fflush(log_);  // before the answer: a client that got it finds the line
      }
      answer = Answer(done);
      break;
    }
    case emu::kMemDetect:
    case emu::kMemRead:
    case emu::kMemWrite:
    case emu::kMemErase:
      answer = ServeMemory(head[0], payload);
      break;
    default:
      answer = Answer(false);
  }
  // A failed write makes Run close this connection.
  return emu::WriteAll(fd, answer.data(), answer.size());
}

std::vector<uint8_t> TEmulatorServer::ServeMemory(uint8_t op, const std::vector<uint8_t>& payload) {
  // arg(i) is the i-th little-endian 32-bit word of the payload; each case checks the size before
  // calling it.
  const auto arg = [&](size_t i) { return ReadLE32(&payload[4 * i]); };
  std::vector<uint8_t> out;
  switch (op) {
    case emu::kMemDetect:
      if (payload.size() != 4) return Answer(false);
      emu::PutLE32(out, memory_.DetectDevice(arg(0)));
      break;
    case emu::kMemRead: {
      // Three words: the count in arg(1) is checked against emu::kMaxMemoryBytes before the buffer
      // is allocated; the answer is the result word followed by the bytes read.
      if (payload.size() != 12 || arg(1) > emu::kMaxMemoryBytes) return Answer(false);
      std::vector<uint8_t> bytes(arg(1));
      emu::PutLE32(out, memory_.ReadBuffer(arg(0), bytes.data(), arg(1), arg(2)));
      out.insert(out.end(), bytes.begin(), bytes.end());
      break;
    }
    case emu::kMemWrite:
      // Two words, then the data to write, whose size is checked against emu::kMaxMemoryBytes.
      if (payload.size() < 8 || payload.size() - 8 > emu::kMaxMemoryBytes) return Answer(false);
      emu::PutLE32(out, memory_.WriteBuffer(arg(0), payload.data() + 8,
                                            static_cast<uint32_t>(payload.size() - 8), arg(1)));
      break;
    default:  // kMemErase
      if (payload.size() != 8) return Answer(false);
      emu::PutLE32(out, memory_.EraseBlock(arg(0), arg(1)));
  }
  return Answer(true, out);
}

}  // namespace vd
