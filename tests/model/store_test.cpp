/*
 * Pins the list box's rules at its edges and the exact mode texts. Reads and removals outside the
 * list are harmless, a full list refuses more entries, and clearing it also drops the selection.
 */
#include "model/store.h"

#include <gtest/gtest.h>

namespace {

model::ListBox listOf(std::initializer_list<const char*> items) {
    model::ListBox l;
    for (const char* s : items) l.append(s);
    return l;
}

// Index 0 of an empty list is already past the end.
TEST(ListBox, EntryPastTheEndOrBeforeZeroIsEmpty) {
    model::ListBox empty;
    EXPECT_EQ(empty.entry(0), "");
    const model::ListBox three = listOf({"a", "b", "c"});
    EXPECT_EQ(three.entry(2), "c");
    EXPECT_EQ(three.entry(5), "");
    EXPECT_EQ(three.entry(-1), "");
}

TEST(ListBox, FindPrefixIgnoresCaseAndReturnsFirst) {
    struct Case {
        std::initializer_list<const char*> items;
        const char* text;
        int expected;
    };
    // The text must be the start of an entry, with case ignored, so "*.MPG" finds "*.mpg" at 0
    // although the exact spelling stands at 1. An empty text starts any entry and gives 0, but an
    // empty list still gives -1.
    const Case cases[] = {
        {{"*.mpg", "*.MPG"}, "*.MPG", 0},
        {{"10", "11", "2"}, "1", 0},
        {{"10", "11", "2"}, "3", -1},
        {{"ab"}, "abc", -1},  // a shorter entry never matches
        {{}, "x", -1},
        {{"x", "y"}, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listOf(c.items).findPrefix(c.text), c.expected) << c.text;
    }
}

TEST(ListBox, RemoveMovesLaterEntriesUp) {
    model::ListBox l = listOf({"*.mpg", "*.MPG"});
    l.remove(0);
    EXPECT_EQ(l.count(), 1);
    EXPECT_EQ(l.entry(0), "*.MPG");
    EXPECT_EQ(l.findPrefix("*.MPG"), 0);
    l.remove(5);  // outside: nothing happens
    EXPECT_EQ(l.count(), 1);
}

// The count before appending is also the new entry's index.
TEST(ListBox, AddAndTellReturnsTheCountBefore) {
    model::ListBox l;
    EXPECT_EQ(l.addAndTell("x"), 0);
    l = listOf({"a", "b", "c", "d"});
    EXPECT_EQ(l.addAndTell("e"), 4);
}

TEST(ListBox, HoldsAtMost32767Entries) {
    model::ListBox l;
    for (int i = 0; i < 32767; ++i) l.append("x");
    EXPECT_EQ(l.count(), 32767);
    // A full list returns -1 and stays as it was.
    EXPECT_EQ(l.addAndTell("y"), -1);
    EXPECT_EQ(l.count(), 32767);
}

TEST(ListBox, ClearEmptiesAndDropsSelection) {
    model::ListBox l = listOf({"a"});
    // Selected first, so that the -1 below comes from clear().
    l.setSelection(0);
    l.clear();
    EXPECT_EQ(l.count(), 0);
    EXPECT_EQ(l.selection(), -1);
}

TEST(ModeText, ExactTexts) {
    EXPECT_EQ(model::modeText(model::Mode::None), "");
    // The leading spaces are part of the text.
    EXPECT_EQ(model::modeText(model::Mode::All), "      All Playing Mode");
    EXPECT_EQ(model::modeText(model::Mode::FolderShuffle), "Folder(Shuffle) Playing Mode");
    EXPECT_EQ(model::modeText(model::Mode::FolderAll), "Folder(ALL) Playing Mode");
    EXPECT_EQ(model::modeText(model::Mode::Channel), "Channel Playing Mode");
    EXPECT_EQ(model::modeText(model::Mode::FileList), "File List Playing Mode");
    EXPECT_EQ(model::modeText(model::Mode::Shuffle), "Shuffle Playing Mode");
}

}  // namespace
