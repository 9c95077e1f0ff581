// The window's controls as widgets: the labels, check boxes, text boxes, the slider and
// the picture button made from the window model, one place per kind for making a
// control and for showing what changed in it.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "model/controls.h"

namespace app {
class App;
}

namespace app::qt {

class ControlWidgets {
  public:
    using Handler = std::function<void(App&)>;
    // Runs a handler of a user's action, then shows what it changed.
    using Dispatch = std::function<void(const Handler&)>;
    // Whether a widget lies on the screen now.
    using OnScreen = std::function<bool(const QWidget*)>;

    // Makes the kinds above on `canvas`, each at its layout place.
    ControlWidgets(QWidget* canvas, App& a, Dispatch dispatch, OnScreen onScreen);

    QWidget* widget(Ctl c) const { return widgets_[static_cast<std::size_t>(c)]; }
    // A control made elsewhere (the browser's lists, the player): its visibility follows
    // the model from here.
    void place(Ctl c, QWidget* w) { widgets_[static_cast<std::size_t>(c)] = w; }

    // Shows the model's state of `c` in its widget, writing only what changed.
    void apply(Ctl c);
    // Command1's caption waits until the button is on the screen.
    bool captionOwed() const { return captionOwed_; }

  private:
    // One row per kind of control: how it is made and how its state is shown.
    struct KindRow;
    static const KindRow& rowOf(Kind k);

    QWidget* makeLabel(Ctl c);
    void applyLabel(Ctl c, QWidget* w);
    QWidget* makeCheckBox(Ctl c);
    void applyCheckBox(Ctl c, QWidget* w);
    QWidget* makeTextBox(Ctl c);
    void applyTextBox(Ctl c, QWidget* w);
    QWidget* makeScrollBar(Ctl c);
    void applyScrollBar(Ctl c, QWidget* w);
    QWidget* makePictureButton(Ctl c);
    void applyPictureButton(Ctl c, QWidget* w);
    void applyColour(Ctl c, QWidget* w);

    QWidget* canvas_;
    App& app_;
    Dispatch dispatch_;
    OnScreen onScreen_;
    std::array<QWidget*, kControlCount> widgets_{};
    bool captionOwed_ = false;
    // The caption each label was last given (none yet), so a recolour leaves its text alone.
    std::array<std::optional<std::string>, kControlCount> appliedCaption_;
    // The text colour each label and check box was last given.
    std::array<std::optional<Rgb>, kControlCount> appliedColour_;
};

}  // namespace app::qt
