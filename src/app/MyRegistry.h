#pragma once
// The program's three settings in the registry, below
// HKEY_LOCAL_MACHINE\Software\Quorix\VidedaDozavor. Read once at construction
// (a missing value is created with its default), written by Save and at
// destruction. Registry errors are shown to the user in an error box and
// never stop the program; a value that could not be written stays unsaved
// and Save tries it again.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Registry.h"

namespace vd {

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
  // Sets the defaults, then Load.
  TMyRegistry(Registry& registry, System& system, Shell& shell);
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

  Registry& registry_;
  System& system_;
  Shell& shell_;
};

}  // namespace vd
