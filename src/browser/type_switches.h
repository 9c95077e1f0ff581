// The eight type switches and their switch files.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace model {
class ProgramState;
}

namespace browser {

struct SwitchRow {
    std::string_view caption;
    std::string_view lower;
    std::string_view upper;
    std::string_view file;
};

const std::array<SwitchRow, 8>& switchTable();

// The first line of a switch file's bytes, without its line end.
std::string firstLine(std::string_view bytes);
// Only the exact first line "on" means on.
bool isOn(std::string_view firstLineText);

void checkClick(model::ProgramState& a, int n);  // CheckN Click, after the box changed

}  // namespace browser
