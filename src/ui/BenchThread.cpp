/*
 * A single worker thread takes queued jobs one at a time, in the order they were posted, under one
 * mutex. It waits on the condition variable, runs the front job outside the lock, then emits
 * jobFinished. A job that throws instead emits programEnded and ends the loop for good. The
 * destructor stops the loop and waits for it to finish.
 */
#include "ui/BenchThread.h"

#include "core/ProgramEnd.h"

#include <exception>

namespace korvane {

BenchThread::BenchThread() {
    thread_.start();
}

BenchThread::~BenchThread() {
    stop();
    thread_.wait();
}

void BenchThread::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        // After an end or a stop, new jobs are dropped without notice.
        if (ended_ || stopping_) return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

bool BenchThread::busy() const {
    std::lock_guard lock(mutex_);
    return running_ || !jobs_.empty();
}

void BenchThread::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
}

void BenchThread::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // A stop ends the loop only once the queue is empty, so jobs queued before it still
            // run.
            if (jobs_.empty()) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Set under the lock, so busy() stays true from the moment a job leaves the queue
            // until it has finished.
            running_ = true;
        }
        QString ended;
        try {
            job();
        } catch (const ProgramEnd& end) {
            ended = QString::fromStdString(end.what());
        } catch (const std::exception& error) {
            // An internal error of the program: the operator must not see a frozen window.
            ended = QStringLiteral("Internal error: ") + QString::fromLocal8Bit(error.what());
        }
        {
            std::lock_guard lock(mutex_);
            running_ = false;
            if (!ended.isNull()) {
                ended_ = true;
                // The jobs still queued behind the failed one are discarded.
                jobs_.clear();
            }
        }
        if (!ended.isNull()) {
            emit programEnded(ended);
            break;
        }
        emit jobFinished();
    }
}

} // namespace korvane
