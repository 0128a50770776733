#pragma once
// What the emulated tablet does, one step a line ('#' starts a comment):
//   wait MS                    pause MS milliseconds
//   pen X Y PRESSURE           one pen report, the tip down while PRESSURE > 0
//   stroke X Y P [X Y P ...]   the reports of a stroke, then the pen lifted
//   keys MASK                  a key-state report (decimal or 0x hex)
//   press N                    key N pressed, then released
//   unplug | replug            the tablet leaves or comes back (a new device)
//   quit                       the emulator ends
// X and Y are 0..4095 (1/4096 of the tablet), pressure 0..2047.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "emulator/InputReports.h"

namespace vd {

struct TScriptStep {
  enum class TKind { Wait, Pen, Stroke, Keys, Press, Unplug, Replug, Quit } Kind;
  uint32_t Value = 0;                // ms, mask or key number
  std::vector<TStrokePoint> Points;  // one for Pen
};

// One line: a step, nothing for a blank or comment line, or an error text.
struct TScriptLine {
  std::optional<TScriptStep> Step;
  std::string Error;
};
TScriptLine ParseScriptLine(const std::string& line);

// The steps of a whole script text; each wrong line gives one error,
// "<source>:<line number>: <what is wrong>", and no steps are kept then.
struct TScript {
  std::vector<TScriptStep> Steps;
  std::vector<std::string> Errors;
};
TScript ParseScript(const std::string& text, const std::string& source);

// The built-in demonstration: a hover, two strokes, each key, an unplug and a replug.
const char* DemoScript();

}  // namespace vd
