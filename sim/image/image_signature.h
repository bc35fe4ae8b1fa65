// SPDX-License-Identifier: MIT
// One Authenticode signature of an image: the PKCS#7 SignedData of a certificate table entry,
// read and checked with OpenSSL's libcrypto. What it signs is an SpcIndirectDataContent, which
// carries the image's digest; the signature holds when the signer's key signed that content.
#pragma once

#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct OPENSSL_FREE {
  void operator()(PKCS7 *Value) const { PKCS7_free(Value); }
  void operator()(X509 *Value) const { X509_free(Value); }
};
using PKCS7_POINTER = std::unique_ptr<PKCS7, OPENSSL_FREE>;
using X509_POINTER = std::unique_ptr<X509, OPENSSL_FREE>;

class IMAGE_SIGNATURE {
 public:
  // Null with Error when Der is no PKCS#7 SignedData of an SpcIndirectDataContent with one
  // signer whose certificate it carries.
  static std::unique_ptr<IMAGE_SIGNATURE> Read(std::span<const uint8_t> Der, std::string &Error);

  // The digest the signer signed and the algorithm it was made with.
  const std::vector<uint8_t> &SignedDigest() const { return Digest; }
  const EVP_MD *DigestAlgorithm() const { return Algorithm; }
  // The signer's certificate, and every certificate the signature carries (the signer's among
  // them), for building its chain.
  X509 *Signer() const { return SignerCertificate; }
  STACK_OF(X509) * Certificates() const;
  // True when the signer's key signed the content (its signed attributes included); Error
  // says why not.
  bool SignatureHolds(std::string &Error) const;

 private:
  IMAGE_SIGNATURE() = default;
  PKCS7_POINTER Signed;
  X509 *SignerCertificate = nullptr;  // owned by Signed
  std::vector<uint8_t> Content;       // the SpcIndirectDataContent's value, as it is signed
  std::vector<uint8_t> Digest;
  const EVP_MD *Algorithm = nullptr;
};

// A certificate's subject in OpenSSL's one-line form ("/CN=Name/O=Org").
std::string CertificateSubject(X509 *Certificate);
// The certificate in a PEM or DER file's bytes, or null.
X509_POINTER CertificateFromBytes(std::span<const uint8_t> Bytes);
// The DER bytes of a certificate.
std::vector<uint8_t> CertificateDer(X509 *Certificate);
