#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include "app/qt/fonts_and_styles.h"
#include "fakes/qt_environment.h"
#include "model/controls.h"

namespace {

TEST(Fonts, TheTitleFaceIsACondensedFaceAtNormalWeightThatFitsItsLabel) {
    app::qt::installFontSubstitutions();

    const QFont title = app::qt::controlFont(model::Font::Title);
    const QFontInfo face(title);
    EXPECT_EQ(face.weight(), QFont::Normal) << face.family().toStdString();
    EXPECT_FALSE(face.bold());
    EXPECT_TRUE(face.family().contains("Condensed")) << face.family().toStdString();

    const model::Layout& l = model::layoutOf(model::labelControl(36));
    const QFontMetrics m(title);
    // Capitals as tall as the original face's at its size, and the whole caption, with
    // its ascent and descent, inside the label.
    EXPECT_GE(m.capHeight(), 21);
    EXPECT_LE(m.height(), l.rect.height);
    EXPECT_LE(m.horizontalAdvance(
                  QString::fromUtf8(l.caption.data(), static_cast<qsizetype>(l.caption.size()))),
              l.rect.width);
}

// The real title face takes the size the layout gives it, 20.25 pt at 96 dpi; only the
// stand-in is made larger to match its capitals.
TEST(Fonts, TheTitleSizeIsTheLayoutsForTheRealFaceAndLargerForTheStandIn) {
    struct Case {
        const char* face;
        int pixels;
        bool condensed;
    };
    const Case cases[] = {{"Impact", 27, false},
                          {"impact", 27, false},
                          {"DejaVu Sans Condensed", 29, true},
                          {"DejaVu Sans", 29, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const QFont f = app::qt::titleFontFor(c.face);
        EXPECT_EQ(f.pixelSize(), c.pixels);
        EXPECT_EQ(f.stretch() == QFont::Condensed, c.condensed);
        EXPECT_EQ(f.weight(), QFont::Normal);
    }
}

}  // namespace
