/*
 * Holds the fixed key-slot description of each model that has programmable keys and finds one by
 * exact name. FindKeyModel returns a pointer into this static table, which stays valid for the
 * whole program, or null for any other name.
 */
#include "keys/KeyModels.h"

namespace vd {

namespace {

using M = TKeyDefinition;
constexpr uint8_t kCtrl = TKeyDefinition::kCtrl;
constexpr uint8_t kAlt = TKeyDefinition::kAlt;
constexpr uint8_t kShift = TKeyDefinition::kShift;

// KeyOrder maps a slot to its key bit, so R701 slot 0 answers key bit 9. R703 lists six entries;
// the remaining array entries are zero-initialised and lie past SlotCount.
constexpr std::array<TKeyModel, 2> kModels{{
    {
        .Name = "R701",
        .SlotCount = 14,
        .KeyOrder = {9, 10, 7, 8, 6, 11, 5, 0, 4, 1, 3, 2, 12, 13},
        .Defaults = {M{0, 0x42}, M{0, 0x45}, M{kCtrl, 0xBD}, M{kCtrl, 0xBB}, M{0, 0xDB}, M{0, 0xDD},
                     M{0, 0x05}, M{0, 0x09}, M{0, 0x06}, M{0, 0x20}, M{kCtrl, 0x00}, M{kAlt, 0x00},
                     // Key bit 12 is the self-define key: this slot is stored, never read.
                     M{kCtrl, 0x1D}, M{0, 0x02}},
    },
    {
        .Name = "R703",
        .SlotCount = 6,
        .KeyOrder = {1, 0, 3, 2, 4, 13},
        .Defaults = {M{kShift, 0x00}, M{kAlt, 0x00}, M{0, 0x20}, M{0, 0x09}, M{kCtrl, 0x1D}, M{0, 0x02}},
    },
}};

}  // namespace

const TKeyModel* FindKeyModel(std::string_view name) {
  for (const TKeyModel& model : kModels) {
    if (model.Name == name) return &model;
  }
  return nullptr;
}

}  // namespace vd
