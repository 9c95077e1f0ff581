#include "model/file_names.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace model {
namespace {

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
unsigned char foldCase(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Three-way natural comparison. Names are read as tokens: a run of digits (compared by
// value, leading zeros ignored) or one other byte (ASCII case folded). A digit run sorts
// as if it were the byte '0', which no other token folds to, so tokens are totally
// ordered and the comparison is lexicographic over them.
int naturalCompare(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        const bool da = isDigit(ca), db = isDigit(cb);
        if (da && db) {
            std::size_t sa = i, sb = j;
            while (sa < a.size() && a[sa] == '0') ++sa;
            while (sb < b.size() && b[sb] == '0') ++sb;
            std::size_t ea = sa, eb = sb;
            while (ea < a.size() && isDigit(static_cast<unsigned char>(a[ea]))) ++ea;
            while (eb < b.size() && isDigit(static_cast<unsigned char>(b[eb]))) ++eb;
            // Digit runs of any length: more significant digits means larger.
            if (ea - sa != eb - sb) return ea - sa < eb - sb ? -1 : 1;
            for (std::size_t k = 0; k < ea - sa; ++k) {
                if (a[sa + k] != b[sb + k]) return a[sa + k] < b[sb + k] ? -1 : 1;
            }
            i = ea;
            j = eb;
            continue;
        }
        const unsigned ka = da ? '0' : foldCase(ca);
        const unsigned kb = db ? '0' : foldCase(cb);
        if (ka != kb) return ka < kb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

std::string fullPath(std::string_view folder, std::string_view name) {
    std::string p(folder);
    if (p.empty() || p.back() != '/') p += '/';
    p += name;
    return p;
}

bool matchesWildcard(std::string_view name, std::string_view pattern) {
    // Greedy match that backtracks only to the last "*": linear in practice.
    std::size_t n = 0, p = 0;
    std::size_t star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool naturalLess(std::string_view a, std::string_view b) {
    const int c = naturalCompare(a, b);
    if (c != 0) return c < 0;
    return a < b;
}

void sortNatural(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(),
              [](const std::string& x, const std::string& y) { return naturalLess(x, y); });
}

std::string normalFolder(const std::string& folder) {
    if (folder.empty()) return folder;
    std::filesystem::path p(folder);
    if (!p.is_absolute()) {
        std::error_code ec;
        const std::filesystem::path cwd = std::filesystem::current_path(ec);
        if (ec) return folder;
        p = cwd / p;
    }
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace model
