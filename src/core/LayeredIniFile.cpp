/*
 * Holds two parsed profiles for one file name, the program folder's copy and the user's copy.
 * Reads take each key from whichever copy has it, writes go into both, and Save decides which
 * single copy reaches disk.
 */
#include "core/LayeredIniFile.h"

#include <utility>
#include <vector>

namespace vd {

namespace {
std::string AsText(const std::optional<std::vector<uint8_t>>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}
std::vector<uint8_t> AsBytes(const std::string& text) { return {text.begin(), text.end()}; }
}  // namespace

TLayeredIniFile::TLayeredIniFile(TFileStore store, std::string name)
    : store_(std::move(store)), name_(std::move(name)) {
  const auto shipped = store_.ReadProgramCopy(name_);
  const auto user = store_.ReadUserCopy(name_);
  exists_ = shipped.has_value() || user.has_value();
  shipped_ = TIniFile(AsText(shipped));
  user_ = TIniFile(AsText(user));
}

const TIniFile& TLayeredIniFile::Holder(std::string_view section, std::string_view key) const {
  // Presence is what counts, so a user key with an empty value still hides the shipped value.
  return user_.ReadString(section, key).has_value() ? user_ : shipped_;
}

std::string TLayeredIniFile::ReadString(std::string_view section, std::string_view key,
                                        std::string_view def) const {
  return Holder(section, key).ReadString(section, key, def);
}

int32_t TLayeredIniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  return Holder(section, key).ReadInteger(section, key, def);
}

bool TLayeredIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return Holder(section, key).ReadBool(section, key, def);
}

void TLayeredIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  // Both copies take the value, so a whole-file save to the program folder holds it, and the user
  // copy gains only the keys written for the user.
  shipped_.WriteInteger(section, key, value);
  user_.WriteInteger(section, key, value);
}

void TLayeredIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  shipped_.WriteBool(section, key, value);
  user_.WriteBool(section, key, value);
}

bool TLayeredIniFile::Save() const {
  // An existing user copy always wins, so the program folder is then left alone even when it would
  // take the write.
  if (!store_.HasUserCopy(name_) && store_.WriteProgramCopy(name_, AsBytes(shipped_.Text()))) return true;
  return store_.WriteUserCopy(name_, AsBytes(user_.Text()));
}

}  // namespace vd
