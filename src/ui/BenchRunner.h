#pragma once

#include "bus/Bench.h"
#include "messaging/ManualTool.h"
#include "ui/BenchThread.h"

#include <QObject>
#include <QPointer>

namespace korvane {

// Runs a window's bus work on the bench thread with the window's own bench (its operator
// asks over that window); the continuation comes back on the GUI thread, unless the window
// has gone meanwhile.
class BenchRunner : public BusRunner {
  public:
    BenchRunner(BenchThread& thread, Bench bench, QObject* context)
        : thread_(thread), bench_(bench), context_(context) {}

    void run(std::function<void(Bench&)> job, std::function<void()> then) override {
        thread_.post([this, job = std::move(job), then = std::move(then),
                      context = QPointer<QObject>(context_)]() mutable {
            job(bench_);
            if (context) QMetaObject::invokeMethod(context, std::move(then), Qt::QueuedConnection);
        });
    }

  private:
    BenchThread& thread_;
    Bench bench_;
    QObject* context_;
};

} // namespace korvane
