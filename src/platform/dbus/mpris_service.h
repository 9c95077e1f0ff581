// The desktop's media controls: the two media player interfaces on the session bus.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "platform/media_state.h"

namespace platform::dbus {

class SessionBus;

// The player adaptor below reads this object's state on each query, so canPlay() and its like
// follow whatever state_ holds at that moment. The bus and the commands are held by reference and
// must outlive it.
class MprisService : public QObject {
  public:
    // `position` gives the position of the player on screen in seconds.
    MprisService(SessionBus& bus, MediaCommands& commands, std::function<double()> position,
                 QString identity, QString desktopEntry);

    // Shows the new state; the properties that changed are announced.
    void publish(const MediaState& state);

    const MediaState& state() const { return state_; }
    MediaCommands& commands() { return commands_; }
    // An empty function gives 0.0, because calling an empty std::function throws.
    double position() const { return position_ ? position_() : 0.0; }
    const QString identity, desktopEntry;
    // The name asked for on the bus; another running instance already holding it is
    // told apart by the process id.
    static QString busName();

  private:
    void attach(QDBusConnection& c);
    void requestName(QDBusConnection& c, const QString& name, bool last);

    SessionBus& bus_;
    MediaCommands& commands_;
    std::function<double()> position_;
    // Starts as Stopped with an empty path and both skip flags false, so canPlay(), canGoNext()
    // and canGoPrevious() are false until another state is stored.
    MediaState state_;
    bool registered_ = false;
};

// Qt exports the properties and public slots under the interface name in Q_CLASSINFO, so their
// names are part of the bus protocol and cannot be renamed freely. No property has a WRITE, so
// clients cannot set one.
class MprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

  public:
    explicit MprisRoot(MprisService* service);
    bool canQuit() const { return false; }
    bool canRaise() const { return false; }
    bool hasTrackList() const { return false; }
    QString identity() const { return service_->identity; }
    QString desktopEntry() const { return service_->desktopEntry; }
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

  public slots:
    // Raise and Quit do nothing, in step with canRaise() and canQuit(), but exist as slots so that
    // a client calling them gets an empty reply, not an unknown-method error.
    void Raise() {}
    void Quit() {}

  private:
    MprisService* service_;
};

class MprisPlayer : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPlay)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

  public:
    explicit MprisPlayer(MprisService* service);
    QString playbackStatus() const;
    double rate() const { return 1.0; }
    QVariantMap metadata() const;
    double volume() const { return service_->state().volume; }
    void setVolume(double level) { service_->commands().setVolume(level); }
    qlonglong position() const;
    bool canGoNext() const { return service_->state().canGoNext; }
    bool canGoPrevious() const { return service_->state().canGoPrevious; }
    bool canPlay() const { return service_->state().canPlay; }
    bool canSeek() const { return false; }
    bool canControl() const { return true; }

    // Every property above, as announced.
    static QVariantMap properties(const MediaState& s);

  public slots:
    // These slots pass the call on without asking canPlay() or canGoNext(), so MediaCommands must
    // expect requests while no file is held.
    void Play() { service_->commands().play(); }
    void Pause() { service_->commands().pause(); }
    void PlayPause() { service_->commands().playPause(); }
    void Stop() { service_->commands().stop(); }
    void Next() { service_->commands().next(); }
    void Previous() { service_->commands().previous(); }
    // Seek and SetPosition ignore their arguments, in step with canSeek() being false.
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath&, qlonglong) {}
    void OpenUri(const QString&) {}

  signals:
    void Seeked(qlonglong position);

  private:
    MprisService* service_;
};

}  // namespace platform::dbus
