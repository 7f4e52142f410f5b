// The TLS engine of secured HART-IP sessions on OpenSSL: pre-shared keys only, TLS 1.3 with
// TLS_AES_128_GCM_SHA256 and TLS 1.2 with PSK-AES128-GCM-SHA256, PSK-AES128-CCM and
// PSK-AES128-CBC-SHA256, nothing older; over UDP DTLS 1.2 with the same 1.2 suites, the server
// asking each client's hello for a cookie bound to its address. Records go through memory BIOs,
// the link does the I/O (and for DTLS the waits: retransmit_in() and retransmit()).
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/opensslv.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <sys/time.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "links/secure.hpp"

namespace links::secure {

namespace {

using K = SecureError::Kind;

constexpr const char* kTls13Suites = "TLS_AES_128_GCM_SHA256";
constexpr const char* kTls12Suites = "PSK-AES128-GCM-SHA256:PSK-AES128-CCM:PSK-AES128-CBC-SHA256";

// The secret the server's cookies are made with: random, one per process.
const std::array<unsigned char, 32>& cookie_secret() {
  static std::array<unsigned char, 32> secret{};
  static std::once_flag made;
  std::call_once(made, [] {
    if (RAND_bytes(secret.data(), static_cast<int>(secret.size())) != 1) throw SecureError(K::Refused, "no random bytes for DTLS cookies");
  });
  return secret;
}

// The first wait for a DTLS flight's answer, doubled at each retransmission up to the last.
constexpr unsigned int kFirstRetransmitUs = 250000, kLastRetransmitUs = 2000000;
constexpr long kDatagramMtu = 1400;

std::string openssl_errors() {
  std::string out;
  while (const auto e = ERR_get_error()) {
    char text[256];
    ERR_error_string_n(e, text, sizeof text);
    out += (out.empty() ? "" : "; ") + std::string(text);
  }
  return out;
}

class TlsEngine final : public Engine {
 public:
  explicit TlsEngine(const EngineOptions& o) : o_(o) {
    ctx_ = SSL_CTX_new(o.datagram ? DTLS_method() : TLS_method());
    if (ctx_ == nullptr) throw SecureError(K::Refused, "no TLS context: " + openssl_errors());
    if (o.datagram) {
      SSL_CTX_set_min_proto_version(ctx_, DTLS1_2_VERSION);
      SSL_CTX_set_max_proto_version(ctx_, DTLS1_2_VERSION);
      if (o.server) {
        (void)cookie_secret();
        SSL_CTX_set_options(ctx_, SSL_OP_COOKIE_EXCHANGE);
        SSL_CTX_set_cookie_generate_cb(ctx_, &TlsEngine::make_cookie);
        SSL_CTX_set_cookie_verify_cb(ctx_, &TlsEngine::check_cookie);
      }
    } else {
      SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
      SSL_CTX_set_max_proto_version(ctx_, o.max_version == 12 ? TLS1_2_VERSION : TLS1_3_VERSION);
    }
    SSL_CTX_set_options(ctx_, SSL_OP_NO_TICKET | SSL_OP_NO_RENEGOTIATION);
    SSL_CTX_set_num_tickets(ctx_, 0);  // no resumption: every session proves its key
    if (SSL_CTX_set_ciphersuites(ctx_, kTls13Suites) != 1 || SSL_CTX_set_cipher_list(ctx_, kTls12Suites) != 1)
      throw SecureError(K::Refused, "the TLS library takes none of the suites: " + openssl_errors());
    if (o_.keylog) SSL_CTX_set_keylog_callback(ctx_, &TlsEngine::on_keylog);
    ssl_ = SSL_new(ctx_);
    if (ssl_ == nullptr) throw SecureError(K::Refused, "no TLS session: " + openssl_errors());
    SSL_set_app_data(ssl_, this);
    SSL_set_info_callback(ssl_, &TlsEngine::on_info);
    if (o.datagram) {
      // The link says what a datagram holds: no path MTU from the memory BIOs.
      SSL_set_options(ssl_, SSL_OP_NO_QUERY_MTU);
      DTLS_set_link_mtu(ssl_, kDatagramMtu);
      DTLS_set_timer_cb(ssl_, &TlsEngine::next_timer);
    }
    in_ = BIO_new(BIO_s_mem());
    out_ = BIO_new(BIO_s_mem());
    SSL_set_bio(ssl_, in_, out_);
    if (o.server) {
      SSL_set_psk_server_callback(ssl_, &TlsEngine::server_psk);
      SSL_set_accept_state(ssl_);
    } else {
      SSL_set_psk_client_callback(ssl_, &TlsEngine::client_psk);
      SSL_set_connect_state(ssl_);
    }
  }
  ~TlsEngine() override {
    if (ssl_ != nullptr) SSL_free(ssl_);  // frees the BIOs
    if (ctx_ != nullptr) SSL_CTX_free(ctx_);
  }

