/*
 * Converts window messages to and from X11 ClientMessage events. Every numbered message shares one
 * interned atom and carries its number in data.l[2]. Each registered name gets its own atom and an
 * identifier handed out in order from kFirstRegistered, kept in three lookups guarded by mutex_.
 * The display's mutex is held only around interning; in Register it is taken inside mutex_.
 */
#include "backends/linux/X11Messages.h"

#include "VidedaDozavorPen.h"

namespace vd {

// Keeps the three client messages consecutive, so Decode's range check admits exactly those three.
static_assert(pen::kExternalByteMessage == pen::kShowPanelMessage + 1 &&
              pen::kRotationMessage == pen::kShowPanelMessage + 2);

TX11Messages::TX11Messages(TX11Display& display) : display_(display) {
  if (!display_.Valid()) return;
  std::lock_guard lock(display_.Mutex());
  numbered_ = display_.Intern(pen::kNumberedMessageAtom);
}

uint32_t TX11Messages::Register(const std::string& name) {
  // numbered_ stays None when the display was invalid or interning failed, and then nothing can be
  // registered.
  if (name.empty() || numbered_ == None) return 0;
  std::lock_guard lock(mutex_);
  if (auto it = byName_.find(name); it != byName_.end()) return it->second;
  // The range holds 0x4000 identifiers, so registration is refused once 16384 names are
  // registered.
  if (atoms_.size() > kLastRegistered - kFirstRegistered) return 0;
  ::Atom atom = None;
  {
    std::lock_guard displayLock(display_.Mutex());
    atom = display_.Intern(name);
  }
  // A name whose atom equals numbered_ would be read back as a numbered message, so it is refused.
  if (atom == None || atom == numbered_) return 0;
  // For example, the first name gets 0xC000 and the second 0xC001.
  const uint32_t id = kFirstRegistered + static_cast<uint32_t>(atoms_.size());
  atoms_.push_back(atom);
  byName_.emplace(name, id);
  byAtom_.emplace(atom, id);
  return id;
}

bool TX11Messages::Encode(::Window window, const TWindowMessage& message, XClientMessageEvent& event) {
  event = {};
  event.type = ClientMessage;
  event.window = window;
  event.format = 32;
  event.data.l[0] = static_cast<long>(message.WParam);
  event.data.l[1] = static_cast<long>(message.LParam);
  if (message.Message < kFirstRegistered) {
    event.message_type = numbered_;
    event.data.l[2] = static_cast<long>(message.Message);
    // The event is filled in even when it fails, but the caller is told not to send it.
    return numbered_ != None;
  }
  std::lock_guard lock(mutex_);
  const uint32_t index = message.Message - kFirstRegistered;
  // An identifier in the registered range that was never handed out.
  if (index >= atoms_.size()) return false;
  event.message_type = atoms_[index];
  return true;
}

std::optional<TWindowMessage> TX11Messages::Decode(const XClientMessageEvent& event) {
  if (event.format != 32) return std::nullopt;
  // Format 32 values are 32 bits on the wire whatever the width of long.
  const auto value = [&event](int i) { return static_cast<uint32_t>(event.data.l[i]); };
  if (event.message_type == numbered_) {
    // Only the numbers clients are meant to send: closing, destruction,
    // session end and display changes come from the window system itself.
    if (value(2) < pen::kShowPanelMessage || value(2) > pen::kRotationMessage) return std::nullopt;
    return TWindowMessage{value(2), value(0), value(1)};
  }
  std::lock_guard lock(mutex_);
  auto it = byAtom_.find(event.message_type);
  if (it == byAtom_.end()) return std::nullopt;
  return TWindowMessage{it->second, value(0), value(1)};
}

}  // namespace vd
