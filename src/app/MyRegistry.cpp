/*
 * Reads and writes three integer settings of one registry key through a table of value names and
 * member pointers. Load and Save wrap DoLoad and DoSave in a busy count, and both reach the key
 * through OpenKey, which builds its location with SplitRegistryPath and creates the key when it is
 * absent. Every failure goes through ShowError: the first one of the object's life puts up a box,
 * and later ones go to the log.
 */
#include "app/MyRegistry.h"

#include <array>

#include "core/AsciiCase.h"
#include "platform/Log.h"
#include "platform/Shell.h"
#include "platform/System.h"

namespace vd {

namespace {

constexpr char kRegistryPath[] = "HKEY_LOCAL_MACHINE\\Software\\Quorix";
constexpr char kRegistryKeyName[] = "VidedaDozavor";
// The error box carries the application's title, as the toolkit's default box does.
constexpr char kErrorCaption[] = "VidedaDozavor";
constexpr char kReadError[] = "Invalid data type for '%s'";
constexpr char kWriteError[] = "Failed to set data for '%s'";

// Read and written in this order.
constexpr std::array<TMyRegistry::TSetting, 3> kSettings{{
    {"ScreenMapIndex", &TMyRegistry::ScreenMapIndex},
    {"OnlyMouseMode", &TMyRegistry::OnlyMouseMode},
    {"EnableHandWritingRecognizer", &TMyRegistry::EnableHandWritingRecognizer},
}};

}  // namespace

// Example: ("HKEY_LOCAL_MACHINE\Software\A", "K") gives LocalMachine and "Software\A\K". The root
// name is upper-cased before the match, and any other root name yields CurrentUser.
std::optional<TRegistryLocation> SplitRegistryPath(const std::string& path, const std::string& keyName) {
  const size_t slash = path.find('\\');
  if (slash == std::string::npos) return std::nullopt;
  const std::string rootName = ToUpperAscii(path.substr(0, slash));
  TRegistryLocation location{RegistryRoot::CurrentUser, path.substr(slash + 1)};
  if (rootName == "HKEY_LOCAL_MACHINE") location.root = RegistryRoot::LocalMachine;
  // The separator is added only when it is missing, so a path that already ends in '\' does not
  // get a doubled one.
  if (!location.keyPath.ends_with('\\')) location.keyPath += '\\';
  location.keyPath += keyName;
  return location;
}

TMyRegistry::TMyRegistry(Registry& registry, System& system, Shell& shell, Log* log)
    : registry_(registry), system_(system), shell_(shell), log_(log) {
  Load();
}

TMyRegistry::~TMyRegistry() { Save(); }

std::optional<TRegistryLocation> TMyRegistry::OpenKey() {
  auto location = SplitRegistryPath(kRegistryPath, kRegistryKeyName);
  if (!location) return std::nullopt;
  // Set before CreateKey, so KeyPath names the attempted key even when creating it fails.
  KeyPath = location->keyPath;
  if (!registry_.CreateKey(location->root, location->keyPath)) return std::nullopt;
  return location;
}

void TMyRegistry::ShowError(const char* format, const char* valueName, const std::string& reason) {
  std::string error = format;
  error.replace(error.find("%s"), 2, valueName);
  if (errorShown_) {
    if (log_ != nullptr) log_->Write("registry: " + error + (reason.empty() ? "" : " (" + reason + ")"));
    return;
  }
  errorShown_ = true;
  shell_.MessageBox(reason.empty() ? error : error + "\n\n" + reason, kErrorCaption, Shell::BoxButtons::Ok,
                    Shell::BoxIcon::Error);
}

bool TMyRegistry::Load() {
  // A counter keeps Busy true if a second Load or Save starts from the message loop of an error
  // box.
  ++busy_;
  const bool ok = DoLoad();
  --busy_;
  return ok;
}

bool TMyRegistry::Save() {
  ++busy_;
  const bool ok = DoSave();
  --busy_;
  return ok;
}

bool TMyRegistry::DoLoad() {
  bool ok = true;
  if (const auto key = OpenKey()) {
    // A refused write is shown once per pass: the next ones would fail alike.
    bool writeFailed = false;
    for (const TSetting& setting : kSettings) {
      const TRegistryInteger read = registry_.ReadInteger(key->root, key->keyPath, setting.name);
      if (read.kind == TRegistryInteger::Kind::Integer) {
        this->*setting.field = static_cast<int32_t>(read.value);
      } else if (read.kind == TRegistryInteger::Kind::OtherType) {
        ShowError(kReadError, setting.name);
        ok = false;
      } else if (!WriteSetting(*key, setting) && !writeFailed) {
        ShowError(kWriteError, setting.name, registry_.Problem());
        ok = false;
        writeFailed = true;
      }
    }
  } else {
    // The first default cannot be written to a key that is not open.
    ShowError(kWriteError, kSettings.front().name, registry_.Problem());
    ok = false;
  }
  // Before major version 6 there is no pressure-free mouse mode and no handwriting.
  if (system_.MajorVersion() < 6) {
    // Applied after reading, so on these systems the fields hold 0 whatever the registry says, and
    // the next Save writes those zeros back.
    OnlyMouseMode = 0;
    EnableHandWritingRecognizer = 0;
  }
  return ok;
}

bool TMyRegistry::DoSave() {
  const auto key = OpenKey();
  if (!key) {
    ShowError(kWriteError, kSettings.front().name, registry_.Problem());
    return false;
  }
  // Every setting is still attempted after a failure; only the first failing name is reported.
  const char* firstFailure = nullptr;
  for (const TSetting& setting : kSettings) {
    if (!WriteSetting(*key, setting) && firstFailure == nullptr) firstFailure = setting.name;
  }
  if (firstFailure != nullptr) ShowError(kWriteError, firstFailure, registry_.Problem());
  return firstFailure == nullptr;
}

bool TMyRegistry::WriteSetting(const TRegistryLocation& key, const TSetting& setting) {
  return registry_.WriteInteger(key.root, key.keyPath, setting.name,
                                static_cast<uint32_t>(this->*setting.field));
}

}  // namespace vd
