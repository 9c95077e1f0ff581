#include "browser/type_switches.h"

#include <gtest/gtest.h>

#include <map>

#include "app/events.h"
#include "app/startup.h"
#include "fakes/fakes.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Compared byte for byte, so the CR LF belongs to the expected content.
const std::string kOn = "on\r\n";
const std::string kOff = "off\r\n";

// Switch n lives in mpdata/check<n>.set, so n runs from 1 to 8 as the boxes do.
std::string switchFile(const fakes::TestApp& t, int n) {
    return fakes::readFile(t.dir.path() / "mpdata" / ("check" + std::to_string(n) + ".set"));
}

// Puts the pattern set and the boxes into a given state without running any handler.
void arrange(fakes::TestApp& t, const Names& set) {
    // A started program already has switches 1 and 2 on, so the set and the boxes are emptied
    // before the wanted state is built up.
    t.app.store.List5.clear();
    for (int n = 1; n <= 8; ++n) t.app.form1.setCheckedQuietly(model::checkBoxControl(n), false);
    for (const auto& p : set) {
        t.app.store.List5.append(p);
        // Either spelling ticks the box: the set *.MPG, *.mp3, *.mpg ticks box 1 twice and box 2
        // once. The table counts from 0 and the switches from 1, hence n - 1.
        for (int n = 1; n <= 8; ++n) {
            const auto& row = browser::switchTable()[static_cast<std::size_t>(n - 1)];
            if (row.lower == p || row.upper == p)
                t.app.form1.setCheckedQuietly(model::checkBoxControl(n), true);
        }
    }
}

