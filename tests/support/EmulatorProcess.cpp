/*
 * Starts the tablet emulator with its folder, name, log and a script read from standard input, so
 * lines written through the input pipe reach it as script steps; the log file is read back by
 * line.
 */
#include "support/EmulatorProcess.h"

#include "support/FileLines.h"

namespace vd {

namespace {
std::vector<std::string> Arguments(const std::string& folder, const std::string& name, const std::string& log,
                                   std::vector<std::string> options) {
  // "--script -" together with InputPipe is what lets Send deliver steps; the caller's options
  // follow the fixed ones.
  std::vector<std::string> args{"--folder", folder, "--name", name, "--log", log, "--script", "-"};
  args.insert(args.end(), options.begin(), options.end());
  return args;
}
}  // namespace

TEmulatorProcess::TEmulatorProcess(std::string folder, std::string name, std::string log,
                                   std::vector<std::string> options)
    : folder_(std::move(folder)),
      name_(std::move(name)),
      log_(std::move(log)),
      process_(kProgram, {.Args = Arguments(folder_, name_, log_, std::move(options)), .InputPipe = true}) {}

std::vector<std::string> TEmulatorProcess::LogLines() const { return ReadFileLines(log_); }

}  // namespace vd