  void put_incoming(std::span<const std::uint8_t> records) override {
    if (records.empty()) return;
    if (o_.datagram && o_.server && !handshake_done_) finished_came_ = holds_encrypted_handshake(records);
    BIO_write(in_, records.data(), static_cast<int>(records.size()));
  }
  std::vector<std::uint8_t> take_outgoing() override {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(BIO_ctrl_pending(out_)));
    if (!out.empty()) out.resize(static_cast<std::size_t>(std::max(0, BIO_read(out_, out.data(), static_cast<int>(out.size())))));
    return out;
  }
  bool handshake() override {
    ERR_clear_error();
    const int r = SSL_do_handshake(ssl_);
    if (r == 1) return handshake_done_ = true;
    const int e = SSL_get_error(ssl_, r);
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
      // DTLS drops a record that does not decrypt without a word. The client's Finished, the first
      // record under the new keys, came after its ChangeCipherSpec and was dropped: the keys differ.
      // Said to the client with the alert TLS would send, in the clear as every alert before it.
      if (finished_came_ && SSL_get_state(ssl_) == TLS_ST_SR_CHANGE) {
        sent_alert_ = SSL_AD_DECRYPT_ERROR;
        put_plain_alert(SSL_AD_DECRYPT_ERROR);
        fail("the DTLS handshake failed: the client's Finished does not decrypt with the identity's key");
      }
      return false;
    }
    fail(o_.datagram ? "the DTLS handshake failed" : "the TLS handshake failed");
  }
  std::chrono::milliseconds retransmit_in() const override {
    timeval left{};
    if (!o_.datagram || handshake_done_ || DTLSv1_get_timeout(ssl_, &left) != 1) return std::chrono::hours(1);
    return std::chrono::milliseconds(left.tv_sec * 1000 + left.tv_usec / 1000);
  }
  void retransmit() override {
    if (!o_.datagram || handshake_done_) return;
    ERR_clear_error();
    if (DTLSv1_handle_timeout(ssl_) < 0) fail("the DTLS handshake gave up");
  }
  void write(std::span<const std::uint8_t> message) override {
    ERR_clear_error();
    const int r = SSL_write(ssl_, message.data(), static_cast<int>(message.size()));
    if (r <= 0) fail("a record could not be made");
  }
  std::vector<std::uint8_t> read() override {
    std::vector<std::uint8_t> out;
    for (;;) {
      std::uint8_t chunk[2048];
      ERR_clear_error();
      const int r = SSL_read(ssl_, chunk, sizeof chunk);
      if (r > 0) {
        out.insert(out.end(), chunk, chunk + r);
        continue;
      }
      const int e = SSL_get_error(ssl_, r);
      if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return out;
      if (e == SSL_ERROR_ZERO_RETURN) {
        if (!out.empty()) return out;
        throw SecureError(K::Closed, "the peer closed the secured channel (close_notify)");
      }
      if (!out.empty()) return out;
      fail("a record could not be read");
    }
  }
  void shutdown() noexcept override {
    ERR_clear_error();
    SSL_shutdown(ssl_);
  }
  std::string description() const override {
    std::string version = SSL_get_version(ssl_);  // "TLSv1.3", "DTLSv1.2"
    if (version.starts_with("TLSv")) version = "TLS " + version.substr(4);
    if (version.starts_with("DTLSv")) version = "DTLS " + version.substr(5);
    return version + ", " + SSL_get_cipher_name(ssl_);
  }
  std::string identity() const override { return identity_; }

 private:
  // Names the failure by the alert that came or went, and what OpenSSL says.
  [[noreturn]] void fail(const std::string& what) {
    const auto details = openssl_errors();
    const int alert = received_alert_ >= 0 ? received_alert_ : sent_alert_;
    const std::string alert_text = alert >= 0 ? std::string(SSL_alert_desc_string_long(alert)) : std::string();
    const std::string told = received_alert_ >= 0 ? " (the peer sent the alert \"" + alert_text + "\")"
                             : sent_alert_ >= 0   ? " (this side sent the alert \"" + alert_text + "\")"
                                                  : "";
    switch (alert) {
      case SSL_AD_UNKNOWN_PSK_IDENTITY: throw SecureError(K::UnknownIdentity, what + told);
      case SSL_AD_DECRYPT_ERROR:
      case SSL_AD_BAD_RECORD_MAC: throw SecureError(K::WrongKey, what + told);
      case SSL_AD_ILLEGAL_PARAMETER:
        // TLS 1.3: the binder made with the client's key does not verify with the server's.
        if (!handshake_done_) throw SecureError(K::WrongKey, what + told);
        break;
      case SSL_AD_HANDSHAKE_FAILURE:
        // TLS 1.3: a server that finds no key for the identity takes no pre-shared key at all.
        if (!o_.server && !unknown_identity_) throw SecureError(K::UnknownIdentity, what + told);
        break;
      default: break;
    }
    if (unknown_identity_) throw SecureError(K::UnknownIdentity, what + ": the client's identity is not among the keys" + told);
    throw SecureError(alert >= 0 ? K::Refused : K::Broken, what + told + (details.empty() ? "" : ": " + details));
  }

