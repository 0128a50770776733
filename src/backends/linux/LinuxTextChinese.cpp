// Simplified to Traditional Chinese with OpenCC. The converter is opened on
// first use (it reads its tables from the data folder) and kept for the
// process; conversions are serialised on it.

#include <opencc/opencc.h>

#include <mutex>

#include "backends/linux/LinuxText.h"

namespace vd {

namespace {

class TOpenCc {
 public:
  TOpenCc() : converter_(opencc_open(OPENCC_DEFAULT_CONFIG_SIMP_TO_TRAD)) {}
  ~TOpenCc() {
    if (Valid()) opencc_close(converter_);
  }
  TOpenCc(const TOpenCc&) = delete;
  TOpenCc& operator=(const TOpenCc&) = delete;

  // The text unchanged when the tables could not be read.
  std::string Convert(std::string_view utf8) {
    if (!Valid() || utf8.empty()) return std::string(utf8);
    std::lock_guard lock(mutex_);
    char* converted = opencc_convert_utf8(converter_, utf8.data(), utf8.size());
    if (converted == nullptr) return std::string(utf8);
    std::string out(converted);
    opencc_convert_utf8_free(converted);
    return out;
  }

 private:
  bool Valid() const { return converter_ != reinterpret_cast<opencc_t>(-1); }

  opencc_t converter_;
  std::mutex mutex_;
};

}  // namespace

std::string LinuxText::ToTraditionalChinese(std::string_view utf8) {
  static TOpenCc converter;
  return converter.Convert(utf8);
}

}  // namespace vd
