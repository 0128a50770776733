#pragma once
// The ports one running program uses, handed to the objects that need them.
// A back end (sim, Linux, later Win32) fills the ones it provides; a null
// port leaves the feature that needs it without effect.

namespace vd {

class Clock;
class EventLoop;
class HidBus;
class DeviceMemory;
class Input;
class Registry;
class SharedMemory;
class Desktop;
class SingleInstance;
class Ink;
class Shell;
class System;
class Text;
class Log;

struct TPlatform {
  Clock* clock = nullptr;
  EventLoop* loop = nullptr;
  HidBus* hid = nullptr;
  DeviceMemory* memory = nullptr;
  Input* input = nullptr;
  Registry* registry = nullptr;
  SharedMemory* sharedMemory = nullptr;
  Desktop* desktop = nullptr;
  SingleInstance* singleInstance = nullptr;
  Ink* ink = nullptr;
  Shell* shell = nullptr;
  System* system = nullptr;
  Text* text = nullptr;
  Log* log = nullptr;
};

}  // namespace vd
