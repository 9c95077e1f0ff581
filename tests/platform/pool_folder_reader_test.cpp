// Folder reads on the blocking pool: a read the pool refuses is answered, with the text
// the user is shown, not dropped.
#include <gtest/gtest.h>

#include "fakes/fakes.h"
#include "platform/folder_scan.h"

namespace {

TEST(PoolFolderReader, AReadIsRunOnThePoolAndARefusedOneSaysTheFolderIsNotAnswering) {
    fakes::FakeBlockingPool pool;
    pool.hold = true;
    platform::PoolFolderReader reader(pool);
    std::vector<platform::Listing> got;
    const auto keep = [&got](platform::Listing l) { got.push_back(std::move(l)); };
    const auto listing = [] {
        platform::Listing l;
        l.isFolder = true;
        l.names = {"a"};
        return l;
    };
    reader.read("/fine", listing, keep);
    reader.read("/dead", listing, keep);
    EXPECT_EQ(pool.waiting(), (std::vector<std::string>{"/fine", "/dead"}));
    EXPECT_TRUE(got.empty());

    ASSERT_TRUE(pool.finishOldest());
    ASSERT_TRUE(pool.refuseOldest());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].names, std::vector<std::string>{"a"});
    EXPECT_TRUE(got[0].problem.empty());
    EXPECT_TRUE(got[1].names.empty());
    EXPECT_FALSE(got[1].isFolder);
    EXPECT_EQ(got[1].problem, "/dead is not answering.");
}

}  // namespace