TEST(TypeSwitches, ClickUpdatesThePatternSetTheListPatternAndTheSwitchFile) {
    struct Action {
        int n;
        bool on;
    };
    struct Case {
        const char* what;
        Names before;
        std::vector<Action> clicks;
        Names after;
        std::string pattern;
        // Expected bytes by switch number; a switch with no entry here must not have had its file
        // written.
        std::map<int, std::string> files;
    };
    const Names mpgMp3 = {"*.mpg", "*.MPG", "*.mp3", "*.MP3"};
    // With nothing left in the set, the list pattern becomes "*.zzzz", not an empty string. In the
    // ordering case, switch 5 is clicked before 8 and both land behind the mpg pair, so the set
    // keeps the order of clicking.
    const Case cases[] = {
        {"Check3 on an empty set", {}, {{3, true}}, {"*.avi", "*.AVI"}, "*.avi;*.AVI", {{3, kOn}}},
        {"Check1 off", mpgMp3, {{1, false}}, {"*.mp3", "*.MP3"}, "*.mp3;*.MP3", {{1, kOff}}},
        {"on while already on adds nothing",
         {"*.mpg", "*.MPG"},
         {{1, true}, {1, true}},
         {"*.mpg", "*.MPG"},
         "*.mpg;*.MPG",
         {{1, kOn}}},
        {"off takes both patterns whatever their order",
         {"*.MPG", "*.mp3", "*.mpg"},
         {{1, false}},
         {"*.mp3"},
         "*.mp3",
         {{1, kOff}}},
        {"order of switching, not of the table",
         {"*.mpg", "*.MPG"},
         {{5, true}, {8, true}},
         {"*.mpg", "*.MPG", "*.mid", "*.MID", "*.au", "*.AU"},
         "*.mpg;*.MPG;*.mid;*.MID;*.au;*.AU",
         {{5, kOn}, {8, kOn}}},
        {"all off",
         {"*.mpg", "*.MPG", "*.avi", "*.AVI", "*.mp3", "*.MP3"},
         {{1, false},
          {2, false},
          {3, false},
          {4, false},
          {5, false},
          {6, false},
          {7, false},
          {8, false}},
         {},
         "*.zzzz",
         {{1, kOff}, {2, kOff}, {3, kOff}, {4, kOff}, {5, kOff}, {6, kOff}, {7, kOff}, {8, kOff}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakes::TestApp t;
        ASSERT_TRUE(t.start());
        // Start-up has just written all eight files. Overwriting them with a marker shows which
        // ones the clicks write, even where the value would have been the same.
        for (int n = 1; n <= 8; ++n)
            t.dir.write("mpdata/check" + std::to_string(n) + ".set", "untouched");
        arrange(t, c.before);
        for (const Action& a : c.clicks) {
            // checkClick is given just the number, so the box must hold the new state before the
            // call.
            t.app.form1.setCheckedQuietly(model::checkBoxControl(a.n), a.on);
            browser::checkClick(t.app, a.n);
        }
        EXPECT_EQ(t.app.store.List5.entries(), c.after);
        EXPECT_EQ(t.app.File2.pattern(), c.pattern);
        // Text1 carries the joined patterns too, but is empty for an empty set, where File2 gets
        // "*.zzzz".
        EXPECT_EQ(t.app.store.Text1, c.after.empty() ? "" : c.pattern);
        for (int n = 1; n <= 8; ++n) {
            const auto it = c.files.find(n);
            EXPECT_EQ(switchFile(t, n), it == c.files.end() ? "untouched" : it->second) << n;
        }
        EXPECT_TRUE(t.app.dataFolderWritable);
    }
}

TEST(TypeSwitches, TheMediaListFollowsTheSwitches) {
    fakes::TestApp t;
    // Written before start() so that the first listing finds them. With mpg and mp3 on, a.mpg is
    // the one match.
    for (const char* n : {"a.mpg", "b.avi", "c.AU", "d.txt"}) t.dir.write(n, "");
    ASSERT_TRUE(t.start());
    EXPECT_EQ(t.app.File2.entries(), Names{"a.mpg"});
    app::onCheckToggled(t.app, 3, true);
    // c.AU is matched by the upper-case pattern of the pair.
    app::onCheckToggled(t.app, 8, true);
    EXPECT_EQ(t.app.File2.entries(), (Names{"a.mpg", "b.avi", "c.AU"}));
    for (int n = 1; n <= 8; ++n) app::onCheckToggled(t.app, n, false);
    EXPECT_TRUE(t.app.File2.entries().empty());
}

// With no switch files present, start-up turns on 1 and 2 and writes a file for every switch, the
// ones that are off included.
TEST(TypeSwitches, FirstStartSwitchesMpgAndMp3OnInTheirFiles) {
    fakes::TestApp t;
    ASSERT_TRUE(t.start());
    EXPECT_EQ(switchFile(t, 1), kOn);
    EXPECT_EQ(switchFile(t, 2), kOn);
    for (int n = 3; n <= 8; ++n) EXPECT_EQ(switchFile(t, n), kOff) << n;
    EXPECT_EQ(t.app.store.List5.entries(), (Names{"*.mpg", "*.MPG", "*.mp3", "*.MP3"}));
    EXPECT_EQ(t.app.File2.pattern(), "*.mpg;*.MPG;*.mp3;*.MP3");
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(t.dir.path() / "mpdata")) ++files;
    EXPECT_EQ(files, 8);  // no temporary file is left behind
}

TEST(TypeSwitches, ASwitchOnInItsFileComesFirstEachPatternOnce) {
    fakes::TestApp t;
    // Start-up takes *.avi from this file first and appends mpg and mp3 afterwards, which gives
    // the order expected below.
    t.dir.write("mpdata/check3.set", "on\r\n");
    ASSERT_TRUE(t.start());
    EXPECT_EQ(t.app.store.List5.entries(),
              (Names{"*.avi", "*.AVI", "*.mpg", "*.MPG", "*.mp3", "*.MP3"}));
    EXPECT_EQ(t.app.File2.pattern(), "*.avi;*.AVI;*.mpg;*.MPG;*.mp3;*.MP3");
    EXPECT_EQ(switchFile(t, 3), kOn);
    EXPECT_TRUE(t.app.form1.checked(model::checkBoxControl(3)));
}

TEST(TypeSwitches, ARestartRestoresTheBoxesAndMpgMp3AreOnRegardless) {
    fakes::TestApp t;
    ASSERT_TRUE(t.start());
    app::onCheckToggled(t.app, 5, true);
    app::onCheckToggled(t.app, 1, false);
    EXPECT_EQ(switchFile(t, 1), kOff);

    // A second state over the same data folder plays the restart: what it knows of the earlier
    // clicks comes from the switch files.
    model::ProgramState again(t.services(), t.dir.path());
    ASSERT_TRUE(app::startup(again));
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(again.form1.checked(model::checkBoxControl(n)), n == 1 || n == 2 || n == 5) << n;
    }
    // The files say 2 and 5 are on, which gives mp3 and mid. Then mpg is appended because it is
    // missing, while mp3 is already there and is not added again.
    EXPECT_EQ(again.store.List5.entries(),
              (Names{"*.mp3", "*.MP3", "*.mid", "*.MID", "*.mpg", "*.MPG"}));
    // Start-up also writes the forced switch back, replacing the "off" seen above.
    EXPECT_EQ(switchFile(t, 1), kOn);
    EXPECT_EQ(switchFile(t, 5), kOn);
}

