#include "player/bounded_check.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace player {

// Shared by one thread and the caller. The thread owns its share, so a thread that is
// still stuck when the caller has moved on (or is gone) touches nothing freed.
struct BoundedCheck::Asker {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::string> name;    // the question asked, until taken
    std::optional<std::string> answer;  // its answer, until taken
    std::uint64_t asked = 0, answered = 0;
    bool closed = false;
    bool ended = false;  // the thread is past its last use of this

    static void run(const std::shared_ptr<Asker>& self, const Question& question) {
        std::unique_lock lock(self->mutex);
        for (;;) {
            self->changed.wait(lock, [&] { return self->closed || self->name; });
            if (self->closed) {
                self->ended = true;
                self->changed.notify_all();
                return;
            }
            const std::string name = std::move(*self->name);
            self->name.reset();
            lock.unlock();
            std::string answer = question(name);
            lock.lock();
            self->answer = std::move(answer);
            ++self->answered;
            self->changed.notify_all();
        }
    }
};

BoundedCheck::BoundedCheck(Question question, std::chrono::milliseconds bound)
    : question_(std::move(question)), bound_(bound) {}

// A thread that is idle ends at once and is joined, so that none is left running at exit;
// one stuck on a question is left to it.
BoundedCheck::~BoundedCheck() {
    if (!asker_) return;
    std::unique_lock lock(asker_->mutex);
    asker_->closed = true;
    asker_->changed.notify_all();
    const bool ended = asker_->changed.wait_for(lock, std::chrono::milliseconds(100),
                                                [&] { return asker_->ended; });
    lock.unlock();
    if (ended)
        thread_.join();
    else
        thread_.detach();
}

std::optional<std::string> BoundedCheck::ask(const std::string& name) {
    if (!asker_) {
        auto fresh = std::make_shared<Asker>();
        try {
            thread_ = std::thread([fresh, question = question_] { Asker::run(fresh, question); });
        } catch (const std::system_error&) {
            return std::nullopt;
        }
        asker_ = std::move(fresh);
    }
    std::unique_lock lock(asker_->mutex);
    const std::uint64_t ticket = ++asker_->asked;
    asker_->name = name;
    asker_->answer.reset();
    asker_->changed.notify_all();
    if (!asker_->changed.wait_for(lock, bound_, [&] { return asker_->answered == ticket; })) {
        // Stuck: let that thread end when its question returns, and ask a fresh one next.
        asker_->closed = true;
        lock.unlock();
        asker_.reset();
        thread_.detach();
        return std::nullopt;
    }
    std::optional<std::string> answer = std::move(asker_->answer);
    asker_->answer.reset();
    return answer;
}

}  // namespace player
