// The window's controls as widgets: the labels (all on one board), check boxes, text
// boxes, the slider and the picture button made from the window model, one place per
// kind for making a control and for showing what changed in it.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "model/controls.h"

namespace model {
class ProgramState;
}
namespace playback {
struct PlaybackState;
}

namespace app::qt {

class LabelBoard;

class ControlWidgets {
  public:
    using Handler = std::function<void(model::ProgramState&)>;
    // Runs a handler of a user's action, then shows what it changed.
    using Dispatch = std::function<void(const Handler&)>;
    // Whether a widget lies on the screen now.
    using OnScreen = std::function<bool(const QWidget*)>;

    // Makes the kinds above on `canvas`, each at its layout place. The clicks they raise
    // work on `playback` too.
    ControlWidgets(QWidget* canvas, model::ProgramState& a, playback::PlaybackState& playback,
                   Dispatch dispatch, OnScreen onScreen);

    // The widget of a control that is one: none for a label.
    QWidget* widget(model::Control c) const { return widgets_[static_cast<std::size_t>(c)]; }
    LabelBoard& labels() const { return *board_; }
    // A control made elsewhere (the browser's lists, the player): its visibility follows
    // the model from here.
    void place(model::Control c, QWidget* w) { widgets_[static_cast<std::size_t>(c)] = w; }

    // Shows the model's state of `c` in its widget, writing only what changed.
    void apply(model::Control c);
    // Paints the labels recoloured since the last call.
    void showColours();
    // Command1's caption waits until the button is on the screen.
    bool captionOwed() const { return captionOwed_; }
    // The window moved or its screen changed: whether the button is on the screen is
    // asked again.
    void placeChanged() { buttonOnScreen_.reset(); }

  private:
    // One row per kind of control: how it is made and how its state is shown.
    struct KindRow;
    static const KindRow& rowOf(model::Kind k);

    void placeLabel(model::Control c);
    void applyLabel(model::Control c);
    QWidget* makeCheckBox(model::Control c);
    void applyCheckBox(model::Control c, QWidget* w);
    QWidget* makeTextBox(model::Control c);
    void applyTextBox(model::Control c, QWidget* w);
    QWidget* makeScrollBar(model::Control c);
    void applyScrollBar(model::Control c, QWidget* w);
    QWidget* makePictureButton(model::Control c);
    void applyPictureButton(model::Control c, QWidget* w);
    void applyColour(model::Control c, QWidget* w);

    QWidget* canvas_;
    LabelBoard* board_;
    model::ProgramState& app_;
    playback::PlaybackState& playback_;
    Dispatch dispatch_;
    OnScreen onScreen_;
    std::array<QWidget*, model::kControlCount> widgets_{};
    bool captionOwed_ = false;
    // Whether Command1 lies on the screen, asked once per place of the window: its
    // caption changes on every pass.
    std::optional<bool> buttonOnScreen_;
    // The caption each label was last given (none yet), so a recolour leaves its text alone.
    std::array<std::optional<std::string>, model::kControlCount> appliedCaption_;
    // The text colour each check box was last given.
    std::array<std::optional<model::Rgb>, model::kControlCount> appliedColour_;
    // Whether each widget was last shown or hidden from here (not yet: asked of it).
    std::array<std::optional<bool>, model::kControlCount> appliedVisible_;
};

}  // namespace app::qt
