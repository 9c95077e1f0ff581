#include "app/qt/display_open.h"

#include <QIcon>
#include <cstdio>
#include <cstdlib>

#include "app/display_choice.h"
#include "app/qt/application_access.h"
#include "app/qt/fonts_and_styles.h"

#ifndef PLAYER_VERSION
#define PLAYER_VERSION "unknown"
#endif
#ifndef PLAYER_APP_ID
#define PLAYER_APP_ID "channel-player"
#endif

// The resources live in a static library: nothing would pull them into the program.
static void initResources() { Q_INIT_RESOURCE(resources); }

namespace app::qt {
namespace {

std::string envText(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::optional<std::string> prepareDisplay() {
    const DisplayChoice display =
        chooseDisplay(envText("QT_QPA_PLATFORM"), envText("DISPLAY"), envText("WAYLAND_DISPLAY"));
    if (!display.missing.empty()) {
        std::fprintf(stderr, "channel-player: needs a graphical display, but %s\n",
                     display.missing.c_str());
        return std::nullopt;
    }
    if (!display.platform.empty()) qputenv("QT_QPA_PLATFORM", display.platform.c_str());
    return display.variable.empty() ? "QT_QPA_PLATFORM" : display.variable;
}

HeldMessages* HeldMessages::active_ = nullptr;

HeldMessages::HeldMessages(std::string displayVariable)
    : displayVariable_(std::move(displayVariable)) {
    // Set before the handler goes in, because hold drops a message that arrives while this is
    // null.
    active_ = this;
    previous_ = qInstallMessageHandler(hold);
}

HeldMessages::~HeldMessages() { release(); }

void HeldMessages::release() {
    // Makes a repeated call harmless: ProgramApplication releases early, and the destructor calls
    // this again.
    if (active_ != this) return;
    qInstallMessageHandler(previous_);
    active_ = nullptr;
    for (const Message& m : messages_) std::fprintf(stderr, "%s\n", m.formatted.c_str());
    messages_.clear();
}

void HeldMessages::hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!active_) return;
    // giveUp does not return, so the fatal text is not among the messages it joins.
    if (type == QtFatalMsg) active_->giveUp(text);
    active_->messages_.push_back({type, qFormatLogMessage(type, context, text).toStdString(),
                                  text.simplified().toStdString()});
}

void HeldMessages::giveUp(const QString& text) const {
    // What Qt said before it gave up is the reason; its last words only say that it did.
    std::string reason;
    // Debug messages are skipped; warnings "a" and "b" give "a; b".
    for (const Message& m : messages_) {
        if (m.type == QtDebugMsg) continue;
        if (!reason.empty()) reason += "; ";
        reason += m.text;
    }
    if (reason.empty()) reason = text.section('\n', 0, 0).toStdString();
    std::fprintf(stderr, "channel-player: could not open the display %s=%s: %s\n",
                 displayVariable_.c_str(), envText(displayVariable_.c_str()).c_str(),
                 reason.c_str());
    // Leaves without destructors or exit handlers, since the application is only half constructed;
    // returning would let Qt abort.
    std::_Exit(1);
}

ProgramApplication::ProgramApplication(int& argc, char** argv, const std::string& displayVariable)
    : HeldMessages(displayVariable), QApplication(argc, argv) {
    release();
    // One name for the desktop: the entry's file, the X11 window class, the Wayland app id.
    QApplication::setApplicationName(PLAYER_APP_ID);
    QGuiApplication::setDesktopFileName(PLAYER_APP_ID);
    QApplication::setApplicationVersion(PLAYER_VERSION);
    installApplicationAccess();
    QApplication::setQuitOnLastWindowClosed(false);
    initResources();
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QString(":/icons/channel-player-%1.png").arg(size));
    QApplication::setWindowIcon(icon);
    installFontSubstitutions();
}

}  // namespace app::qt
