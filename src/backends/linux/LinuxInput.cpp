#include "backends/linux/LinuxInput.h"

#include <X11/extensions/XTest.h>
// XI.h, which XTest.h includes, defines Absolute, the name of an input flag.
#undef Absolute

#include <algorithm>
#include <cstdlib>

#include "backends/linux/X11Keysyms.h"
#include "keys/UsKeyboardLayout.h"

namespace vd {

namespace {

// Enough that a client still translating the last characters typed finds
// them bound; a text cycles through them before any is rebound.
constexpr size_t kMaxSpareKeycodes = 16;
constexpr int32_t kWheelStep = 120;
constexpr unsigned kWheelUp = 4, kWheelDown = 5;

char32_t Combine(char16_t high, char16_t low) {
  return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

LinuxInput::LinuxInput(TX11Monitors& monitors, const char* displayName)
    : monitors_(monitors), display_(displayName) {
  if (!display_.Valid()) return;
  int event = 0, error = 0, major = 0, minor = 0;
  xtest_ = XTestQueryExtension(display_.Get(), &event, &error, &major, &minor) != 0;
  if (!xtest_) return;
  std::lock_guard lock(display_.Mutex());
  repeat_ = std::make_unique<TXTestRepeat>(display_.Get());
}

LinuxInput::~LinuxInput() {
  if (!xtest_) return;
  std::lock_guard lock(display_.Mutex());
  repeat_.reset();
  KeySym none[2] = {NoSymbol, NoSymbol};
  for (const auto& [keysym, keycode] : bound_) XChangeKeyboardMapping(display_.Get(), keycode, 2, none, 1);
  XSync(display_.Get(), False);
}

void LinuxInput::DrainEvents() {
  // Every client is told of mapping changes, this one too; read them so the
  // keysym lookups follow the current mapping and the queue does not grow.
  // The XTest keyboard's repeat, turned on again by someone, goes off again
  // before the next key goes down.
  ::Display* d = display_.Get();
  while (XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == MappingNotify && event.xmapping.request == MappingKeyboard) mappingStale_ = true;
    repeat_->Take(event);
  }
}

void LinuxInput::LoadMapping() {
  mappingStale_ = false;
  mapping_.clear();
  int maxKeycode = 0;
  XDisplayKeycodes(display_.Get(), &minKeycode_, &maxKeycode);
  KeySym* map = XGetKeyboardMapping(display_.Get(), static_cast<::KeyCode>(minKeycode_),
                                    maxKeycode - minKeycode_ + 1, &keysymsPerKeycode_);
  if (map == nullptr) return;
  mapping_.assign(map, map + (maxKeycode - minKeycode_ + 1) * keysymsPerKeycode_);
  XFree(map);
}

void LinuxInput::FindSpareKeycodes() {
  spareSearched_ = true;
  if (mappingStale_) LoadMapping();
  const size_t per = static_cast<size_t>(keysymsPerKeycode_);
  if (per == 0) return;
  // From the top: the high keycodes belong to no key of a real keyboard.
  for (size_t row = mapping_.size() / per; row-- > 0 && spare_.size() < kMaxSpareKeycodes;) {
    const auto first = mapping_.begin() + static_cast<ptrdiff_t>(row * per);
    if (std::all_of(first, first + static_cast<ptrdiff_t>(per), [](KeySym s) { return s == NoSymbol; })) {
      spare_.push_back(static_cast<::KeyCode>(minKeycode_ + static_cast<int>(row)));
    }
  }
}

::KeyCode LinuxInput::BindSpare(KeySym keysym) {
  if (!spareSearched_) FindSpareKeycodes();
  ::KeyCode keycode = 0;
  if (bound_.size() < spare_.size()) {
    keycode = spare_[bound_.size()];
  } else if (!bound_.empty()) {
    keycode = bound_.front().second;
    bound_.erase(bound_.begin());
  } else {
    return 0;  // the mapping has no free keycode
  }
  // The same keysym with and without Shift, so a held Shift changes nothing.
  KeySym syms[2] = {keysym, keysym};
  XChangeKeyboardMapping(display_.Get(), keycode, 2, syms, 1);
  bound_.emplace_back(keysym, keycode);
  return keycode;
}

::KeyCode LinuxInput::KeycodeFor(KeySym keysym) {
  if (keysym == NoSymbol) return 0;
  auto it = std::find_if(bound_.begin(), bound_.end(), [keysym](auto& b) { return b.first == keysym; });
  if (it != bound_.end()) {
    const auto binding = *it;
    bound_.erase(it);
    bound_.push_back(binding);
    return binding.second;
  }
  // A key types its first keysym with no modifier held; a keysym further
  // along ('!' on the '1' key, KP_5 behind Num Lock) needs a key of its own.
  if (mappingStale_) LoadMapping();
  const size_t per = static_cast<size_t>(keysymsPerKeycode_);
  for (size_t row = 0; per != 0 && row < mapping_.size() / per; ++row) {
    const auto keycode = static_cast<::KeyCode>(minKeycode_ + static_cast<int>(row));
    // A spare keycode may still show an older binding of ours.
    if (mapping_[row * per] == keysym && std::find(spare_.begin(), spare_.end(), keycode) == spare_.end()) {
      return keycode;
    }
  }
  return BindSpare(keysym);
}

void LinuxInput::keybd_event(uint8_t vk, uint8_t, uint32_t flags, uintptr_t) {
  if (!xtest_) return;
  std::lock_guard lock(display_.Mutex());
  DrainEvents();
  const bool up = (flags & InputFlags::KeyUp) != 0;
  ::KeyCode keycode = heldByVk_[vk];
  if (!up || keycode == 0) {
    keycode = KeycodeFor(VirtualKeyToKeysym(vk, (flags & InputFlags::KeyExtended) != 0));
  }
  heldByVk_[vk] = up ? 0 : keycode;
  if (keycode == 0) return;
  XTestFakeKeyEvent(display_.Get(), keycode, up ? False : True, CurrentTime);
  XFlush(display_.Get());
}

void LinuxInput::SendUnicodeUnit(char16_t unit, bool keyUp) {
  if (!xtest_) return;
  // A pair's halves come one after the other, each down and up; the
  // character goes down with the second half down, up with the second up.
  char16_t& high = keyUp ? highUp_ : highDown_;
  if (IsHigh(unit)) {
    high = unit;
    return;
  }
  char32_t codePoint = unit;
  if (IsLow(unit)) {
    codePoint = high != 0 ? Combine(high, unit) : U'\uFFFD';
  } else if (high != 0) {
    codePoint = unit;  // a lone first half is dropped
  }
  high = 0;
  std::lock_guard lock(display_.Mutex());
  DrainEvents();
  const KeySym keysym = CodePointToKeysym(codePoint);
  const ::KeyCode keycode = KeycodeFor(keysym);
  if (keycode == 0) return;
  XTestFakeKeyEvent(display_.Get(), keycode, keyUp ? False : True, CurrentTime);
  XFlush(display_.Get());
}

void LinuxInput::mouse_event(uint32_t flags, int32_t dx, int32_t dy, int32_t data, uintptr_t) {
  if (!xtest_) return;
  TDesktopLayout layout;
  if ((flags & (InputFlags::Move | InputFlags::Absolute)) == (InputFlags::Move | InputFlags::Absolute)) {
    // All but the monitor list, which would cost an allocation per move.
    layout = monitors_.Visit([](const TDesktopLayout& l) {
      TDesktopLayout placement;
      placement.OriginX = l.OriginX;
      placement.OriginY = l.OriginY;
      placement.Virtual = l.Virtual;
      placement.PrimaryWidth = l.PrimaryWidth;
      placement.PrimaryHeight = l.PrimaryHeight;
      return placement;
    });
  }
  std::lock_guard lock(display_.Mutex());
  ::Display* d = display_.Get();
  DrainEvents();
  if ((flags & InputFlags::Move) != 0) {
    if ((flags & InputFlags::Absolute) != 0) {
      // Beyond every monitor the pointer stops at the desktop's edge.
      const TScreenRect& v = layout.Virtual;
      const int32_t x =
          std::clamp(AbsoluteToRoot(dx, layout.PrimaryWidth, layout.OriginX), v.Left + layout.OriginX,
                     v.Left + layout.OriginX + std::max(v.Width - 1, 0));
      const int32_t y =
          std::clamp(AbsoluteToRoot(dy, layout.PrimaryHeight, layout.OriginY), v.Top + layout.OriginY,
                     v.Top + layout.OriginY + std::max(v.Height - 1, 0));
      XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    } else {
      XTestFakeRelativeMotionEvent(d, dx, dy, CurrentTime);
    }
  }
  // In the order the flags' bits run, as one call's edges are applied.
  static constexpr struct {
    uint32_t flag;
    unsigned button;
    bool down;
  } kButtons[] = {{InputFlags::LeftDown, 1, true},   {InputFlags::LeftUp, 1, false},
                  {InputFlags::RightDown, 3, true},  {InputFlags::RightUp, 3, false},
                  {InputFlags::MiddleDown, 2, true}, {InputFlags::MiddleUp, 2, false}};
  for (const auto& b : kButtons) {
    if ((flags & b.flag) != 0) XTestFakeButtonEvent(d, b.button, b.down ? True : False, CurrentTime);
  }
  if ((flags & InputFlags::Wheel) != 0 && data != 0) {
    // One step per 120 units; a smaller amount still turns the wheel once.
    const int32_t steps = std::max<int32_t>(1, std::abs(data / kWheelStep));
    const unsigned button = data > 0 ? kWheelUp : kWheelDown;
    for (int32_t i = 0; i < steps; ++i) {
      XTestFakeButtonEvent(d, button, True, CurrentTime);
      XTestFakeButtonEvent(d, button, False, CurrentTime);
    }
  }
  XFlush(d);
}

uint32_t LinuxInput::MapVirtualKeyA(uint32_t code, uint32_t mapType) {
  return UsMapVirtualKey(code, mapType);
}

int16_t LinuxInput::VkKeyScanA(char ch) { return UsVkKeyScan(ch); }

}  // namespace vd
