#pragma once
// The lines of a text file beside the program, read as a Windows string list
// loads them: the encoding from a byte-order mark, else the system code page.

#include <cstdint>
#include <string>
#include <vector>

namespace vd {

class Text;

std::vector<std::string> TextFileLines(const std::vector<uint8_t>& file, Text& text);

}  // namespace vd
