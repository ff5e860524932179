#pragma once
// The TCP client control over QTcpSocket: remote host and port, connect, close, state,
// data in and out as bytes, and the data-arrival event. Everything runs on the UI thread.
//
// Bytes pass unchanged (0x00-0xFF) both ways; a std::string holds one byte per char.
#include <memory>
#include <string>
#include <string_view>

#include "platform/basic/event.h"

namespace net {

// State() values.
constexpr int sckClosed = 0;
constexpr int sckResolvingHost = 4;
constexpr int sckConnecting = 6;
constexpr int sckConnected = 7;
constexpr int sckClosing = 8;  // the peer closed the connection; Close() ends it here too
constexpr int sckError = 9;    // the connection failed or broke; LastError() tells why

class TcpClient {
 public:
  TcpClient();
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  const std::string& RemoteHost() const { return host_; }
  void RemoteHost(std::string host) { host_ = std::move(host); }
  int RemotePort() const { return port_; }
  // 1..65535; other values are refused and the port stays.
  bool RemotePort(int port);

  // Starts connecting to RemoteHost:RemotePort and returns at once; State() then moves on
  // to sckConnected or sckError. False (nothing started, LastError set) while the client
  // is not closed, or with no host.
  bool Connect();
  // Ends the connection (or the attempt) at once; State() becomes sckClosed.
  void Close();
  int State() const;

  // Bytes received and not yet read.
  long BytesReceived() const;
  // Takes every waiting byte ("" when none).
  std::string GetData();
  // Queues the bytes for sending; false (LastError set) when not connected.
  bool SendData(std::string_view bytes);

  // Raised when bytes arrived, with the count waiting. Bytes the handler leaves unread
  // stay waiting (BytesReceived) and are announced again only when more arrive.
  vb::Event<long> DataArrival;

  const std::string& LastError() const { return lastError_; }

 private:
  struct Impl;
  void onReadyRead();
  void onError(int code, const std::string& text);
  std::unique_ptr<Impl> d_;
  std::string host_;
  int port_ = 0;
  bool failed_ = false;      // connection failed or broke
  bool peerClosed_ = false;  // the peer closed its side
  std::string lastError_;
};

}  // namespace net
