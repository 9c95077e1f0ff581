// Kinds of file as their names tell them, for work done once per kind.
#pragma once

#include <set>
#include <string>

namespace player {

class FileKinds {
  public:
    // True the first time a name of its kind is given. The kind is the ending after the
    // last dot of the name's last part, in any case; a name without one is a kind too.
    bool firstOfKind(const std::string& name);

  private:
    std::set<std::string> seen_;
};

}  // namespace player
