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
  // Hands a web address or file to the user's default program. False when
  // the desktop has none for it or could not start it; what the program
  // does with the address afterwards is not seen.
  virtual bool OpenAddress(const std::string& address) = 0;
};

}  // namespace vd
