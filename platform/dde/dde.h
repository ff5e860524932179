#pragma once
// Services for other programs on this machine, in the classic service/topic/item model:
// a server registers a service name, clients connect to a topic of it and request items,
// start advise loops (the server pushes new data when it posts an advise), execute
// commands and poke data. All transactions reach one callback on the UI thread, from the
// event loop (also while the program yields in its own loops).
//
// Transport: one Unix domain socket per service name in ServiceFolder(), spoken in the line
// protocol of protocol.h. Only processes of the same user can connect: the folder is owned
// by the user with mode 0700, each socket has mode 0600, and the server drops any peer whose
// uid (SO_PEERCRED) differs.
//
// Typical server:
//   dde::Instance dde;
//   if (!dde.Initialize(callback)) ...                    // folder unusable
//   if (dde.Connect("SERVICE", "TOPIC")) ...              // another server already answers
//   else if (dde.NameService("SERVICE", dde::Dns::Register)) ...
//   dde.PostAdvise();                                     // data changed: push to advisers
//   dde.NameService("SERVICE", dde::Dns::Unregister); dde.Uninitialize();
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dde {

class Client;

// Transaction types, with the values of the classic library.
enum class Xtyp : unsigned {
  AdvData = 0x4010,      // (client side) pushed data; a server never gets it from a peer
  AdvReq = 0x2022,       // data for an advise loop is due: answer with data or none
  AdvStart = 0x1030,     // a client starts an advise loop on an item: value != 0 accepts
  AdvStop = 0x8040,      // a client ended an advise loop (notification)
  Connect = 0x1062,      // a client connects to a topic: value != 0 accepts
  Disconnect = 0x80C2,   // a connected client went away (notification)
  Execute = 0x4050,      // a command text: DDE_FACK accepts
  Poke = 0x4090,         // data for an item: DDE_FACK accepts, 0 = not processed
  Request = 0x20B0,      // a client asks for an item: answer with data or none
  WildConnect = 0x20E2,  // a client connects without naming a topic: data lists topics
};

constexpr unsigned DDE_FACK = 0x8000;
constexpr unsigned DDE_FBUSY = 0x4000;
constexpr unsigned DDE_FNOTPROCESSED = 0;

struct Transaction {
  Xtyp type = Xtyp::Connect;
  int conversation = 0;  // which client connection (1, 2, ...); 0 for AdvReq
  std::string service;   // the service name as registered
  std::string topic;     // as the client gave it ("" for WildConnect)
  std::string item;      // as the client gave it; "" where the type has none
  std::string data;      // Execute text, Poke data: bytes as sent (no terminating zero)
};

struct Result {
  unsigned value = 0;               // TRUE/FALSE, DDE_FACK, 0
  std::optional<std::string> data;  // the answer of Request/AdvReq/WildConnect; none = no data
  static Result Value(unsigned v) { return {v, std::nullopt}; }
  static Result Data(std::string text) { return {1, std::move(text)}; }
  static Result NoData() { return {0, std::nullopt}; }
};

using Callback = std::function<Result(const Transaction&)>;

enum class Dns { Register, Unregister };

class Instance {
 public:
  Instance();
  ~Instance();  // uninitialises
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // Starts the instance with its callback. False when the service folder cannot be used
  // (it cannot be made, or it belongs to someone else or is open to others).
  bool Initialize(Callback callback);
  bool Initialized() const;

  // Opens a conversation with the service's topic as a client. nullptr when no server
  // listens on that name, the server refuses the topic or does not answer in time. The
  // conversation stays open (owned by the instance) until Uninitialize.
  Client* Connect(const std::string& service, const std::string& topic);

  // Registers (serves) or unregisters a service name. Register fails when the instance is
  // not initialised, the name is already served by this instance, or a live server holds
  // it; a socket left behind by a server that died is taken over.
  bool NameService(const std::string& service, Dns command);

  // Advise data changed. For every distinct item advised on the topic (all topics when
  // topic is ""; all items when item is "") the callback gets one AdvReq, and its data is
  // pushed to each client advising that item. No data: nothing is pushed.
  void PostAdvise(const std::string& topic = {}, const std::string& item = {});

  // Unregisters every name, drops every connection and conversation. Safe to call twice,
  // and from inside the callback.
  void Uninitialize();

  // Connected clients and active advise loops (for diagnostics and tests).
  int Connections() const;
  int AdviseLoops() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> d_;
};

// The folder holding the service sockets: $XDG_RUNTIME_DIR/torvin-dde, or
// /tmp/torvin-dde-<uid> without a runtime folder. Made with mode 0700 when missing.
// nullopt (and why) when it cannot be made, is not a folder, belongs to another user or
// is open to group or others.
std::optional<std::string> ServiceFolder(std::string* why = nullptr);

// The socket's file name for a service: upper-cased (service names are matched without
// regard to case), every byte outside [A-Za-z0-9_.-] and a leading "." made "_", at most
// 64 bytes. "" for an empty name.
std::string SocketName(std::string_view service);

// The socket path of a service; "" when the folder is unusable or the path too long.
std::string SocketPath(std::string_view service, std::string* why = nullptr);

namespace testing {
// Makes servers accept only peers of the given uid (-1: the own uid, the default), so a
// test can see a foreign peer dropped.
void SetAcceptedUid(long uid);
}  // namespace testing

}  // namespace dde
