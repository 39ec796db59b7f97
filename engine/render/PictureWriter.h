#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {

// Encodes and writes pictures on a thread of its own, so that the game's thread pays only for drawing
// and reading back a picture, not for the PNG encoder. At most `kInFlight` pictures wait at once (a
// further one waits for room); their pixel buffers go back to a pool for the next read-back.
class PictureWriter {
  public:
    static constexpr std::size_t kInFlight = 2;

    PictureWriter() = default;
    ~PictureWriter();  // writes what is still waiting first
    PictureWriter(const PictureWriter&) = delete;
    PictureWriter& operator=(const PictureWriter&) = delete;

    // A buffer to read the next picture into: a used one when there is one.
    std::vector<std::uint8_t> TakeBuffer();
    // Queues the picture (RGBA, top row first) for `path`.
    void Write(std::string path, std::vector<std::uint8_t> rgba, int width, int height);
    // Blocks until every queued picture is written.
    void Finish();
    // The pictures written or failed since the last call, in the order they were asked for.
    struct Done {
        std::string path;
        std::string error;  // empty: written
    };
    std::vector<Done> TakeDone();

  private:
    struct Job {
        std::string path;
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0;
    };
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::vector<std::vector<std::uint8_t>> pool_;
    std::vector<Done> done_;
    bool busy_ = false, stopping_ = false;
    std::thread worker_;
};

}  // namespace eng
