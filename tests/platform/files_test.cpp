// The write that replaces a file whole, given up by its asker on the way.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fakes/fakes.h"

namespace {

namespace fs = std::filesystem;

int entries(const fs::path& folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

TEST(WriteGate, AWriteGivenUpBeforeItsRenameLeavesTheOldFileAndNoTemporaryFile) {
    fakes::TempDir dir;
    const fs::path file = dir.write("x.mlt", "old\r\n");
    platform::WriteGate gate;
    ASSERT_TRUE(gate.abandon());
    EXPECT_TRUE(gate.abandon());  // and stays given up
    EXPECT_NE(platform::writeFileAtomically(file, "new\r\n", &gate), "");
    EXPECT_EQ(fakes::readFile(file), "old\r\n");
    EXPECT_EQ(entries(dir.path()), 1);
}

TEST(WriteGate, ARenameThatBeganCannotBeGivenUp) {
    platform::WriteGate gate;
    ASSERT_TRUE(gate.beginReplace());
    EXPECT_FALSE(gate.abandon());
    EXPECT_FALSE(gate.abandoned());

    fakes::TempDir dir;
    const fs::path file = dir.write("x.mlt", "old\r\n");
    platform::WriteGate open;
    EXPECT_EQ(platform::writeFileAtomically(file, "new\r\n", &open), "");
    EXPECT_FALSE(open.abandon());  // the write is through: too late to give it up
    EXPECT_EQ(fakes::readFile(file), "new\r\n");
}

}  // namespace
