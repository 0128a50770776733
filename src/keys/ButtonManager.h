#pragma once
// The key definitions of the tablet's programmable keys and what their presses
// send. One table of 32 two-byte slots (modifier byte, key code) per model,
// kept in memory and in the file <model>Def.bin beside the program.
//
// A key that went down is released with exactly what its press sent, and
// nothing stays pressed on the desktop when the tablet goes, the program ends
// or the table changes: what is held is released and the repeat stops.
//
// Threads: KeyStatesChanged may be called on any thread (the HID read thread);
// it hands each change of the key states to the main thread with
// EventLoop::Post. Everything else, the repeat timer's ticks included, runs on
// the main thread only, so the table, the model, the self-define key, the
// held keys and the repeat state need no lock and keep the order of events of
// every key.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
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
  // Releases what is held.
  ~TButtonManager();
  TButtonManager(const TButtonManager&) = delete;
  TButtonManager& operator=(const TButtonManager&) = delete;

  void SetModel(std::string model) { model_ = std::move(model); }

  // The path the model's file is read from: the user's copy when one exists,
  // else the program folder's.
  void BuildFileName();
  const std::string& FileName() const { return fileName_; }
  // Releases what is held, then reads the model's file into the table (whole
  // slots only, at most 64 bytes); without a file, sets and saves the
  // defaults. An unreadable file leaves the table as it was.
  void LoadKeys();
  // Releases what is held, sets the model's default slots and saves; a model
  // without slots does nothing.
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
  // One key going down or up. A release sends what the key's press sent, and
  // nothing when the key holds nothing (never pressed, or released already).
  void KeyEvent(unsigned keyBit, bool pressed);
  // Releases every key held, in key-bit order, and stops the repeat; call it
  // before the table is edited in place. A key still held on the tablet then
  // sends nothing until it is pressed again.
  void ReleaseHeldKeys();
  // The tablet is gone: releases what it held and forgets its key states, so
  // reports handed over before and not yet handled are dropped and the next
  // tablet starts with every key up.
  void ResetKeyStates();
  // The slot of keyBit under the current model, or -1.
  int FindSlot(unsigned keyBit) const;

  // The self-define key, sent by key bit 12 of every model: a HID keyboard
  // usage ID (index into KeyChars) and modifiers (bit 0 Ctrl, 1 Shift, 2 Alt).
  uint8_t KeyUsage = 29;
  uint8_t KeyModifiers = 1;

 private:
  void ApplyKeyStates(uint32_t generation, uint32_t last, uint32_t mask);
  TKeyDefinition SelfDefineKey() const;
  void RepeatTimerTick();

  Input& input_;
  EventLoop& loop_;
  System& system_;
  TTimer repeatTimer_;
  uint8_t repeatCode_ = 0;
  uint8_t repeatShift_ = 0;
  std::string model_;
  // The mask of the previous report and the generation of key states it
  // belongs to; a reset starts a new generation.
  std::mutex keyStateMutex_;
  uint32_t lastKeyMask_ = 0;
  uint32_t keyStateGeneration_ = 0;
  // What each key bit's press sent, until its release; zero: nothing held.
  std::array<TKeyDefinition, kEventKeyBits> held_{};
  std::array<uint8_t, kKeyTableBytes> table_{};
  std::string fileName_;
  // Calls posted by KeyStatesChanged hold this weakly and do nothing once the
  // manager is gone.
  std::shared_ptr<TButtonManager*> self_;
};

}  // namespace vd