TEST(TypeSwitches, AnUnwritableSwitchFileKeepsTheSwitchInMemory) {
    fakes::TestApp t;
    // A folder where the switch file should be: the file cannot replace it.
    fs::create_directories(t.dir.path() / "mpdata/check1.set");
    ASSERT_TRUE(t.start());
    // One failed write clears the flag, yet the start succeeds, box 1 is on and the other files
    // are still written.
    EXPECT_FALSE(t.app.dataFolderWritable);
    EXPECT_TRUE(t.app.form1.checked(model::checkBoxControl(1)));
    EXPECT_TRUE(fs::is_directory(t.dir.path() / "mpdata/check1.set"));
    EXPECT_EQ(switchFile(t, 2), kOn);
    EXPECT_EQ(t.app.File2.pattern(), "*.mpg;*.MPG;*.mp3;*.MP3");

    // The file cannot follow this click, but the pattern must.
    app::onCheckToggled(t.app, 1, false);
    EXPECT_EQ(t.app.File2.pattern(), "*.mp3;*.MP3");
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(t.dir.path() / "mpdata")) ++files;
    // Seven files and the folder standing in for check1.set; a temporary file left by a failed
    // write would make it more.
    EXPECT_EQ(files, 8);
}

// A folder that answers late: clicks meanwhile work at once in memory, and the file gets
// the newest state once the write on its way is through, one write after it, not one per
// click.
TEST(TypeSwitches, ClicksWhileTheFolderIsAwayAreWrittenAsTheNewestStateOnceItIsBack) {
    fakes::TestApp t;
    ASSERT_TRUE(t.start());
    t.pool.hold = true;
    for (const bool on : {true, false, true, false}) app::onCheckToggled(t.app, 3, on);
    EXPECT_EQ(t.app.File2.pattern(), "*.mpg;*.MPG;*.mp3;*.MP3");
    ASSERT_EQ(t.pool.held.size(), 1u);  // the first click's write, still on its way
    ASSERT_TRUE(t.pool.finishOldest());
    EXPECT_EQ(switchFile(t, 3), kOn);
    ASSERT_EQ(t.pool.held.size(), 1u);
    ASSERT_TRUE(t.pool.finishOldest());
    EXPECT_EQ(switchFile(t, 3), kOff);
    EXPECT_TRUE(t.pool.held.empty());
}

// A write refused while the folder does not answer is reported once and tried again
// later, with the newest state by then.
TEST(TypeSwitches, ARefusedWriteIsReportedAndTriedAgainWithTheNewestState) {
    struct Row {
        const char* what;
        std::vector<bool> clicks;  // the first one's write is refused, the others wait for it
    };
    for (const Row& row : {Row{"one click", {true}}, Row{"a newer click", {true, false}}}) {
        SCOPED_TRACE(row.what);
        fakes::TestApp t;
        ASSERT_TRUE(t.start());
        t.pool.hold = true;
        for (const bool on : row.clicks) app::onCheckToggled(t.app, 4, on);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(t.pool.refuseOldest());
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find("not answering"), std::string::npos) << told;
        EXPECT_EQ(switchFile(t, 4), kOff);  // as start-up left it
        EXPECT_TRUE(t.pool.held.empty());

        fs::remove(t.dir.path() / "mpdata/check4.set");  // so the retry's write shows
        t.pool.hold = false;                             // the folder answers again
        ASSERT_EQ(t.scheduler.pending.size(), 1u);
        EXPECT_EQ(t.scheduler.pending[0].ms, 1000);
        t.scheduler.runAll();
        EXPECT_EQ(switchFile(t, 4), row.clicks.back() ? kOn : kOff);
        EXPECT_TRUE(t.scheduler.pending.empty());
    }
}

// A write that never comes back is reported, once its bound is past.
TEST(TypeSwitches, AWriteStillOnItsWayAfterItsBoundIsReported) {
    fakes::TestApp t;
    ASSERT_TRUE(t.start());
    t.pool.hold = true;
    app::onCheckToggled(t.app, 5, true);
    ASSERT_EQ(t.scheduler.pending.size(), 1u);
    ::testing::internal::CaptureStderr();
    t.scheduler.runAll();
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("not answering"), std::string::npos) << told;
    EXPECT_TRUE(t.app.form1.checked(model::checkBoxControl(5)));
}

// A data folder that is no folder keeps every switch in memory: a table in the fault
// tests (reliability/).

}  // namespace
