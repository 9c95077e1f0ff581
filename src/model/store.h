// The never-shown store (Form2): lists with list-box semantics and a few texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// A list of texts that behaves like an unsorted list box.
// Indexes and counts are signed 16-bit; a list holds at most 32767 entries.
class ListBox {
  public:
    static constexpr std::int16_t kMaxEntries = 32767;

    // Adds the text as the new last entry. A full list ignores further entries.
    void append(std::string text);
    // Adds the text as the new last entry and returns its index, -1 if the list is full.
    std::int16_t addAndTell(std::string text);
    // Index of the first entry that begins with the text, letter case ignored; -1 if none.
    std::int16_t findPrefix(std::string_view text) const;
    void remove(std::int16_t index);
    void clear();
    std::int16_t count() const { return static_cast<std::int16_t>(entries_.size()); }
    // The entry at the index; the empty text at or past the end, or before 0.
    const std::string& entry(int index) const;

    std::int16_t selection() const { return selection_; }
    void setSelection(std::int16_t index) { selection_ = index; }

    const std::vector<std::string>& entries() const { return entries_; }

  private:
    std::vector<std::string> entries_;
    std::int16_t selection_ = -1;
};

// ASCII case-insensitive "begins with".
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);
// The leading decimal part of a text, 0 when it has none.
long long leadingNumber(std::string_view text);

struct Store {
    ListBox List1;                           // play queue
    ListBox List2;                           // shuffle candidates
    ListBox List3;                           // shuffle order
    ListBox List4;                           // index pool
    ListBox List5;                           // pattern set
    std::string Text1;                       // pattern buffer
    std::array<std::string, 8> switchTexts;  // Label1..Label8: lines read from the switch files
};

// The mode line (Label43) and its texts.
enum class Mode : std::uint8_t {
    None,
    FileList,
    Channel,
    All,
    Shuffle,
    FolderAll,
    FolderShuffle,
};

std::string_view modeText(Mode m);

}  // namespace model
