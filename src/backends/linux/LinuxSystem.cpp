/*
 * Works out the System facts once, in the constructor: the language id from the first non-empty of
 * LC_ALL, LC_MESSAGES and LANG; the data folder from the folder of the executable that
 * /proc/self/exe points to; and the user folder under XDG_DATA_HOME, or else HOME/.local/share.
 */
#include "backends/linux/LinuxSystem.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace vd {

namespace {

struct TLocaleId {
  std::string_view prefix;  // language, or language_territory
  uint16_t id;
};

// Longer prefixes first, so a territory wins over its language.
constexpr TLocaleId kLocaleIds[] = {
    {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh_MO", 5124}, {"zh", 2052},    {"es_MX", 2058}, {"es", 1034},
    {"ja", 1041},    {"ko", 1042},    {"ru", 1049},    {"fr_BE", 2060}, {"fr_CA", 3084}, {"fr_CH", 4108},
    {"fr", 1036},    {"pt_BR", 1046}, {"pt", 2070},    {"en", 1033},
};

// A variable set to "" counts as unset; the result is "" when none of the names has a value.
std::string FirstSet(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

uint16_t LanguageIdOfLocale(const std::string& locale) {
  // The table is scanned in order and the first match wins. Example: "zh_SG.UTF-8" passes over
  // zh_TW, zh_HK and zh_MO and stops at "zh", whose next character is '_', giving 2052; "C"
  // matches nothing and gets 1033.
  for (const TLocaleId& l : kLocaleIds) {
    if (locale.compare(0, l.prefix.size(), l.prefix) != 0) continue;
    // "zh" must not match "zhx": the prefix ends at the name's end or a separator.
    const char next = locale.size() > l.prefix.size() ? locale[l.prefix.size()] : '\0';
    if (next == '\0' || next == '_' || next == '.' || next == '@') return l.id;
  }
  return 1033;
}

TDataFolder DataFolderOf(const std::string& exeFolder, const std::string& dataFromBin) {
  std::error_code ec;
  const std::filesystem::path installed = std::filesystem::path(exeFolder) / dataFromBin;
  // An error while checking installed counts as not a folder, so the executable's folder is used.
  if (!dataFromBin.empty() && std::filesystem::is_directory(installed, ec)) {
    return {installed.lexically_normal().string(), true};
  }
  return {exeFolder, false};
}

LinuxSystem::LinuxSystem() : languageId_(LanguageIdOfLocale(FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"}))) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without /proc/self/exe, the working folder "." stands in as the executable's folder.
  dataFolder_ = DataFolderOf(ec ? std::string(".") : exe.parent_path().string(), VD_DATA_FROM_BIN);
  const std::string dataHome = FirstSet({"XDG_DATA_HOME"});
  const std::string home = FirstSet({"HOME"});
  // With HOME empty as well, base is the relative path ".local/share".
  const std::filesystem::path base =
      !dataHome.empty() ? std::filesystem::path(dataHome) : std::filesystem::path(home) / ".local/share";
  userFolder_ = (base / "VidedaDozavor").string();
}

}  // namespace vd
