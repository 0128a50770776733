#include "backends/linux/XTestRepeat.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>

#include <cstring>
#include <vector>

#include "backends/linux/X11Display.h"

namespace vd {

namespace {

struct TKeyboards {
  int Master = 0;
  int XTest = 0;
  std::vector<int> Others;  // the master's other slaves
};

// The master keyboard that this client's fake key events reach (the one
// paired with its pointer; the first master, the core keyboard, until a
// client pointer is chosen) and its slaves.
TKeyboards FindKeyboards(::Display* display) {
  TKeyboards found;
  int major = 2, minor = 0;
  if (XIQueryVersion(display, &major, &minor) != Success) return found;
  int pointer = 0;
  XIGetClientPointer(display, None, &pointer);
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
  if (devices == nullptr) return found;
  for (int i = 0; i < count && found.Master == 0; ++i) {
    const XIDeviceInfo& d = devices[i];
    if (pointer != 0 && d.deviceid == pointer) found.Master = d.attachment;
    if (pointer == 0 && d.use == XIMasterKeyboard) found.Master = d.deviceid;
  }
  for (int i = 0; i < count; ++i) {
    const XIDeviceInfo& d = devices[i];
    if (d.use != XISlaveKeyboard || d.attachment != found.Master) continue;
    if (found.XTest == 0 && std::strstr(d.name, "XTEST") != nullptr) {
      found.XTest = d.deviceid;
    } else {
      found.Others.push_back(d.deviceid);
    }
  }
  XIFreeDeviceInfo(devices);
  return found;
}

bool RepeatOn(::Display* display, int device) {
  XkbDescPtr xkb = XkbAllocKeyboard();
  if (xkb == nullptr) return false;
  xkb->device_spec = static_cast<unsigned>(device);
  const bool on = XkbGetControls(display, XkbControlsEnabledMask, xkb) == Success && xkb->ctrls != nullptr &&
                  (xkb->ctrls->enabled_ctrls & XkbRepeatKeysMask) != 0;
  XkbFreeKeyboard(xkb, 0, True);
  return on;
}

void SetRepeat(::Display* display, int device, bool on) {
  XkbChangeEnabledControls(display, static_cast<unsigned>(device), XkbRepeatKeysMask,
                           on ? XkbRepeatKeysMask : 0);
}

// The slave whose controls the master keyboard holds now.
int MasterSource(::Display* display, int master) {
  int count = 0;
  XIDeviceInfo* info = XIQueryDevice(display, master, &count);
  if (info == nullptr) return 0;
  int source = 0;
  for (int c = 0; count > 0 && c < info->num_classes; ++c) {
    if (info->classes[c]->type == XIKeyClass) source = info->classes[c]->sourceid;
  }
  XIFreeDeviceInfo(info);
  return source;
}

}  // namespace

TXTestRepeat::TXTestRepeat(::Display* display) : display_(display) {
  int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(display_, &opcode, &xkbEventBase_, &error, &major, &minor)) return;
  TX11ErrorTrap trap(display_);
  const TKeyboards keyboards = FindKeyboards(display_);
  device_ = keyboards.XTest;
  master_ = keyboards.Master;
  if (device_ == 0) return;
  XkbSelectEventDetails(display_, static_cast<unsigned>(device_), XkbControlsNotify, XkbControlsEnabledMask,
                        XkbControlsEnabledMask);
  restore_ = RepeatOn(display_, device_);
  TurnOff();
  if (!trap.Succeeded()) device_ = 0;
}

TXTestRepeat::~TXTestRepeat() {
  if (device_ == 0 || !restore_) return;
  TX11ErrorTrap trap(display_);
  SetRepeat(display_, device_, true);
  trap.Succeeded();
}

void TXTestRepeat::TurnOff() {
  SetRepeat(display_, device_, false);
  if (MasterSource(display_, master_) == device_ && RepeatOn(display_, master_)) {
    // The master repeats as the XTest keyboard last said. Turning the master
    // off turns every slave off: the others get their own setting back.
    const TKeyboards keyboards = FindKeyboards(display_);
    std::vector<int> on;
    for (int other : keyboards.Others) {
      if (RepeatOn(display_, other)) on.push_back(other);
    }
    SetRepeat(display_, master_, false);
    for (int other : on) SetRepeat(display_, other, true);
  }
  XFlush(display_);
}

void TXTestRepeat::Take(const XEvent& event) {
  if (device_ == 0 || event.type != xkbEventBase_) return;
  const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
  if (xkb.any.xkb_type != XkbControlsNotify || xkb.ctrls.device != device_) return;
  if ((xkb.ctrls.enabled_ctrls & XkbRepeatKeysMask) == 0) return;
  // Whoever turned it on meant the user's keyboards; the end puts it back on.
  restore_ = true;
  TurnOff();
}

}  // namespace vd
