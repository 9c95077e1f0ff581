// screen_ink SHOT ORIGIN_X ORIGIN_Y < TABLE
//
// Checks a screenshot of the main window against a table of its controls and prints one
// line for each control that is not drawn as the table says; exits 1 when any is not.
// A table row, in window pixels (the window's top-left corner is at ORIGIN on the screen):
//
//     NAME X Y W H INK STATE LEAD CAPTION
//
// INK is the colour of the control's caption (white, yellow, red) or "-" when it shows
// none; STATE is "shown" or "hidden"; LEAD is how many pixels at the left of the
// rectangle hold the control's own mark (a check box's box) rather than its caption;
// CAPTION, the rest of the row, only names the control in what is printed.
// A shown control with a caption must have ink of that colour inside its rectangle, a
// hidden one no ink at all outside the shown controls, and no ink may lie outside every
// shown control.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Row {
    std::string name;
    QRect rect;  // window pixels
    std::optional<QColor> ink;
    bool shown = true;
    int lead = 0;
    std::string caption;
};

// Anything brighter than the faint frames' grey counts as drawn.
constexpr int kLit = 40;
// Smoothed glyph edges stray from the colour; their cores do not.
constexpr int kInkTolerance = 48;
constexpr int kMinInkPixels = 3;

bool lit(QRgb p) { return std::max({qRed(p), qGreen(p), qBlue(p)}) > kLit; }

bool inkOf(QRgb p, const QColor& c) {
    return std::abs(qRed(p) - c.red()) <= kInkTolerance &&
           std::abs(qGreen(p) - c.green()) <= kInkTolerance &&
           std::abs(qBlue(p) - c.blue()) <= kInkTolerance;
}

std::optional<QColor> colourNamed(const std::string& name, bool& ok) {
    ok = true;
    if (name == "-") return std::nullopt;
    if (name == "white") return QColor(255, 255, 255);
    if (name == "yellow") return QColor(255, 255, 0);
    if (name == "red") return QColor(255, 0, 0);
    ok = false;
    return std::nullopt;
}

std::vector<Row> readTable(std::istream& in) {
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Row r;
        int x = 0, y = 0, w = 0, h = 0;
        std::string ink, state;
        if (!(fields >> r.name >> x >> y >> w >> h >> ink >> state >> r.lead)) {
            std::fprintf(stderr, "screen_ink: cannot read the row: %s\n", line.c_str());
            std::exit(2);
        }
        std::getline(fields >> std::ws, r.caption);
        bool ok = false;
        r.ink = colourNamed(ink, ok);
        if (!ok || (state != "shown" && state != "hidden")) {
            std::fprintf(stderr, "screen_ink: bad colour or state: %s\n", line.c_str());
            std::exit(2);
        }
        r.rect = QRect(x, y, w, h);
        r.shown = state == "shown";
        rows.push_back(r);
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: screen_ink SHOT ORIGIN_X ORIGIN_Y < TABLE\n");
        return 2;
    }
    const QImage shot =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (shot.isNull()) {
        std::fprintf(stderr, "screen_ink: cannot read %s\n", argv[1]);
        return 2;
    }
    const QPoint origin(std::atoi(argv[2]), std::atoi(argv[3]));
    const std::vector<Row> rows = readTable(std::cin);
    const QRect screen = shot.rect();
    auto onScreen = [&](const QRect& window) { return window.translated(origin) & screen; };

    std::vector<QRect> shownRects;
    for (const Row& r : rows)
        if (r.shown) shownRects.push_back(onScreen(r.rect));
    auto covered = [&](int x, int y) {
        return std::any_of(shownRects.begin(), shownRects.end(),
                           [&](const QRect& s) { return s.contains(x, y); });
    };

    int faults = 0;
    for (const Row& r : rows) {
        const QRect area = onScreen(r.rect.adjusted(r.lead, 0, 0, 0));
        if (area.isEmpty()) continue;  // beyond the screen's edge
        if (r.shown && r.ink) {
            int ink = 0, other = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QRgb p = shot.pixel(x, y);
                    if (inkOf(p, *r.ink))
                        ++ink;
                    else if (lit(p))
                        ++other;
                }
            if (ink < kMinInkPixels) {
                std::printf("%s %s: no caption of %s in its rectangle (%d,%d %dx%d)%s\n",
                            r.name.c_str(), r.caption.c_str(), r.ink->name().toLatin1().constData(),
                            r.rect.x(), r.rect.y(), r.rect.width(), r.rect.height(),
                            other ? ", only ink of another colour" : "");
                ++faults;
            }
        } else if (!r.shown) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (lit(shot.pixel(x, y)) && !covered(x, y)) {
                        std::printf("%s %s: hidden, but drawn at window (%d,%d)\n", r.name.c_str(),
                                    r.caption.c_str(), x - origin.x(), y - origin.y());
                        ++faults;
                        y = area.bottom() + 1;
                        break;
                    }
        }
    }
    // Ink where no shown control is: a control drawn in the wrong place.
    int stray = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (lit(shot.pixel(x, y)) && !covered(x, y) && stray++ < 5)
                std::printf("ink outside every shown control at window (%d,%d)\n", x - origin.x(),
                            y - origin.y());
    if (stray > 5) std::printf("... %d such pixels in all\n", stray);
    return faults + stray > 0 ? 1 : 0;
}
