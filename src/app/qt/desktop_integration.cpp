#include "app/qt/desktop_integration.h"

#include <QGuiApplication>

#include "app/qt/application_access.h"
#include "model/program_state.h"
#include "platform/media_player.h"

namespace app::qt {

using model::ProgramState;

namespace {

QString desktopEntry() {
    const QString name = QGuiApplication::desktopFileName();
    return name.isEmpty() ? QStringLiteral("net.channelplayer.ChannelPlayer") : name;
}

}  // namespace

DesktopIntegration::DesktopIntegration(ProgramState& a, std::function<void()> sync,
                                       const std::string& busProblem, platform::BlockingPool& pool)
    : app_(a),
      bus_(pool, busProblem),
      commands_(a, std::move(sync)),
      mpris_(
          bus_, commands_, [&a] { return desktop::shownPlayer(a).position(); },
          QString::fromUtf8(kProgramName), desktopEntry()),
      hold_(bus_) {
    update();
}

void DesktopIntegration::update() {
    mpris_.publish(watch_.read(app_));
    hold_.set(desktop::holdsScreensaver(app_));
}

}  // namespace app::qt
