/*
 * Creates a folder named from two random_device numbers under the temporary folder and removes it
 * with all contents on destruction; copying is deleted so only one object removes it.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with the object.

#include <filesystem>
#include <random>
#include <string>

namespace vd {

class TTempFolder {
 public:
  TTempFolder() {
    std::random_device rd;
    root_ =
        std::filesystem::temp_directory_path() / ("vd-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(root_);
  }
  ~TTempFolder() {
    std::error_code ignored;
    // The error_code form keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(root_, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  std::string Root() const { return root_.string(); }
  // Only joins the path; nothing is created.
  std::string Path(const std::string& relative) const { return (root_ / relative).string(); }

 private:
  std::filesystem::path root_;
};

}  // namespace vd
