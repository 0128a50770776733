/*
 * Reads and writes named files in a program folder and a user folder. Once a file's user copy
 * exists it takes both reads and writes, and until then writes try the program folder first and
 * fall back to the user folder. Every write goes through a temporary sibling renamed over the
 * target, and a read returns the whole file or nothing.
 */
#include "core/FileStore.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace vd {

namespace fs = std::filesystem;

namespace {
// A folder that is not named holds no files: its path is empty, and empty
// paths are never read or written (they would mean the working folder).
std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() ? std::string() : (fs::path(folder) / name).string();
}
}  // namespace

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (path.empty()) return false;
  static std::atomic<unsigned> counter{0};
  // The process-wide counter gives each write its own temporary name, so two writes to one path
  // never share a temporary file. Keeping it beside the target keeps the rename within one folder.
  const std::string temp = path + ".tmp" + std::to_string(counter.fetch_add(1));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    // A failed write or flush leaves a partial temporary file, and it is removed before returning
    // so the target is never touched.
    if (!out) {
      out.close();
      std::error_code ignored;
      fs::remove(temp, ignored);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  // On a failed rename the temporary is removed and the old file stays as it was.
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path) {
  if (path.empty()) return std::nullopt;
  // Only regular files: reading a folder through a file stream throws from
  // deep inside the library instead of failing.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes;
  char chunk[4096];
  // The last chunk is usually short, so read() reports failure while gcount() is still positive,
  // and those bytes are kept. The next read returns nothing and ends the loop.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
  }
  // Reaching end of file also sets failbit, so only badbit marks a real read error.
  if (in.bad()) return std::nullopt;
  return bytes;
}

TFileStore::TFileStore(std::string programFolder, std::string userFolder, bool programFolderShared)
    : programFolder_(std::move(programFolder)),
      userFolder_(std::move(userFolder)),
      programFolderShared_(programFolderShared) {}

std::string TFileStore::ReadPath(const std::string& name) const {
  return HasUserCopy(name) ? Join(userFolder_, name) : Join(programFolder_, name);
}

std::optional<std::vector<uint8_t>> TFileStore::Read(const std::string& name) const {
  return ReadWholeFile(ReadPath(name));
}

bool TFileStore::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  // A user copy, once made, shadows the program's: keep writing there.
  if (HasUserCopy(name)) return WriteUserCopy(name, bytes);
  // When the program folder is shared or refuses the write, the same bytes go to the user folder,
  // and that copy then shadows the program's from the next call on.
  return WriteProgramCopy(name, bytes) || WriteUserCopy(name, bytes);
}

bool TFileStore::HasUserCopy(const std::string& name) const {
  const std::string user = Join(userFolder_, name);
  std::error_code ec;
  return !user.empty() && fs::is_regular_file(user, ec);
}

std::optional<std::vector<uint8_t>> TFileStore::ReadProgramCopy(const std::string& name) const {
  return ReadWholeFile(Join(programFolder_, name));
}

std::optional<std::vector<uint8_t>> TFileStore::ReadUserCopy(const std::string& name) const {
  return ReadWholeFile(Join(userFolder_, name));
}

bool TFileStore::WriteProgramCopy(const std::string& name, const std::vector<uint8_t>& bytes) const {
  return !programFolderShared_ && WriteFileAtomically(Join(programFolder_, name), bytes);
}

bool TFileStore::WriteUserCopy(const std::string& name, const std::vector<uint8_t>& bytes) const {
  if (userFolder_.empty()) return false;
  std::error_code ec;
  // Errors here are ignored, and a folder that could not be created makes the following write fail
  // instead.
  fs::create_directories(userFolder_, ec);
  return WriteFileAtomically(Join(userFolder_, name), bytes);
}

}  // namespace vd
