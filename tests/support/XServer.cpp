/*
 * Starts Xvfb with -displayfd 1 and its output on a pipe, reads the display number it writes and
 * keeps ":N" as the name; Stop ends the server and clears the name.
 */
#include "support/XServer.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace vd {

namespace {
constexpr char kXvfb[] = "/usr/bin/Xvfb";
constexpr int kStartLimitMs = 10000;
}  // namespace

bool XServerRequired() {
  const char* required = std::getenv("VD_REQUIRE_XVFB");
  return required != nullptr && std::strcmp(required, "1") == 0;
}

TXServer::TXServer(int width, int height) {
  // Without Xvfb installed, name_ stays empty and Started is false.
  if (!std::filesystem::exists(kXvfb)) return;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  process_ = std::make_unique<TProcess>(
      kXvfb, TProcessOptions{.Args = {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"},
                             .OutputPipe = true,
                             .QuietErrors = true});
  if (!process_->Started()) return;
  // Xvfb writes its display number once it accepts connections.
  std::string number;
  pollfd p{fileno(process_->Output()), POLLIN, 0};
  char c = 0;
  while (poll(&p, 1, kStartLimitMs) > 0 && read(p.fd, &c, 1) == 1 && c != '\n') number.push_back(c);
  if (!number.empty()) name_ = ":" + number;
}

TXServer::~TXServer() { Stop(); }

void TXServer::Stop() {
  // Kill waits for the end without a bound after SIGTERM; reset then closes the pipe.
  if (process_) process_->Kill(SIGTERM);
  process_.reset();
  name_.clear();
}

}  // namespace vd
