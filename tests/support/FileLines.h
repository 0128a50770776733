#pragma once
// The lines of a text file another process writes (a log, a client's output);
// empty when the file is not there yet.

#include <fstream>
#include <string>
#include <vector>

namespace vd {

inline std::vector<std::string> ReadFileLines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

}  // namespace vd
