// SPDX-License-Identifier: MIT
#include "sim/image/secure_boot.h"

#include <openssl/err.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <cctype>
#include <cstring>
#include <memory>

#include "include/efi_guids.h"
#include "sim/image/image_signature.h"

namespace {

// Turns db and dbx between entries and the byte layout of their variables, and decides whether a
// PE image may run against them. CheckImage parses both variables into DATABASE objects, looks the
// image's SHA-256 digest up in dbx, has CheckSignature judge each signature, and falls back to a
// digest listed in db. The writing side, BuildSignatureLists, and the reading side,
// ReadSignatureLists, have to agree on the same header offsets and sizes. No state outlives a
// call, and verdicts carry copies of the entries they name.
constexpr uint64_t LIST_HEADER_SIZE = 28;  // SignatureType, ListSize, HeaderSize, SignatureSize
constexpr uint64_t OWNER_SIZE = sizeof(EFI_GUID);
constexpr uint64_t SHA256_SIZE = 32;

void Append(std::vector<uint8_t> &Bytes, const void *Data, size_t Size) {
  const auto *From = static_cast<const uint8_t *>(Data);
  Bytes.insert(Bytes.end(), From, From + Size);
}

// The value goes out in host byte order, which on a little-endian host is what the format wants;
// ReadSignatureLists loads its fields the same way.
void AppendU32(std::vector<uint8_t> &Bytes, uint32_t Value) { Append(Bytes, &Value, 4); }

void AppendList(std::vector<uint8_t> &Bytes, const EFI_GUID &Type,
                const std::vector<const SIGNATURE_ENTRY *> &Entries) {
  // Entries must not be empty, and all must hold data of the same size, because the list has one
  // SignatureSize taken from the first. Two SHA-256 digests give 16 + 32 = 48 bytes each and a
  // list of 28 + 2 * 48 = 124 bytes.
  const uint64_t SignatureSize = OWNER_SIZE + Entries.front()->Data.size();
  Append(Bytes, &Type, sizeof Type);
  AppendU32(Bytes, uint32_t(LIST_HEADER_SIZE + SignatureSize * Entries.size()));
  AppendU32(Bytes, 0);  // no list header
  AppendU32(Bytes, uint32_t(SignatureSize));
  for (const SIGNATURE_ENTRY *Entry : Entries) {
    Append(Bytes, &Entry->Owner, sizeof Entry->Owner);
    Append(Bytes, Entry->Data.data(), Entry->Data.size());
  }
}

struct STORE_FREE {
  void operator()(X509_STORE *Value) const { X509_STORE_free(Value); }
  void operator()(X509_STORE_CTX *Value) const { X509_STORE_CTX_free(Value); }
};

// A database read back from its variable, with its certificates parsed.
struct DATABASE {
  std::vector<SIGNATURE_ENTRY> Entries;
  // The pointers lead into Entries, so Entries must not grow or be replaced once this is filled,
  // and a copied DATABASE would still point into the one it was copied from.
  std::vector<std::pair<X509_POINTER, const SIGNATURE_ENTRY *>> Certificates;

