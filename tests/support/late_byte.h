#pragma once

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quorb::testing {

/// Writes one byte ('z') into fd some seconds from now unless destroyed first, so that a
/// wait which should have ended by itself ends anyway, and its test fails instead of hanging.
class LateByte {
  public:
    explicit LateByte(int fd, std::chrono::milliseconds delay = std::chrono::seconds(5))
        : thread_([this, fd, delay] {
              std::unique_lock lock(mutex_);
              if (!stopped_.wait_for(lock, delay, [this] { return stop_; })) {
                  const char byte = 'z';
                  [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
              }
          }) {}
    ~LateByte() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        stopped_.notify_all();
        thread_.join();
    }
    LateByte(const LateByte&) = delete;
    LateByte& operator=(const LateByte&) = delete;

  private:
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace quorb::testing
