#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

namespace korvane::testing {

// A tiny HTTP server on the loopback interface, serving one body to every GET, or accepting
// connections and never answering (a hung server). It runs on the test's thread: the event
// loop of the code under test drives it.
class LoopbackHttpServer : public QObject {
  public:
    enum class Mode { Answer, Hang };

    explicit LoopbackHttpServer(QByteArray body, int status = 200, Mode mode = Mode::Answer)
        : body_(std::move(body)), status_(status), mode_(mode) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
    }

    bool listening() const { return server_.isListening(); }
    QUrl url(const QString& path = "/pv/versions.txt") const {
        return QUrl(QString("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }
    int requests = 0;

  private:
    void accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            auto request = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
                *request += socket->readAll();
                if (!request->contains("\r\n\r\n")) return;
                ++requests;
                if (mode_ == Mode::Hang) return;
                QByteArray head = QString("HTTP/1.1 %1 %2\r\nContent-Type: text/plain\r\n"
                                          "Content-Length: %3\r\nConnection: close\r\n\r\n")
                                      .arg(status_)
                                      .arg(status_ == 200 ? "OK" : "Not Found")
                                      .arg(body_.size())
                                      .toLatin1();
                socket->write(head + body_);
                socket->disconnectFromHost();
            });
        }
    }

    QTcpServer server_;
    QByteArray body_;
    int status_;
    Mode mode_;
};

// An address on the loopback interface where nothing listens.
inline QUrl DeadLoopbackUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QString("http://127.0.0.1:%1/pv/versions.txt").arg(port));
}

} // namespace korvane::testing
