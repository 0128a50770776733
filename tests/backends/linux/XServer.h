#pragma once
// A private Xvfb for one test: what a test injects (keys, pointer moves) and
// sets on the root window (the active window, monitors) reaches no other
// test running at the same time.

#include <X11/Xlib.h>

#include <sys/types.h>
#include <chrono>
#include <string>

namespace vd {

class TXServer {
 public:
  TXServer();  // 1920 x 1080; Name() is empty when Xvfb did not start
  ~TXServer();
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// Waits up to limit for an event on display that matches (type, window)
// (window 0: any); false on time-out. Other events before it are dropped.
bool WaitForEvent(Display* display, int type, Window window, XEvent& event,
                  std::chrono::milliseconds limit = std::chrono::seconds(5));

}  // namespace vd
