#pragma once

#include <QObject>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace korvane {

// The thread on which every procedure runs, in its own order, one at a time; the windows stay
// on the GUI thread. A procedure that ends the program (ProgramEnd) is reported through
// programEnded and nothing further runs.
class BenchThread : public QObject {
    Q_OBJECT
  public:
    BenchThread();
    ~BenchThread() override;

    // Queues a procedure; jobFinished is emitted (on the GUI thread) when it has run.
    void post(std::function<void()> job);
    bool busy() const;
    // Ends the thread after the running procedure.
    void stop();

  signals:
    void jobFinished();
    void programEnded(QString reason);

  private:
    void run();

    // A thread whose whole life is the job loop.
    class Worker : public QThread {
      public:
        explicit Worker(BenchThread& owner) : owner_(owner) {}
        void run() override { owner_.run(); }

      private:
        BenchThread& owner_;
    };
    Worker thread_{*this};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool running_ = false;
    bool stopping_ = false;
    bool ended_ = false;
};

} // namespace korvane
