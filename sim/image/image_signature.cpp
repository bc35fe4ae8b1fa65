// SPDX-License-Identifier: MIT
#include "sim/image/image_signature.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pem.h>

namespace {

// SPC_INDIRECT_DATA_OBJID, the content type of an Authenticode signature.
constexpr const char *SPC_INDIRECT_DATA = "1.3.6.1.4.1.311.2.1.4";

struct BIO_FREE {
  void operator()(BIO *Value) const { BIO_free(Value); }
};
// Frees the elements together with the stack; freeing the stack alone would leak them.
struct SEQUENCE_FREE {
  void operator()(ASN1_SEQUENCE_ANY *Value) const { sk_ASN1_TYPE_pop_free(Value, ASN1_TYPE_free); }
};
struct X509_SIG_FREE {
  void operator()(X509_SIG *Value) const { X509_SIG_free(Value); }
};
struct OBJECT_FREE {
  void operator()(ASN1_OBJECT *Value) const { ASN1_OBJECT_free(Value); }
};

// The last error OpenSSL queued, as text, and the queue emptied.
std::string OpenSslReason() {
  // A code of 0 means the queue is empty, and the fallback text is returned.
  const unsigned long Code = ERR_peek_last_error();
  char Text[256] = "no reason given";
  if (Code != 0) ERR_error_string_n(Code, Text, sizeof Text);
  ERR_clear_error();
  return Text;
}

}  // namespace

// Works inward in stages, each with its own Error: the PKCS#7 wrapper, the content type, the
// signed bytes, the digest and its algorithm, then the signer. It does not verify the signature;
// SignatureHolds() does that with the Signed and Content stored here.
std::unique_ptr<IMAGE_SIGNATURE> IMAGE_SIGNATURE::Read(std::span<const uint8_t> Der,
                                                       std::string &Error) {
  std::unique_ptr<IMAGE_SIGNATURE> Signature(new IMAGE_SIGNATURE);
  const unsigned char *Cursor = Der.data();
  Signature->Signed.reset(d2i_PKCS7(nullptr, &Cursor, long(Der.size())));
  PKCS7 *Signed = Signature->Signed.get();
  // The structure's d member is a union selected by the type, so the type has to be known before
  // d.sign is read.
  if (Signed == nullptr || !PKCS7_type_is_signed(Signed)) {
    ERR_clear_error();
    Error = "the certificate table entry is no PKCS#7 signed data";
    return nullptr;
  }
  // The 1 makes OpenSSL read the text as a dotted number only, not as a name.
  const std::unique_ptr<ASN1_OBJECT, OBJECT_FREE> Indirect(OBJ_txt2obj(SPC_INDIRECT_DATA, 1));
  PKCS7 *Inner = Signed->d.sign->contents;
  if (Inner == nullptr || OBJ_cmp(Inner->type, Indirect.get()) != 0 || Inner->d.other == nullptr ||
      Inner->d.other->type != V_ASN1_SEQUENCE) {
    Error = "the signature signs no SpcIndirectDataContent";
    return nullptr;
  }
  // The signed bytes are the content's value without its SEQUENCE tag and length.
  const ASN1_STRING *Sequence = Inner->d.other->value.sequence;
  // For a SEQUENCE held in an ASN1_TYPE, OpenSSL keeps the whole encoding, tag and length
  // included, so the header still has to be stepped over.
  const unsigned char *Value = ASN1_STRING_get0_data(Sequence);
  const long Whole = ASN1_STRING_length(Sequence);
  const unsigned char *Body = Value;
  long BodyLength = 0;
  int Tag = 0, Class = 0;
  // The call moves Body past the header and flags an error with bit 0x80. The value must also end
  // exactly where the string does: for 30 03 and three more bytes, Whole is 5, Body is Value + 2
  // and BodyLength is 3.
  if (ASN1_get_object(&Body, &BodyLength, &Tag, &Class, Whole) & 0x80 ||
      Body + BodyLength != Value + Whole) {
    ERR_clear_error();
    Error = "the SpcIndirectDataContent is not well formed";
    return nullptr;
  }
  Signature->Content.assign(Body, Body + BodyLength);
  // SpcIndirectDataContent ::= SEQUENCE { data SpcAttributeTypeAndOptionalValue,
  //                                        messageDigest DigestInfo }
  const unsigned char *Fields = Value;
  // Starts again from Value, as this decoder needs the tag and length that Body has passed.
  const std::unique_ptr<ASN1_SEQUENCE_ANY, SEQUENCE_FREE> Parts(
      d2i_ASN1_SEQUENCE_ANY(nullptr, &Fields, Whole));
  // Any misfit from here on, be it a failed parse, a count other than two or a wrong type, is
  // carried along as null and caught by the one test of DigestInfo.
  const ASN1_TYPE *DigestField =
      Parts && sk_ASN1_TYPE_num(Parts.get()) == 2 ? sk_ASN1_TYPE_value(Parts.get(), 1) : nullptr;
  const unsigned char *DigestBytes = DigestField != nullptr && DigestField->type == V_ASN1_SEQUENCE
                                         ? ASN1_STRING_get0_data(DigestField->value.sequence)
                                         : nullptr;
  // X509_SIG has the same layout as DigestInfo, an algorithm identifier followed by an octet
  // string, so its decoder serves here.
  const std::unique_ptr<X509_SIG, X509_SIG_FREE> DigestInfo(
      DigestBytes == nullptr
          ? nullptr
          : d2i_X509_SIG(nullptr, &DigestBytes, ASN1_STRING_length(DigestField->value.sequence)));
  if (!DigestInfo) {
    ERR_clear_error();
    Error = "the SpcIndirectDataContent carries no digest";
    return nullptr;
  }
  const X509_ALGOR *Algorithm = nullptr;
  const ASN1_OCTET_STRING *Digest = nullptr;
  X509_SIG_get0(DigestInfo.get(), &Algorithm, &Digest);
  const ASN1_OBJECT *AlgorithmId = nullptr;
  X509_ALGOR_get0(&AlgorithmId, nullptr, nullptr, Algorithm);
  Signature->Algorithm = EVP_get_digestbyobj(AlgorithmId);
  if (Signature->Algorithm == nullptr) {
    char Name[80];
    // The 1 asks for the dotted number, which can be printed for an algorithm that has no known
    // name.
    OBJ_obj2txt(Name, sizeof Name, AlgorithmId, 1);
    Error = std::string("the signature's digest algorithm ") + Name + " is not known";
    return nullptr;
  }
  // Copied because Digest points into DigestInfo, which is freed on return.
  Signature->Digest.assign(ASN1_STRING_get0_data(Digest),
                           ASN1_STRING_get0_data(Digest) + ASN1_STRING_length(Digest));

  STACK_OF(PKCS7_SIGNER_INFO) *Signers = PKCS7_get_signer_info(Signed);
  // Exactly one signer is required, so that SignerCertificate is unambiguous.
  if (Signers == nullptr || sk_PKCS7_SIGNER_INFO_num(Signers) != 1) {
    Error = "the signature has " + std::to_string(Signers ? sk_PKCS7_SIGNER_INFO_num(Signers) : 0) +
            " signers, not one";
    return nullptr;
  }
  // With no extra certificates passed, the signer is looked up only among those the signature
  // carries. The returned stack is the caller's to free, the certificates in it are not.
  STACK_OF(X509) *Found = PKCS7_get0_signers(Signed, nullptr, 0);
  if (Found == nullptr || sk_X509_num(Found) != 1) {
    sk_X509_free(Found);
    ERR_clear_error();
    Error = "the signature does not carry its signer's certificate";
    return nullptr;
  }
  Signature->SignerCertificate = sk_X509_value(Found, 0);
  // Frees the stack alone; the certificate still belongs to Signed, so SignerCertificate is valid
  // only as long as Signed is.
  sk_X509_free(Found);
  return Signature;
}

