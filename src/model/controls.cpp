/*
 * Builds the fixed tables that describe the main form: place, caption, font and kind of each
 * control, the order of the button labels, and the control names. Each table is made on the first
 * call and then shared by reference, so callers must not expect a copy of their own. The
 * rectangles of the button labels are derived from the label order and the layout, which keeps the
 * three in step.
 */
#include "model/controls.h"

#include <string>

namespace model {
namespace {

// Top edge of each channel label, with channel n at index n - 1. The jump from 176 to 592 leaves
// room for the player, which covers 192 to 587.
constexpr std::array<int, 20> kChannelY = {32,  48,  64,  80,  96,  112, 129, 144, 160, 176,
                                           592, 608, 624, 640, 656, 672, 688, 704, 720, 736};

// These have to equal what placeholder() returns, because isUnassigned compares whole texts:
// "Ch.1" in place of "ch.1" would be taken for a file name.
constexpr std::string_view kChannelCaptions[20] = {
    "ch.1",  "ch.2",  "ch.3",  "ch.4",  "ch.5",  "ch.6",  "ch.7",  "ch.8",  "ch.9",  "ch.10",
    "ch.11", "ch.12", "ch.13", "ch.14", "ch.15", "ch.16", "ch.17", "ch.18", "ch.19", "ch.20"};

// Sets only kind, rectangle, caption and font; the other fields keep the defaults of Layout.
constexpr Layout lbl(Rect r, std::string_view caption, Font f = Font::Label) {
    return Layout{Kind::Label, r, caption, f};
}

std::array<Layout, kControlCount> makeLayout() {
    std::array<Layout, kControlCount> t{};
    // Returns a reference into the table, so an entry can be assigned whole and single fields
    // changed afterwards.
    auto at = [&t](Control c) -> Layout& { return t[static_cast<std::size_t>(c)]; };
    for (int n = 1; n <= 20; ++n) {
        const auto row = static_cast<std::size_t>(n - 1);
        Layout l = lbl({24, kChannelY[row], 720, 17}, kChannelCaptions[row]);
        if (n == 1) l.toolTip = "Ch.1";
        if (n == 2) l.toolTip = "Ch.2";
        at(labelControl(n)) = l;
    }
    at(labelControl(21)) = lbl({808, 208, 136, 17}, "Half Size Display");
    at(labelControl(22)) = lbl({808, 224, 136, 17}, "Default Size Display");
    at(labelControl(23)) = lbl({808, 240, 136, 17}, "Double Size Display");
    at(labelControl(24)) = lbl({808, 272, 152, 17}, "Full  Screen Display");
    at(labelControl(25)) = lbl({808, 296, 152, 17}, "Control Panel Show");
    at(labelControl(26)) = lbl({128, 16, 851, 17}, "");
    at(labelControl(27)) = lbl({808, 520, 56, 17}, "End");
    at(labelControl(28)) = lbl({775, 647, 37, 17}, "Name", Font::Window);
    at(labelControl(29)) = lbl({782, 670, 27, 17}, "List", Font::Window);
    at(labelControl(30)) = lbl({959, 648, 41, 17}, "Save", Font::Window);
    at(labelControl(31)) = lbl({960, 675, 33, 17}, "Load", Font::Window);
    at(labelControl(32)) = lbl({813, 627, 119, 17}, "Play List Selector", Font::Window);
    at(labelControl(33)) = lbl({962, 731, 25, 17}, "Del", Font::Window);
    at(labelControl(34)) = lbl({926, 649, 25, 17}, ".mlt", Font::Window);
    at(labelControl(35)) = lbl({808, 504, 56, 17}, "Stop");
    at(labelControl(36)) = lbl({752, 64, 201, 34}, " Kavrel", Font::Title);
    at(labelControl(37)) = lbl({752, 96, 193, 17}, "Channel media player");
    at(labelControl(38)) = lbl({808, 384, 105, 17}, "Play All ch.");
    at(labelControl(39)) = lbl({24, 211, 130, 17}, "Play Data Selector");
    at(labelControl(40)) = lbl({808, 400, 117, 17}, "Play Shuffle ch.");
    at(labelControl(41)) = lbl({808, 320, 85, 17}, "Audio Mute");
    at(labelControl(42)) = lbl({24, 16, 94, 17}, "Now Playing...");
    at(labelControl(43)) = lbl({760, 112, 213, 17}, "");
    at(labelControl(44)) = lbl({808, 464, 157, 17}, "Reset");
    at(labelControl(45)) = lbl({808, 488, 168, 17}, "Pause");
    at(labelControl(46)) = lbl({24, 544, 104, 17}, "Play All Folder");
    at(labelControl(47)) = lbl({24, 560, 136, 17}, "Play Shuffle Folder");
    at(labelControl(48)) = lbl({808, 424, 56, 17}, "Skip");
    at(labelControl(49)) = lbl({808, 440, 56, 17}, "Back");
    at(labelControl(50)) = lbl({1024, 8, 41, 17}, "");
    // Must come after the assignment above, which replaces the whole entry and would undo the
    // colour. The same order holds for HScroll1 and Command1 below.
    at(labelControl(50)).fore = kBlack;
    at(labelControl(51)) = lbl({808, 336, 85, 17}, "Audio Level");
    at(labelControl(52)) = lbl({952, 336, 21, 17}, "off");
    at(labelControl(53)) = lbl({808, 256, 152, 17}, "Triple Size Display");

    constexpr std::string_view kSwitchCaptions[8] = {"mpg", "mp3", "avi", "wav",
                                                     "mid", "asf", "mov", "au"};
    // The order must match switchTable() in the browser, where checkClick takes row n - 1 for box
    // n; swapping two captions here would make a box switch another type.
    for (int n = 1; n <= 8; ++n) {
        at(checkBoxControl(n)) = Layout{Kind::CheckBox,
                                        {168, 344 + 24 * (n - 1), 49, 25},
                                        kSwitchCaptions[n - 1],
                                        Font::Window};
    }
    at(Control::Text1) = Layout{Kind::TextBox, {811, 646, 113, 18}, "\"\"", Font::Window};
    at(Control::Text2) = Layout{Kind::TextBox, {904, 336, 41, 14}, "32678", Font::Window};
    at(Control::File1) = Layout{Kind::FileList, {811, 670, 145, 78}, "*.mlt", Font::Window};
    at(Control::File2) =
        Layout{Kind::FileList, {24, 352, 137, 186}, "*.mpg;*.mp3;*.avi", Font::Window};
    at(Control::Dir1) = Layout{Kind::DirList, {24, 257, 131, 90}, "", Font::Window};
    at(Control::Drive1) = Layout{Kind::DriveList, {24, 232, 70, 20}, "", Font::Window};
    at(Control::HScroll1) = Layout{Kind::ScrollBar, {808, 352, 161, 12}, "", Font::Window};
    at(Control::HScroll1).visible = false;
    at(Control::Command1) = Layout{Kind::PictureButton, {1048, 0, 25, 25}, "", Font::Window};
    at(Control::Command1).fore = kBlack;
    at(Control::MediaPlayer1) = Layout{Kind::Player, {256, 192, 513, 395}, "", Font::Window};
    // The timer gets no rectangle of its own, only the default one.
    at(Control::Timer1) = Layout{Kind::Timer, {}, "", Font::Window};
    return t;
}

}  // namespace

const std::array<Layout, kControlCount>& form1Layout() {
    // Initialised once, on the first call, and kept until the program ends, so references to it
    // stay valid.
    static const std::array<Layout, kControlCount> table = makeLayout();
    return table;
}

const std::array<Control, 41>& buttonLabels() {
    static const std::array<Control, 41> order = [] {
        std::array<Control, 41> o{};
        std::size_t i = 0;
        // Labels 1 to 25 and the 16 listed below make exactly 41. The index is not checked, so a
        // label added to the list needs a larger array here, in the return type and in
        // buttonLabelRects; one taken out would leave a zero-valued Control at the end.
        for (int n = 1; n <= 25; ++n) o[i++] = labelControl(n);
        for (int n : {27, 30, 31, 33, 35, 38, 40, 41, 44, 45, 46, 47, 48, 49, 51, 53})
            o[i++] = labelControl(n);
        return o;
    }();
    return order;
}

const std::array<Rect, 41>& buttonLabelRects() {
    static const std::array<Rect, 41> rects = [] {
        std::array<Rect, 41> r{};
        // Entry i belongs to entry i of buttonLabels(), so an index found in one table can be used
        // in the other.
        for (std::size_t i = 0; i < r.size(); ++i) r[i] = layoutOf(buttonLabels()[i]).rect;
        return r;
    }();
    return rects;
}

std::string placeholder(int channel) {
    // A number outside the channels gives an empty text, so setting the channel marker to 0 blanks
    // its label.
    return channel >= 1 && channel <= kChannelCount ? "ch." + std::to_string(channel) : "";
}

std::string_view controlName(Control c) {
    // The strings are static because callers receive views into them; a local table would leave
    // those views dangling.
    static const std::array<std::string, kControlCount> names = [] {
        std::array<std::string, kControlCount> table;
        auto name = [&table](Control control) -> std::string& {
            return table[static_cast<std::size_t>(control)];
        };
        // Label and check box names are numbered from 1, as labelControl and checkBoxControl count
        // them.
        for (int i = 1; i <= 53; ++i) name(labelControl(i)) = "Label" + std::to_string(i);
        for (int i = 1; i <= 8; ++i) name(checkBoxControl(i)) = "Check" + std::to_string(i);
        name(Control::Text1) = "Text1";
        name(Control::Text2) = "Text2";
        name(Control::File1) = "File1";
        name(Control::File2) = "File2";
        name(Control::Dir1) = "Dir1";
        name(Control::Drive1) = "Drive1";
        name(Control::HScroll1) = "HScroll1";
        name(Control::Command1) = "Command1";
        name(Control::MediaPlayer1) = "MediaPlayer1";
        name(Control::Timer1) = "Timer1";
        return table;
    }();
    // Control::Count is the table's size and not a control, so it gives "?" like the values above
    // it and never reaches the index.
    return c < Control::Count ? std::string_view(names[static_cast<std::size_t>(c)])
                              : std::string_view("?");
}

}  // namespace model
