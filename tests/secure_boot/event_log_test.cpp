// SPDX-License-Identifier: MIT
// Measured boot: i2c-board --image FILE --event-log OUT writes a TCG crypto-agile log that
// tpm2_eventlog parses and replays to the PCR values the tool prints, with the image's
// Authenticode digests in PCR 2 and, with Secure Boot on, the db entry that allowed it in PCR 7.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "sim/image/authenticode.h"
#include "sim/image/event_log.h"
#include "tests/secure_boot/signing_fixture.h"

namespace {

using PCR_VALUES = std::map<std::string, std::string>;  // "sha256 2" -> hex

// The "pcr N BANK HEX" lines i2c-board prints.
PCR_VALUES OurPcrs(const std::string &Out) {
  PCR_VALUES Values;
  const std::regex Line("^pcr ([0-9]+) (sha1|sha256) ([0-9a-f]+)$");
  std::istringstream Lines(Out);
  for (std::string Text; std::getline(Lines, Text);) {
    std::smatch Found;
    // The whole line must match, so other output is passed over. The key puts the bank first: "pcr
    // 7 sha256 ab" is stored as "sha256 7" -> "ab", the same form JudgesPcrs builds.
    if (std::regex_match(Text, Found, Line))
      Values[std::string(Found[2]) + " " + std::string(Found[1])] = Found[3];
  }
  return Values;
}

// The pcrs section of tpm2_eventlog's report.
PCR_VALUES JudgesPcrs(const std::string &Out) {
  PCR_VALUES Values;
  const size_t Start = Out.find("\npcrs:\n");
  // Without the section the map stays empty, which cannot equal a set of printed PCRs.
  if (Start == std::string::npos) return Values;
  // 7 is the length of the marker with both its newlines, so reading starts at the first bank
  // heading.
  std::istringstream Lines(Out.substr(Start + 7));
  // Carries the last bank heading down to the PCR lines under it: "  sha256:" followed by "    7 :
  // 0xab" gives "sha256 7" -> "ab". The differing indentation keeps one line from matching both
  // patterns.
  std::string Bank;
  const std::regex BankLine("^  (sha1|sha256):$"), PcrLine("^    ([0-9]+) *: 0x([0-9a-f]+)$");
  for (std::string Text; std::getline(Lines, Text);) {
    std::smatch Found;
    if (std::regex_match(Text, Found, BankLine)) Bank = Found[1];
    if (std::regex_match(Text, Found, PcrLine))
      Values[Bank + " " + std::string(Found[1])] = Found[2];
  }
  return Values;
}

// Each test signs an image, has i2c-board write a log for it and gives that log to tpm2_eventlog.
// The first compares the replayed PCR values, the second the contents of single events.
class EventLog : public SigningFixture {};

TEST_F(EventLog, TheJudgeReplaysTheLogToThePrintedPcrs) {
  const std::string Signed = Sign("a", "unsigned.efi", "signed.efi");
  const struct {
    const char *Case;
    std::string Arguments;
    std::vector<std::string> Pcrs;
  } Cases[] = {
      {"Secure Boot off", Signed, {"sha1 2", "sha256 2"}},
      {"Secure Boot on",
       Signed + " --db " + At("a.pem"),
       {"sha1 2", "sha1 7", "sha256 2", "sha256 7"}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Case);
    const SHELL_RUN Run =
        Board("--image " + Case.Arguments + " --event-log " + At("log.bin") + " info");
    ASSERT_EQ(Run.ExitCode, 0) << Run.Out;
    const PCR_VALUES Ours = OurPcrs(Run.Out);
    // The map yields its keys in sorted order, so Pcrs above must be listed that way, sha1 before
    // sha256. The comparison is exact: a PCR 7 extended with Secure Boot off fails as well.
    std::vector<std::string> Extended;
    for (const auto &[Pcr, Value] : Ours) Extended.push_back(Pcr);
    EXPECT_EQ(Extended, Case.Pcrs);
    const SHELL_RUN Judge = Shell("tpm2_eventlog " + At("log.bin"));
    ASSERT_EQ(Judge.ExitCode, 0) << Judge.Out;
    // Compares values and not just keys, so each printed PCR must be what the judge gets by
    // replaying the logged digests.
    EXPECT_EQ(JudgesPcrs(Judge.Out), Ours) << Judge.Out;
  }
}

TEST_F(EventLog, TheImageEventCarriesItsDigestsAddressesAndPath) {
  const std::string Signed = Sign("a", "unsigned.efi", "signed.efi");
  const SHELL_RUN Image = Board("image " + Signed);
  ASSERT_TRUE(Board("--image " + Signed + " --db " + At("a.pem") + " --event-log " + At("log.bin") +
                    " info")
                  .ExitCode == 0);
  const SHELL_RUN Judge = Shell("tpm2_eventlog " + At("log.bin"));
  std::smatch Found;
  for (const char *Bank : {"sha1", "sha256"}) {
    SCOPED_TRACE(Bank);
    ASSERT_TRUE(std::regex_search(
        Image.Out, Found, std::regex(std::string("authenticode ") + Bank + " ([0-9a-f]+)")));
    const std::string Digest = Found[1];
    // Lets one to eight whole lines stand between the event type and the digest line. This ties
    // the digest to the driver event instead of accepting it anywhere in the report.
    EXPECT_TRUE(std::regex_search(Judge.Out, std::regex("EventType: EV_EFI_BOOT_SERVICES_DRIVER\n"
                                                        "(.*\n){1,8}.*Digest: \"" +
                                                        Digest + "\"")))
        << Judge.Out;
  }
  // These are plain substrings looked up with find, so nothing is escaped and the indentation has
  // to match the report exactly.
  const char *const Lines[] = {
      "  PCRIndex: 0\n  EventType: EV_NO_ACTION\n",
      "  - Signature: Spec ID Event03\n",
      "  PCRIndex: 2\n  EventType: EV_EFI_BOOT_SERVICES_DRIVER\n",
      "    ImageLinkTimeAddress: 0x140000000\n",
      // VenHw(A78EBAAE-3D7A-419E-8771-9FCAD7D38841)/\signed.efi
      "    DevicePath: "
      "'01041400aeba8ea77a3d9e4187719fcad7d3884104041c005c007300690067006e00650064002e0065006600690"
      "000007fff0400'\n",
      "  PCRIndex: 7\n  EventType: EV_EFI_VARIABLE_AUTHORITY\n",
      "    VariableName: d719b2cb-3d3a-4596-a3bc-dad00e67656f\n",
      "    UnicodeName: db\n",
      // SignatureOwner, then the certificate's DER
      "    VariableData: \"ecd2ac12a971f1499497ee34d743706030820",
  };
  // The size is taken from the image command's report instead of being written down, so the check
  // follows the test image when that changes.
  ASSERT_TRUE(std::regex_search(Image.Out, Found, std::regex("\nsize-in-memory ([0-9]+)\n")));
  EXPECT_NE(Judge.Out.find("    ImageLengthInMemory: " + std::string(Found[1]) + "\n"),
            std::string::npos)
      << Judge.Out;
  for (const char *Line : Lines)
    EXPECT_NE(Judge.Out.find(Line), std::string::npos) << Line << Judge.Out;
}

// Works on a log in memory, without signing or outside tools, so the byte layout is checked by
// itself.
TEST(EventLogBytes, TheLogStartsWithTheSpecIdEventAndExtendsAsTheReplayRules) {
  TCG_EVENT_LOG Log;
  // The first event has the older layout with a single 20-byte digest, all zero: PCR 0, type 3,
  // digest, event size 37. The 37 bytes are the 16-byte signature, 4 of platform class, 4 of
  // version and UINTN size, 4 for the algorithm count of 2, two 4-byte algorithm entries (4 with
  // 20-byte digests, 11 with 32-byte ones) and 1 for the vendor info size.
  const std::vector<uint8_t> SpecId = {
      0,   0,   0,   0,   3,   0,   0,   0,   0,   0,   0,   0, 0,  0, 0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   37,  0, 0,  0, 'S', 'p', 'e', 'c',
      ' ', 'I', 'D', ' ', 'E', 'v', 'e', 'n', 't', '0', '3', 0, 0,  0, 0,   0,   0,   2,
      0,   2,   2,   0,   0,   0,   4,   0,   20,  0,   11,  0, 32, 0, 0};
  EXPECT_EQ(Log.Bytes(), SpecId);
  // The opening event only describes the log and extends nothing, so no PCR has a value before the
  // first Measure.
  EXPECT_TRUE(Log.Pcrs().empty());
  const std::vector<uint8_t> Data = {'a', 'b', 'c'};
  Log.Measure(7, EV_EFI_VARIABLE_AUTHORITY, Data);
  // SHA-256 of 32 zero bytes followed by SHA-256("abc").
  EXPECT_EQ(HexDigits(Log.Pcrs().at({7, 1})),
            "589f9ffed4c477966bfb8d41f37895b08c69047df8f911d6f3b57fbe08faee8d");
  // TCG_PCR_EVENT2: PCRIndex, EventType, two digests (SHA-1, SHA-256), EventSize, Event.
  const std::vector<uint8_t> Event(Log.Bytes().begin() + long(SpecId.size()), Log.Bytes().end());
  // The sum is 75 and gives the offsets used below: the SHA-1 digest at 14, the second algorithm
  // id at 34, its digest at 36, the event size at 68. It is an ASSERT because the slices below
  // rely on that length.
  ASSERT_EQ(Event.size(), 12u + 2 + 20 + 2 + 32 + 4 + 3);
  // Integers are little-endian: the event type 0x800000E0 is stored as E0 00 00 80. The last two
  // bytes are algorithm id 4, SHA-1.
  EXPECT_EQ(std::vector<uint8_t>(Event.begin(), Event.begin() + 14),
            (std::vector<uint8_t>{7, 0, 0, 0, 0xE0, 0, 0, 0x80, 2, 0, 0, 0, 4, 0}));
  // This is SHA-1 of "abc" itself: the log records the digest of the data, while the PCR holds the
  // extended value checked above.
  EXPECT_EQ(HexDigits(std::span(Event).subspan(14, 20)),
            "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(std::vector<uint8_t>(Event.begin() + 34, Event.begin() + 36),
            (std::vector<uint8_t>{11, 0}));
  EXPECT_EQ(std::vector<uint8_t>(Event.end() - 7, Event.end()),
            (std::vector<uint8_t>{3, 0, 0, 0, 'a', 'b', 'c'}));
}

}  // namespace
