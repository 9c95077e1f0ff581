// The controls of the main window and their design-time layout.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace model {

// Every control of Form1. Labels come first so that Label N is index N - 1.
enum class Control : std::uint8_t {
    Label1,
    Label53 = 52,
    Check1,
    Check8 = Check1 + 7,
    Text1,
    Text2,
    File1,
    File2,
    Dir1,
    Drive1,
    HScroll1,
    Command1,
    MediaPlayer1,
    Timer1,
    Count
};

inline constexpr int kControlCount = static_cast<int>(Control::Count);

// Label N, Check N, and a control's place in the tables indexed by Control.
constexpr Control labelControl(int n) { return static_cast<Control>(n - 1); }
constexpr Control checkBoxControl(int n) {
    return static_cast<Control>(static_cast<int>(Control::Check1) + n - 1);
}
constexpr int controlIndex(Control c) { return static_cast<int>(c); }
// 1..53 for a label, 0 otherwise.
constexpr int labelNumber(Control c) { return c <= Control::Label53 ? controlIndex(c) + 1 : 0; }
// 1..8 for a check box, 0 otherwise.
constexpr int checkNumber(Control c) {
    return c >= Control::Check1 && c <= Control::Check8
               ? controlIndex(c) - controlIndex(Control::Check1) + 1
               : 0;
}
inline constexpr int kChannelCount = 20;
// A channel's own text while it holds no file: "ch.1" .. "ch.20"; empty for no channel.
std::string placeholder(int channel);

inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEsc = 27;

// 1..20 for a channel label, 0 otherwise.
constexpr int channelNumber(Control c) {
    const int n = labelNumber(c);
    return n >= 1 && n <= kChannelCount ? n : 0;
}

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kRed{255, 0, 0};

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    friend constexpr bool operator==(Rect, Rect) = default;
};

enum class Kind : std::uint8_t {
    Label,
    PictureButton,
    CheckBox,
    TextBox,
    FileList,
    DirList,
    DriveList,
    ScrollBar,
    Player,
    Timer,
};

// Window font: "ＭＳ Ｐゴシック" 9 pt bold; label font: the same at 9.75 pt;
// title font: "Impact" 20.25 pt.
enum class Font : std::uint8_t { Window, Label, Title };

struct Layout {
    Kind kind;
    Rect rect;
    std::string_view caption;  // design-time caption or text
    Font font;
    Rgb fore = kWhite;
    bool visible = true;
    std::string_view toolTip = {};
};

inline constexpr int kForm1Width = 1072;
inline constexpr int kForm1Height = 820;
inline constexpr int kForm3Width = 1024;
inline constexpr int kForm3Height = 768;
inline constexpr Rect kForm3PlayerRect{48, 104, 929, 545};
inline constexpr int kNameBoxMaxLength = 15;

// Design-time layout of every control, indexed by Control.
const std::array<Layout, kControlCount>& form1Layout();
inline const Layout& layoutOf(Control c) { return form1Layout()[static_cast<std::size_t>(c)]; }

// The 41 labels that act as buttons, in the order the hover pass tests them.
const std::array<Control, 41>& buttonLabels();
// Their rectangles in the same order, side by side: the pass reads them all on each move.
const std::array<Rect, 41>& buttonLabelRects();

// "Form1", "Label7", "Check3", ... for logs and tests.
std::string_view controlName(Control c);

}  // namespace model
