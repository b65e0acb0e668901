/*
 * Builds a two-certificate chain in memory: a self-signed authority and a server certificate
 * signed with its key. The constructor makes both keys first, then the authority, because the
 * server certificate takes its issuer name and key identifier from it, and then writes the
 * authority out as PEM. A failed OpenSSL step that is checked aborts the process, so callers have
 * no error path.
 */
#include "support/test_certificates.h"

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>

namespace kavlon::test {
namespace {

[[noreturn]] void give_up(const char* step) {
  std::fprintf(stderr, "test certificates: %s failed\n", step);
  std::abort();
}

void check(bool ok, const char* step) {
  if (!ok) give_up(step);
}

// X509_add_ext stores a copy, so the extension made here still has to be freed.
void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, "certificate extension");
  check(X509_add_ext(cert, ext, -1) == 1, "adding an extension");
  X509_EXTENSION_free(ext);
}

// A null `issuer` gives a self-signed authority and `issuer_key` is ignored; otherwise both are
// needed. The caller owns the result.
X509* make_certificate(EVP_PKEY* key, const char* common_name, long serial, X509* issuer, EVP_PKEY* issuer_key) {
  X509* cert = X509_new();
  check(cert != nullptr, "X509_new");
  // Versions count from zero: 2 means X.509 v3, which extensions require.
  check(X509_set_version(cert, 2) == 1, "version");
  check(ASN1_INTEGER_set(X509_get_serialNumber(cert), serial) == 1, "serial");
  check(X509_gmtime_adj(X509_getm_notBefore(cert), -3600) != nullptr, "not before");
  check(X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600) != nullptr, "not after");
  check(X509_set_pubkey(cert, key) == 1, "public key");
  X509_NAME* name = X509_get_subject_name(cert);
  check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1,
                                   -1, 0) == 1,
        "subject");
  const bool self_signed = issuer == nullptr;
  X509* signer = self_signed ? cert : issuer;
  check(X509_set_issuer_name(cert, X509_get_subject_name(signer)) == 1, "issuer");
  // Hashes the certificate's public key, so the key must be set before this.
  add_extension(cert, signer, NID_subject_key_identifier, "hash");
  if (self_signed) {
    add_extension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    // Taken from the issuer's subject key identifier, so the issuer must already have one.
    add_extension(cert, signer, NID_authority_key_identifier, "keyid:always");
    add_extension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
    add_extension(cert, signer, NID_key_usage, "critical,digitalSignature");
    add_extension(cert, signer, NID_ext_key_usage, "serverAuth");
    // A client connecting by address matches the IP entry; a DNS entry would not do for 127.0.0.1.
    add_extension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  }
  // Comes last because the signature covers everything set above.
  check(X509_sign(cert, self_signed ? key : issuer_key, EVP_sha256()) > 0, "signing");
  return cert;
}

std::string pem_of(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  check(bio != nullptr && PEM_write_bio_X509(bio, cert) == 1, "PEM");
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  // `data` points into the BIO's own buffer, so it is copied before BIO_free.
  std::string pem(data, static_cast<std::size_t>(size));
  BIO_free(bio);
  return pem;
}

}  // namespace

TestCertificates::TestCertificates() {
  ca_key_ = EVP_EC_gen("P-256");
  server_key_ = EVP_EC_gen("P-256");
  check(ca_key_ != nullptr && server_key_ != nullptr, "key generation");
  ca_cert_ = make_certificate(ca_key_, "Kavlon throw-away test authority", 1, nullptr, nullptr);
  server_cert_ = make_certificate(server_key_, "127.0.0.1", 2, ca_cert_, ca_key_);
  ca_pem_ = pem_of(ca_cert_);
}

TestCertificates::~TestCertificates() {
  X509_free(server_cert_);
  X509_free(ca_cert_);
  EVP_PKEY_free(server_key_);
  EVP_PKEY_free(ca_key_);
}

}  // namespace kavlon::test
