#pragma once
// Secured HART-IP sessions (version 2): TLS (over TCP) and DTLS 1.2 (over UDP) with pre-shared keys. What uses OpenSSL lives in its
// own module (links/secure/, ddsecure.so), loaded with dlopen only when a secured link is opened
// or a server with keys is started, so that a command on a plain link never maps the TLS
// libraries. The module's engine works on bytes in memory: the link reads and writes the socket
// (with its own deadlines and capture) and hands the engine the records that came; the engine
// gives back the records to send and the plaintext it decrypted.
#include <string.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace links::secure {

// A key of 16 to 64 bytes, wiped when it goes.
class Key {
 public:
  Key() = default;
  explicit Key(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  Key(const Key&) = default;
  Key& operator=(const Key&) = default;
  ~Key() {
    if (!bytes_.empty()) ::explicit_bzero(bytes_.data(), bytes_.size());
  }
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The identities and keys of a key file: one "IDENTITY KEYHEX" a line; empty lines and lines
// starting with "#" are let be.
struct Keys {
  std::vector<std::pair<std::string, Key>> entries;
  const Key* find(const std::string& identity) const {
    for (const auto& [id, key] : entries)
      if (id == identity) return &key;
    return nullptr;
  }
};

// A key file that cannot be used; what() names the file and the line, never a key.
class KeyFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a key file: refused when it is readable or writable by group or others, when a line is
// not "IDENTITY KEYHEX", an identity is shorter than 8 characters or given twice, or a key is not
// 16 to 64 bytes of hexadecimal.
Keys read_key_file(const std::string& path);
// $XDG_CONFIG_HOME/ddhost/psk, or ~/.config/ddhost/psk.
std::string default_key_file();

// A TLS failure, typed as the link reports it.
class SecureError : public std::runtime_error {
 public:
  enum class Kind : std::uint8_t {
    UnknownIdentity,  // the peer knows no key for the identity
    WrongKey,         // the keys differ
    Refused,          // no version or suite both sides take, or the peer ended the handshake
    Closed,           // the peer closed the secured channel
    Broken,           // a record that does not decrypt or parse
  };
  SecureError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// One TLS endpoint over bytes in memory. Never throws anything but SecureError.
class Engine {
 public:
  virtual ~Engine() = default;
  // Records that came from the peer.
  virtual void put_incoming(std::span<const std::uint8_t> records) = 0;
  // Records to send to the peer, taken (cleared here). DTLS: what one call made, sent as one
  // datagram (a flight, or one message's record).
  virtual std::vector<std::uint8_t> take_outgoing() = 0;
  // Drives the handshake with what has come; true once it is done (more records are needed
  // while false).
  virtual bool handshake() = 0;
  // DTLS: how long until the flight sent last is due again (while the handshake goes on), and
  // retransmit() puts it in take_outgoing() again. TLS: never due.
  virtual std::chrono::milliseconds retransmit_in() const = 0;
  virtual void retransmit() = 0;
  // One message as one record (then in take_outgoing()).
  virtual void write(std::span<const std::uint8_t> message) = 0;
  // The plaintext decrypted from what has come so far (empty: more is needed). DTLS: the
  // records of one datagram at a time (a record that does not decrypt is dropped, as DTLS does).
  virtual std::vector<std::uint8_t> read() = 0;
  // A close_notify, then in take_outgoing().
  virtual void shutdown() noexcept = 0;
  // "TLS 1.3, TLS_AES_128_GCM_SHA256" once the handshake is done.
  virtual std::string description() const = 0;
  // The identity the client gave (a server's engine), once the handshake is done.
  virtual std::string identity() const = 0;
};

struct EngineOptions {
  bool server = false;
  bool datagram = false;  // DTLS 1.2 (max_version is then not looked at)
  // A DTLS server's peer (address and port): the cookie of its hello is bound to it.
  std::string peer = {};
  // The client's identity and key; a server takes every identity of `keys`.
  std::string identity = {};
  Key key = {};
  std::shared_ptr<const Keys> keys = {};
  // The highest version offered or taken: 13 (TLS 1.3) or 12 (TLS 1.2); the lowest is always 1.2.
  int max_version = 13;
  // Told each line of the session's secrets in the key-log format (only when given).
  std::function<void(const std::string&)> keylog = {};
};

// The module's entry: made by the module, checked by its version.
struct Module {
  int version;
  std::unique_ptr<Engine> (*make_engine)(const EngineOptions& options);
  const char* (*library_version)();  // OpenSSL's version text
};
inline constexpr int kModuleVersion = 2;
inline constexpr const char* kModuleSymbol = "ddhost_secure_module";

// The module, loaded on first use; throws std::runtime_error saying which file is missing or
// unsound (and that secured links need it).
const Module& module();
// Where the module is looked for.
std::string module_path();
// Whether the module is loaded in this process (tests of what a plain command loads).
bool module_loaded();

}  // namespace links::secure
