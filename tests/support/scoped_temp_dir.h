#pragma once
// A fresh folder under /tmp that goes, with everything in it, when the test is done.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

class ScopedTempDir {
  public:
    ScopedTempDir() {
        char tmpl[] = "/tmp/voltrun-store-test-XXXXXX";
        const char* made = mkdtemp(tmpl);
        EXPECT_NE(made, nullptr) << "mkdtemp failed";
        path_ = made ? made : "";
    }
    ~ScopedTempDir() {
        namespace fs = std::filesystem;
        std::error_code ec;
        // Undo any chmod a test made so the folder can go.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace testsupport
