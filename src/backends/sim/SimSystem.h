#pragma once
// A configurable system: major version 10 and language 1033 unless set. Its
// folders are not named until a test names them, so nothing is read from or
// written to the working folder.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/System.h"

namespace vd {

class SimSystem final : public System {
 public:
  uint32_t MajorVersion() override { return major_; }
  uint16_t DefaultLanguageId() override { return language_; }
  std::string ProgramFolder() override {
    std::lock_guard lock(mutex_);
    return programFolder_;
  }
  bool ProgramFolderShared() override { return programFolderShared_; }
  std::string UserDataFolder() override {
    std::lock_guard lock(mutex_);
    return userFolder_;
  }
  void SetMajorVersion(uint32_t v) { major_ = v; }
  void SetFolders(std::string program, std::string user) {
    std::lock_guard lock(mutex_);
    programFolder_ = std::move(program);
    userFolder_ = std::move(user);
  }
  void SetDefaultLanguageId(uint16_t id) { language_ = id; }
  void SetProgramFolderShared(bool shared) { programFolderShared_ = shared; }

 private:
  std::atomic<uint32_t> major_{10};
  std::atomic<uint16_t> language_{1033};
  std::atomic<bool> programFolderShared_{false};
  std::mutex mutex_;
  std::string programFolder_;
  std::string userFolder_;
};

}  // namespace vd
