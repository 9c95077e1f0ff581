// Opening the display: Qt's platform chosen from the environment, and the toolkit's
// application made with Qt's messages held, so that a display that cannot be opened is
// said in one line.
#pragma once

#include <QApplication>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace app::qt {

// Chooses Qt's platform and sets it for Qt. Gives the variable that names the display
// (QT_QPA_PLATFORM when none does), or nothing when no display is named (said on
// standard error).
std::optional<std::string> prepareDisplay();

// Qt aborts when it cannot open the display it was given. While a hold lives, Qt's
// messages are held back: on that failure one line gives Qt's reasons instead; release()
// prints them as Qt would have.
class HeldMessages {
  public:
    explicit HeldMessages(std::string displayVariable);
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    void release();

  private:
    struct Message {
        QtMsgType type;
        std::string formatted;
        std::string text;
    };
    static void hold(QtMsgType type, const QMessageLogContext& context, const QString& text);
    [[noreturn]] void giveUp(const QString& text) const;

    // Qt's handler is a plain function: it reaches the one hold in force through this.
    static HeldMessages* active_;
    std::string displayVariable_;
    std::vector<Message> messages_;
    QtMessageHandler previous_ = nullptr;
};

// The program's application: opened on the display with Qt's messages held, then named
// for the desktop, with the window icon and the font stand-ins.
class ProgramApplication : private HeldMessages, public QApplication {
  public:
    ProgramApplication(int& argc, char** argv, const std::string& displayVariable);
};

}  // namespace app::qt