  static TlsEngine* of(const SSL* ssl) { return static_cast<TlsEngine*>(SSL_get_app_data(ssl)); }

  static void on_info(const SSL* ssl, int where, int ret) {
    if ((where & SSL_CB_ALERT) == 0) return;
    auto* self = of(ssl);
    const int description = ret & 0xFF;
    if (description == SSL_AD_CLOSE_NOTIFY) return;
    if ((where & SSL_CB_READ) != 0) self->received_alert_ = description;
    else self->sent_alert_ = description;
  }

  // Whether a datagram holds a handshake record of epoch 1 (under the keys the handshake made).
  static bool holds_encrypted_handshake(std::span<const std::uint8_t> datagram) {
    constexpr std::size_t kHeader = 13;  // type, version (2), epoch (2), sequence (6), length (2)
    for (std::size_t at = 0; at + kHeader <= datagram.size();) {
      const auto* r = datagram.data() + at;
      if (r[0] == SSL3_RT_HANDSHAKE && ((r[3] << 8) | r[4]) == 1) return true;
      at += kHeader + static_cast<std::size_t>((r[11] << 8) | r[12]);
    }
    return false;
  }

  // A fatal alert in a record of epoch 0, after those sent so far (far past them: the peer's
  // replay window takes it).
  void put_plain_alert(int description) {
    const unsigned char record[] = {SSL3_RT_ALERT, DTLS1_2_VERSION >> 8, DTLS1_2_VERSION & 0xFF, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 2,
                                    SSL3_AL_FATAL, static_cast<unsigned char>(description)};
    BIO_write(out_, record, sizeof record);
  }

  static unsigned int next_timer(SSL*, unsigned int timer_us) {
    return timer_us == 0 ? kFirstRetransmitUs : std::min(timer_us * 2, kLastRetransmitUs);
  }

  // The cookie of a client's hello: an HMAC of its address and port with the process's secret.
  static bool cookie_of(const SSL* ssl, unsigned char* cookie, unsigned int* length) {
    const auto& peer = of(ssl)->o_.peer;
    const auto& secret = cookie_secret();
    return HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()), reinterpret_cast<const unsigned char*>(peer.data()),
                peer.size(), cookie, length) != nullptr;
  }
  static int make_cookie(SSL* ssl, unsigned char* cookie, unsigned int* length) { return cookie_of(ssl, cookie, length) ? 1 : 0; }
  static int check_cookie(SSL* ssl, const unsigned char* cookie, unsigned int length) {
    unsigned char want[EVP_MAX_MD_SIZE];
    unsigned int want_length = 0;
    return cookie_of(ssl, want, &want_length) && want_length == length && CRYPTO_memcmp(want, cookie, length) == 0 ? 1 : 0;
  }

  static void on_keylog(const SSL* ssl, const char* line) {
    if (auto* self = of(ssl); self != nullptr && self->o_.keylog) self->o_.keylog(line);
  }

  static unsigned int client_psk(SSL* ssl, const char*, char* identity, unsigned int max_identity, unsigned char* psk,
                                 unsigned int max_psk) {
    auto* self = of(ssl);
    const auto key = self->o_.key.bytes();
    if (self->o_.identity.size() + 1 > max_identity || key.size() > max_psk) return 0;
    std::memcpy(identity, self->o_.identity.c_str(), self->o_.identity.size() + 1);
    std::memcpy(psk, key.data(), key.size());
    return static_cast<unsigned int>(key.size());
  }

  static unsigned int server_psk(SSL* ssl, const char* identity, unsigned char* psk, unsigned int max_psk) {
    auto* self = of(ssl);
    const Key* key = self->o_.keys && identity != nullptr ? self->o_.keys->find(identity) : nullptr;
    if (key != nullptr) self->identity_ = identity;
    if (key == nullptr || key->bytes().size() > max_psk) {
      self->unknown_identity_ = true;
      return 0;
    }
    std::memcpy(psk, key->bytes().data(), key->bytes().size());
    return static_cast<unsigned int>(key->bytes().size());
  }

  EngineOptions o_;
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
  BIO* in_ = nullptr;
  BIO* out_ = nullptr;
  int received_alert_ = -1, sent_alert_ = -1;
  bool handshake_done_ = false;
  bool unknown_identity_ = false;
  bool finished_came_ = false;  // DTLS server: the last datagram held a record under the new keys
  std::string identity_;  // the client's, as the server took it
};

std::unique_ptr<Engine> make_engine(const EngineOptions& options) { return std::make_unique<TlsEngine>(options); }

const char* library_version() { return OpenSSL_version(OPENSSL_VERSION); }

const Module kModule{kModuleVersion, &make_engine, &library_version};

}  // namespace

}  // namespace links::secure

extern "C" __attribute__((visibility("default"))) const links::secure::Module* ddhost_secure_module() { return &links::secure::kModule; }
