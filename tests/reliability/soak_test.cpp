// A seeded random walk of user actions and player events over every handler, checking
// the program's invariants after each step. PLAYER_SOAK_SEED and PLAYER_SOAK_STEPS
// choose another walk by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <variant>

#include "app/events.h"
#include "browser/type_switches.h"
#include "channels/channel_board.h"
#include "fakes/fakes.h"
#include "model/file_names.h"
#include "platform/files.h"
#include "playback/play_queue.h"
#include "presentation/transport.h"

namespace {

namespace fs = std::filesystem;
using model::Control;

// The numbers a and b are raw draws that each kind cuts down to its own range with a remainder. An
// action therefore still means something after others before it are dropped, which shorten()
// relies on.
struct Action {
    int kind = 0;
    int a = 0;
    int b = 0;
};

// Must match both the list in describe() and the cases 0 to 17 in Walk::apply(). A kind without a
// case would fall to the default and just repeat the checks.
constexpr int kKinds = 18;

// Prints a and b as drawn, so the reader must reduce them: "toggle switch (13, 5)" is switch 1 +
// 13 % 8 = 6.
std::string describe(const Action& x) {
    static const char* names[kKinds] = {"click label",
                                        "double-click label",
                                        "toggle switch",
                                        "select media file",
                                        "select play-list",
                                        "move slider",
                                        "key",
                                        "background click",
                                        "background double-click",
                                        "timer tick",
                                        "end of stream",
                                        "player error",
                                        "pending second passes",
                                        "type name",
                                        "key in the enlarged window",
                                        "open folder",
                                        "hold folder reads, or stop holding them",
                                        "a held folder read arrives"};
    std::ostringstream s;
    s << names[x.kind] << " (" << x.a << ", " << x.b << ")";
    return s.str();
}

// One walk: a fresh program on a fresh folder tree, the actions applied in order.
class Walk {
  public:
    // The names differ on purpose: an upper-case extension, a space, a hidden file, and 10 and 2,
    // which sort differently as text and as numbers. The closing remember() admits the starting
    // names before the first check.
    Walk() {
        t.dir.write("media/a.mpg", "x");
        t.dir.write("media/b.MP3", "x");
        t.dir.write("media/c.avi", "x");
        t.dir.write("media/d.wav", "x");
        t.dir.write("media/e f.mid", "x");
        t.dir.write("media/10.mp3", "x");
        t.dir.write("media/2.mp3", "x");
        t.dir.write("media/sub/g.au", "x");
        t.dir.write("media/sub/h.mov", "x");
        t.dir.write("media/.hidden.mpg", "x");
        t.dir.write("a.mpg", "x");
        t.sound.devices.push_back({});
        t.start();
        media = (t.dir.path() / "media").string();
        remember();
    }

    // Applies one action; returns the first broken invariant, or the empty text.
    std::string apply(const Action& x) {
        model::ProgramState& a = t.app;
        switch (x.kind) {
            case 0:
                app::onClick(a, t.playback, model::labelControl(1 + x.a % 53));
                break;
            case 1:
                app::onClick(a, t.playback, model::labelControl(1 + x.a % 53));
                app::onDblClick(a, t.playback, model::labelControl(1 + x.a % 53));
                break;
            case 2: {
                const int n = 1 + x.a % 8;
                app::onCheckToggled(a, n, !a.form1.checked(model::checkBoxControl(n)));
                break;
            }
            case 3:
                if (a.File2.count() > 0) {
                    a.File2.setSelectionIndex(x.a % a.File2.count());
                    app::onClick(a, t.playback, Control::File2);
                }
                break;
            case 4:
                a.File1.refresh();
                if (a.File1.count() > 0) {
                    a.File1.setSelectionIndex(x.a % a.File1.count());
                    app::onClick(a, t.playback, Control::File1);
                }
                break;
            case 5:
                app::onSliderChange(a, x.a % 65536 - 32768);
                break;
            case 6:
                app::onKeyDown(a, x.a % 2 ? model::kKeyEnter : model::kKeyEsc);
                break;
            case 7:
                app::onFormClick(a);
                break;
            case 8:
                app::onFormClick(a);
                app::onFormDblClick(a);
                break;
            case 9:
                t.pointer.pos = {x.a % 1100 - 30, x.b % 800 - 30};
                app::onTimer(a);
                break;
            case 10:
                playback::endOfStream(a);
                break;
            case 11:
                playback::playError(a, "Resource not found.");
                break;
            case 12:
                t.scheduler.runAll();
                break;
            case 13: {
                static const char* names[] = {"demo", "", "a/b", "..", "x\ny", "list two", "demo"};
                a.form1.setCaption(Control::Text1, names[x.a % 7]);
                break;
            }
            case 14:
                presentation::form3KeyDown(a, x.a % 2 ? model::kKeyEsc : model::kKeyEnter);
                // The main player's picture of the point handed back, now or later.
                if (x.b % 2) t.player.showNow();
                break;
            case 15: {
                static const char* folders[] = {"media", "media/sub", "", "gone"};
                app::onDirOpen(a, (t.dir.path() / folders[x.a % 4]).string());
                break;
            }
            case 16:
                t.folders.hold = !t.folders.hold;
                break;
            case 17:
                // In any order: a slow folder answers after a later one.
                if (!t.folders.held.empty())
                    t.folders.finish(
                        t.folders.held[static_cast<std::size_t>(x.a) % t.folders.held.size()].what);
                break;
            default:
                break;
        }
        remember();
        return check();
    }

    fakes::TestApp t;
    std::string media;

