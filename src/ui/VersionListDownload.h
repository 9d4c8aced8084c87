#pragma once

#include <QByteArray>
#include <QUrl>

#include <chrono>

namespace korvane {

// Fetches a small file over the network (or from a file address), as the platform's
// download-to-file call did for the update check, but never for longer than the time limit
// and never more than maxBytes: a hung or runaway server cannot hold the about window. Runs
// the event loop while it waits, without user input. True when the whole file arrived.
bool DownloadSmallFile(const QUrl& url, std::chrono::milliseconds timeLimit, qint64 maxBytes,
                       QByteArray& data);

} // namespace korvane
