#include "app/qt/fonts_and_styles.h"

#include <QFontInfo>

namespace app::qt {

using model::Font;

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

QPalette windowPalette(QPalette p) {
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Button, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(60, 60, 60));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

// A faint frame, so an empty list still shows where it is.
const QString kListStyle = QStringLiteral(
    "QListWidget { border: 1px solid #404040; background: black; color: white; }"
    "QListWidget::item:selected { background: #3c3c3c; color: white; }");
const QString kComboStyle = QStringLiteral(
    "QComboBox, QComboBox QAbstractItemView { color: white; background-color: black;"
    " selection-color: white; selection-background-color: #404040; }");
const QString kCheckBoxStyle = QStringLiteral(
    "QCheckBox::indicator { width: 9px; height: 9px; border: 1px solid white; "
    "background: black; } QCheckBox::indicator:checked { background: white; }");
const QString kTextBoxStyle = QStringLiteral(
    "QLineEdit { border: 1px solid #808080; background: black; color: white; "
    "padding: 0px; }");

}  // namespace app::qt
