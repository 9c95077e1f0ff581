#include "player/file_kinds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One kind per ending, in any case; a name without one, or with an empty one, is of the
// kind without.
TEST(FileKinds, EachEndingIsFirstOnce) {
    player::FileKinds kinds;
    const struct {
        std::string name;
        bool first;
    } names[] = {
        {"/music/a.mp3", true},      {"/music/b.MP3", false}, {"/video/c.mov", true},
        {"/video/d.Mov", false},     {"/v.old/clip", true},   {"/other/plain", false},
        {"/archive/e.tar.gz", true}, {"/x/f.gz", false},      {"/x/g.", false},
        {"relative.mov", false},
    };
    for (const auto& n : names) EXPECT_EQ(kinds.firstOfKind(n.name), n.first) << n.name;
}

}  // namespace
