// File names as the lists show them: joined to their folder, matched against wildcard
// patterns and put in natural order. Names are their own bytes; nothing here decodes them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace model {

// Joins a folder and a file name with "/" unless the folder already ends with "/".
std::string fullPath(std::string_view folder, std::string_view name);

// Whether a name matches one wildcard pattern ("*" any run, "?" one byte), case-sensitive.
bool matchesWildcard(std::string_view name, std::string_view pattern);

// Natural order of names: runs of digits compare as numbers ("2" before "10"), other
// bytes with ASCII letter case folded; names that tie are ordered byte by byte.
// A strict weak ordering (in fact total), so it is safe for std::sort.
bool naturalLess(std::string_view a, std::string_view b);

// Sorts the names in natural order.
void sortNatural(std::vector<std::string>& names);

// Absolute, lexically normal, and without a trailing "/" except for the root.
std::string normalFolder(const std::string& folder);

}  // namespace model
