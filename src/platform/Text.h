#pragma once
// Text services of the system: conversion between the system (ANSI) code page
// and the program's UTF-8, and Simplified to Traditional Chinese. Any thread.

#include <string>
#include <string_view>

namespace vd {

class Text {
 public:
  virtual ~Text() = default;
  // Bytes that have no character in the code page become U+FFFD.
  virtual std::string AnsiToUtf8(std::string_view ansi) = 0;
  // Characters the code page cannot hold become '?'.
  virtual std::string Utf8ToAnsi(std::string_view utf8) = 0;
  // The text (UTF-8) with Simplified Chinese characters in their Traditional
  // forms; the text unchanged when no conversion is to be had.
  virtual std::string ToTraditionalChinese(std::string_view utf8) = 0;
};

}  // namespace vd
