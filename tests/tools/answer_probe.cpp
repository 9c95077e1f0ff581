// Measures how fast the window answers: moves the pointer onto a label and off it again,
// over and over, and times each until the screen shows the label lit (yellow) or unlit.
// Usage: answer_probe SECONDS BOUND_MS X Y W H
//   X Y W H: the label's screen region; the pointer goes to its middle and to a point
//   60 px below it. Prints each slowest answer seen and ends with status 1 when one took
//   longer than BOUND_MS (or never came).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct ImageFree {
    void operator()(XImage* i) const { XDestroyImage(i); }
};

bool lit(Display* d, int x, int y, int w, int h) {
    const std::unique_ptr<XImage, ImageFree> img(
        XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                  AllPlanes, ZPixmap));
    if (!img) return false;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const unsigned long p = XGetPixel(img.get(), i, j);
            const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r > 200 && g > 200 && b < 100) return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: answer_probe SECONDS BOUND_MS X Y W H\n");
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    const long bound = std::atol(argv[2]);
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    const int w = std::atoi(argv[5]), h = std::atoi(argv[6]);
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "answer_probe: no display\n");
        return 2;
    }
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    long worst = 0;
    int answers = 0;
    bool on = true;
    while (Clock::now() < end) {
        const int px = x + w / 2, py = on ? y + h / 2 : y + h + 60;
        XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, px, py);
        XSync(d, False);
        const auto start = Clock::now();
        long took = -1;
        while (Clock::now() - start < std::chrono::seconds(5)) {
            if (lit(d, x, y, w, h) == on) {
                took = static_cast<long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
                        .count());
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (took < 0) {
            std::printf("answer_probe: no answer within 5 s\n");
            XCloseDisplay(d);
            return 1;
        }
        ++answers;
        if (took > worst) {
            worst = took;
            std::printf("answer_probe: slowest answer so far %ld ms\n", worst);
            std::fflush(stdout);
        }
        on = !on;
    }
    XCloseDisplay(d);
    std::printf("answer_probe: %d answers, the slowest %ld ms\n", answers, worst);
    return worst > bound ? 1 : 0;
}
