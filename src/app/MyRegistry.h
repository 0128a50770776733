#pragma once
// The program's three settings in the registry, below
// HKEY_LOCAL_MACHINE\Software\Quorix\VidedaDozavor. Read once at construction
// (a missing value is created with its default), written by Save and at
// destruction. Registry errors never stop the program: the first of a run
// is shown to the user in an error box, later ones go to the log (a damaged
// store would otherwise put a box up at every display change and hold up
// the session's end). A value that could not be written stays unsaved and
// Save tries it again.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Registry.h"

namespace vd {

class Log;
class Shell;
class System;

// Where a registry path such as "HKEY_LOCAL_MACHINE\Software\Quorix" plus a
// key name leads: the root named before the first '\' (HKEY_CURRENT_USER for
// any other name) and the rest joined with the key name. Nothing without a '\'.
struct TRegistryLocation {
  RegistryRoot root;
  std::string keyPath;
  friend bool operator==(const TRegistryLocation&, const TRegistryLocation&) = default;
};
std::optional<TRegistryLocation> SplitRegistryPath(const std::string& path, const std::string& keyName);

class TMyRegistry {
 public:
  // Sets the defaults, then Load. Without a log, errors after the first box are dropped.
  TMyRegistry(Registry& registry, System& system, Shell& shell, Log* log = nullptr);
  // Save.
  ~TMyRegistry();
  TMyRegistry(const TMyRegistry&) = delete;
  TMyRegistry& operator=(const TMyRegistry&) = delete;

  // True when every value was read or created without an error.
  bool Load();
  // Writes the three values in table order; true when all were stored.
  bool Save();

  int32_t ScreenMapIndex = 0;               // 0: whole desktop, n: monitor n
  int32_t OnlyMouseMode = 0;                // 1: "Normal Mouse Mode"
  int32_t EnableHandWritingRecognizer = 1;  // 1: handwriting offered
  std::string KeyPath;                      // the key last opened

  // True while Load or Save runs: its error box keeps the message loop
  // running, and whatever that loop handles must not free this object.
  bool Busy() const { return busy_ > 0; }

  struct TSetting {
    const char* name;
    int32_t TMyRegistry::*field;
  };

 private:
  bool WriteSetting(const TRegistryLocation& key, const TSetting& setting);
  std::optional<TRegistryLocation> OpenKey();
  // reason: the store's own words for a failure (a damaged settings file, say),
  // shown under the error so the user knows what to fix.
  void ShowError(const char* format, const char* valueName, const std::string& reason = {});
  bool DoLoad();
  bool DoSave();

  Registry& registry_;
  System& system_;
  Shell& shell_;
  Log* log_;
  bool errorShown_ = false;
  int busy_ = 0;
};

}  // namespace vd
