#pragma once
// A button manager on the sim back end with its files in a fresh folder.

#include <filesystem>
#include <memory>
#include <string>

#include "backends/sim/SimClock.h"
#include "backends/sim/SimEventLoop.h"
#include "backends/sim/SimInput.h"
#include "backends/sim/SimSystem.h"
#include "keys/ButtonManager.h"
#include "support/TempFolder.h"

namespace vd {

struct TButtonManagerRig {
  TButtonManagerRig() {
    std::filesystem::create_directories(tmp.Path("prog"));
    system.SetFolders(tmp.Path("prog"), tmp.Path("user"));
  }

  // A manager of model whose files live in the program folder.
  std::unique_ptr<TButtonManager> Make(const std::string& model) {
    auto manager = std::make_unique<TButtonManager>(input, loop, system);
    manager->SetModel(model);
    return manager;
  }

  TTempFolder tmp;
  SimClock clock;
  SimEventLoop loop{clock};
  SimInput input;
  SimSystem system;
};

}  // namespace vd
