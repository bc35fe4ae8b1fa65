// SPDX-License-Identifier: MIT
// devpath eventlog on the event logs of real machines, judged by tpm2_eventlog where it can
// replay them and by a small replay of this file's own, and on damaged logs made from them.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/program_run.h"
#include "tests/common/test_files.h"

namespace {

using namespace std::string_literals;

// Runs the devpath program as a child process and compares its output, error text and exit code
// with values obtained in other ways. For stored logs, SmallReplay and Tpm2EventlogReplay both
// reduce a log to lines of bank, PCR and hex value, the form that --replay prints, so whole
// strings can be compared. For logs built here, SpecIdEvent and Event2 make raw events, WriteLog
// puts them in a temporary file, and the expected listing or message is worked out from their
// sizes. Tests that need the stored logs or tpm2_eventlog skip themselves when those are absent.
const std::string Logs = I2CDXE_REALWORLD_DIR "/eventlogs/";

// Each flag steers a check. CryptoAgile is compared with the format named in the JSON,
// Tpm2EventlogReplays decides whether the log goes to the outside judge, and StartupLocality
// permits a difference in PCR 0 there and nowhere else.
struct REAL_LOG {
  const char *File;
  bool CryptoAgile;
  bool Tpm2EventlogReplays;  // tpm2_eventlog 5.4 ends with SIGSEGV on the others
  bool StartupLocality;      // an EV_NO_ACTION event sets PCR 0's start value
};

// The flags are kept by hand, so a new entry must have them set from the log itself. They are
// independent: debian-10.bin is in the SHA-1 form yet still goes to tpm2_eventlog, while the two
// other SHA-1 logs do not.
const REAL_LOG RealLogs[] = {
    {"crypto_agile_eventlog", true, true, false},
    {"debian-10.bin", false, true, false},
    {"event-arch-linux.bin", true, true, false},
    {"event-moklisttrusted.bin", true, true, false},
    {"event-postcode.bin", true, true, false},
    {"event-sd-boot-fedora37.bin", true, true, false},
    {"glinux-alex.bin", true, true, true},
    {"go-tpm_test_data_binary_bios_measurements", true, true, true},
    {"logs_Dell_Optiplex_TPM2.0_UEFI_NonSB_Linux.log", true, true, false},
    {"logs_HP_Compaq_TPM1.2_UEFI_SB_Windows.log", false, false, false},
    {"logs_HP_EliteBook_TPM2.0_UEFI_SB_Linux.log", true, true, false},
    {"option_rom_eventlog", false, false, false},
    {"rhel8-uefi.bin", true, true, false},
    {"sb_cert_eventlog", true, true, false},
};

// Arguments is one command line, so a value with blanks or parentheses needs its own quotes, as in
// --description 'USB boot'.
PROGRAM_RUN RunDevpath(const std::string &Arguments, const std::string &Input = "") {
  return RunProgram("tools/devpath", Arguments, Input);
}

std::string HexText(const uint8_t *Bytes, size_t Size) {
  std::string Text;
  // Two hex digits and the NUL that snprintf adds.
  char Pair[3];
  for (size_t Index = 0; Index < Size; Index++) {
    std::snprintf(Pair, sizeof Pair, "%02x", Bytes[Index]);
    Text += Pair;
  }
  return Text;
}

// Reads a little-endian number of at most 4 bytes; At + Width must not pass the end of Bytes. The
// inner cast to uint8_t stops a char of 0x80 or more from being sign-extended over the higher
// bytes. Bytes 0B 00 with Width 2 give 0x000B.
uint32_t Le(const std::string &Bytes, size_t At, size_t Width) {
  uint32_t Value = 0;
  for (size_t Index = 0; Index < Width; Index++)
    Value |= (uint32_t)(uint8_t)Bytes[At + Index] << 8 * Index;
  return Value;
}

// The second opinion: a replay of the event form alone, by the TCG rule (EV_NO_ACTION not
// extended, PCR 0 starting at a StartupLocality event's locality), as "bank pcr hex" lines.
std::string SmallReplay(const std::string &Log) {
  struct BANK {
    const char *Name;
    const EVP_MD *Md;
  };
  // Keyed by the algorithm number stored in the log. Since std::map iterates in key order, the
  // banks come out as sha1, sha256, sha384, sha512, and the comparison with devpath's output
  // depends on that order.
  const std::map<uint16_t, BANK> Known = {{0x0004, {"sha1", EVP_sha1()}},
                                          {0x000B, {"sha256", EVP_sha256()}},
                                          {0x000C, {"sha384", EVP_sha384()}},
                                          {0x000D, {"sha512", EVP_sha512()}}};
  std::map<uint16_t, size_t> Sizes = {{0x0004, 20}};  // the SHA-1 form
  // A SHA-1 form event has a 32-byte header: PCR 4, type 4, digest 20, data size 4. The size is
  // therefore at offset 28, and the second event starts at 32 plus that size.
  size_t At = 32 + Le(Log, 28, 4);
  // The signature is 16 bytes with its NUL, which the s suffix keeps inside the literal.
  const bool Agile = Log.compare(32, 16, "Spec ID Event03\0"s) == 0;
  if (Agile) {
    Sizes.clear();
    // The algorithm count is 24 bytes into the event data and the entries start at 28, 4 bytes
    // each: a 2-byte number, then a 2-byte digest size. Later events do not repeat the digest
    // sizes, so they must be collected here before the walk.
    for (uint32_t Index = 0; Index < Le(Log, 32 + 24, 4); Index++) {
      Sizes[(uint16_t)Le(Log, 32 + 28 + 4 * Index, 2)] = Le(Log, 32 + 30 + 4 * Index, 2);
    }
  } else {
    // Without a Spec ID event the first record is an ordinary event, so the walk goes back to
    // include it. In the crypto-agile form it is passed over.
    At = 0;
  }
  std::map<uint16_t, std::map<uint32_t, std::string>> Pcrs;
  uint8_t Locality = 0;
  while (At < Log.size()) {
    const uint32_t Pcr = Le(Log, At, 4), Type = Le(Log, At + 4, 4);
    std::map<uint16_t, std::string> Digests;
    At += 8;
    if (Agile) {
      const uint32_t Count = Le(Log, At, 4);
      At += 4;
      for (uint32_t Index = 0; Index < Count; Index++) {
        const uint16_t Algorithm = (uint16_t)Le(Log, At, 2);
        // The digest follows its 2-byte algorithm number. An algorithm that the first event did
        // not list makes at() throw, because the length to step over would be unknown.
        Digests[Algorithm] = Log.substr(At + 2, Sizes.at(Algorithm));
        At += 2 + Sizes.at(Algorithm);
      }
    } else {
      Digests[0x0004] = Log.substr(At, 20);
      At += 20;
    }
    const uint32_t Size = Le(Log, At, 4);
    const std::string Data = Log.substr(At + 4, Size);
    At += 4 + Size;
    if (Type == 3) {
      // The locality is the byte right after the 16-byte signature. It is only remembered here;
      // the hashing happens after the walk, so the start value is known before PCR 0 is computed.
      if (Pcr == 0 && Data.compare(0, 16, "StartupLocality\0"s) == 0) Locality = Data[16];
      continue;
    }
    // Digests of one bank have one size, so they can be joined into a single string and cut apart
    // again later. A PCR that no event extends gets no entry, and so no output line.
    for (const auto &[Algorithm, Digest] : Digests) Pcrs[Algorithm][Pcr] += Digest;
  }
  std::string Lines;
  for (const auto &[Algorithm, Extends] : Pcrs) {
    const BANK &Bank = Known.at(Algorithm);
    for (const auto &[Pcr, Digests] : Extends) {
      std::string Value(Sizes.at(Algorithm), '\0');
      // The locality goes into the last byte of an otherwise zero register: locality 3 starts a
      // SHA-1 PCR 0 at nineteen 00 bytes and one 03.
      if (Pcr == 0) Value.back() = (char)Locality;
      // Each step sets the value to the hash of the old value followed by the next digest. Two
      // SHA-1 digests make 40 bytes, taken at Next 0 and then 20.
      for (size_t Next = 0; Next < Digests.size(); Next += Value.size()) {
        // The input is a separate copy because EVP_Digest writes its result over Value.
        const std::string Input = Value + Digests.substr(Next, Value.size());
        EVP_Digest(Input.data(), Input.size(), reinterpret_cast<unsigned char *>(Value.data()),
                   nullptr, Bank.Md, nullptr);
      }
      Lines += std::string(Bank.Name) + " " + std::to_string(Pcr) + " " +
               HexText(reinterpret_cast<const uint8_t *>(Value.data()), Value.size()) + "\n";
    }
  }
  return Lines;
}

// tpm2_eventlog's pcrs section as "bank pcr hex" lines.
std::string Tpm2EventlogReplay(const std::string &File) {
  const std::string Output = testing::TempDir() + "tpm2_eventlog_" + std::to_string(getpid());
  // A failed run is recorded without ending the function, which then returns whatever lines it
  // could read. The caller must check for an empty result.
  EXPECT_EQ(std::system(("tpm2_eventlog '" + File + "' >" + Output + " 2>/dev/null").c_str()), 0)
      << File;
  std::istringstream In(ReadTestText(Output));
  std::remove(Output.c_str());
  std::string Line, Bank, Lines;
  bool InPcrs = false;
  while (std::getline(In, Line)) {
    // Lines before this heading are passed over, since the event list above it may also hold
    // indented names and hex values.
    if (Line == "pcrs:") {
      InPcrs = true;
    } else if (InPcrs && Line.size() > 3 && Line.compare(0, 2, "  ") == 0 && Line[2] != ' ') {
      Bank = Line.substr(2, Line.find(':') - 2);
    } else if (InPcrs && Line.find(": 0x") != std::string::npos) {
      std::istringstream Fields(Line);
      std::string Pcr, Colon, Value;
      // The extraction splits on blanks, so the colon has to stand apart from the number: "    7
      // : 0xab" gives 7, the colon and 0xab, and the line becomes "sha256 7 ab" under that bank.
      Fields >> Pcr >> Colon >> Value;
      Lines += Bank + " " + Pcr + " " + Value.substr(2) + "\n";
    }
  }
  return Lines;
}

// Takes two digits at a time; an odd digit at the end is dropped, and stoi throws if a pair does
// not start with a hex digit.
std::string FromHex(const std::string &Hex) {
  std::string Bytes;
  for (size_t At = 0; At + 1 < Hex.size(); At += 2) {
    Bytes += (char)std::stoi(Hex.substr(At, 2), nullptr, 16);
  }
  return Bytes;
}

bool HaveRealLogs() { return std::filesystem::is_directory(Logs); }

bool HaveTpm2Eventlog() { return std::system("command -v tpm2_eventlog >/dev/null 2>&1") == 0; }

TEST(DevpathEventLog, RealLogsReplayAsTheSmallReplayDoes) {
  if (!HaveRealLogs()) GTEST_SKIP() << "no real event logs at " << Logs;
  for (const REAL_LOG &Log : RealLogs) {
    const PROGRAM_RUN Run = RunDevpath("eventlog --replay " + Logs + Log.File);
    EXPECT_EQ(Run.ExitCode, 0) << Log.File << ": " << Run.Err;
    // The whole text is compared, so the order of banks and PCRs, the spelling and a missing or
    // extra line count as well as the values.
    EXPECT_EQ(Run.Out, SmallReplay(ReadTestText(Logs + Log.File))) << Log.File;
    EXPECT_EQ(Run.Err, "") << Log.File;
  }
}

// tpm2_eventlog 5.4 extends every event after the first, EV_NO_ACTION ones too, and starts
// PCR 0 at zero whatever the locality: the tpm2-eventlog rule gives its values on every log
// it replays, and the TCG rule the same but for PCR 0 of logs with a StartupLocality event.
TEST(DevpathEventLog, RealLogsReplayAsTpm2EventlogDoes) {
  if (!HaveRealLogs()) GTEST_SKIP() << "no real event logs at " << Logs;
  if (!HaveTpm2Eventlog()) GTEST_SKIP() << "tpm2_eventlog (Debian tpm2-tools) is not installed";
  for (const REAL_LOG &Log : RealLogs) {
    if (!Log.Tpm2EventlogReplays) continue;
    const std::string Judge = Tpm2EventlogReplay(Logs + Log.File);
    // An empty judgement would let the line-by-line loop below run zero times, so the test stops
    // here.
    ASSERT_FALSE(Judge.empty()) << Log.File;
    const PROGRAM_RUN Like =
        RunDevpath("eventlog --replay --replay-rule tpm2-eventlog " + Logs + Log.File);
    EXPECT_EQ(Like.Out, Judge) << Log.File;
    const PROGRAM_RUN Tcg = RunDevpath("eventlog --replay " + Logs + Log.File);
    std::istringstream Ours(Tcg.Out), Theirs(Judge);
    std::string Our, Their;
    size_t Lines = 0, Differing = 0;
    while (std::getline(Theirs, Their)) {
      ASSERT_TRUE(std::getline(Ours, Our)) << Log.File;
      Lines++;
      // A line reads "sha1 0 <hex>", and the value has no blanks, so " 0 " matches the PCR field
      // alone. PCR 10 does not match, because its 0 has no blank in front.
      const bool Pcr0 = Their.find(" 0 ") != std::string::npos;
      // Everything before the last blank is the bank and PCR. Comparing it first shows that the
      // two outputs are still in step, so a differing value belongs to the same register.
      EXPECT_EQ(Our.substr(0, Our.rfind(' ')), Their.substr(0, Their.rfind(' '))) << Log.File;
      if (Our != Their) {
        Differing++;
        EXPECT_TRUE(Pcr0 && Log.StartupLocality) << Log.File << ": " << Our << " / " << Their;
      }
    }
    // The loop is driven by the judge's lines, so extra lines from devpath would otherwise go
    // unnoticed.
    EXPECT_FALSE(std::getline(Ours, Our)) << Log.File;
    EXPECT_GT(Lines, 0u);
    if (!Log.StartupLocality) EXPECT_EQ(Differing, 0u) << Log.File;
  }
}

// Every image-load event's path text is to-text's for its bytes; every Boot#### variable's
// load option is load-option's for its data.
TEST(DevpathEventLog, ImagePathsAndLoadOptionsAreWhatToTextAndLoadOptionShow) {
  if (!HaveRealLogs()) GTEST_SKIP() << "no real event logs at " << Logs;
  // The process id keeps test processes that run at the same time from overwriting each other's
  // file. The name is reused for each path and option in turn.
  const std::string Bytes = testing::TempDir() + "eventlog_bytes_" + std::to_string(getpid());
  size_t Paths = 0, Options = 0;
  for (const REAL_LOG &Log : RealLogs) {
    const PROGRAM_RUN Run = RunDevpath("eventlog --json " + Logs + Log.File);
    ASSERT_EQ(Run.ExitCode, 0) << Log.File << ": " << Run.Err;
    const nlohmann::json Document = nlohmann::json::parse(Run.Out);
    EXPECT_EQ(Document["format_version"], 1);
    EXPECT_EQ(Document["format"], Log.CryptoAgile ? "crypto-agile" : "sha1") << Log.File;
    const std::string Listing = RunDevpath("eventlog " + Logs + Log.File).Out;
    for (const nlohmann::json &Event : Document["events"]) {
      // An image-load event may have no device path, shown as null in the JSON; there is nothing
      // to compare then.
      if (Event.contains("image") && !Event["image"]["device_path"].is_null()) {
        Paths++;
        const nlohmann::json &Path = Event["image"]["device_path"];
        // The stream is a temporary that is destroyed at the end of the statement. This flushes
        // and closes the file before the next command reads it.
        std::ofstream(Bytes, std::ios::binary) << FromHex(Path["hex"]);
        const PROGRAM_RUN ToText = RunDevpath("to-text --file " + Bytes);
        if (Path.contains("text")) {
          EXPECT_EQ(ToText.Out, Path["text"].get<std::string>() + "\n") << Log.File;
          EXPECT_NE(Listing.find("  path: " + Path["text"].get<std::string>() + "\n"),
                    std::string::npos)
              << Log.File;
        } else {
          // Bytes that cannot be shown as a path have an error instead of text, and to-text must
          // give the same reason for them.
          EXPECT_EQ(ToText.Err, "devpath: " + Path["error"].get<std::string>() + "\n") << Log.File;
        }
      }
      if (Event.contains("variable") && Event["variable"].contains("load_option")) {
        Options++;
        std::ofstream(Bytes, std::ios::binary) << FromHex(Event["variable"]["data"]);
        // The variable data in an event starts directly with the load option. Stating the form
        // keeps the option's own first word from being considered as a variable's attributes.
        const PROGRAM_RUN Shown = RunDevpath("load-option --form bare " + Bytes);
        ASSERT_EQ(Shown.ExitCode, 0) << Log.File << ": " << Shown.Err;
        std::string Indented;
        std::istringstream Lines(Shown.Out);
        // The listing nests the option under its variable line, so load-option's output is
        // indented by four blanks before the search. The joined block must appear in one piece.
        for (std::string Line; std::getline(Lines, Line);) Indented += "    " + Line + "\n";
        EXPECT_NE(Listing.find(Indented), std::string::npos) << Log.File << ":\n" << Indented;
      }
    }
  }
  std::remove(Bytes.c_str());
  // The loops pass without checking anything if no event is recognised. These lower bounds make
  // such a loss fail the test.
  EXPECT_GT(Paths, 30u);
  EXPECT_GT(Options, 30u);
}

// Little-endian fields and events for logs built here.
std::string U16(uint32_t Value) { return {(char)(Value & 0xFF), (char)(Value >> 8 & 0xFF)}; }
// The low half goes first: 0x10000 becomes U16(0) and U16(1), the bytes 00 00 01 00.
std::string U32(uint32_t Value) { return U16(Value & 0xFFFF) + U16(Value >> 16); }
std::string U64(uint64_t Value) { return U32((uint32_t)Value) + U32((uint32_t)(Value >> 32)); }

// The first event: SHA-1 form, EV_NO_ACTION, a Spec ID event naming SHA-1 and SHA-256.
std::string SpecIdEvent(uint32_t Algorithms = 2) {
  // The data is 37 bytes for two algorithms: signature 16, platform class 4, version, errata and
  // UINTN size 4, count 4, two entries of 4, and a final zero vendor-info size. With the 32-byte
  // header the event takes 69 bytes, which is why the second event is at offset 69 in the messages
  // below. Algorithms may be 0 to 2; a larger count would have no entries to match.
  std::string Data = "Spec ID Event03\0"s + U32(0) + "\x00\x02\x00\x02"s + U32(Algorithms);
  if (Algorithms >= 1) Data += U16(0x0004) + U16(20);
  if (Algorithms >= 2) Data += U16(0x000B) + U16(32);
  Data += '\0';
  return U32(0) + U32(3) + std::string(20, '\0') + U32((uint32_t)Data.size()) + Data;
}

// A TCG_PCR_EVENT2 with a SHA-1 and a SHA-256 digest, each a run of the byte Fill.
std::string Event2(uint32_t Pcr, uint32_t Type, const std::string &Data, char Fill = 0x11) {
  return U32(Pcr) + U32(Type) + U32(2) + U16(0x0004) + std::string(20, Fill) + U16(0x000B) +
         std::string(32, Fill) + U32((uint32_t)Data.size()) + Data;
}

// Adds no terminating NUL, since the variable names in these events carry a length instead.
// Correct for ASCII characters only, whose high byte is zero.
std::string Utf16(const std::string &Ascii) {
  std::string Bytes;
  for (char Character : Ascii) Bytes += {Character, '\0'};
  return Bytes;
}

// The first three fields of a GUID are stored little-endian, so 61 df e4 8b is shown as 8be4df61.
// The s suffix is needed for the 00 byte in the middle.
const std::string GlobalGuid = "\x61\xdf\xe4\x8b\xca\x93\xd2\x11\xaa\x0d\x00\xe0\x98\x03\x2b\x8c"s;
// An ACPI node of 12 bytes, a PCI node of 6 and an end node of 4, 22 bytes together. The PCI node
// stores function 00 before device 15, shown as Pci(0x15,0x0).
const std::string PciPath =
    "\x02\x01\x0c\x00\xd0\x41\x03\x0a\x00\x00\x00\x00\x01\x01\x06\x00\x00\x15\x7f\xff\x04\x00"s;

std::string WriteLog(const std::string &Bytes) {
  // The name is the same for each call within one test, so a new log replaces the one before it.
  // It needs a running test, from which it takes part of the name.
  const std::string Name = testing::TempDir() + "eventlog_" + std::to_string(getpid()) + "_" +
                           testing::UnitTest::GetInstance()->current_test_info()->name();
  std::ofstream(Name, std::ios::binary) << Bytes;
  return Name;
}

TEST(DevpathEventLog, DecodesWhatEachKindOfEventHolds) {
  const std::string Option =
      RunDevpath("make-load-option --description 'USB boot' --path 'PciRoot(0x0)/Pci(0x15,0x0)'")
          .Out;
  // A 92-byte GPT header, an 8-byte partition count of 1 and one 128-byte entry. The name field is
  // 72 bytes, of which "EFI" in UTF-16 fills 6.
  const std::string Gpt = "EFI PART"s + U32(0x10000) + U32(92) + U32(0) + U32(0) + U64(1) +
                          U64(0x3FFFF) + U64(34) + U64(0x3FFDE) + std::string(16, '\x42') + U64(2) +
                          U32(128) + U32(128) + U32(0) + U64(1) + std::string(16, '\x28') +
                          std::string(16, '\x01') + U64(2048) + U64(4095) + U64(1) + Utf16("EFI") +
                          std::string(72 - 6, '\0');
  // A position in this list is also the event number in the listing and the index into At, so
  // inserting an event shifts the expectations below. In the variable events the name length
  // counts characters, not bytes: 8 for Boot0001, which takes 16 bytes.
  const std::vector<std::string> Events = {
      SpecIdEvent(),
      Event2(0, 3, "StartupLocality\0\x03"s, 0),
      Event2(2, 0x80000004, U64(0x7F000000) + U64(0x3000) + U64(0) + U64(PciPath.size()) + PciPath),
      Event2(1, 0x8000000C, GlobalGuid + U64(8) + U64(Option.size()) + Utf16("Boot0001") + Option),
      Event2(7, 0x80000001, GlobalGuid + U64(10) + U64(1) + Utf16("SecureBoot") + "\x01"),
      Event2(5, 0x80000006, Gpt),
      Event2(4, 0x80000007, "Calling EFI Application"),
      Event2(7, 4, U32(0)),
      Event2(9, 0xD, "\x01\x02"s),
  };
  std::string Log;
  std::vector<std::string> At;  // each event's offset as the listing shows it
  for (const std::string &Event : Events) {
    char Text[16];
    // Taken before the event is appended, so it is the event's start: event 1 is at 0x45 (69) and
    // event 2 at 0x9e (69 + 72 + 17).
    std::snprintf(Text, sizeof Text, "0x%zx", Log.size());
    At.push_back(Text);
    Log += Event;
  }
  const std::string File = WriteLog(Log);
  const PROGRAM_RUN Run = RunDevpath("eventlog " + File);
  EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
  const std::string Sha1 = "  sha1 " + std::string(40, '1') + "\n";
  const std::string Sha256 = "  sha256 " + std::string(64, '1') + "\n";
  // The first five events are compared as exact text; the later ones are looked up piece by piece.
  const std::string Shown = Run.Out.substr(0, Run.Out.find("event 5 "));
  EXPECT_EQ(Shown,
            "log: crypto-agile, banks sha1 sha256\n"
            "event 0  PCR 0  EV_NO_ACTION (0x00000003)  offset 0x0  37 bytes\n"
            "  sha1 " +
                std::string(40, '0') +
                "\n"
                "  Spec ID Event03: platform class 0, version 2.0 errata 0, UINTN size 2\n"
                "event 1  PCR 0  EV_NO_ACTION (0x00000003)  offset " +
                At[1] + "  17 bytes\n  sha1 " + std::string(40, '0') + "\n  sha256 " +
                std::string(64, '0') +
                "\n"
                "  StartupLocality: 3\n"
                "event 2  PCR 2  EV_EFI_BOOT_SERVICES_DRIVER (0x80000004)  offset " +
                At[2] + "  54 bytes\n" + Sha1 + Sha256 +
                "  image: at 0x7f000000, 0x3000 bytes, link-time address 0x0\n"
                "  path: PciRoot(0x0)/Pci(0x15,0x0)\n"
                "event 3  PCR 1  EV_EFI_VARIABLE_BOOT2 (0x8000000c)  offset " +
                At[3] + "  " + std::to_string(48 + Option.size()) + " bytes\n" + Sha1 + Sha256 +
                "  variable: Boot0001 (8be4df61-93ca-11d2-aa0d-00e098032b8c)\n"
                "    Attributes: 0x00000001 (ACTIVE, CATEGORY_BOOT)\n"
                "    Description: USB boot\n"
                "    File path 0: PciRoot(0x0)/Pci(0x15,0x0)\n"
                "    Optional data: (none)\n"
                "event 4  PCR 7  EV_EFI_VARIABLE_DRIVER_CONFIG (0x80000001)  offset " +
                At[4] + "  53 bytes\n" + Sha1 + Sha256 +
                "  variable: SecureBoot (8be4df61-93ca-11d2-aa0d-00e098032b8c)\n"
                "    data: 01\n");
  // The GUIDs are runs of one byte, which read the same in either byte order. The last usable LBA
  // 0x3FFDE is 262110.
  EXPECT_NE(Run.Out.find("  GPT: disk 42424242-4242-4242-4242-424242424242, usable LBA 34 to "
                         "262110, 1 partitions\n"
                         "    partition 1: LBA 2048 to 4095, type "
                         "28282828-2828-2828-2828-282828282828, guid "
                         "01010101-0101-0101-0101-010101010101, attributes 0x1, name \"EFI\"\n"),
            std::string::npos)
      << Run.Out;
  EXPECT_NE(Run.Out.find("  text: \"Calling EFI Application\"\n"), std::string::npos) << Run.Out;
  EXPECT_NE(Run.Out.find("  separator: 0x00000000\n"), std::string::npos) << Run.Out;
  EXPECT_NE(Run.Out.find("EV_IPL (0x0000000d)  offset " + At[8]), std::string::npos) << Run.Out;
  EXPECT_NE(Run.Out.find("  data: 01 02\n"), std::string::npos) << Run.Out;

  // --pcr selects the events and the values of one PCR.
  const PROGRAM_RUN Seven = RunDevpath("eventlog --pcr 7 " + File);
  // Selected events keep their numbers from the whole log, so PCR 7 shows events 4 and 7.
  EXPECT_EQ(Seven.Out.find("event 2 "), std::string::npos) << Seven.Out;
  EXPECT_NE(Seven.Out.find("event 4  PCR 7"), std::string::npos) << Seven.Out;
  EXPECT_NE(Seven.Out.find("event 7  PCR 7"), std::string::npos) << Seven.Out;
  const PROGRAM_RUN All = RunDevpath("eventlog --replay " + File);
  EXPECT_EQ(All.Out, SmallReplay(Log));
  std::string SevenLines;
  std::istringstream Lines(All.Out);
  for (std::string Line; std::getline(Lines, Line);) {
    if (Line.find(" 7 ") != std::string::npos) SevenLines += Line + "\n";
  }
  EXPECT_EQ(RunDevpath("eventlog --replay --pcr 7 " + File).Out, SevenLines);
  // PCR 0 starts at the locality, and the EV_NO_ACTION event itself extends nothing: no event
  // extends PCR 0 here, so it is not listed.
  EXPECT_EQ(All.Out.find("sha1 0 "), std::string::npos) << All.Out;
  std::remove(File.c_str());
}

// A damaged log: the events before the fault are shown, then the event and byte offset of the
// fault with its reason, exit 1; nothing past the end is read (the sanitizer build checks).
TEST(DevpathEventLog, ADamagedLogIsReportedWithTheEventAndItsOffset) {
  const std::string Good = SpecIdEvent() + Event2(0, 8, "v1") + Event2(7, 4, U32(0));
  // With the sizes above, Second is 69 and Third is 143, the places where the later cases cut the
  // log.
  const size_t Second = SpecIdEvent().size(), Third = Second + Event2(0, 8, "v1").size();
  const std::string Sha1Form = U32(0) + U32(8) + std::string(20, '\x11') + U32(2) + "v1";
  // Cuts fall at different fields, and each message names the field, the bytes needed and the
  // bytes left. Cutting at Second + 20, for example, leaves 6 of the 20 digest bytes that start at
  // 83. The 0xFFFFFFFF case guards the length check against overflow: the data would start at 235,
  // and 235 + 4294967295 wraps to 234 in 32 bits, which would seem to fit in the 235-byte log.
  const struct {
    std::string Log;
    size_t EventsShown;
    std::string Message;
  } Cases[] = {
      {"", 0, "event 0 at byte offset 0: the log is empty"},
      {SpecIdEvent().substr(0, 10), 0,
       "event 0 at byte offset 0: the SHA-1 digest needs 20 bytes at offset 8, 2 left"},
      {SpecIdEvent(0), 0, "event 0 at byte offset 0: Spec ID event lists no algorithm"},
      {SpecIdEvent().substr(0, SpecIdEvent().size() - 3), 0,
       "event 0 at byte offset 0: the event data (EventSize) needs 37 bytes at offset 32, 34 "
       "left"},
      {Good.substr(0, Second + 20), 1,
       "event 1 at byte offset 69: a digest needs 20 bytes at offset 83, 6 left"},
      {Good.substr(0, Third - 1), 1,
       "event 1 at byte offset 69: the event data (EventSize) needs 2 bytes at offset " +
           std::to_string(Third - 2) + ", 1 left"},
      {Good.substr(0, Third + 2), 2,
       "event 2 at byte offset " + std::to_string(Third) + ": PCRIndex needs 4 bytes at offset " +
           std::to_string(Third) + ", 2 left"},
      {SpecIdEvent() + U32(0) + U32(8) + U32(1) + U16(0x000D) + std::string(64, 'x'), 1,
       "event 1 at byte offset 69: digest 0 at offset 81 is of algorithm 0x000d, which the "
       "Spec ID event does not list"},
      {Good + U32(0) + U32(8) + U32(0) + U32(0xFFFFFFFF), 3,
       "event 3 at byte offset " + std::to_string(Good.size()) +
           ": the event data (EventSize) needs 4294967295 bytes at offset " +
           std::to_string(Good.size() + 16) + ", 0 left"},
      {Sha1Form + Sha1Form.substr(0, 30), 1,
       "event 1 at byte offset 34: EventSize needs 4 bytes at offset 62, 2 left"},
  };
  for (const auto &Case : Cases) {
    const std::string File = WriteLog(Case.Log);
    PROGRAM_RUN Run = RunDevpath("eventlog " + File);
    EXPECT_EQ(Run.ExitCode, 1) << Case.Message;
    EXPECT_EQ(Run.Err, "devpath: " + Case.Message + "\n");
    size_t Shown = 0;
    // The first match may be anywhere, but later ones must begin a line, so the word inside an
    // event's details is not counted again.
    for (size_t At = Run.Out.find("event "); At != std::string::npos;
         At = Run.Out.find("\nevent ", At + 1)) {
      Shown++;
    }
    EXPECT_EQ(Shown, Case.EventsShown) << Case.Message << "\n" << Run.Out;
    Run = RunDevpath("eventlog --json " + File);
    EXPECT_EQ(Run.ExitCode, 1) << Case.Message;
    // The output must remain a complete JSON document although the exit code is 1.
    const nlohmann::json Document = nlohmann::json::parse(Run.Out);
    EXPECT_EQ(Document["events"].size(), Case.EventsShown) << Case.Message;
    // The JSON holds the event number, offset and reason separately; joined, they must give the
    // same message as the error text.
    EXPECT_EQ("event " + std::to_string(Document["error"]["event"].get<size_t>()) +
                  " at byte offset " + std::to_string(Document["error"]["offset"].get<size_t>()) +
                  ": " + Document["error"]["reason"].get<std::string>(),
              Case.Message);
    Run = RunDevpath("eventlog --replay " + File);
    EXPECT_EQ(Run.ExitCode, 1) << Case.Message;
    EXPECT_EQ(Run.Err,
              "devpath: " + Case.Message + " (the values are those of the events before it)\n");
    std::remove(File.c_str());
  }
  EXPECT_EQ(RunDevpath("eventlog /nonexistent/log").Err,
            "devpath: cannot read /nonexistent/log: No such file or directory\n");
  // A wrong command line gives 2, distinct from the 1 used for a damaged log.
  EXPECT_EQ(RunDevpath("eventlog").ExitCode, 2);
}

}  // namespace
