/*
 * Turns tablet button state masks into synthesized key presses with auto-repeat. Each model has a
 * table of two-byte slots, a modifier byte then a key code, which is loaded from a file in the
 * file store or filled from the model's defaults and saved. KeyStatesChanged, which may run on any
 * thread, swaps in the new mask under a mutex and posts changed masks to the event loop. There
 * ApplyKeyStates turns each flipped bit into a KeyEvent, and a generation number drops posts made
 * before ResetKeyStates. A press sends the key down and keeps it held while repeatTimer_ repeats
 * it; a release sends it up. Posted work holds a weak pointer to self_, so it does nothing once
 * the manager is gone.
 */
#include "keys/ButtonManager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/FileStore.h"
#include "keys/KeyList.h"
#include "keys/PostKeyPress.h"
#include "platform/EventLoop.h"
#include "platform/Input.h"
#include "platform/System.h"

namespace vd {

namespace {

// Only the low kEventKeyBits bits of a mask produce key events.
constexpr uint32_t kEventMask = (1u << TButtonManager::kEventKeyBits) - 1;

// KeyModifiers: bit 0 Ctrl, bit 1 Shift, bit 2 Alt.
constexpr uint8_t kUsageCtrl = 0x01;
constexpr uint8_t kUsageShift = 0x02;
constexpr uint8_t kUsageAlt = 0x04;

// Maps the KeyModifiers bits onto the table's modifier bits, so a usage value of 0x03 gives kCtrl
// | kShift.
uint8_t SlotFromUsageModifiers(uint8_t m) {
  return static_cast<uint8_t>(((m & kUsageCtrl) ? TKeyDefinition::kCtrl : 0) |
                              ((m & kUsageShift) ? TKeyDefinition::kShift : 0) |
                              ((m & kUsageAlt) ? TKeyDefinition::kAlt : 0));
}

// Maps table modifier bits onto the ShiftState flags that SendKeyState takes.
uint8_t ShiftStateFromSlot(uint8_t m) {
  return static_cast<uint8_t>(((m & TKeyDefinition::kShift) ? ShiftState::Shift : 0) |
                              ((m & TKeyDefinition::kAlt) ? ShiftState::Alt : 0) |
                              ((m & TKeyDefinition::kCtrl) ? ShiftState::Ctrl : 0));
}

// A model named "X" is stored as "XDef.bin".
std::string FileNameOf(const std::string& model) { return model + "Def.bin"; }

}  // namespace

TButtonManager::TButtonManager(Input& input, EventLoop& loop, System& system)
    : input_(input),
      loop_(loop),
      system_(system),
      repeatTimer_(loop, kFirstRepeatMs),
      self_(std::make_shared<TButtonManager*>(this)) {
  repeatTimer_.OnTimer = [this] { RepeatTimerTick(); };
}

// Sends a key-up for everything still held, so no synthesized key is left down.
TButtonManager::~TButtonManager() { ReleaseHeldKeys(); }

void TButtonManager::BuildFileName() { fileName_ = FileStoreOf(system_).ReadPath(FileNameOf(model_)); }

void TButtonManager::LoadKeys() {
  if (model_.empty()) return;
  ReleaseHeldKeys();
  BuildFileName();
  std::error_code ec;
  // The error_code overload reports failure through the status instead of throwing.
  switch (std::filesystem::status(fileName_, ec).type()) {
    case std::filesystem::file_type::not_found:
      LoadDefaultKeys();
      return;
    case std::filesystem::file_type::regular:
      break;
    default:  // a folder in its place, or no access: leave the table alone
      return;
  }
  const auto bytes = ReadWholeFile(fileName_);
  if (!bytes) return;
  // Only whole slots: a half-written slot would pair a new modifier byte with an old code.
  const size_t count = std::min(bytes->size(), size_t{kKeyTableBytes}) & ~size_t{1};
  std::copy_n(bytes->begin(), count, table_.begin());
}

void TButtonManager::LoadDefaultKeys() {
  const TKeyModel* model = FindKeyModel(model_);
  if (model == nullptr) return;
  ReleaseHeldKeys();
  for (size_t slot = 0; slot < model->SlotCount; ++slot) {
    SetKey(slot, model->Defaults[slot].Modifiers, model->Defaults[slot].Code);
  }
  SaveKeys();
}

bool TButtonManager::SaveKeys() {
  if (model_.empty()) return false;
  const TFileStore store = FileStoreOf(system_);
  // The path is taken again after writing, so fileName_ names the saved file even if LoadKeys
  // never ran.
  const bool saved = store.Write(FileNameOf(model_), std::vector<uint8_t>(table_.begin(), table_.end()));
  fileName_ = store.ReadPath(FileNameOf(model_));
  return saved;
}

void TButtonManager::SetKey(size_t slot, uint8_t modifiers, uint8_t code) {
  if (slot >= kKeyTableSlots) return;
  table_[2 * slot] = modifiers;
  table_[2 * slot + 1] = code;
}

uint16_t TButtonManager::GetKey(size_t slot) const {
  if (slot >= kKeyTableSlots) return 0;
  // Modifiers in the low byte and the code in the high byte: modifiers 0x01 with code 0x41 give
  // 0x4101.
  return static_cast<uint16_t>(table_[2 * slot] | (table_[2 * slot + 1] << 8));
}

// KeyOrder lists the event bit for each slot. The result is -1 when the model is unknown or no
// slot uses the bit.
int TButtonManager::FindSlot(unsigned keyBit) const {
  const TKeyModel* model = FindKeyModel(model_);
  if (model == nullptr) return -1;
  for (size_t slot = 0; slot < model->SlotCount; ++slot) {
    if (model->KeyOrder[slot] == keyBit) return static_cast<int>(slot);
  }
  return -1;
}

void TButtonManager::KeyStatesChanged(uint32_t mask) {
  uint32_t last, generation;
  {
    std::lock_guard lock(keyStateMutex_);
    last = std::exchange(lastKeyMask_, mask);
    generation = keyStateGeneration_;
  }
  // Bits 14..31 are remembered only.
  if (((last ^ mask) & kEventMask) == 0) return;
  loop_.Post([self = std::weak_ptr(self_), generation, last, mask] {
    if (const auto alive = self.lock()) (*alive)->ApplyKeyStates(generation, last, mask);
  });
}

void TButtonManager::ApplyKeyStates(uint32_t generation, uint32_t last, uint32_t mask) {
  {
    std::lock_guard lock(keyStateMutex_);
    // The check runs on the loop thread, so a post queued before ResetKeyStates cannot press keys
    // afterwards.
    if (generation != keyStateGeneration_) return;  // from a tablet that is gone
  }
  for (unsigned bit = 0; bit < kEventKeyBits; ++bit) {
    const uint32_t b = 1u << bit;
    // Bits are walked from 0 upward, and each changed bit yields exactly one press or one release.
    if (!(last & b) && (mask & b)) KeyEvent(bit, true);
    if ((last & b) && !(mask & b)) KeyEvent(bit, false);
  }
}

void TButtonManager::ResetKeyStates() {
  {
    std::lock_guard lock(keyStateMutex_);
    lastKeyMask_ = 0;
    // Bumping the generation makes ApplyKeyStates drop every post already queued.
    ++keyStateGeneration_;
  }
  ReleaseHeldKeys();
}

void TButtonManager::ReleaseHeldKeys() {
  repeatTimer_.SetEnabled(false);
  for (TKeyDefinition& key : held_) {
    // An empty definition marks a bit that holds nothing.
    if (key == TKeyDefinition{}) continue;
    SendKeyState(input_, key.Code, ShiftStateFromSlot(key.Modifiers), false);
    key = {};
  }
}

TKeyDefinition TButtonManager::SelfDefineKey() const {
  // A usage beyond the letter table (the tablet's stored settings can hold
  // one) has no letter: the key then sends nothing at all.
  if (KeyUsage >= KeyChars.size()) return {};
  char letter = KeyChars[KeyUsage];
  // Upper-cased before VkKeyScanA, and only its low byte, the virtual-key code, is kept. The
  // modifiers come from KeyModifiers instead.
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return {SlotFromUsageModifiers(KeyModifiers), static_cast<uint8_t>(input_.VkKeyScanA(letter) & 0xFF)};
}

void TButtonManager::KeyEvent(unsigned keyBit, bool pressed) {
  if (keyBit >= kEventKeyBits) return;
  TKeyDefinition& held = held_[keyBit];
  if (!pressed) {
    // A release whose press produced no key sends nothing.
    if (held == TKeyDefinition{}) return;
    const TKeyDefinition key = std::exchange(held, TKeyDefinition{});
    repeatTimer_.SetEnabled(false);
    SendKeyState(input_, key.Code, ShiftStateFromSlot(key.Modifiers), false);
    return;
  }
  TKeyDefinition key;
  if (keyBit == kSelfDefineKeyBit) {
    key = SelfDefineKey();
  } else if (const int slot = FindSlot(keyBit); slot >= 0) {
    key = {table_[2 * slot], table_[2 * slot + 1]};
  }
  // An unassigned key sends nothing and is not held.
  if (key == TKeyDefinition{}) return;
  held = key;
  // Only the latest press repeats; an earlier key that is still held stays down but stops
  // repeating.
  repeatCode_ = key.Code;
  repeatShift_ = ShiftStateFromSlot(key.Modifiers);
  // Every press re-arms: the new key's first repeat comes a full second after it.
  repeatTimer_.SetInterval(kFirstRepeatMs);
  repeatTimer_.Restart();
  SendKeyState(input_, key.Code, repeatShift_, true);
}

void TButtonManager::RepeatTimerTick() {
  repeatTimer_.SetEnabled(false);
  repeatTimer_.SetInterval(kRepeatMs);
  // Each repeat is an up followed by a down, so the key ends every tick pressed.
  SendKeyState(input_, repeatCode_, repeatShift_, false);
  SendKeyState(input_, repeatCode_, repeatShift_, true);
  repeatTimer_.SetEnabled(true);
}

}  // namespace vd
