#include "app/qt/program.h"

#include <QApplication>

namespace app::qt {

// TODO: the real program.
int runProgram(int argc, char** argv) {
    QApplication qapp(argc, argv);
    return 0;
}

}  // namespace app::qt