// The stack belongs to Signed, so callers must not free it.
STACK_OF(X509) * IMAGE_SIGNATURE::Certificates() const { return Signed->d.sign->cert; }

bool IMAGE_SIGNATURE::SignatureHolds(std::string &Error) const {
  // The BIO reads Content in place and does not copy it.
  const std::unique_ptr<BIO, BIO_FREE> Data(BIO_new_mem_buf(Content.data(), int(Content.size())));
  // The store can stay empty because PKCS7_NOVERIFY skips the chain check that would need trusted
  // certificates.
  X509_STORE *NoStore = X509_STORE_new();
  // The chain is checked against db by the caller; here only the signer's key and the digest
  // of the content in the signed attributes.
  const int Holds = PKCS7_verify(Signed.get(), nullptr, NoStore, Data.get(), nullptr,
                                 PKCS7_NOVERIFY | PKCS7_BINARY | PKCS7_NOCHAIN);
  X509_STORE_free(NoStore);
  // Compared with 1 because failure may be 0 or negative.
  if (Holds != 1) Error = "the signature does not verify: " + OpenSslReason();
  return Holds == 1;
}

std::string CertificateSubject(X509 *Certificate) {
  char Text[512];
  // Given a buffer, the call cuts a longer subject to fit, at most 511 characters and the NUL.
  X509_NAME_oneline(X509_get_subject_name(Certificate), Text, sizeof Text);
  return Text;
}

// Tries PEM first and falls back to DER; null when the bytes are neither.
X509_POINTER CertificateFromBytes(std::span<const uint8_t> Bytes) {
  const std::unique_ptr<BIO, BIO_FREE> Input(BIO_new_mem_buf(Bytes.data(), int(Bytes.size())));
  X509_POINTER Certificate(PEM_read_bio_X509(Input.get(), nullptr, nullptr, nullptr));
  if (!Certificate) {
    const unsigned char *Cursor = Bytes.data();
    Certificate.reset(d2i_X509(nullptr, &Cursor, long(Bytes.size())));
    if (Cursor != Bytes.data() + Bytes.size()) Certificate.reset();  // DER and nothing after
  }
  // The failed PEM attempt queues an error even when DER then succeeds; left there, it could turn
  // up in a later OpenSslReason().
  ERR_clear_error();
  return Certificate;
}

std::vector<uint8_t> CertificateDer(X509 *Certificate) {
  unsigned char *Der = nullptr;
  // With a null Der the call allocates the buffer itself, hence the OPENSSL_free below. A failed
  // encoding gives a length that is not positive and so an empty result.
  const int Length = i2d_X509(Certificate, &Der);
  std::vector<uint8_t> Bytes;
  if (Length > 0) Bytes.assign(Der, Der + Length);
  OPENSSL_free(Der);
  return Bytes;
}
