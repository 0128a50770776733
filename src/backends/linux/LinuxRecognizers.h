#pragma once
// The recognisers the program offers on Linux, for the Ink port: the
// Chinese one when its model is installed. (No English one: no recogniser of
// handwritten Latin letters in the distribution reads the project's block
// letters well enough.)

#include <memory>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/Ink.h"

namespace vd {

std::vector<std::unique_ptr<InkRecognizer>> CreateLinuxRecognizers(EventLoop& loop);

}  // namespace vd
