#pragma once
// The per-user folder for files that live as long as the session: the shared
// block, the single-instance lock and the emulators' sockets.

#include <optional>
#include <string>

namespace vd {

// $XDG_RUNTIME_DIR when set; else /tmp/videda-dozavor-<uid>, created with
// mode 0700. A fallback folder that is a link, belongs to another user or is
// open to others is refused (empty), so no other user can plant or read our
// files there.
std::optional<std::string> RuntimeFolder();

// A private folder below the runtime folder (created 0700 when missing).
std::optional<std::string> RuntimeSubfolder(const std::string& name);

// The folder where tablet emulators put their sockets.
inline constexpr const char* kEmulatorFolderName = "tablet-emulators";

}  // namespace vd
