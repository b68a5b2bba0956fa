// The output path's walk, component by component, ends where the kernel's
// own walk would end: the folder that holds the last component, or the
// kernel's reason for going nowhere.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/picture/path_walk.h"

namespace arcdemo::tests {
namespace {

namespace fs = std::filesystem;

class PathWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("arcdemo-path-walk-" + std::to_string(::getpid()));
    fs::create_directories(root / "deep" / "er");
    std::ofstream(root / "file") << "old";
    fs::create_symlink("deep/er", root / "down");          // relative
    fs::create_symlink(root / "deep", root / "absolute");  // absolute
    fs::create_symlink("loop-b", root / "loop-a");
    fs::create_symlink("loop-a", root / "loop-b");
    fs::create_symlink("file", root / "to-file");
  }
  void TearDown() override { fs::remove_all(root); }

  // Whether the walk's folder is the folder at `expected`.
  static bool same_folder(const platform::FoundPath& found, const fs::path& expected) {
    struct stat got {};
    struct stat wanted {};
    return fstat(found.folder.get(), &got) == 0 && stat(expected.c_str(), &wanted) == 0 &&
           got.st_dev == wanted.st_dev && got.st_ino == wanted.st_ino;
  }

  fs::path root;
};

TEST_F(PathWalk, EndsInTheFolderTheKernelWouldReach) {
  struct Case {
    std::string path;    // under root
    std::string folder;  // under root
    std::string name;
    bool exists;
  };
  const Case cases[] = {
      {"new.png", "", "new.png", false},
      {"file", "", "file", true},
      {"down/x.png", "deep/er", "x.png", false},
      // ".." after a link is the parent of where the link led.
      {"down/../x.png", "deep", "x.png", false},
      {"absolute/er/x.png", "deep/er", "x.png", false},
      // A link as the last component is followed to its target.
      {"to-file", "", "file", true},
      {"./deep//er/./x.png", "deep/er", "x.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const platform::PathWalk walk = platform::walk_path((root / c.path).string());
    ASSERT_EQ(walk.failure, "");
    EXPECT_TRUE(same_folder(walk.found, root / c.folder));
    EXPECT_EQ(walk.found.name, c.name);
    EXPECT_EQ(walk.found.node.valid(), c.exists);
  }
}

TEST_F(PathWalk, GoesNowhereForTheKernelsReasons) {
  struct Case {
    std::string path;  // under root
    int reason;
  };
  const Case cases[] = {
      {"file/x.png", ENOTDIR}, {"file/", ENOTDIR}, {"deep", EISDIR},  {"deep/", EISDIR},
      {"down/..", EISDIR},     {"new/", EISDIR},   {"loop-a", ELOOP}, {"missing/x.png", ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::walk_path((root / c.path).string()).failure, std::strerror(c.reason));
  }
}

}  // namespace
}  // namespace arcdemo::tests
