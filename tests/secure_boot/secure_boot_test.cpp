// SPDX-License-Identifier: MIT
// Secure Boot in the simulated firmware: i2c-board --image runs an image only when its
// signature chains to a db certificate and signs its own digest, or its digest is in db, and
// nothing of it is in dbx; every other image is refused with its reason before any of it runs.
#include <gtest/gtest.h>

#include "sim/image/secure_boot.h"
#include "tests/secure_boot/signing_fixture.h"

namespace {

// Runs the i2c-board tool as a process and judges it by exit code and printed text, with the
// databases given on the command line or in a board file. Each test signs or alters copies of the
// driver image in the fixture's folder, passes their paths to Board, and matches the output. Exit
// code 0 means the image ran, 1 that it was refused, and 2 that the command line or board file was
// wrong. DigestFile turns the tool's own "image" report into a database file, so a digest entry
// matches what the tool computes.
class SecureBoot : public SigningFixture {
 protected:
  // The image's SHA-256 Authenticode digest in a file, as --db and --dbx take one.
  static std::string DigestFile(const std::string &Image, const std::string &Name) {
    // The pipe works because Board passes its arguments through a shell. sed prints only the line
    // with the digest, stripped of its label, so the file holds the hex digits and a newline.
    const SHELL_RUN Run = Board("image " + Image + " | sed -n 's/^authenticode sha256 //p'");
    WriteBytes(At(Name), std::vector<uint8_t>(Run.Out.begin(), Run.Out.end()));
    return At(Name);
  }
};

TEST_F(SecureBoot, OnlyAnImageTheDatabasesAllowRuns) {
  const std::string Signed = Sign("a", "unsigned.efi", "signed.efi");
  // Key b signs the same input, so both files share one Authenticode digest and differ only in
  // their signer. That lets one digest file allow or revoke either of them.
  const std::string Other = Sign("b", "unsigned.efi", "other.efi");
  std::vector<uint8_t> Changed = ReadBytes(Signed);
  Changed[0x401] ^= 0x01;  // in .text; the CheckSum no longer matches either
  // CopyImage instead of a plain write, so that the changed image has a link map beside it like
  // the others.
  const std::string Tampered = CopyImage("tampered.efi", Changed);
  const std::string Digest = DigestFile(At("unsigned.efi"), "digest.hex");
  // One database is PEM and the other DER, so the row with two entries also mixes both encodings.
  const std::string A = " --db " + At("a.pem"), B = " --db " + At("b.der");
  // Reason is the text expected right after "Secure Boot refuses it "; rows that run leave it
  // empty and it is not read. A row with only --dbx is refused too, which shows that either option
  // turns the check on and an absent db allows nothing.
  const struct {
    const char *Case;
    std::string Arguments;
    int ExitCode;
    const char *Reason;
  } Cases[] = {
      {"signed by a db certificate", Signed + A, 0, ""},
      {"signed, db as DER", Signed + " --db " + At("a.der"), 0, ""},
      {"signed, two db entries", Signed + B + A, 0, ""},
      {"unsigned, its digest in db", At("unsigned.efi") + " --db " + Digest, 0, ""},
      {"signed by another key, its digest in db", Other + A + " --db " + Digest, 0, ""},
      {"unsigned", At("unsigned.efi") + A, 1, "(unsigned): it carries no signature"},
      {"tampered", Tampered + A, 1, "(digest mismatch)"},
      {"signed by another key", Other + A, 1, "(signer not in db): its signer /CN=signer b"},
      {"only dbx: nothing runs", Signed + " --dbx " + At("b.pem"), 1, "(signer not in db)"},
      {"its digest in dbx", Signed + A + " --dbx " + Digest, 1, "(revoked): its SHA-256"},
      {"its signer in dbx", Signed + A + " --dbx " + At("a.der"), 1,
       "(revoked): its signer /CN=signer a is in dbx"},
      {"digest in db and in dbx", At("unsigned.efi") + " --db " + Digest + " --dbx " + Digest, 1,
       "(revoked)"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Case);
    const SHELL_RUN Run = Board("--image " + Case.Arguments + " info");
    EXPECT_EQ(Run.ExitCode, Case.ExitCode) << Run.Out;
    if (Case.ExitCode == 0) {
      // rfind with position 0 can match only at the start, so this is a prefix test: the driver's
      // entry result has to be the first thing printed.
      EXPECT_EQ(Run.Out.rfind("driver entry: EFI_SUCCESS\n", 0), 0u) << Run.Out;
    } else {
      // One line: nothing of the image ran, so nothing else is printed.
      EXPECT_EQ(Run.Out.rfind("i2c-board: cannot run the driver image ", 0), 0u) << Run.Out;
      EXPECT_NE(Run.Out.find(std::string("Secure Boot refuses it ") + Case.Reason),
                std::string::npos)
          << Run.Out;
      // The first newline is also the last character, so the output is exactly one line.
      EXPECT_EQ(Run.Out.find('\n'), Run.Out.size() - 1) << Run.Out;
    }
  }
}

TEST_F(SecureBoot, ABoardFileGivesTheDatabasesAsTheCommandLineDoes) {
  const std::string Signed = Sign("a", "unsigned.efi", "signed.efi");
  const std::string Digest = DigestFile(At("unsigned.efi"), "digest.hex");
  // A SHA-256 digest is 64 hex digits; 63 make a file that is neither a digest nor a certificate.
  WriteBytes(At("short.hex"), std::vector<uint8_t>(63, '0'));
  const struct {
    const char *Case;
    std::string Table, Image;
    int ExitCode;
    const char *Message;
  } Cases[] = {
      {"signed by db", "db = [\"a.pem\"]", Signed, 0, "driver entry: EFI_SUCCESS"},
      {"and --db", "db = [\"b.pem\"]", Signed + " --db " + At("a.pem"), 0, "driver entry"},
      {"unsigned", "db = [\"a.pem\"]", At("unsigned.efi"), 1, "refuses it (unsigned)"},
      {"digest in dbx", "db = [\"a.der\"]\ndbx = [\"digest.hex\"]", Signed, 1,
       "refuses it (revoked)"},
      {"empty table: nothing runs", "", Signed, 1, "refuses it (signer not in db)"},
      {"not a list", "db = \"a.pem\"", Signed, 2, "board.toml:2:6: 'db' must be a list"},
      {"missing file", "db = [\"a.pem\", \"missing.pem\"]", Signed, 2,
       "board.toml:2:16: cannot read the db file"},
      {"unknown key", "kek = []", Signed, 2, "board.toml:2:1: unknown key 'kek' in [secure-boot]"},
      {"no entry in the file", "dbx = [\"short.hex\"]", Signed, 2,
       "short.hex: neither a PEM or DER X.509 certificate"},
      {"without --image", "db = [\"a.pem\"]", "", 2, "[secure-boot] table needs --image"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Case);
    // The [controller.0] header ends the table, so Table may hold several keys or none. The file
    // names in it have no folder and are found beside board.toml, unlike the full paths on the
    // command line.
    const std::string Board = "[secure-boot]\n" + Case.Table + "\n[controller.0]\n";
    WriteBytes(At("board.toml"), std::vector<uint8_t>(Board.begin(), Board.end()));
    const SHELL_RUN Run =
        this->Board("--board " + At("board.toml") +
                    (Case.Image.empty() ? "" : " --image " + Case.Image) + " info");
    EXPECT_EQ(Run.ExitCode, Case.ExitCode) << Run.Out;
    EXPECT_NE(Run.Out.find(Case.Message), std::string::npos) << Run.Out;
  }
}

TEST_F(SecureBoot, WithoutSecureBootTheChecksumStillGuardsTheImage) {
  std::vector<uint8_t> Changed = ReadBytes(Sign("a", "unsigned.efi", "signed.efi"));
  // The byte changes but the CheckSum field does not, so the mismatch is found with no database
  // given.
  Changed[0x401] ^= 0x01;
  const SHELL_RUN Run = Board("--image " + CopyImage("tampered.efi", Changed) + " info");
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_NE(Run.Out.find("checksum mismatch"), std::string::npos) << Run.Out;
  // The untouched signed file runs, so the refusal above comes from the changed byte and not from
  // the signature or from the missing databases.
  EXPECT_EQ(Board("--image " + At("signed.efi") + " info").ExitCode, 0);
}

// These faults exit with 2, before an image is judged, so that a script can tell a wrong call from
// a refused image, which exits with 1.
TEST_F(SecureBoot, ADatabaseFileThatGivesNoEntryIsAWrongCommandLine) {
  WriteBytes(At("short.hex"), std::vector<uint8_t>(63, '0'));
  // The last two rows leave out --image: the databases and the event log have no meaning without
  // an image to check or measure.
  const struct {
    std::string Arguments;
    const char *Message;
  } Cases[] = {
      {"--image " + At("unsigned.efi") + " --db " + At("missing.pem"), "cannot read"},
      {"--image " + At("unsigned.efi") + " --dbx " + At("short.hex"),
       "short.hex: neither a PEM or DER X.509 certificate nor a SHA-256 digest"},
      {"--db " + At("a.pem"), "--db and --dbx need --image"},
      {"--event-log " + At("log.bin"), "--event-log needs --image"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Arguments);
    const SHELL_RUN Run = Board(Case.Arguments + " info");
    EXPECT_EQ(Run.ExitCode, 2);
    EXPECT_NE(Run.Out.find(Case.Message), std::string::npos) << Run.Out;
  }
}

}  // namespace
