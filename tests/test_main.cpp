// main() of every test binary: the defaults of the test environment, then the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    setenv("PLAYER_SOURCE_DIR", PLAYER_SOURCE_DIR_DEFAULT, 0);
    setenv("PLAYER_BINARY_DIR", PLAYER_BINARY_DIR_DEFAULT, 0);
    setenv("PLAYER_TEST_DATA", (std::string(PLAYER_SOURCE_DIR_DEFAULT) + "/tests/data").c_str(), 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