  private:
    // Everything the player may legitimately be handed.
    void remember() {
        // Names are added and never removed, so a queue built from a folder that has since been
        // left still passes.
        for (int n = 1; n <= 20; ++n) known.insert(channels::channelText(t.app, n));
        for (const std::string& e : t.app.File2.entries())
            known.insert(model::fullPath(t.app.File2.folder(), e));
    }

    std::string check() {
        model::ProgramState& a = t.app;
        const auto& table = browser::switchTable();
        for (int n = 1; n <= 8; ++n) {
            const auto& row = table[static_cast<std::size_t>(n - 1)];
            const bool checked = a.form1.checked(model::checkBoxControl(n));
            // Both patterns must follow the box: a ticked switch with one of them missing fails,
            // and so does an unticked one with either left behind.
            bool lower = false, upper = false;
            for (const std::string& p : a.store.List5.entries()) {
                lower = lower || p == row.lower;
                upper = upper || p == row.upper;
            }
            if (lower != checked || upper != checked)
                return "switch " + std::to_string(n) + " disagrees with the pattern set";
            // The file must be readable even for an unticked switch. Exactly "on" with its line
            // end counts as ticked, any other text as unticked.
            auto bytes = platform::readRegularFile(a.dataFolder() / row.file, 64);
            const auto* text = std::get_if<std::string>(&bytes);
            if (!text || (*text == "on\r\n") != checked)
                return "switch " + std::to_string(n) + " disagrees with its file";
        }
        for (const std::string& e : a.store.List1.entries()) {
            if (!known.count(e)) return "queue entry from nowhere: " + e;
        }
        const int count = a.store.List1.count();
        // A builder that finds nothing leaves PlayIndex as it was over an empty queue;
        // Skip and Back bring it back before using it.
        if (count > 0 && a.PlayIndex != 0 && (a.PlayIndex < 0 || a.PlayIndex >= count))
            return "PlayIndex " + std::to_string(a.PlayIndex) + " outside a queue of " +
                   std::to_string(count);
        // Starts where the last check stopped, so a long walk does not scan the whole call record
        // again at each step.
        for (std::size_t i = checkedCalls; i < t.player.calls.size(); ++i) {
            const std::string& c = t.player.calls[i];
            if (c.rfind("setFileName ", 0) != 0) continue;
            // 12 is the length of "setFileName " with its space, so "setFileName Stop" leaves
            // "Stop".
            const std::string name = c.substr(12);
            if (name != "Stop" && name != "" && !known.count(name))
                return "the player was handed " + name;
        }
        checkedCalls = t.player.calls.size();
        return {};
    }

    std::set<std::string> known;
    std::size_t checkedCalls = 0;
};

// The first failure of a walk over these actions: its step and message; step -1 if none.
std::pair<int, std::string> run(const std::vector<Action>& actions) {
    // A new Walk for each call, so a replay starts from a fresh program and not from what an
    // earlier trial left.
    Walk w;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        std::string problem;
        try {
            // An exception ends the walk like a broken invariant, so it too gets a step number and
            // can be shortened.
            problem = w.apply(actions[i]);
        } catch (const std::exception& e) {
            problem = std::string("threw: ") + e.what();
        }
        if (!problem.empty()) return {static_cast<int>(i), problem};
    }
    return {-1, {}};
}

// Drops actions while the walk still fails, to show a short way to the failure.
std::vector<Action> shorten(std::vector<Action> actions) {
    // Tries large pieces first, then halves them. With 8 actions and just index 5 to blame, pieces
    // of 4 leave indexes 4 to 7, pieces of 2 leave 4 and 5, and single steps leave 5. Each trial
    // replays a whole walk.
    for (std::size_t chunk = actions.size() / 2; chunk >= 1; chunk /= 2) {
        for (std::size_t start = 0; start < actions.size();) {
            std::vector<Action> trial = actions;
            // The end is held to the list's size: with 5 actions, start 4 and chunk 2, one action
            // goes.
            trial.erase(trial.begin() + static_cast<long>(start),
                        trial.begin() + static_cast<long>(std::min(start + chunk, trial.size())));
            // Any failure keeps the trial, even one with another message than the first.
            if (run(trial).first >= 0) {
                // The start stays put, because the following actions have moved into the gap.
                actions = std::move(trial);
            } else {
                start += chunk;
            }
        }
        if (chunk == 1) break;
    }
    return actions;
}

// Unset and empty both give the fallback; text that does not begin with a number gives 0.
std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

TEST(Soak, RandomUserActionsKeepEveryInvariant) {
    // The data folder sees thousands of atomic writes: keep them in memory when possible.
    if (fs::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
    const std::uint64_t seed = envNumber("PLAYER_SOAK_SEED", 20261220);
    const std::uint64_t steps = envNumber("PLAYER_SOAK_STEPS", 100000);
    std::mt19937_64 gen(seed);
    // All actions are drawn before the first one runs, so the same list can be cut and replayed.
    std::vector<Action> actions;
    actions.reserve(steps);
    for (std::uint64_t i = 0; i < steps; ++i) {
        // Braces evaluate their items from left to right, which fixes the order of the three draws
        // and so the walk that belongs to a seed.
        actions.push_back({static_cast<int>(gen() % kKinds), static_cast<int>(gen() % 100000),
                           static_cast<int>(gen() % 100000)});
    }
    const auto [step, problem] = run(actions);
    if (step < 0) return;
    // Actions after the failing step never ran; the + 1 keeps the failing one itself.
    std::vector<Action> prefix(actions.begin(), actions.begin() + step + 1);
    const std::vector<Action> shortest = shorten(prefix);
    std::ostringstream s;
    s << "seed " << seed << ", step " << step << ": " << problem << "\nshortest walk ("
      << shortest.size() << " actions):\n";
    for (const Action& x : shortest) s << "  " << describe(x) << "\n";
    ADD_FAILURE() << s.str();
}

}  // namespace
