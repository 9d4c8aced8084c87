/*
 * Downloads into memory by running a local event loop until the reply finishes, while a
 * single-shot timer and a size check on each chunk can both abort it.
 */
#include "ui/VersionListDownload.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

namespace korvane {

bool DownloadSmallFile(const QUrl& url, std::chrono::milliseconds timeLimit, qint64 maxBytes,
                       QByteArray& data) {
    data.clear();
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    bool timedOut = false, tooLarge = false;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        data += reply->readAll();
        // With maxBytes 1000 and chunks of 600, the second chunk brings data to 1200, so the reply
        // is aborted and the call returns false with data emptied.
        if (data.size() > maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(timeLimit);
    // A reply that has already finished would never emit finished again, so the loop is skipped.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    limit.stop();
    if (!timedOut && !tooLarge) data += reply->readAll();
    bool ok = !timedOut && !tooLarge && reply->error() == QNetworkReply::NoError &&
              data.size() <= maxBytes;
    QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A missing status attribute leaves ok unchanged, while any HTTP status other than 200 fails.
    if (status.isValid() && status.toInt() != 200) ok = false;
    if (!ok) data.clear();
    return ok;
}

} // namespace korvane
