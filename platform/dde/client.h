#pragma once
// The client side of a service conversation (see dde.h and protocol.h). Every call waits
// for the server's answer at most timeout seconds, yielding through the clock meanwhile
// (so a server in the same program keeps answering). Advise pushes are delivered from the
// event loop, also while a call waits.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/basic/event.h"

namespace dde {

class Client {
 public:
  enum class Status {
    Ok,
    NoService,  // no server listens on that service name (or the folder is unusable)
    Refused,    // NACK or NODATA
    Timeout,    // no answer within the timeout
    Closed,     // not connected, or the server closed the connection
    Error,      // the server answered ERROR (text in LastError())
  };

  explicit Client(double timeoutSeconds = 3.0);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Connects to a topic of a service. False when nobody serves it or the topic is refused.
  bool connect(const std::string& service, const std::string& topic);
  void disconnect();
  bool connected() const;

  // The item's data, or nullopt (no data, refused, timeout, closed).
  std::optional<std::string> request(const std::string& item);
  // True when the server acknowledged.
  bool execute(const std::string& text);
  bool poke(const std::string& item, const std::string& data);
  // Starts an advise loop; onData(item, data) runs for each push of that item (any case).
  bool advise(const std::string& item, std::function<void(const std::string&, const std::string&)> onData);
  bool unadvise(const std::string& item);

  Status lastStatus() const { return status_; }
  const std::string& lastError() const { return error_; }

  double timeout;
  // Raised (from the event loop) when the server closes the connection.
  vb::Event<> Closed;

 private:
  struct Impl;
  struct Pending;
  std::shared_ptr<Pending> send(const std::string& line);
  bool ackOf(const std::shared_ptr<Pending>& p);
  void onReadyRead();
  void onDisconnected();

  std::unique_ptr<Impl> d_;
  Status status_ = Status::Closed;
  std::string error_;
  std::shared_ptr<bool> alive_;
  int inSignal_ = 0;  // inside a signal of the socket: it must not be deleted at once
};

// Pokes data to an item of a service's topic as a one-off conversation (connect, poke,
// disconnect), as a linked text box does. True when acknowledged. When no such server
// listens it returns false at once; nothing is shown. Waits at most timeoutSeconds for a
// server that listens but does not answer.
bool LinkPoke(const std::string& service, const std::string& topic, const std::string& item,
              const std::string& data, double timeoutSeconds = 1.0);

}  // namespace dde
