/*
 * Checks the tablet emulator's command-line parsing and its script parsing: the values and
 * defaults the options take, the exact error text for each wrong option, the kind and data of each
 * script step, and that a script with any bad line yields no steps but one error per bad line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EmulatorOptions.h"
#include "EmulatorScript.h"

namespace vd {
namespace {

TEST(EmulatorOptions, ValuesAreTakenAndDefaultsKept) {
  const TParsedOptions parsed = ParseEmulatorOptions(
      {"--name", "pad-2", "--model", "R703", "--firmware", "1a0f", "--once", "--script", "-", "--log", "l"});
  ASSERT_EQ(parsed.Error, "");
  const TEmulatorOptions& o = parsed.Options;
  EXPECT_EQ(o.Name, "pad-2");
  EXPECT_EQ(o.Product, "Pen Tablet [R703]");
  EXPECT_EQ(o.Firmware, 0x1A0F);
  EXPECT_TRUE(o.Once);
  EXPECT_FALSE(o.Demo);
  EXPECT_EQ(o.Script, "-");
  EXPECT_EQ(o.Log, "l");

  // No arguments at all leave every default, with no error.
  const TEmulatorOptions defaults = ParseEmulatorOptions({}).Options;
  EXPECT_EQ(defaults.Name, "tablet");
  EXPECT_EQ(defaults.Product, "Pen Tablet [R701]");
  EXPECT_EQ(defaults.Firmware, TVirtualTablet::kVersionNumber);
}

TEST(EmulatorOptions, WrongOptionsAreNamed) {
  // Each case holds arguments and the exact error text expected for them.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--firmware", "12345"}, "--firmware takes 1 to 4 hex digits"},
      {{"--firmware", "xyz"}, "--firmware takes 1 to 4 hex digits"},
      {{"--firmware", "-1"}, "--firmware takes 1 to 4 hex digits"},
      {{"--name", "a/b"}, "--name takes letters, digits, '_' and '-'"},
      {{"--name", ""}, "--name takes letters, digits, '_' and '-'"},
      {{"--product", std::string(127, 'x')}, "the product text is longer than 126 characters"},
      {{"--bogus"}, "unknown option --bogus (see --help)"},
      {{"--log"}, "--log needs a value (see --help)"},
  };
  for (const auto& c : cases) {
    // The streamed arguments name the failing case; the value is cut to 20 characters so the
    // 127-character product stays readable.
    EXPECT_EQ(ParseEmulatorOptions(c.args).Error, c.error)
        << c.args.front() << " " << c.args.back().substr(0, 20);
  }
  // 126 characters of the Basic Multilingual Plane fit a string descriptor.
  std::string longest;
  // 126 three-byte sequences, 378 bytes, pass while 127 one-byte characters fail, so the limit
  // counts characters, not bytes.
  for (int i = 0; i < 126; ++i) longest += "\xE4\xB8\xAD";
  EXPECT_EQ(ParseEmulatorOptions({"--product", longest}).Error, "");
}

TEST(EmulatorScript, LinesBecomeSteps) {
  using K = TScriptStep::TKind;
  // Comment lines, blank lines and trailing "# ..." text yield no step; the stroke's six numbers
  // make two points.
  const TScript script = ParseScript(
      "# a comment\n\npen 0 4095 2047\nstroke 1 2 3 4 5 6  # two points\nkeys 0x10\npress 31\nwait 0\n"
      "unplug\nreplug\nquit\n",
      "s");
  ASSERT_EQ(script.Errors, std::vector<std::string>{});
  std::vector<K> kinds;
  for (const TScriptStep& step : script.Steps) kinds.push_back(step.Kind);
  EXPECT_EQ(kinds,
            (std::vector<K>{K::Pen, K::Stroke, K::Keys, K::Press, K::Wait, K::Unplug, K::Replug, K::Quit}));
  // Points are X, Y, pressure triples: 0, 4095 and 2047 sit exactly at the limits.
  EXPECT_EQ(script.Steps[0].Points, (std::vector<TStrokePoint>{{0, 4095, 2047}}));
  EXPECT_EQ(script.Steps[1].Points, (std::vector<TStrokePoint>{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(script.Steps[2].Value, 0x10u);
  EXPECT_EQ(script.Steps[3].Value, 31u);
}

TEST(EmulatorScript, EveryWrongLineIsReportedWithItsNumberAndNothingRuns) {
  // Only the first line is valid, yet no steps come back.
  const TScript script = ParseScript(
      "pen 1 1 1\njump 1\npen 4096 0 0\nstroke 1 1 2048\nstroke 1 1\npress 32\nwait -1\nquit now\nkeys 1 2\n",
      "f");
  EXPECT_EQ(script.Steps.size(), 0u);
  // Each error is "file:line: text": 4096 and 2048 exceed the X and pressure limits, two numbers
  // are no triple, 32 exceeds 31, and negative or non-numeric values are reported as not a number.
  EXPECT_EQ(script.Errors,
            (std::vector<std::string>{
                "f:2: unknown step: jump",
                "f:3: pen takes X Y PRESSURE (X, Y up to 4095, pressure up to 2047)",
                "f:4: stroke takes X Y PRESSURE triples (X, Y up to 4095, pressure up to 2047)",
                "f:5: stroke takes X Y PRESSURE triples (X, Y up to 4095, pressure up to 2047)",
                "f:6: press takes one number up to 31",
                "f:7: not a number: -1",
                "f:8: not a number: now",
                "f:9: keys takes one number up to 4294967295",
            }));
}

}  // namespace
}  // namespace vd
