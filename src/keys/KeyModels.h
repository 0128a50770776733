#pragma once
// The tablet models that have programmable key slots: which key bit of a key
// report each slot answers, and the definitions a new model starts with.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/TabletValues.h"

namespace vd {

struct TKeyModel {
  static constexpr size_t kMaxSlots = 14;
  std::string_view Name;
  size_t SlotCount;
  std::array<uint8_t, kMaxSlots> KeyOrder;  // slot -> key bit
  std::array<TKeyDefinition, kMaxSlots> Defaults;
};

// The model named exactly name, or null for a model without key slots.
const TKeyModel* FindKeyModel(std::string_view name);

}  // namespace vd
