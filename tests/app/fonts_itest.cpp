#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <cstdlib>
#include <memory>

#include "app/controls.h"
#include "app/qt/main_window.h"

namespace {

TEST(Fonts, TheTitleFaceIsACondensedFaceAtNormalWeightThatFitsItsLabel) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[] = "fonts_itest";
    char* argv[] = {name, nullptr};
    QApplication qt(argc, argv);
    app::qt::installFontSubstitutions();

    const QFont title = app::qt::controlFont(app::Font::Title);
    const QFontInfo face(title);
    EXPECT_EQ(face.weight(), QFont::Normal) << face.family().toStdString();
    EXPECT_FALSE(face.bold());
    EXPECT_TRUE(face.family().contains("Condensed")) << face.family().toStdString();

    const app::Layout& l = app::layoutOf(app::label(36));
    const QFontMetrics m(title);
    // Capitals as tall as the original face's at its size, and the whole caption, with
    // its ascent and descent, inside the label.
    EXPECT_GE(m.capHeight(), 21);
    EXPECT_LE(m.height(), l.rect.height);
    EXPECT_LE(m.horizontalAdvance(
                  QString::fromUtf8(l.caption.data(), static_cast<qsizetype>(l.caption.size()))),
              l.rect.width);
}

}  // namespace
