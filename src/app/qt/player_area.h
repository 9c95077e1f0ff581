// The main player's surface in the window's player area. The program owns the surface:
// the player paints into it and outlives the window. The window only shows it, and
// gives it back before Qt would delete it with the window's children.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace app::qt {

class PlayerArea {
  public:
    // `surface` may be none (the window without a player).
    PlayerArea(QWidget* canvas, QWidget* surface);
    ~PlayerArea();
    PlayerArea(const PlayerArea&) = delete;
    PlayerArea& operator=(const PlayerArea&) = delete;

    QWidget* surface() const { return surface_; }
    // Whether `p`, in the canvas's coordinates, falls on the shown surface.
    bool contains(const QPoint& p) const;

  private:
    QPointer<QWidget> surface_;
};

}  // namespace app::qt
