// tablet-emulator: a virtual pen tablet as a process of its own, for running
// and testing the program without hardware. See --help.

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EmulatorOptions.h"
#include "EmulatorScript.h"
#include "EmulatorServer.h"
#include "backends/linux/RuntimeFolder.h"
#include "backends/linux/SteadyClock.h"
#include "core/Unicode.h"
#include "emulator/VirtualTablet.h"

namespace vd {
namespace {

constexpr const char* kHelp =
    "Usage: tablet-emulator [options]\n"
    "Emulates the USB pen tablet (vendor 08f2, product 6811) on a Unix socket, where\n"
    "the program's HID bus finds it like a plugged-in tablet. Its settings memory\n"
    "(blank at the start, kept across unplug and replug) answers the program's\n"
    "memory calls over the same socket.\n"
    "\n"
    "  --name NAME        socket name: letters, digits, _ and - (default: tablet);\n"
    "                     the socket is NAME.sock in $XDG_RUNTIME_DIR/tablet-emulators\n"
    "                     (or in /tmp/videda-dozavor-UID/tablet-emulators)\n"
    "  --folder DIR       put the socket in DIR instead\n"
    "  --model MODEL      model named by the product text (default: R701), which\n"
    "                     becomes \"Pen Tablet [MODEL]\"\n"
    "  --product TEXT     the whole product text (string descriptor 2, up to 126\n"
    "                     characters) instead\n"
    "  --firmware HEX     firmware version, the USB bcdDevice (default: 1806)\n"
    "  --script FILE      run the steps in FILE; '-' reads them from standard input\n"
    "                     as they come\n"
    "  --demo             run the built-in demonstration script (before any --script)\n"
    "  --once             end when the script has run (default: keep serving)\n"
    "  --log FILE         write each command report received to FILE (default:\n"
    "                     standard output), one line each: milliseconds since the\n"
    "                     start, then the bytes in hex, e.g. \"312 08 06 01 00 00 00 00 00\"\n"
    "  --help             this text\n"
    "\n"
    "Script steps, one a line ('#' starts a comment):\n"
    "  wait MS                    pause MS milliseconds\n"
    "  pen X Y PRESSURE           one pen report, the tip down while PRESSURE > 0\n"
    "  stroke X Y P [X Y P ...]   the reports of a stroke, then the pen lifted\n"
    "  keys MASK                  a key-state report (decimal or 0x hex)\n"
    "  press N                    key N (0..31) pressed, then released\n"
    "  unplug | replug            the tablet leaves, or comes back as a new device\n"
    "  quit                       the emulator ends\n"
    "X and Y are 0..4095 (1/4096 of the tablet), pressure 0..2047.\n"
    "SIGINT or SIGTERM ends the emulator and removes its socket.\n";

// Globals, because a signal handler takes no arguments; server is set only after Start succeeds
// and cleared once the script thread has ended.
TEmulatorServer* server = nullptr;
int stopPipe[2] = {-1, -1};

// The stop pipe is never read, so once a byte is written every later Pause and RunStdin poll sees
// it readable and returns at once.
void OnSignal(int) {
  if (server != nullptr) server->Stop();
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(stopPipe[1], &byte, 1);
}

// Waits ms unless the emulator is being stopped; false when it is.
bool Pause(uint32_t ms) {
  pollfd p{stopPipe[0], POLLIN, 0};
  // poll gives 0 on a timeout (true); a readable stop pipe gives 1, and an error or EINTR gives -1
  // (both false).
  return poll(&p, 1, static_cast<int>(ms)) == 0;
}

// False when the script ends the emulator.
bool RunStep(TVirtualTablet& tablet, const TScriptStep& step) {
  using K = TScriptStep::TKind;
  switch (step.Kind) {
    case K::Wait:
      return Pause(step.Value);
    case K::Pen: {
      // A pen step uses only its first point.
      const TStrokePoint& p = step.Points.front();
      tablet.SendPen(p.Pressure > 0 ? 0xC1 : 0xC0, p.X, p.Y, p.Pressure);
      return true;
    }
    case K::Stroke:
      tablet.SendStroke(step.Points);
      return true;
    case K::Keys:
      tablet.SendKeys(step.Value);
      return true;
    case K::Press:
      // Key N is bit N of the mask: press 3 sends 0x8, then 0 for the release.
      tablet.SendKeys(uint32_t{1} << step.Value);
      tablet.SendKeys(0);
      return true;
    case K::Unplug:
      tablet.Unplug();
      return true;
    case K::Replug:
      tablet.Plug();
      return true;
    case K::Quit:
      return false;
  }
  return true;
}

// Steps from standard input, each run as its line arrives; false on quit or stop.
bool RunStdin(TVirtualTablet& tablet) {
  std::string pending;
  for (;;) {
    pollfd fds[2] = {{stopPipe[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      // A poll error other than EINTR is treated as the end of the script, not as a stop.
      return true;
    }
    if (fds[0].revents != 0) return false;
    char buffer[4096];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;  // end of input: the script is over
    pending.append(buffer, static_cast<size_t>(n));
    // Only complete lines run; a partial line waits in pending for its newline, so a last line
    // with no newline is never run.
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const TScriptLine parsed = ParseScriptLine(pending.substr(0, end));
      pending.erase(0, end + 1);
      // A bad line is reported and skipped; reading goes on, unlike a script file, whose errors
      // end the emulator before it starts.
      if (!parsed.Error.empty()) std::fprintf(stderr, "tablet-emulator: -: %s\n", parsed.Error.c_str());
      if (parsed.Step && !RunStep(tablet, *parsed.Step)) return false;
    }
  }
}

// Appends the script's steps; false (with its errors shown) when a line is wrong.
bool TakeScript(const TScript& script, std::vector<TScriptStep>& steps) {
  // The steps are appended even when there are errors; the caller then exits with 2.
  for (const std::string& error : script.Errors) std::fprintf(stderr, "tablet-emulator: %s\n", error.c_str());
  steps.insert(steps.end(), script.Steps.begin(), script.Steps.end());
  return script.Errors.empty();
}

int Main(int argc, char** argv) {
  // The exit code is 2 for bad options or scripts, 1 when the socket folder, log, pipe or server
  // fails, 0 otherwise.
  const TParsedOptions parsed = ParseEmulatorOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.Error.empty()) {
    std::fprintf(stderr, "tablet-emulator: %s\n", parsed.Error.c_str());
    return 2;
  }
  const TEmulatorOptions& options = parsed.Options;
  if (options.Help) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  std::vector<TScriptStep> steps;
  // The demo steps are added before those of the script file, so they run first.
  if (options.Demo && !TakeScript(ParseScript(DemoScript(), "demo"), steps)) return 2;
  // '-' is read later, line by line, by the script thread.
  if (!options.Script.empty() && options.Script != "-") {
    std::ifstream file(options.Script);
    std::stringstream text;
    text << file.rdbuf();
    // Checked after reading, so a missing file and a failed read both end here.
    if (!file) {
      std::fprintf(stderr, "tablet-emulator: can't read %s\n", options.Script.c_str());
      return 2;
    }
    if (!TakeScript(ParseScript(text.str(), options.Script), steps)) return 2;
  }
  std::string folder = options.Folder;
  if (folder.empty()) folder = RuntimeSubfolder(kEmulatorFolderName).value_or("");
  if (folder.empty()) {
    std::fprintf(stderr, "tablet-emulator: no private runtime folder for the socket\n");
    return 1;
  }
  std::FILE* log = stdout;
  // The log is opened for appending, so earlier runs' lines are kept.
  if (!options.Log.empty() && (log = std::fopen(options.Log.c_str(), "a")) == nullptr) {
    std::fprintf(stderr, "tablet-emulator: can't write %s\n", options.Log.c_str());
    return 1;
  }

  SteadyClock clock;
  TVirtualTablet tablet(clock);
  tablet.SetVersionNumber(options.Firmware);
  tablet.SetString(2, Utf8ToUtf16(options.Product));
  TVirtualTabletMemory memory;
  TEmulatorServer emulator(tablet, memory, clock, folder + "/" + options.Name + ".sock", log);
  // The stop pipe must exist before the handlers can write to it; handlers are set only after
  // Start, so an earlier signal gets its default action.
  if (pipe(stopPipe) != 0 || !emulator.Start()) return 1;
  server = &emulator;
  // sa_flags stays 0, so blocking calls are not restarted and return EINTR, which the poll loops
  // handle.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // With SIGPIPE ignored, writing to a client that has gone returns an error, so WriteAll fails
  // and only that connection ends.
  signal(SIGPIPE, SIG_IGN);

  std::thread script([&] {
    bool going = true;
    for (const TScriptStep& step : steps) {
      if (!(going = RunStep(tablet, step))) break;
    }
    if (going && options.Script == "-") going = RunStdin(tablet);
    // The server stops on quit, on a stop, or after the script with --once; otherwise it keeps
    // serving.
    if (!going || options.Once) emulator.Stop();
  });
  emulator.Run();
  OnSignal(0);  // ends the script's waits
  script.join();
  server = nullptr;
  // stdout is left open; only a log file of its own is closed.
  if (log != stdout) std::fclose(log);
  return 0;
}

}  // namespace
}  // namespace vd

int main(int argc, char** argv) { return vd::Main(argc, argv); }