  // Meant to run once per object: Certificates is appended to, never cleared. On failure the
  // database's name is put before the error, so the message tells db from dbx.
  bool Read(std::span<const uint8_t> Lists, const char *Name, std::string &Error) {
    auto Read = ReadSignatureLists(Lists, Error);
    if (!Read) {
      Error = std::string(Name) + ": " + Error;
      return false;
    }
    Entries = std::move(*Read);
    for (const SIGNATURE_ENTRY &Entry : Entries) {
      if (!GuidsEqual(Entry.Type, EFI_CERT_X509_GUID)) continue;
      const unsigned char *Cursor = Entry.Data.data();
      X509_POINTER Certificate(d2i_X509(nullptr, &Cursor, long(Entry.Data.size())));
      // A failed parse leaves its errors in OpenSSL's per-thread queue, where a later call could
      // mistake them for its own.
      ERR_clear_error();
      if (Certificate) Certificates.emplace_back(std::move(Certificate), &Entry);
    }
    return true;
  }
  const SIGNATURE_ENTRY *Digest(const std::vector<uint8_t> &Sha256) const {
    // Comparing whole vectors compares their lengths too. The pointer returned is good only as
    // long as this DATABASE.
    for (const SIGNATURE_ENTRY &Entry : Entries)
      if (GuidsEqual(Entry.Type, EFI_CERT_SHA256_GUID) && Entry.Data == Sha256) return &Entry;
    return nullptr;
  }
  const SIGNATURE_ENTRY *Certificate(X509 *Wanted) const {
    for (const auto &[Certificate, Entry] : Certificates)
      if (X509_cmp(Certificate.get(), Wanted) == 0) return Entry;
    return nullptr;
  }
};

SECURE_BOOT_VERDICT Refused(SECURE_BOOT_REFUSAL Refusal, const std::string &Reason) {
  return {Refusal, Reason, std::nullopt};
}

// The first certificate of Certificates that dbx lists, or null.
X509 *RevokedAmong(const DATABASE &Dbx, STACK_OF(X509) * Certificates) {
  // sk_X509_num gives -1 for a null stack, so a missing set of certificates simply matches
  // nothing.
  for (int Index = 0; Index < sk_X509_num(Certificates); Index++)
    if (Dbx.Certificate(sk_X509_value(Certificates, Index)))
      return sk_X509_value(Certificates, Index);
  return nullptr;
}

// One signature judged against the databases: allowed by a db certificate, or refused.
SECURE_BOOT_VERDICT CheckSignature(std::span<const uint8_t> Der, std::span<const uint8_t> File,
                                   const PE_FILE_LAYOUT &Layout, const DATABASE &Db,
                                   const DATABASE &Dbx) {
  std::string Error;
  const auto Signature = IMAGE_SIGNATURE::Read(Der, Error);
  if (!Signature) return Refused(SECURE_BOOT_REFUSAL::BadSignature, Error);
  const std::string Signer = CertificateSubject(Signature->Signer());
  // The dbx lookups come before the signature is verified, so a listed certificate yields Revoked
  // even where the signature would also fail. That matters because CheckImage lets Revoked
  // outweigh an allowing signature, which BadSignature does not.
  if (Dbx.Certificate(Signature->Signer()))
    return Refused(SECURE_BOOT_REFUSAL::Revoked, "its signer " + Signer + " is in dbx");
  if (X509 *Revoked = RevokedAmong(Dbx, Signature->Certificates()))
    return Refused(SECURE_BOOT_REFUSAL::Revoked, "the certificate " + CertificateSubject(Revoked) +
                                                     " of its signature is in dbx");
  if (!Signature->SignatureHolds(Error)) return Refused(SECURE_BOOT_REFUSAL::BadSignature, Error);
  // The image is hashed again with the signature's own algorithm, which need not be the SHA-256
  // used for the database lookups.
  const auto Digest = AuthenticodeDigest(File, Layout, Signature->DigestAlgorithm());
  if (Digest != Signature->SignedDigest())
    return Refused(SECURE_BOOT_REFUSAL::DigestMismatch,
                   "the image's " + std::string(EVP_MD_get0_name(Signature->DigestAlgorithm())) +
                       " Authenticode digest " + HexDigits(Digest) +
                       " is not the digest its signature carries, " +
                       HexDigits(Signature->SignedDigest()));

  // The chain from the signer to a db certificate, which may be the signer itself or any
  // certificate above it; firmware keeps no clock to judge validity periods by.
  const std::unique_ptr<X509_STORE, STORE_FREE> Store(X509_STORE_new());
  for (const auto &[Certificate, Entry] : Db.Certificates)
    X509_STORE_add_cert(Store.get(), Certificate.get());
  // Without the partial chain flag OpenSSL would accept only a self-signed certificate as the end
  // of the chain, and an intermediate or signer certificate listed in db could not serve as one.
  X509_STORE_set_flags(Store.get(), X509_V_FLAG_PARTIAL_CHAIN | X509_V_FLAG_NO_CHECK_TIME);
  // Declared after Store and therefore freed before it, since the context uses the store without
  // owning it.
  const std::unique_ptr<X509_STORE_CTX, STORE_FREE> Context(X509_STORE_CTX_new());
  // The signature's certificates are passed as untrusted: they can fill in the path, but only
  // those added to Store can end it.
  X509_STORE_CTX_init(Context.get(), Store.get(), Signature->Signer(), Signature->Certificates());
  X509_STORE_CTX_set_purpose(Context.get(), X509_PURPOSE_ANY);
  const bool Chains = X509_verify_cert(Context.get()) == 1;
  const int ChainError = X509_STORE_CTX_get_error(Context.get());
  ERR_clear_error();
  if (!Chains)
    return Refused(SECURE_BOOT_REFUSAL::SignerNotInDb,
                   "its signer " + Signer + " is not in db and chains to no db certificate (" +
                       X509_verify_cert_error_string(ChainError) + ")");
  // The chain is borrowed from Context and runs from the signer at index 0 to the trust anchor at
  // the end.
  STACK_OF(X509) *Chain = X509_STORE_CTX_get0_chain(Context.get());
  // The chain may contain db certificates that the signature did not carry, which the earlier dbx
  // lookup could not see.
  if (X509 *Revoked = RevokedAmong(Dbx, Chain))
    return Refused(SECURE_BOOT_REFUSAL::Revoked, "the certificate " + CertificateSubject(Revoked) +
                                                     " of its signer's chain is in dbx");
  const SIGNATURE_ENTRY *Anchor = Db.Certificate(sk_X509_value(Chain, sk_X509_num(Chain) - 1));
  if (Anchor == nullptr)
    return Refused(SECURE_BOOT_REFUSAL::SignerNotInDb, "its signer's chain ends outside db");
  // The entry is copied into the verdict because Db is a local of CheckImage.
  return {SECURE_BOOT_REFUSAL::None, "", *Anchor};
}

int HexValue(uint8_t Digit) {
  if (Digit >= '0' && Digit <= '9') return Digit - '0';
  if (Digit >= 'a' && Digit <= 'f') return Digit - 'a' + 10;
  if (Digit >= 'A' && Digit <= 'F') return Digit - 'A' + 10;
  return -1;
}

// 64 hexadecimal digits with nothing but white space around them.
std::optional<std::vector<uint8_t>> HexDigest(std::span<const uint8_t> Bytes) {
  size_t Start = 0, End = Bytes.size();
  while (Start < End && std::isspace(Bytes[Start])) Start++;
  while (End > Start && std::isspace(Bytes[End - 1])) End--;
  // An exact length of 64 also keeps Index + 1 inside the range in the loop below. Input of white
  // space alone ends with Start equal to End and is turned down here.
  if (End - Start != 2 * SHA256_SIZE) return std::nullopt;
  std::vector<uint8_t> Digest;
  for (size_t Index = Start; Index < End; Index += 2) {
    const int High = HexValue(Bytes[Index]), Low = HexValue(Bytes[Index + 1]);
    if (High < 0 || Low < 0) return std::nullopt;
    // The first digit is the high half: "7f" gives 7 << 4 | 15 = 127.
    Digest.push_back(uint8_t(High << 4 | Low));
  }
  return Digest;
}

}  // namespace

