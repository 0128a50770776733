#pragma once
// What the program asks of the desktop shell outside its own windows: the
// beep of a failed tablet command, the error box, and opening a web address.

#include <string>

namespace vd {

class Shell {
 public:
  enum class BoxButtons { Ok, OkCancel };
  enum class BoxIcon { None, Error, Warning, Information };
  enum class BoxResult { Ok, Cancel };

  virtual ~Shell() = default;
  // MessageBeep: type 0 is the system's default sound. Any thread.
  virtual void MessageBeep(unsigned type) = 0;
  // A modal message box on the main thread; texts are UTF-8.
  virtual BoxResult MessageBox(const std::string& text, const std::string& caption, BoxButtons buttons,
                               BoxIcon icon) = 0;
  // Opens a web address or file with the user's default program; the result is not reported.
  virtual void OpenAddress(const std::string& address) = 0;
};

}  // namespace vd
