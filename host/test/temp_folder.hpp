/*
 * The constructor creates a randomly named folder below the system's temporary directory, write()
 * fills it, and the destructor deletes the tree.
 */
#pragma once
// A fresh folder for one test, removed with everything in it afterwards.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class TempFolder {
 public:
  TempFolder() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() / ("vestrolande-test-" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // The error_code overload reports instead of throwing, since an exception leaving a destructor
    // would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would delete the folder while the original still uses it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  std::filesystem::path write(const std::string& name, const std::string& content = "x") const {
    const auto file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed before its path is returned.
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

 private:
  std::filesystem::path path_;
};
