#include <QFont>
#include <QFontInfo>

#include "app/qt/main_window.h"

namespace app::qt {
namespace {

constexpr const char* kJapaneseFace = "ＭＳ Ｐゴシック";

}  // namespace

void installFontSubstitutions() {
    QFont::insertSubstitutions(kJapaneseFace, {"IPAPGothic", "IPAGothic", "DejaVu Sans"});
    QFont::insertSubstitutions("Impact", {"DejaVu Sans Condensed", "DejaVu Sans"});
}

QFont controlFont(Font f) {
    // Pixel sizes as at 96 dpi, so the layout does not depend on the screen's
    // dpi.
    switch (f) {
        case Font::Window: {
            QFont font(kJapaneseFace);
            font.setPixelSize(12);
            font.setBold(true);
            return font;
        }
        case Font::Label: {
            QFont font(kJapaneseFace);
            font.setPixelSize(13);
            font.setBold(true);
            return font;
        }
        case Font::Title:
            return titleFontFor(QFontInfo(QFont("Impact")).family());
    }
    return {};
}

QFont titleFontFor(const QString& face) {
    QFont font("Impact");
    font.setWeight(QFont::Normal);
    if (face.compare("Impact", Qt::CaseInsensitive) == 0) {
        font.setPixelSize(27);  // 20.25 pt
        return font;
    }
    // Impact's 27 pixels have capitals about 21 pixels tall; the condensed stand-in
    // needs 29 pixels for that, which is also just the label's height.
    font.setPixelSize(29);
    font.setStretch(QFont::Condensed);
    return font;
}

}  // namespace app::qt
