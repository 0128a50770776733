#pragma once
// Named locks shared by every SimSingleInstance made over the same registry,
// standing for the processes of one session.

#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/SingleInstance.h"

namespace vd {

class SimSingleInstance final : public SingleInstance {
 public:
  struct TSession {
    std::mutex mutex;
    std::set<std::string> held;
  };
  explicit SimSingleInstance(std::shared_ptr<TSession> session) : session_(std::move(session)) {}
  // A process end releases what it holds.
  ~SimSingleInstance() override;

  bool Acquire(const std::string& name) override;

 private:
  std::shared_ptr<TSession> session_;
  std::set<std::string> mine_;
};

}  // namespace vd
