#pragma once
// A throw-away certificate authority and a server certificate it signed for 127.0.0.1 and
// localhost, made in memory when a test runs (never stored in the tree). Valid from an hour ago
// for a day; P-256 keys.

#include <string>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace kavlon::test {

class TestCertificates {
 public:
  TestCertificates();  // aborts the test binary when OpenSSL cannot make them
  ~TestCertificates();
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  // The authority's certificate as PEM text: what a client trusts.
  const std::string& ca_pem() const { return ca_pem_; }
  // The server's certificate and key, owned here (a TLS server takes its own references).
  X509* server_certificate() const { return server_cert_; }
  EVP_PKEY* server_key() const { return server_key_; }

 private:
  EVP_PKEY* ca_key_ = nullptr;
  X509* ca_cert_ = nullptr;
  EVP_PKEY* server_key_ = nullptr;
  X509* server_cert_ = nullptr;
  std::string ca_pem_;
};

}  // namespace kavlon::test
