#pragma once
// A private Xvfb for one test (or one test program): what a test injects
// (keys, pointer moves) and sets on the root window (the active window,
// monitors) reaches no other test running at the same time. Xvfb picks a free
// display itself (-displayfd), so parallel tests never share one.

#include <memory>
#include <string>

#include "support/Process.h"

namespace vd {

class TXServer {
 public:
  explicit TXServer(int width = 1920, int height = 1080);
  ~TXServer();
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;

  // ":N" once the server accepts connections; empty when it did not start.
  const std::string& Name() const { return name_; }
  bool Started() const { return !name_.empty(); }
  // Ends the server and waits for it, so it leaves no lock file behind.
  void Stop();

 private:
  std::unique_ptr<TProcess> process_;
  std::string name_;
};

// True where the tests must not skip for want of an X server (CI sets
// VD_REQUIRE_XVFB=1): there a server that does not start is a failure.
bool XServerRequired();

}  // namespace vd

// In a test body or SetUp: skip without an X server, or fail where one is required.
#define VD_NEED_X_SERVER(server)                                   \
  do {                                                             \
    if (!(server).Started()) {                                     \
      if (::vd::XServerRequired()) FAIL() << "Xvfb did not start"; \
      GTEST_SKIP() << "needs Xvfb";                                \
    }                                                              \
  } while (false)
