/*
 * Walks the arguments once: --help, --demo and --once set flags, and the seven valued options take
 * the next argument. The first problem ends the walk with an error, and a product text over 126
 * UTF-16 units is refused last.
 */
#include "EmulatorOptions.h"

#include <cstdlib>

#include "core/Unicode.h"

namespace vd {

namespace {

// A socket name that cannot leave its folder or confuse the bus's listing.
bool PlainName(const std::string& name) {
  // Only ASCII letters, digits, '_' and '-' are allowed, so no '/' or '.' can appear.
  return !name.empty() &&
         name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") ==
             std::string::npos;
}

bool ParseFirmware(const std::string& value, uint16_t& firmware) {
  // At most four hex digits, so the value always fits 16 bits; a leading sign, which strtoul would
  // accept, is refused afterwards.
  if (value.empty() || value.size() > 4) return false;
  char* end = nullptr;
  const unsigned long v = std::strtoul(value.c_str(), &end, 16);
  if (*end != '\0' || value[0] == '-' || value[0] == '+') return false;
  firmware = static_cast<uint16_t>(v);
  return true;
}

}  // namespace

TParsedOptions ParseEmulatorOptions(const std::vector<std::string>& args) {
  TParsedOptions parsed;
  TEmulatorOptions& o = parsed.Options;
  const auto fail = [&parsed](std::string error) {
    parsed.Error = std::move(error);
    // The options read so far stay in the result beside the error.
    return parsed;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help") {
      o.Help = true;
      continue;
    }
    if (arg == "--demo" || arg == "--once") {
      (arg == "--demo" ? o.Demo : o.Once) = true;
      continue;
    }
    if (arg != "--name" && arg != "--folder" && arg != "--model" && arg != "--product" &&
        arg != "--firmware" && arg != "--script" && arg != "--log") {
      return fail("unknown option " + arg + " (see --help)");
    }
    if (i + 1 >= args.size()) return fail(arg + " needs a value (see --help)");
    // The next argument is taken as the value whatever it is, even one starting with "--".
    const std::string& value = args[++i];
    if (arg == "--name") {
      if (!PlainName(value)) return fail("--name takes letters, digits, '_' and '-'");
      o.Name = value;
    } else if (arg == "--folder") {
      o.Folder = value;
    } else if (arg == "--model") {
      // --model and --product both set Product, and whichever comes later wins.
      o.Product = "Pen Tablet [" + value + "]";
    } else if (arg == "--product") {
      o.Product = value;
    } else if (arg == "--firmware") {
      if (!ParseFirmware(value, o.Firmware)) return fail("--firmware takes 1 to 4 hex digits");
    } else if (arg == "--script") {
      o.Script = value;
    } else {
      o.Log = value;
    }
  }
  // A USB string descriptor holds at most 126 UTF-16 units.
  if (Utf8ToUtf16(o.Product).size() > 126) return fail("the product text is longer than 126 characters");
  return parsed;
}

}  // namespace vd
