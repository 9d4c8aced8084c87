#include "sim/InputHistory.h"

#include <algorithm>

namespace korvane::sim {

void InputHistory::observe(double at, const InputSignal& signal) {
    if (changes_.empty()) return changes_.push_back({at, signal});
    if (changes_.back().signal == signal) return;
    // A change is never older than the one it follows.
    changes_.push_back({std::max(at, changes_.back().at), signal});
}

InputSignal InputHistory::shownAt(double at) const {
    if (changes_.empty()) return {};
    // The first change at or after the time came too late for the acquisition.
    auto later = std::lower_bound(changes_.begin(), changes_.end(), at,
                                  [](const Change& c, double t) { return c.at < t; });
    if (later == changes_.begin()) return changes_.front().signal;
    return std::prev(later)->signal;
}

void InputHistory::forgetBefore(double at) {
    // Keep the change in force at the time and every one after it.
    auto later = std::lower_bound(changes_.begin(), changes_.end(), at,
                                  [](const Change& c, double t) { return c.at < t; });
    if (later - changes_.begin() > 1) changes_.erase(changes_.begin(), std::prev(later));
}

} // namespace korvane::sim