std::optional<SIGNATURE_ENTRY> SignatureEntryFromFile(std::span<const uint8_t> Bytes,
                                                      std::string &Error) {
  if (auto Digest = HexDigest(Bytes))
    return SIGNATURE_ENTRY{EFI_CERT_SHA256_GUID, SIM_SIGNATURE_OWNER_GUID, std::move(*Digest)};
  if (const X509_POINTER Certificate = CertificateFromBytes(Bytes))
    return SIGNATURE_ENTRY{EFI_CERT_X509_GUID, SIM_SIGNATURE_OWNER_GUID,
                           CertificateDer(Certificate.get())};
  Error = "neither a PEM or DER X.509 certificate nor a SHA-256 digest of 64 hexadecimal digits";
  return std::nullopt;
}

std::vector<uint8_t> BuildSignatureLists(const std::vector<SIGNATURE_ENTRY> &Entries) {
  std::vector<uint8_t> Lists;
  std::vector<const SIGNATURE_ENTRY *> Digests;
  for (const SIGNATURE_ENTRY &Entry : Entries) {
    // Digests are held back for one shared list, so entry order is not kept: digest, certificate,
    // digest becomes the certificate's list followed by a list of both digests. A SHA-256 entry of
    // another size gets a list of its own, as it would break the shared SignatureSize.
    if (GuidsEqual(Entry.Type, EFI_CERT_SHA256_GUID) && Entry.Data.size() == SHA256_SIZE)
      Digests.push_back(&Entry);
    else
      AppendList(Lists, Entry.Type, {&Entry});  // certificates differ in size: a list each
  }
  // AppendList reads the first entry, so it must not be called without one. No entries at all give
  // empty contents, which ReadSignatureLists reads back as no entries.
  if (!Digests.empty()) AppendList(Lists, EFI_CERT_SHA256_GUID, Digests);
  return Lists;
}

