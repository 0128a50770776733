#pragma once
// The key definitions of the tablet's programmable keys and what their presses
// send. One table of 32 two-byte slots (modifier byte, key code) per model,
// kept in memory and in the file <model>Def.bin beside the program.
//
// Threads: KeyStatesChanged may be called on any thread (the HID read thread);
// it hands each change of the key states to the main thread with
// EventLoop::Post. Everything else, the repeat timer's ticks included, runs on
// the main thread only, so the table, the model, the self-define key and the
// repeat state need no lock and keep the order of events of every key.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "keys/KeyModels.h"
#include "platform/Timer.h"

namespace vd {

class EventLoop;
class Input;
class System;

class TButtonManager {
 public:
  static constexpr unsigned kSelfDefineKeyBit = 12;
  static constexpr unsigned kEventKeyBits = 14;  // bits 0..13 produce events
  static constexpr uint32_t kFirstRepeatMs = 1000;
  static constexpr uint32_t kRepeatMs = 100;

  TButtonManager(Input& input, EventLoop& loop, System& system);
  ~TButtonManager();
  TButtonManager(const TButtonManager&) = delete;
  TButtonManager& operator=(const TButtonManager&) = delete;

  void SetModel(std::string model) { model_ = std::move(model); }

  // The path the model's file is read from: the user's copy when one exists,
  // else the program folder's.
  void BuildFileName();
  const std::string& FileName() const { return fileName_; }
  // Reads the model's file into the table (whole slots only, at most 64 bytes);
  // without a file, sets and saves the defaults. An unreadable file leaves the
  // table as it was.
  void LoadKeys();
  // Sets the model's default slots and saves; a model without slots does nothing.
  void LoadDefaultKeys();
  // Replaces the model's file atomically with the 64-byte table; false when
  // neither the program folder nor the user's data folder takes it.
  bool SaveKeys();

  // A slot of 32 or more is ignored (SetKey) or reads as 0 (GetKey).
  void SetKey(size_t slot, uint8_t modifiers, uint8_t code);
  // Modifier byte low, key code high.
  uint16_t GetKey(size_t slot) const;
  // The 64-byte table, edited in place by the key-setting windows (main thread).
  uint8_t* KeyData() { return table_.data(); }

  // The key-state mask of a key report. Any thread.
  void KeyStatesChanged(uint32_t mask);
  // One key going down or up.
  void KeyEvent(unsigned keyBit, bool pressed);
  // The slot of keyBit under the current model, or -1.
  int FindSlot(unsigned keyBit) const;

  // The self-define key, sent by key bit 12 of every model: a HID keyboard
  // usage ID (index into KeyChars) and modifiers (bit 0 Ctrl, 1 Shift, 2 Alt).
  uint8_t KeyUsage = 29;
  uint8_t KeyModifiers = 1;

 private:
  void ApplyKeyStates(uint32_t last, uint32_t mask);
  TKeyDefinition SelfDefineKey() const;
  void RepeatTimerTick();

  Input& input_;
  EventLoop& loop_;
  System& system_;
  TTimer repeatTimer_;
  uint8_t repeatCode_ = 0;
  uint8_t repeatShift_ = 0;
  std::string model_;
  std::atomic<uint32_t> lastKeyMask_{0};
  std::array<uint8_t, kKeyTableBytes> table_{};
  std::string fileName_;
  // Calls posted by KeyStatesChanged hold this weakly and do nothing once the
  // manager is gone.
  std::shared_ptr<TButtonManager*> self_;
};

}  // namespace vd
