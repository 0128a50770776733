/*
 * Turns script text into steps. Each line loses its '#' comment and is split into words, and every
 * argument must be a number before the command checks how many it got and their ranges.
 * ParseScript numbers lines from 1, blank ones included.
 */
#include "EmulatorScript.h"

#include <sstream>

namespace vd {

namespace {

// Base 0 reads decimal, 0x hex, and a leading 0 as octal, so "010" is 8. Trailing text, a '-' and
// values above max are refused, and stoull's exceptions become false.
bool Number(const std::string& word, uint32_t max, uint32_t& value) {
  if (word.empty()) return false;
  size_t used = 0;
  unsigned long long v;
  try {
    v = std::stoull(word, &used, 0);
  } catch (...) {
    return false;
  }
  if (used != word.size() || word[0] == '-' || v > max) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

}  // namespace

TScriptLine ParseScriptLine(const std::string& line) {
  std::istringstream in(line.substr(0, line.find('#')));
  std::string command;
  if (!(in >> command)) return {};
  std::vector<std::string> args;
  for (std::string word; in >> word;) args.push_back(word);
  // Every argument is parsed before the command is looked at, so "quit x" and "foo x" both report
  // "not a number: x".
  std::vector<uint32_t> values(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    if (!Number(args[i], 0xFFFFFFFF, values[i])) return {std::nullopt, "not a number: " + args[i]};
  }
  using K = TScriptStep::TKind;
  const auto points = [&](size_t count) -> std::optional<std::vector<TStrokePoint>> {
    // count 1 needs exactly three values, and count 0 needs a nonzero multiple of three, so
    // "stroke 1 2 3 4 5" is refused.
    if (values.size() != count * 3 && !(count == 0 && !values.empty() && values.size() % 3 == 0))
      return std::nullopt;
    std::vector<TStrokePoint> list;
    for (size_t i = 0; i + 2 < values.size(); i += 3) {
      if (values[i] > 4095 || values[i + 1] > 4095 || values[i + 2] > 2047) return std::nullopt;
      list.push_back({static_cast<uint16_t>(values[i]), static_cast<uint16_t>(values[i + 1]),
                      static_cast<uint16_t>(values[i + 2])});
    }
    return list;
  };
  const auto one = [&](K kind, uint32_t max) -> TScriptLine {
    if (values.size() != 1 || values[0] > max)
      return {std::nullopt, command + " takes one number up to " + std::to_string(max)};
    return {TScriptStep{kind, values[0], {}}, {}};
  };
  const auto none = [&](K kind) -> TScriptLine {
    if (!values.empty()) return {std::nullopt, command + " takes no argument"};
    return {TScriptStep{kind, 0, {}}, {}};
  };
  // wait is capped at 3,600,000 ms and press at key 31, while keys takes any 32-bit mask.
  if (command == "wait") return one(K::Wait, 3'600'000);
  if (command == "keys") return one(K::Keys, 0xFFFFFFFF);
  if (command == "press") return one(K::Press, 31);
  if (command == "unplug") return none(K::Unplug);
  if (command == "replug") return none(K::Replug);
  if (command == "quit") return none(K::Quit);
  if (command == "pen" || command == "stroke") {
    auto list = points(command == "pen" ? 1 : 0);
    if (!list)
      return {std::nullopt, command + " takes X Y PRESSURE" + (command == "pen" ? "" : " triples") +
                                " (X, Y up to 4095, pressure up to 2047)"};
    return {TScriptStep{command == "pen" ? K::Pen : K::Stroke, 0, std::move(*list)}, {}};
  }
  return {std::nullopt, "unknown step: " + command};
}

TScript ParseScript(const std::string& text, const std::string& source) {
  TScript script;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    TScriptLine parsed = ParseScriptLine(line);
    if (!parsed.Error.empty()) {
      script.Errors.push_back(source + ":" + std::to_string(number) + ": " + parsed.Error);
    } else if (parsed.Step) {
      script.Steps.push_back(std::move(*parsed.Step));
    }
  }
  if (!script.Errors.empty()) script.Steps.clear();
  return script;
}

const char* DemoScript() {
  // Every line passes ParseScriptLine: the hover has pressure 0, the second stroke uses the top
  // pressure 2047, and the keys pressed are 0 to 3.
  return "wait 500\n"
         "pen 2048 2048 0          # hover in the middle\n"
         "wait 200\n"
         "stroke 1000 1000 100 1400 1100 600 1800 1200 1200 2200 1300 1800 2600 1400 1200 3000 1500 300\n"
         "wait 300\n"
         "stroke 1000 3000 2047 3000 3000 2047\n"
         "wait 300\n"
         "press 0\nwait 200\npress 1\nwait 200\npress 2\nwait 200\npress 3\n"
         "wait 500\n"
         "unplug\n"
         "wait 1000\n"
         "replug\n";
}

}  // namespace vd