std::optional<std::vector<SIGNATURE_ENTRY>> ReadSignatureLists(std::span<const uint8_t> Lists,
                                                               std::string &Error) {
  std::vector<SIGNATURE_ENTRY> Entries;
  uint64_t Offset = 0;
  while (Offset < Lists.size()) {
    const uint64_t Left = Lists.size() - Offset;
    // Copied with memcpy because a list may start at an unaligned offset, and widened to 64 bits
    // so that later sums cannot wrap. Call it only after the check that a whole header is left.
    const auto Field = [&](uint64_t At) {
      uint32_t Value;
      std::memcpy(&Value, Lists.data() + Offset + At, 4);
      return uint64_t(Value);
    };
    const std::string Where = "the signature list at offset " + std::to_string(Offset);
    if (Left < LIST_HEADER_SIZE) {
      Error = Where + " is cut short (" + std::to_string(Left) + " bytes)";
      return std::nullopt;
    }
    const uint64_t ListSize = Field(16), HeaderSize = Field(20), SignatureSize = Field(24);
    // The order of the tests matters: ListSize is known to be at least 28 before 28 is subtracted,
    // and SignatureSize at least 16 before it divides. A list of 124 bytes with no header and
    // signatures of 48 leaves 96, exactly two entries; one of 28 bytes is valid and holds none.
    if (ListSize < LIST_HEADER_SIZE || ListSize > Left ||
        HeaderSize > ListSize - LIST_HEADER_SIZE || SignatureSize < OWNER_SIZE ||
        (ListSize - LIST_HEADER_SIZE - HeaderSize) % SignatureSize != 0) {
      Error = Where + " has inconsistent sizes (list " + std::to_string(ListSize) + ", header " +
              std::to_string(HeaderSize) + ", signature " + std::to_string(SignatureSize) + ")";
      return std::nullopt;
    }
    // One Entry is reused for the whole list: Type is set once, while Owner and Data are
    // overwritten before each copy is stored.
    SIGNATURE_ENTRY Entry{};
    std::memcpy(&Entry.Type, Lists.data() + Offset, sizeof Entry.Type);
    for (uint64_t At = Offset + LIST_HEADER_SIZE + HeaderSize; At < Offset + ListSize;
         At += SignatureSize) {
      std::memcpy(&Entry.Owner, Lists.data() + At, sizeof Entry.Owner);
      Entry.Data.assign(Lists.begin() + At + OWNER_SIZE, Lists.begin() + At + SignatureSize);
      Entries.push_back(Entry);
    }
    // ListSize is at least 28 here, so the loop always moves on, and at most Left, so Offset never
    // passes the end.
    Offset += ListSize;
  }
  return Entries;
}

std::vector<uint8_t> SignatureDataBytes(const SIGNATURE_ENTRY &Entry) {
  std::vector<uint8_t> Bytes;
  Append(Bytes, &Entry.Owner, sizeof Entry.Owner);
  Append(Bytes, Entry.Data.data(), Entry.Data.size());
  return Bytes;
}

SECURE_BOOT_VERDICT CheckImage(std::span<const uint8_t> File, const PE_FILE_LAYOUT &Layout,
                               const SECURE_BOOT_DATABASES &Databases) {
  DATABASE Db, Dbx;
  std::string Error;
  // A database that cannot be read refuses the image outright, whatever the other one would have
  // said.
  if (!Db.Read(Databases.Db, "db", Error) || !Dbx.Read(Databases.Dbx, "dbx", Error))
    return Refused(SECURE_BOOT_REFUSAL::BadSignature, "the databases are damaged: " + Error);
  const auto Sha256 = AuthenticodeDigest(File, Layout, EVP_sha256());
  // Checked before the signatures are read, so a digest in dbx refuses an unsigned image and a
  // validly signed one alike.
  if (Dbx.Digest(Sha256))
    return Refused(SECURE_BOOT_REFUSAL::Revoked,
                   "its SHA-256 Authenticode digest " + HexDigits(Sha256) + " is in dbx");
  const auto Signatures = ImageSignatures(File, Layout, Error);
  if (!Signatures) return Refused(SECURE_BOOT_REFUSAL::BadSignature, Error);

  std::vector<SECURE_BOOT_VERDICT> Verdicts;
  for (const auto Der : *Signatures) Verdicts.push_back(CheckSignature(Der, File, Layout, Db, Dbx));
  // All signatures are judged first, then searched twice: verdicts of None and Revoked, in that
  // order, still return Revoked.
  for (const SECURE_BOOT_REFUSAL Wanted : {SECURE_BOOT_REFUSAL::Revoked, SECURE_BOOT_REFUSAL::None})
    for (const SECURE_BOOT_VERDICT &Verdict : Verdicts)
      if (Verdict.Refusal == Wanted) return Verdict;  // dbx wins over any other signature
  // Reached when no signature was revoked or allowed, so a digest in db admits an unsigned image
  // and also one whose signatures failed for other reasons.
  if (const SIGNATURE_ENTRY *Listed = Db.Digest(Sha256))
    return {SECURE_BOOT_REFUSAL::None, "", *Listed};
  // With several failed signatures, the reason reported is that of the first.
  if (!Verdicts.empty()) return Verdicts.front();
  return Refused(SECURE_BOOT_REFUSAL::Unsigned,
                 "it carries no signature and its SHA-256 Authenticode digest " +
                     HexDigits(Sha256) + " is not in db");
}

const char *RefusalName(SECURE_BOOT_REFUSAL Refusal) {
  static constexpr const char *Names[] = {"allowed",         "unsigned",         "bad signature",
                                          "digest mismatch", "signer not in db", "revoked"};
  // Indexed by the enumerator's value, so Names must keep the order of SECURE_BOOT_REFUSAL and
  // grow with it; Revoked is 5 and picks the last name.
  return Names[int(Refusal)];
}
