#pragma once
// The system's settings store (the Windows registry): keys below a root, and
// typed values in them. Key and value names compare case-insensitively.
// Main thread only.

#include <cstdint>
#include <string>

namespace vd {

enum class RegistryRoot { LocalMachine, CurrentUser };

struct TRegistryInteger {
  enum class Kind {
    Integer,    // a REG_DWORD; value holds it
    Missing,    // no such value (or key); also when the store cannot be read
    OtherType,  // the value exists with another type
  } kind = Kind::Missing;
  uint32_t value = 0;
};

class Registry {
 public:
  virtual ~Registry() = default;
  // Opens the key path (e.g. "Software\\Maker\\Program") below root, creating
  // it when missing. False when the store refuses; Problem() says why.
  virtual bool CreateKey(RegistryRoot root, const std::string& key) = 0;
  virtual TRegistryInteger ReadInteger(RegistryRoot root, const std::string& key,
                                       const std::string& name) = 0;
  // Stores a REG_DWORD, replacing a value of any type. False, with the store
  // unchanged, when it cannot be written; Problem() says why.
  virtual bool WriteInteger(RegistryRoot root, const std::string& key, const std::string& name,
                            uint32_t value) = 0;
  // Why the last failing call failed, for the user (UTF-8); empty when the
  // store gives no reason beyond the failure itself.
  virtual std::string Problem() const = 0;
};

}  // namespace vd
