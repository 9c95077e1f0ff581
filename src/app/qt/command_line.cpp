/*
 * Decides from the arguments whether the program runs or only prints and ends. readCommandLine
 * sorts them into a Request without printing; answerCommandLine prints the answer and gives the
 * exit status, or nothing when the program is to run.
 */
#include "app/qt/command_line.h"

#include <cstdio>
#include <string>
#include <string_view>

#ifndef PLAYER_VERSION
// A definition given by the build has to be a string literal too, since it is printed with %s.
#define PLAYER_VERSION "unknown"
#endif

namespace app::qt {
namespace {

constexpr const char* kUsage = "usage: channel-player [--help | --version]";
constexpr const char* kHelp =
    "A media player with twenty channels, made for a 1024x768 screen.\n"
    "\n"
    "Start it in the folder that is to hold its data: it keeps the type switches\n"
    "(check1.set ... check8.set) and the play-list files (NAME.mlt) in ./mpdata\n"
    "below the folder it was started in. It needs a graphical display whose screen\n"
    "is 768 pixels high. Quit with \"End\", lower right, or the window manager's close.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

enum class Request { Run, Help, Version, Refuse };

// `wrong` is the first argument that cannot be taken.
Request readCommandLine(int argc, char** argv, std::string& wrong) {
    if (argc <= 1) return Request::Run;
    const std::string_view arg = argv[1];
    const bool help = arg == "--help" || arg == "-h";
    if (!help && arg != "--version") {
        wrong = arg;
        return Request::Refuse;
    }
    // Help and version stand alone: "--help x" is refused with x named, while "x --help" is
    // refused above, also naming x.
    if (argc > 2) {
        wrong = argv[2];
        return Request::Refuse;
    }
    return help ? Request::Help : Request::Version;
}

}  // namespace

std::optional<int> answerCommandLine(int argc, char** argv) {
    std::string wrong;
    switch (readCommandLine(argc, argv, wrong)) {
        case Request::Help:
            std::printf("%s\n\n%s", kUsage, kHelp);
            return 0;
        case Request::Version:
            std::printf("channel-player %s\n", PLAYER_VERSION);
            return 0;
        case Request::Refuse:
            std::fprintf(stderr, "channel-player: cannot take the argument '%s'\n%s\n",
                         wrong.c_str(), kUsage);
            // A refusal prints on the error stream and ends with 2, so a calling script can tell
            // it from the 0 of help and version.
            return 2;
        case Request::Run:
            break;
    }
    return std::nullopt;
}

}  // namespace app::qt
