#pragma once
// Events as a handler plus its context: two words, copied without allocation
// and comparable, so an owner can tell whether a record still carries the
// handler it gave it.

#include <cstdint>

namespace vd {

template <class... Args>
struct TEvent {
  using THandler = void (*)(void* context, Args...);
  THandler Handler = nullptr;
  void* Context = nullptr;

  explicit operator bool() const { return Handler != nullptr; }
  void operator()(Args... args) const {
    if (Handler != nullptr) Handler(Context, args...);
  }
  friend bool operator==(const TEvent&, const TEvent&) = default;

  // The event that calls object->*Method.
  template <auto Method, class T>
  static TEvent Of(T* object) {
    return {[](void* context, Args... args) { (static_cast<T*>(context)->*Method)(args...); }, object};
  }
  // The event that calls (*callable)(args...); callable must outlive the event's use.
  template <class F>
  static TEvent Calling(F* callable) {
    return {[](void* context, Args... args) { (*static_cast<F*>(context))(args...); }, callable};
  }
};

class TJvHidDevice;
class TJvHidDeviceController;

// An input report: ReportID, then Size bytes at Data (the bytes after the id).
using TJvHidDataEvent = TEvent<TJvHidDevice&, uint8_t, uint8_t*, uint16_t>;
using TJvHidUnplugEvent = TEvent<TJvHidDevice&>;
using TJvHidDeviceChangeEvent = TEvent<TJvHidDeviceController&>;

}  // namespace vd
