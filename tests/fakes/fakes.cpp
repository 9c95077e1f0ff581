#include "fakes/fakes.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/startup.h"
#include "app/toolkit.h"

namespace fakes {

TempDir::TempDir() {
    // mkdtemp fills in the X's in place, so path_ is taken from the string afterwards.
    std::string tmpl = (std::filesystem::temp_directory_path() / "player-test-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Give back write permission first, so that tests of read-only folders clean up.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // A folder is visited before it is entered, so its permissions are back before the
        // iterator opens it.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes can be read once
    // write returns.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

// app is the last member, so the fakes handed over here are already built.
TestApp::TestApp() : app(services(), dir.path()) {}

model::Services TestApp::services(Swap swap) {
    return model::Services{swap.player ? *swap.player : player,
                           sound,
                           screen,
                           pointer,
                           clock,
                           swap.random ? *swap.random : random,
                           messages,
                           scheduler,
                           swap.form3 ? *swap.form3 : form3,
                           toolkit,
                           folders,
                           pool};
}

std::vector<std::string> FakeFolderReader::waiting() const {
    std::vector<std::string> out;
    for (const Held& h : held) out.push_back(h.what);
    return out;
}

bool FakeFolderReader::finish(const std::string& what, std::optional<platform::Listing> instead) {
    const auto it =
        std::find_if(held.begin(), held.end(), [&](const Held& h) { return h.what == what; });
    if (it == held.end()) return false;
    Held h = std::move(*it);
    // Removed before done runs, since done may ask for another read and so change held.
    held.erase(it);
    h.done(instead ? std::move(*instead) : h.read());
    return true;
}

void FakeFolderReader::finishAll() {
    // Reads asked for by a done callback land in the emptied held and wait for a later call.
    std::vector<Held> now;
    now.swap(held);
    for (Held& h : now) h.done(h.read());
}

bool TestApp::start() { return app::startup(app, std::chrono::milliseconds(50)); }

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace fakes
