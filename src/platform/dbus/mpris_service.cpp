#include "platform/dbus/mpris_service.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUrl>
#include <cmath>
#include <cstdio>

#include "platform/dbus/session_bus.h"

namespace platform::dbus {
namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

QString statusText(PlayState s) {
    switch (s) {
        case PlayState::Playing:
            return QStringLiteral("Playing");
        case PlayState::Paused:
            return QStringLiteral("Paused");
        case PlayState::Stopped:
            break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap metadataOf(const MediaState& s) {
    QVariantMap m;
    if (s.path.empty()) return m;
    m.insert(QStringLiteral("mpris:trackid"),
             QVariant::fromValue(QDBusObjectPath(QString::fromStdString(s.trackId))));
    m.insert(QStringLiteral("xesam:title"), QString::fromStdString(s.title));
    m.insert(QStringLiteral("xesam:url"),
             QUrl::fromLocalFile(QString::fromStdString(s.path)).toString(QUrl::FullyEncoded));
    if (s.lengthUs > 0) m.insert(QStringLiteral("mpris:length"), qlonglong{s.lengthUs});
    if (!s.artists.empty()) {
        QStringList artists;
        for (const std::string& a : s.artists) artists << QString::fromStdString(a);
        m.insert(QStringLiteral("xesam:artist"), artists);
    }
    if (!s.album.empty()) m.insert(QStringLiteral("xesam:album"), QString::fromStdString(s.album));
    return m;
}

}  // namespace

MprisService::MprisService(SessionBus& bus, MediaCommands& commands,
                           std::function<double()> position, QString identityText,
                           QString desktopEntryText)
    : identity(std::move(identityText)),
      desktopEntry(std::move(desktopEntryText)),
      bus_(bus),
      commands_(commands),
      position_(std::move(position)) {
    // Both adaptors are children of this object, which deletes them; registerObject finds them
    // there through ExportAdaptors.
    new MprisRoot(this);
    new MprisPlayer(this);
    bus_.whenConnected([this](QDBusConnection& c) { attach(c); });
}

QString MprisService::busName() { return QStringLiteral("org.mpris.MediaPlayer2.channel_player"); }

void MprisService::attach(QDBusConnection& c) {
    if (!c.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors)) {
        std::fprintf(stderr, "channel-player: the media controls could not be offered: %s\n",
                     qPrintable(c.lastError().message()));
        return;
    }
    // From here publish may send signals. The object is in place before the name is asked for, so
    // a client that sees the name finds the controls.
    registered_ = true;
    requestName(c, busName(), false);
}

// Asked without waiting: the bus answers on the connection's own thread.
void MprisService::requestName(QDBusConnection& c, const QString& name, bool last) {
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    // With this flag the bus refuses at once when the name is taken, instead of queueing this
    // process for it; the fallback depends on that.
    constexpr uint kDoNotQueue = 4;
    ask << name << kDoNotQueue;
    auto* watcher = new QDBusPendingCallWatcher(c.asyncCall(ask, 2000), this);
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, this,
        [this, name, last](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<uint> reply = *w;
            constexpr uint kPrimaryOwner = 1;
            if (!reply.isError() && reply.value() == kPrimaryOwner) return;
            // Fetched again, as the connection may be gone by the time the answer comes; in that
            // case only the message is printed.
            QDBusConnection* bus = bus_.connection();
            // last stops the retry after one round: for process 1234 the second name ends in
            // .instance1234.
            if (!last && bus) {
                requestName(
                    *bus,
                    busName() +
                        QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid()),
                    true);
                return;
            }
            std::fprintf(stderr, "channel-player: the bus name %s could not be had: %s\n",
                         qPrintable(name),
                         reply.isError() ? qPrintable(reply.error().message()) : "taken");
        });
}

void MprisService::publish(const MediaState& s) {
    if (s == state_) return;
    const MediaState was = state_;
    state_ = s;
    QDBusConnection* c = bus_.connection();
    if (!registered_ || !c) return;
    const QVariantMap now = MprisPlayer::properties(s);
    QVariantMap changed;
    const auto mark = [&](const char* key, bool differs) {
        if (differs) changed.insert(QLatin1String(key), now.value(QLatin1String(key)));
    };
    mark("PlaybackStatus", s.status != was.status);
    mark("Metadata", metadataOf(s) != metadataOf(was));
    mark("CanGoNext", s.canGoNext != was.canGoNext);
    mark("CanGoPrevious", s.canGoPrevious != was.canGoPrevious);
    mark("CanPlay", s.canPlay != was.canPlay);
    mark("CanPause", s.canPlay != was.canPlay);
    mark("Volume", s.volume != was.volume);
    if (!changed.isEmpty()) {
        QDBusMessage signal = QDBusMessage::createSignal(
            kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"));
        signal << kPlayerInterface << changed << QStringList();
        c->send(signal);
    }
    // Told after the track it belongs to, as a new track is no jump.
    if (s.jumps != was.jumps && !s.path.empty()) {
        QDBusMessage seeked =
            QDBusMessage::createSignal(kObjectPath, kPlayerInterface, QStringLiteral("Seeked"));
        seeked << qlonglong{s.jumpedToUs};
        c->send(seeked);
    }
}

MprisRoot::MprisRoot(MprisService* service) : QDBusAbstractAdaptor(service), service_(service) {}

MprisPlayer::MprisPlayer(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

QString MprisPlayer::playbackStatus() const { return statusText(service_->state().status); }

QVariantMap MprisPlayer::metadata() const { return metadataOf(service_->state()); }

// MPRIS counts in microseconds: 1.5 seconds becomes 1500000.
qlonglong MprisPlayer::position() const { return std::llround(service_->position() * 1e6); }

QVariantMap MprisPlayer::properties(const MediaState& s) {
    return {
        {QStringLiteral("PlaybackStatus"), statusText(s.status)},
        {QStringLiteral("Metadata"), metadataOf(s)},
        {QStringLiteral("CanGoNext"), s.canGoNext},
        {QStringLiteral("CanGoPrevious"), s.canGoPrevious},
        {QStringLiteral("CanPlay"), s.canPlay},
        {QStringLiteral("CanPause"), s.canPlay},
        {QStringLiteral("Volume"), s.volume},
    };
}

}  // namespace platform::dbus
