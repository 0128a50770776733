/*
 * Offers a ZinniaRecognizer only when its Simplified Chinese model file exists; the error_code
 * form makes a failed check count as absent rather than throw.
 */
#include "backends/linux/LinuxRecognizers.h"

#include <filesystem>
#include <system_error>

#include "backends/linux/ZinniaRecognizer.h"

namespace vd {

std::vector<std::unique_ptr<InkRecognizer>> CreateLinuxRecognizers(EventLoop& loop) {
  std::vector<std::unique_ptr<InkRecognizer>> recognizers;
  std::error_code ec;
  if (std::filesystem::is_regular_file(ZinniaRecognizer::kSimplifiedChineseModel, ec)) {
    recognizers.push_back(std::make_unique<ZinniaRecognizer>(loop));
  }
  return recognizers;
}

}  // namespace vd
