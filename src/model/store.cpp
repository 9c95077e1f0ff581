/*
 * Holds the lists' bounds rules, two text helpers and the mode captions. Entries go in through
 * addAndTell, which keeps the size within what a signed 16-bit index can hold; the casts from size
 * to index rely on that.
 */
#include "model/store.h"

#include <cctype>
#include <charconv>

namespace model {

long long leadingNumber(std::string_view text) {
    long long value = 0;
    // On no digits or on overflow from_chars leaves value untouched, so the result is 0; "12abc"
    // gives 12, while a leading space or plus sign gives 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // tolower is undefined for negative values other than EOF, which a plain char above 127
        // can become.
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = static_cast<unsigned char>(prefix[i]);
        if (std::tolower(a) != std::tolower(b)) return false;
    }
    return true;
}

void ListBox::append(std::string text) { addAndTell(std::move(text)); }

std::int16_t ListBox::addAndTell(std::string text) {
    if (entries_.size() >= static_cast<std::size_t>(kMaxEntries)) return -1;
    entries_.push_back(std::move(text));
    return static_cast<std::int16_t>(entries_.size() - 1);
}

std::int16_t ListBox::findPrefix(std::string_view text) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (startsWithIgnoreCase(entries_[i], text)) return static_cast<std::int16_t>(i);
    }
    return -1;
}

void ListBox::remove(std::int16_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return;
    entries_.erase(entries_.begin() + index);
    // With three entries and index 2 selected, removing one leaves a count of 2, so the selection
    // is cleared.
    if (selection_ >= count()) selection_ = -1;
}

void ListBox::clear() {
    entries_.clear();
    selection_ = -1;
}

const std::string& ListBox::entry(int index) const {
    // Static, because the caller gets a reference that must outlive this call.
    static const std::string empty;
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return empty;
    return entries_[static_cast<std::size_t>(index)];
}

std::string_view modeText(Mode m) {
    switch (m) {
        case Mode::None:
            return "";
        case Mode::FileList:
            return "File List Playing Mode";
        case Mode::Channel:
            return "Channel Playing Mode";
        case Mode::All:
            return "      All Playing Mode";
        case Mode::Shuffle:
            return "Shuffle Playing Mode";
        case Mode::FolderAll:
            return "Folder(ALL) Playing Mode";
        case Mode::FolderShuffle:
            return "Folder(Shuffle) Playing Mode";
    }
    return "";
}

}  // namespace model
