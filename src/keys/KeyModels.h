#pragma once
// The tablet models that have programmable key slots: which key bit of a key
// report each slot answers, and the definitions a new model starts with.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vd {

// A key definition's modifier byte (bits 3..7 unused). Not a shift state:
// Alt and Shift sit the other way round.
namespace SlotModifier {
constexpr uint8_t Ctrl = 0x01;
constexpr uint8_t Alt = 0x02;
constexpr uint8_t Shift = 0x04;
}  // namespace SlotModifier

struct TKeyDefinition {
  uint8_t modifiers = 0;
  uint8_t code = 0;
  friend bool operator==(const TKeyDefinition&, const TKeyDefinition&) = default;
};

struct TKeyModel {
  static constexpr size_t kMaxSlots = 14;
  std::string_view name;
  size_t slotCount;
  std::array<uint8_t, kMaxSlots> keyOrder;  // slot -> key bit
  std::array<TKeyDefinition, kMaxSlots> defaults;
};

// The model named exactly name, or null for a model without key slots.
const TKeyModel* FindKeyModel(std::string_view name);

}  // namespace vd
