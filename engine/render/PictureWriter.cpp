/*
 * Passes pictures from the calling thread to a single worker that encodes and writes them. Write
 * queues a job and starts the worker on first use; Run writes each job without holding the lock,
 * then leaves the result for TakeDone and the pixel buffer for TakeBuffer. One mutex guards the
 * shared state, and one condition variable announces its changes to waiters with different
 * conditions, so each notify wakes them all.
 */
#include "engine/render/PictureWriter.h"

#include "engine/render/Png.h"

namespace eng {

PictureWriter::~PictureWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

std::vector<std::uint8_t> PictureWriter::TakeBuffer() {
    std::lock_guard lock(mutex_);
    if (pool_.empty()) return {};
    std::vector<std::uint8_t> buffer = std::move(pool_.back());
    pool_.pop_back();
    return buffer;
}

void PictureWriter::Write(std::string path, std::vector<std::uint8_t> rgba, int width, int height) {
    std::unique_lock lock(mutex_);
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    // The picture being written has already left the queue, so three can be held at once when
    // kInFlight is 2.
    changed_.wait(lock, [this] { return queue_.size() < kInFlight; });
    queue_.push_back({std::move(path), std::move(rgba), width, height});
    changed_.notify_all();
}

void PictureWriter::Finish() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough, since the last job leaves it before its file is written.
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

std::vector<PictureWriter::Done> PictureWriter::TakeDone() {
    std::lock_guard lock(mutex_);
    std::vector<Done> out = std::move(done_);
    done_.clear();
    return out;
}

void PictureWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and nothing left to write
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        changed_.notify_all();  // room for the next one
        lock.unlock();
        std::string error;
        const bool ok = WritePng(job.path, job.rgba, job.width, job.height, &error);
        lock.lock();
        done_.push_back({std::move(job.path), ok ? std::string() : error.empty() ? "not written" : error});
        if (pool_.size() < kInFlight + 1) pool_.push_back(std::move(job.rgba));
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace eng
