// Asks a question of the file system without waiting on it for long: a dead mount blocks
// even stat for good. The question runs on a thread kept for it; an answer that does not
// come within the bound counts as no answer, and a thread stuck on one question is left
// to it while a fresh one takes the next.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace player {

class BoundedCheck {
  public:
    using Question = std::function<std::string(const std::string&)>;

    BoundedCheck(Question question, std::chrono::milliseconds bound);
    ~BoundedCheck();
    BoundedCheck(const BoundedCheck&) = delete;
    BoundedCheck& operator=(const BoundedCheck&) = delete;

    // The question's answer for `name`, or nothing when it took longer than the bound.
    std::optional<std::string> ask(const std::string& name);

  private:
    struct Asker;
    Question question_;
    std::chrono::milliseconds bound_;
    std::shared_ptr<Asker> asker_;
    std::thread thread_;  // asker_'s; a stuck one is detached and left to its question
};

}  // namespace player
