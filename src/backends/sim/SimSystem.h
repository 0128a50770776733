#pragma once
// A configurable system: major version 10 and language 1033 unless set.

#include <atomic>
#include <cstdint>

#include "platform/System.h"

namespace vd {

class SimSystem final : public System {
 public:
  uint32_t MajorVersion() override { return major_; }
  uint16_t DefaultLanguageId() override { return language_; }
  void SetMajorVersion(uint32_t v) { major_ = v; }
  void SetDefaultLanguageId(uint16_t id) { language_ = id; }

 private:
  std::atomic<uint32_t> major_{10};
  std::atomic<uint16_t> language_{1033};
};

}  // namespace vd
