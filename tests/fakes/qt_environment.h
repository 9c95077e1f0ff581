// One QApplication for a whole test binary: made before the first test, gone before the
// process's exit handlers run (Qt's own globals are torn down there, and a later
// ~QApplication would crash). Offscreen unless a platform is asked for. Including this
// header is enough.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

namespace fakes {

class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

  private:
    int argc_ = 1;
    char name_[14] = "player-itests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

// gtest owns and deletes the environment; once per binary, however many files include this.
inline const bool kQtEnvironment = (::testing::AddGlobalTestEnvironment(new QtEnvironment), true);

}  // namespace fakes
