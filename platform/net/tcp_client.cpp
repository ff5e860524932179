/*
 * Wraps one QTcpSocket, which the first connect creates and later connections reuse, and reports
 * its progress as numeric states. Two flags set by the error handler override the socket's own
 * state, so a failure or a remote close stays visible until Close() clears it. Connect() is
 * refused until then, so a new attempt after either one needs Close() first.
 */
#include "platform/net/tcp_client.h"

#include <QHostAddress>
#include <QTcpSocket>

#include "platform/clock/clock.h"

namespace net {

struct TcpClient::Impl {
  std::unique_ptr<QTcpSocket> socket;
};

TcpClient::TcpClient() : d_(std::make_unique<Impl>()) {}

TcpClient::~TcpClient() {
  // Disconnecting the signals first keeps abort() from calling back into a client that is being
  // destroyed.
  if (d_->socket) {
    d_->socket->disconnect();
    d_->socket->abort();
  }
}

bool TcpClient::RemotePort(int port) {
  if (port < 1 || port > 65535) return false;
  port_ = port;
  return true;
}

bool TcpClient::Connect() {
  if (State() != sckClosed) {
    lastError_ = "the connection is not closed";
    return false;
  }
  if (host_.empty()) {
    lastError_ = "no host";
    return false;
  }
  // RemotePort(int) refuses anything below 1, so this catches a port that was never set.
  if (port_ < 1) {
    lastError_ = "no port";
    return false;
  }
  failed_ = false;
  peerClosed_ = false;
  lastError_.clear();
  if (!d_->socket) {
    d_->socket = std::make_unique<QTcpSocket>();
    QTcpSocket* s = d_->socket.get();
    QObject::connect(s, &QTcpSocket::readyRead, s, [this] { onReadyRead(); });
    QObject::connect(s, &QTcpSocket::errorOccurred, s, [this, s](QAbstractSocket::SocketError e) {
      onError(static_cast<int>(e), s->errorString().toStdString());
    });
  }
  d_->socket->connectToHost(QString::fromLatin1(host_.data(), static_cast<qsizetype>(host_.size())),
                            static_cast<quint16>(port_));
  return true;
}

void TcpClient::Close() {
  failed_ = false;
  peerClosed_ = false;
  if (d_->socket) d_->socket->abort();  // drops unsent and unread bytes, as the original
}

int TcpClient::State() const {
  // The flags come first because a socket that failed or was closed remotely ends up unconnected,
  // which would read as sckClosed.
  if (failed_) return sckError;
  if (peerClosed_) return sckClosing;
  if (!d_->socket) return sckClosed;
  switch (d_->socket->state()) {
    case QAbstractSocket::HostLookupState: return sckResolvingHost;
    case QAbstractSocket::ConnectingState: return sckConnecting;
    case QAbstractSocket::ConnectedState: return sckConnected;
    case QAbstractSocket::ClosingState: return sckClosing;
    default: return sckClosed;
  }
}

long TcpClient::BytesReceived() const {
  return d_->socket ? static_cast<long>(d_->socket->bytesAvailable()) : 0;
}

std::string TcpClient::GetData() {
  if (!d_->socket) return {};
  const QByteArray bytes = d_->socket->readAll();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

bool TcpClient::SendData(std::string_view bytes) {
  if (State() != sckConnected) {
    lastError_ = "not connected";
    return false;
  }
  const qint64 n = d_->socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
  if (n != static_cast<qint64>(bytes.size())) {
    lastError_ = d_->socket->errorString().toStdString();
    return false;
  }
  // Pushes out what the system takes without blocking; true means the bytes were queued, not that
  // the peer has them.
  d_->socket->flush();
  return true;
}

void TcpClient::onReadyRead() {
  clk::EntryScope entry;
  // The count includes older unread bytes: 3 left over plus 5 new ones raise the event with 8.
  const long waiting = BytesReceived();
  if (waiting > 0) DataArrival(waiting);
}

void TcpClient::onError(int code, const std::string& text) {
  if (code == QAbstractSocket::RemoteHostClosedError)
    peerClosed_ = true;
  else
    failed_ = true;
  lastError_ = text;
}

}  // namespace net
