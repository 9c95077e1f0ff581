#include "app/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "fakes/fakes.h"

namespace {

using model::Control;
using model::labelControl;
namespace fs = std::filesystem;

// The width plays no part in these rows: 1024 by 767 has the width the message asks for and is
// still refused for one missing line.
TEST(Startup, RefusesAScreenThatIsNot768HighAndTouchesNothing) {
    for (auto [w, h] : {std::pair{800, 600}, {1280, 1024}, {1024, 767}}) {
        fakes::TestApp t;
        t.screen.w = w;
        t.screen.h = h;
        EXPECT_FALSE(t.start());
        // An ASSERT, because the lines after it index the first message.
        ASSERT_EQ(t.messages.shown.size(), 1u);
        EXPECT_EQ(t.messages.shown[0].text,
                  "このソフトは、XGA(1024*768)モード専用です。\r\n"
                  "お手数ですが解像度を変更してお使いください。");
        EXPECT_EQ(t.messages.shown[0].title, " 画面解像度変更");
        EXPECT_TRUE(t.app.quitRequested);
        // No data folder and a timer interval of 0 show that the refusal comes before any set-up;
        // a start that succeeds creates the folder and leaves the interval at 10.
        EXPECT_FALSE(fs::exists(t.dir.path() / "mpdata"));
        EXPECT_EQ(t.app.form1.timerInterval(), 0);
    }
}

TEST(Startup, FirstStartCreatesTheDataFolderAndEightOffFiles) {
    fakes::TestApp t;
    ASSERT_TRUE(t.start());
    const fs::path data = t.dir.path() / "mpdata";
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_EQ(t.app.dataFolder(), data);
    // Files 3 to 8 are compared by content. Switches 1 and 2 are checked through their boxes
    // further down, which a first start leaves on.
    for (int n = 3; n <= 8; ++n) {
        EXPECT_EQ(fakes::readFile(data / ("check" + std::to_string(n) + ".set")), "off\r\n") << n;
    }
    EXPECT_TRUE(t.messages.shown.empty());
    EXPECT_TRUE(t.app.form1.checked(model::checkBoxControl(1)));
    EXPECT_TRUE(t.app.form1.checked(model::checkBoxControl(2)));
    // Nothing is left behind from the atomic writes.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(data)) ++files;
    EXPECT_EQ(files, 8);
}

TEST(Startup, ListsTheWorkingFolderOnceWithEverySwitchOn) {
    fakes::TestApp t;
    for (const char* ext : {"mpg", "mp3", "avi", "wav", "mid", "asf", "mov", "au"})
        t.dir.write(std::string("a.") + ext, "x");
    t.dir.write("b.txt", "x");
    // Written before start(), so the switches are already on when the list is first read. All
    // eight media kinds then appear, sorted by name and not in the order they were created, and
    // b.txt stays out.
    for (int n = 1; n <= 8; ++n) t.dir.write("mpdata/check" + std::to_string(n) + ".set", "on\r\n");
    ASSERT_TRUE(t.start());
    EXPECT_EQ(t.app.File2.entries(),
              (std::vector<std::string>{"a.asf", "a.au", "a.avi", "a.mid", "a.mov", "a.mp3",
                                        "a.mpg", "a.wav"}));
    // The list changed once: it was read with the final patterns, not once per switch.
    EXPECT_EQ(t.app.File2.entriesRevision(), 1u);
    EXPECT_EQ(t.app.File2.folder(), t.dir.path().string());
}

TEST(Startup, OnlyMissingSwitchFilesAreCreated) {
    fakes::TestApp t;
    // The text is neither "on" nor "off" and has a second line, so a start that rewrote or tidied
    // an existing file would show in the bytes.
    t.dir.write("mpdata/check3.set", "whatever\nsecond");
    ASSERT_TRUE(t.start());
    EXPECT_EQ(fakes::readFile(t.dir.path() / "mpdata/check3.set"), "whatever\nsecond");
    EXPECT_EQ(fakes::readFile(t.dir.path() / "mpdata/check4.set"), "off\r\n");
    // The texts are indexed from 0, so switch 3 is at index 2. It holds the first line without its
    // line end.
    EXPECT_EQ(t.app.store.switchTexts[2], "whatever");
}

TEST(Startup, OnlyTheExactFirstLineOnMeansOn) {
    struct Case {
        const char* bytes;
        bool on;
    };
    // The first line is compared exactly, after its line end is taken off. "on\nmore" is on
    // because later lines do not count, and "\r\non\r\n" is off because its first line is empty. A
    // capital letter or a space on either side is enough to make it off.
    const Case cases[] = {
        {"on\r\n", true},  {"on", true},       {"on\nmore", true},
        {"ON\r\n", false}, {"on \r\n", false}, {" on\r\n", false},
        {"", false},       {"off\r\n", false}, {"\r\non\r\n", false},
    };
    for (const Case& c : cases) {
        fakes::TestApp t;
        t.dir.write("mpdata/check6.set", c.bytes);
        ASSERT_TRUE(t.start());
        EXPECT_EQ(t.app.form1.checked(model::checkBoxControl(6)), c.on) << '"' << c.bytes << '"';
    }
}

// Switch 3 says "on" just before the empty file of switch 4, so a text carried over from one read
// to the next would turn switch 4 on.
TEST(Startup, AnEmptySwitchFileDoesNotInheritThePreviousText) {
    fakes::TestApp t;
    t.dir.write("mpdata/check3.set", "on\r\n");
    t.dir.write("mpdata/check4.set", "");
    ASSERT_TRUE(t.start());
    EXPECT_TRUE(t.app.form1.checked(model::checkBoxControl(3)));
    EXPECT_FALSE(t.app.form1.checked(model::checkBoxControl(4)));
    EXPECT_NE(t.app.store.switchTexts[3], "on");
}

TEST(Startup, ReadsTheLeftChannelIntoTheLevelTextAndSlider) {
    struct Case {
        std::uint32_t packed;
        const char* text;
        int slider;
        int writes;  // the slider's Change writes the device only when the value changed
    };
    // The left level is the low 16 bits of the packed volume, and the slider is that level less
    // 32768. In the last row 0x7FA6 is 32678, and 32678 - 32768 = -90; the high half, 0x1234, has
    // no effect. In the third row the slider comes out at 0, where it already stood, so the device
    // is not written.
    const Case cases[] = {
        {0xFFFF0000u, "0", -32768, 1},
        {0x0000FFFFu, "65535", 32767, 1},
        {0x80008000u, "32768", 0, 0},
        {0x12347FA6u, "32678", -90, 1},
    };
    for (const Case& c : cases) {
        fakes::TestApp t;
        // The device has to be there before start(), which reads the level; a TestApp begins with
        // none.
        t.sound.devices.push_back({});
        t.sound.devices[0].volume = c.packed;
        ASSERT_TRUE(t.start());
        EXPECT_EQ(t.app.form1.caption(Control::Text2), c.text);
        EXPECT_EQ(t.app.form1.value(Control::HScroll1), c.slider);
        EXPECT_EQ(t.sound.devices[0].writes, c.writes) << c.text;
    }
}

TEST(Startup, NoDeviceGivesLevelZero) {
    fakes::TestApp t;
    ASSERT_TRUE(t.start());
    EXPECT_EQ(t.app.form1.caption(Control::Text2), "0");
    // The lowest slider position, the same as for a device whose left level is 0.
    EXPECT_EQ(t.app.form1.value(Control::HScroll1), -32768);
}

TEST(Startup, LeavesTheWindowInItsStartState) {
    fakes::TestApp t;
    // Checked before start() as well as after, to show that start itself clears the text, which
    // begins as two quote characters, and hides label 42.
    EXPECT_EQ(t.app.form1.caption(Control::Text1), "\"\"");
    EXPECT_TRUE(t.app.form1.visible(labelControl(42)));
    ASSERT_TRUE(t.start());
    EXPECT_EQ(t.app.form1.caption(Control::Text1), "");
    EXPECT_FALSE(t.app.form1.visible(labelControl(42)));
    EXPECT_FALSE(t.app.form1.visible(Control::Text2));
    EXPECT_FALSE(t.app.form1.visible(labelControl(52)));
    EXPECT_FALSE(t.app.form1.visible(Control::HScroll1));
    EXPECT_EQ(t.app.form1.timerInterval(), 10);
    EXPECT_EQ(t.app.mode(), model::Mode::None);
    EXPECT_EQ(t.app.form1.caption(labelControl(43)), "");
    EXPECT_EQ(t.app.PlayIndex, 0);
    for (int n = 1; n <= 20; ++n)
        EXPECT_EQ(t.app.form1.caption(labelControl(n)), "ch." + std::to_string(n));
    EXPECT_TRUE(t.player.calls.empty());
}

// A data folder that is a file, a FIFO or a link: rows of the fault table (reliability/).

TEST(Startup, ASwitchFileThatIsAFifoOrAFolderReadsAsOffWithoutBlocking) {
    fakes::TestApp t;
    // This also creates mpdata, which mkfifo needs as the parent of its path.
    fs::create_directories(t.dir.path() / "mpdata/check5.set");
    // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would wait
    // for ever and the test would hang here instead of failing.
    ASSERT_EQ(::mkfifo((t.dir.path() / "mpdata/check6.set").c_str(), 0644), 0);
    ASSERT_TRUE(t.start());
    EXPECT_FALSE(t.app.form1.checked(model::checkBoxControl(5)));
    EXPECT_FALSE(t.app.form1.checked(model::checkBoxControl(6)));
}

// The id of a process that has ended and been reaped.
pid_t deadProcess() {
    // The child leaves through _exit, so it runs none of the exit handlers or buffer flushes it
    // inherited from the test program. The wait matters too: until it is reaped, an ended child
    // still holds its process id and can look alive.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(Startup, RemovesOnlyTheDataFoldersTemporaryFilesOfEndedWriters) {
    fakes::TestApp t;
    const std::string dead = std::to_string(deadProcess());
    const std::string alive = std::to_string(::getpid());
    const std::string stale[] = {"a.mlt.tmp-" + dead + "-7", "check3.set.tmp-" + dead + "-123456"};
    // Each name misses the pattern of a stale file, which is a name, ".tmp-", the id of an ended
    // process, "-" and digits. In order: the writer is this running process, the id is not a
    // number, the last number is absent, a letter follows it, there is no temporary suffix, and
    // nothing stands before the suffix.
    const std::string kept[] = {
        "b.mlt.tmp-" + alive + "-7", "c.mlt.tmp-x-7", "d.mlt.tmp-" + dead,
        "e.mlt.tmp-" + dead + "-7z", "f.mlt",         ".tmp-" + dead + "-7"};
    for (const auto& name : stale) t.dir.write("mpdata/" + name, "x");
    for (const auto& name : kept) t.dir.write("mpdata/" + name, "x");
    // Not a file, and not in the data folder: left alone.
    fs::create_directories(t.dir.path() / "mpdata" / ("g.mlt.tmp-" + dead + "-7"));
    t.dir.write("h.mlt.tmp-" + dead + "-7", "x");
    ASSERT_TRUE(t.start());
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(t.dir.path() / "mpdata" / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(t.dir.path() / "mpdata" / name)) << name;
    EXPECT_TRUE(fs::is_directory(t.dir.path() / "mpdata" / ("g.mlt.tmp-" + dead + "-7")));
    EXPECT_TRUE(fs::exists(t.dir.path() / ("h.mlt.tmp-" + dead + "-7")));
}

// A data folder that does not answer holds up start-up for its short bound only: the
// switches start off, mpg and mp3 on, in memory, and the files follow once it answers.
TEST(Startup, ADataFolderThatDoesNotAnswerIsWaitedForOnlyItsBound) {
    fakes::TestApp t;
    t.dir.write("mpdata/check4.set", "on\r\n");
    t.pool.hold = true;
    ::testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(app::startup(t.app, std::chrono::milliseconds(100)));
    const auto took = std::chrono::steady_clock::now() - start;
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_NE(told.find("not answering"), std::string::npos) << told;
    EXPECT_FALSE(t.app.dataFolderWritable);
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(t.app.form1.checked(model::checkBoxControl(n)), n <= 2) << n;
    EXPECT_EQ(t.app.File2.pattern(), "*.mpg;*.MPG;*.mp3;*.MP3");
    EXPECT_EQ(t.app.form1.timerInterval(), 10);

    t.pool.finishAll();  // it answers: start-up's own work first, then the switches
    const fs::path data = t.dir.path() / "mpdata";
    EXPECT_EQ(fakes::readFile(data / "check1.set"), "on\r\n");
    EXPECT_EQ(fakes::readFile(data / "check2.set"), "on\r\n");
    EXPECT_EQ(fakes::readFile(data / "check3.set"), "off\r\n");
    EXPECT_EQ(fakes::readFile(data / "check4.set"), "on\r\n");  // left as it was
}

TEST(Startup, EndAsksTheProgramToQuit) {
    fakes::TestApp t;
    ASSERT_TRUE(t.start());
    // Quitting is only a flag on the application, the same one a refused start sets, so the test
    // can go on and read it.
    app::endClick(t.app);
    EXPECT_TRUE(t.app.quitRequested);
}

}  // namespace
