// SPDX-License-Identifier: MIT
// The device path converters against digests recorded from the straightforward code they
// replaced: a large fixed-seed set of random paths rendered under all four flag combinations,
// and mutated node texts through the parser, whole path and single node. A changed byte of any
// text, node, finding or report changes a digest.
//
// To record the digests anew (only ever from code whose output is known to be right):
//   PATH_DIFFERENTIAL_PRINT=1 build/host/tests/test_path_differential
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "devicepath/device_path_guids.h"
#include "devicepath/node_kinds.h"
#include "devicepath/path_to_text.h"
#include "devicepath/text_to_path.h"
#include "tests/common/device_path_bytes.h"
#include "tests/common/device_path_texts.h"
#include "tests/common/differential_random.h"
#include "tests/common/sim_firmware_test.h"

namespace {

// Feeds seeded random input through the device path converters and folds everything they return
// into two digests per batch, which must equal recorded values. RenderBatch builds binary paths,
// renders them and keeps some of the texts; ParseBatch then mutates those texts and the keyword
// texts and parses them, so it has to run second. The input depends on the exact sequence of
// random draws: an added, dropped or reordered draw, or a changed table or count, alters the
// digests even when the converters behave the same. Each batch has its own seeds, so a mismatch in
// one leaves the others comparable.
constexpr int BATCH_COUNT = 16;
constexpr int PATHS_PER_BATCH = 1500;
constexpr int MUTATIONS_PER_BATCH = 1500;

using RANDOM = DIFFERENTIAL_RANDOM;

// The digest of everything a conversion gives back: byte arrays and texts with their lengths.
struct DIGEST : DIFFERENTIAL_DIGEST {
  void Bytes(const uint8_t *Data, size_t Count) {
    // The count goes in before the data so that the boundary between neighbouring arrays is part
    // of the digest.
    Add(Count);
    Add(Data, Count);
  }
  void Text(const CHAR16 *Text) {
    if (Text == nullptr) {
      // A null text adds all ones, while an empty text adds a count of 0, so the two stay
      // distinct.
      Add(~0ull);
      return;
    }
    size_t Count = 0;
    while (Text[Count] != 0) Count++;
    Add(Count);
    for (size_t Index = 0; Index < Count; Index++) Add(uint64_t(Text[Index]));
  }
};

// A node kind and the length its fields usually take; random lengths wander around it.
struct NODE_KIND {
  uint8_t Type;
  uint8_t SubType;
  uint8_t Length;
  bool Variable;  // text or list fields follow the fixed ones
};

// Every kind of the kinds' list in (Type, SubType) order, with the length its renderer reads,
// then pairs without a row.
std::vector<NODE_KIND> DifferentialNodeKinds() {
  // RandomPath picks from this list by index. Sorting makes the picks independent of the row order
  // in NodeKindDescriptions, but adding or removing a row still changes the generated paths and so
  // the digests.
  std::vector<NODE_KIND> Kinds;
  for (const NODE_KIND_DESCRIPTION &Kind : NodeKindDescriptions)
    Kinds.push_back(
        {Kind.Type, Kind.SubType, (uint8_t)Kind.MinimumLength, Kind.Form == NODE_VARIABLE});
  std::sort(Kinds.begin(), Kinds.end(), [](const NODE_KIND &A, const NODE_KIND &B) {
    return A.Type != B.Type ? A.Type < B.Type : A.SubType < B.SubType;
  });
  // Lengths include the 4 header bytes, so {2, 9, 4} is a bare header without fields.
  const NODE_KIND WithoutRow[] = {{3, 7, 8, false},       {3, 8, 6, false},    {1, 0x20, 6, false},
                                  {2, 9, 4, false},       {4, 0x10, 7, false}, {5, 2, 5, false},
                                  {0x42, 0x99, 6, false}, {0, 0, 4, false}};
  Kinds.insert(Kinds.end(), std::begin(WithoutRow), std::end(WithoutRow));
  return Kinds;
}

const std::vector<NODE_KIND> NodeKinds = DifferentialNodeKinds();

// The order matters to RandomNode: it draws from the first seven for the GUID at offset 4 and from
// the last four for the GUID at offset 20 of a (4, 9) node.
constexpr EFI_GUID KnownGuids[] = {
    EFI_PC_ANSI_GUID,
    EFI_VT_100_GUID,
    EFI_VT_100_PLUS_GUID,
    EFI_VT_UTF8_GUID,
    DEVICE_PATH_MESSAGING_UART_FLOW_CONTROL,
    EFI_SAS_DEVICE_PATH_GUID,
    EFI_DEBUGPORT_PROTOCOL_GUID,
    EFI_VIRTUAL_DISK_GUID,
    EFI_VIRTUAL_CD_GUID,
    EFI_PERSISTENT_VIRTUAL_DISK_GUID,
    EFI_PERSISTENT_VIRTUAL_CD_GUID,
};

constexpr uint16_t PnpProducts[] = {0x0A03, 0x0A08, 0x0604, 0x0301, 0x0501, 0x0401, 0x1234};

// Copying stops at the node's end, so a short node gets a truncated GUID: a 12-byte node with one
// at offset 4 receives its first 8 bytes.
void PutGuid(std::vector<uint8_t> &Node, size_t Offset, const EFI_GUID &Guid) {
  const uint8_t *Bytes = (const uint8_t *)&Guid;
  for (size_t Index = 0; Index < 16 && Offset + Index < Node.size(); Index++) {
    Node[Offset + Index] = Bytes[Index];
  }
}

// Writes the low byte first and, like PutGuid, drops what falls past the node's end. 0x0A0341D0
// with Width 4 becomes D0 41 03 0A.
void Put(std::vector<uint8_t> &Node, size_t Offset, uint64_t Value, int Width) {
  for (int Index = 0; Index < Width && Offset + Index < Node.size(); Index++) {
    Node[Offset + Index] = (uint8_t)(Value >> (8 * Index));
  }
}

// Weighted towards bytes that mean something in a field: four in ten are zero, three are printable
// ASCII from 0x20 to 0x7E, one is a small number up to 7, and two can be anything.
uint8_t RandomByte(RANDOM &Random) {
  const unsigned Pick = Random.Below(10);
  if (Pick < 4) return 0;
  if (Pick < 7) return (uint8_t)(0x20 + Random.Below(0x5F));
  if (Pick < 8) return (uint8_t)Random.Below(8);
  return (uint8_t)Random.Next();
}

// One node of Kind with random fields, sometimes too short or too long for it.
std::vector<uint8_t> RandomNode(RANDOM &Random, const NODE_KIND &Kind) {
  size_t Length = Kind.Length;
  const unsigned Shape = Random.Below(100);
  if (Shape < 12) {
    // Too short: a usual length above 6 loses 1 to 3 bytes, so 24 becomes 21 to 23. Lengths of 5
    // and 6 lose one byte, and the result never falls below the 4-byte header.
    Length = Length > 4 ? Length - 1 - Random.Below(Length > 6 ? 3 : 1) : 4;
  } else if (Shape < 20) {
    // Any length from 4 to 63, whatever the kind usually takes.
    Length = 4 + Random.Below(60);
  } else if (Kind.Variable || Shape < 30) {
    // Kinds with variable fields grow by up to 39 bytes, and a tenth of the fixed ones by up to
    // 23. The other fixed nodes keep their usual length.
    Length += Random.Below(Kind.Variable ? 40 : 24);
  }
  // The header writes below index bytes 0 to 3 unchecked, so a node must have at least 4.
  if (Length < 4) Length = 4;
  std::vector<uint8_t> Node(Length);
  // The random fill comes first; the steps below then overwrite chosen fields with plausible
  // values, so that the converters get past their first checks more often.
  for (size_t Index = 4; Index < Length; Index++) Node[Index] = RandomByte(Random);
  Node[0] = Kind.Type;
  Node[1] = Kind.SubType;
  if ((Kind.Type == 3 && Kind.SubType == 10) || Kind.Type == 1 || Kind.Type == 4) {
    if (Random.Chance(60)) PutGuid(Node, 4, KnownGuids[Random.Below(7)]);
  }
  if (Kind.Type == 4 && Kind.SubType == 9 && Random.Chance(70)) {
    PutGuid(Node, 20, KnownGuids[7 + Random.Below(4)]);
  }
  // Byte 41 of a hard drive node is its signature type. Values 0 to 2 are defined, and 3 exercises
  // an undefined one.
  if (Kind.Type == 4 && Kind.SubType == 1 && Length > 41) Node[41] = (uint8_t)Random.Below(4);
  if (Kind.Type == 2 && Random.Chance(80)) {
    // An EISA id holds the compressed "PNP", 0x41D0, in its low half and the product in its high
    // half, so product 0x0A03 gives 0x0A0341D0.
    Put(Node, 4, 0x41D0 | (uint32_t)PnpProducts[Random.Below(7)] << 16, 4);
    // Offset 12 is the compatible id of an expanded ACPI node. In a 12-byte node Put writes
    // nothing there, but the draws are still made.
    if (Random.Chance(50)) Put(Node, 12, 0x41D0 | (uint32_t)PnpProducts[Random.Below(7)] << 16, 4);
    if (Random.Chance(50)) Put(Node, 8, 0, 4);
  }
  if (Kind.Type == 3 && Kind.SubType == 15 && Length > 8) {
    // 0xFE is listed twice, so it comes up in two of nine picks.
    constexpr uint8_t Classes[] = {0x01, 0x03, 0x08, 0x0E, 0xDC, 0xE0, 0xFE, 0xFE, 0x42};
    Node[8] = Classes[Random.Below(9)];
  }
  // Byte 36 of a MAC address node, after the 32 address bytes, is the interface type.
  if (Kind.Type == 3 && Kind.SubType == 11 && Length > 36 && Random.Chance(60)) {
    Node[36] = (uint8_t)Random.Below(2);
  }
  if (Kind.Type == 4 && Kind.SubType == 4) {
    // A UTF-16 path ending with its NUL most of the time.
    for (size_t Index = 4; Index + 1 < Length; Index += 2) {
      Put(Node, Index, Random.Chance(90) ? 0x20 + Random.Below(0x5F) : Random.Below(0x10000), 2);
    }
    // Puts the NUL in the last whole 16-bit unit counted from offset 4: at 8 in a 10-byte node,
    // and at 6 in a 9-byte one, whose odd last byte stays as it is.
    if (Random.Chance(85) && Length >= 6) Put(Node, Length - 2 - (Length % 2), 0, 2);
  }
  // In the remaining tenth the length field stays 0, since the vector starts zeroed and no other
  // step writes bytes 2 and 3.
  if (Random.Chance(90)) Put(Node, 2, Node.size(), 2);
  return Node;
}

std::vector<uint8_t> RandomPath(RANDOM &Random) {
  std::vector<uint8_t> Path;
  const unsigned Count = 1 + Random.Below(6);
  for (unsigned Index = 0; Index < Count; Index++) {
    const NODE_KIND &Kind = NodeKinds[Random.Below((unsigned)NodeKinds.size())];
    const std::vector<uint8_t> Node = RandomNode(Random, Kind);
    Path.insert(Path.end(), Node.begin(), Node.end());
  }
  // Of a hundred paths about 85 get a proper End-of-entire-path node, 7 are cut short and 8 simply
  // stop after their last node.
  const unsigned Ending = Random.Below(100);
  if (Ending < 85) {
    Path.insert(Path.end(), {0x7F, 0xFF, 4, 0});
  } else if (Ending < 92 && !Path.empty()) {
    // Removes at least one byte and possibly all of them, so the path can end inside a header or
    // be empty.
    Path.resize(Path.size() - 1 - Random.Below((unsigned)Path.size()));
  }
  return Path;
}

// Runs during DevicePathToText with the batch's digest as Context, so the node reports enter the
// digest before that call's status, in the order they are made.
void VisitNode(VOID *Context, const PATH_NODE_REPORT *Report) {
  DIGEST &Digest = *(DIGEST *)Context;
  Digest.Add(Report->Offset);
  Digest.Add(Report->Type);
  Digest.Add(Report->SubType);
  Digest.Add(Report->Length);
  Digest.Add(Report->Verdict);
  Digest.Add(Report->TextStart);
  Digest.Add(Report->TextCount);
}

// The path bytes of a converted text, up to its End-of-entire-path node.
void DigestParsedPath(DIGEST &Digest, const EFI_DEVICE_PATH_PROTOCOL *Path) {
  if (Path == nullptr) {
    Digest.Add(~0ull);
    return;
  }
  const std::vector<UINT8> Bytes = PathBytes(Path);
  Digest.Bytes(Bytes.data(), Bytes.size());
}

const char16_t MutationCharacters[] = u"0123456789AaFfxX,/()-.: \"\\PciAcpiUsbHDMAC\t";

std::u16string Mutate(RANDOM &Random, std::u16string Text) {
  const unsigned Edits = 1 + Random.Below(3);
  for (unsigned Edit = 0; Edit < Edits; Edit++) {
    const size_t At = Text.empty() ? 0 : Random.Below((unsigned)Text.size());
    // The - 1 leaves out the literal's terminating NUL, which would otherwise end the text early
    // for the parser.
    const char16_t Character =
        MutationCharacters[Random.Below(sizeof(MutationCharacters) / sizeof(char16_t) - 1)];
    // An empty text can only grow through the insertion in case 1; the other edits leave it empty.
    switch (Random.Below(5)) {
      case 0:
        if (!Text.empty()) Text[At] = Character;
        break;
      case 1:
        Text.insert(Text.begin() + (ptrdiff_t)At, Character);
        break;
      case 2:
        if (!Text.empty()) Text.erase(At, 1);
        break;
      case 3:
        // Repeats up to 11 characters in place: 4 characters taken at position 0 turn "Pci(0x1)"
        // into "Pci(Pci(0x1)".
        Text.insert(At, Text.substr(At, Random.Below(12)));
        break;
      default:
        // Steps to the neighbouring character, so '9' becomes ':' and ')' becomes '*'.
        if (!Text.empty()) Text[At] = (char16_t)(Text[At] + 1);
        break;
    }
  }
  return Text;
}

class PathDifferential : public SimFirmwareTest {
 protected:
  // Renders a random path under every flag combination; returns the texts for the parser half.
  void RenderBatch(int Batch, DIGEST &Digest, std::vector<std::u16string> &Texts) {
    RANDOM Random = {0x5EED0000ull + (uint64_t)Batch};
    for (int Index = 0; Index < PATHS_PER_BATCH; Index++) {
      const std::vector<uint8_t> Path = RandomPath(Random);
      // The buffer ends exactly at the path's last byte, so a read past the end leaves the
      // allocation, where a memory checker can see it. An empty path gets one byte but is still
      // passed with size 0.
      auto Copy = std::make_unique<uint8_t[]>(Path.empty() ? 1 : Path.size());
      std::copy(Path.begin(), Path.end(), Copy.get());
      for (int Flags = 0; Flags < 4; Flags++) {
        const BOOLEAN DisplayOnly = (Flags & 1) != 0 ? TRUE : FALSE;
        const BOOLEAN AllowShortcuts = (Flags & 2) != 0 ? TRUE : FALSE;
        CHAR16 *Text = nullptr;
        UINT32 Findings = 0;
        const EFI_STATUS Status =
            DevicePathToText(Copy.get(), Path.size(), DisplayOnly, AllowShortcuts, &Text, &Findings,
                             VisitNode, &Digest);
        Digest.Add(Status);
        Digest.Add(Findings);
        Digest.Text(Text);
        if (Text != nullptr) {
          // Texts keeps its own copy, so the pool text can be freed right after. The draw happens
          // only when there is a text, and the same generator builds the next path: if the
          // converter starts or stops returning null for a path, the later paths of the batch
          // change too.
          if (Flags == 0 && Random.Chance(50)) Texts.emplace_back(Text);
          FreeBootPool(Text);
        }
        // The first node alone, as the one-node converter shows it.
        NODE_VERDICT Verdict = NODE_RENDERED;
        // Cleared because the old pointer may already be freed, and a call that leaves Text alone
        // must not bring it back.
        Text = nullptr;
        Digest.Add(DevicePathNodeToText((const EFI_DEVICE_PATH_PROTOCOL *)Copy.get(), Path.size(),
                                        DisplayOnly, AllowShortcuts, &Text, &Verdict));
        Digest.Add(Verdict);
        Digest.Text(Text);
        if (Text != nullptr) FreeBootPool(Text);
      }
    }
  }

  void ParseBatch(int Batch, DIGEST &Digest, const std::vector<std::u16string> &Rendered) {
    // A seed apart from the rendering one, so the parser half shares no draws with RenderBatch,
    // only its texts.
    RANDOM Random = {0xFA11ED00ull + (uint64_t)Batch};
    const std::vector<std::u16string> &Keywords = KeywordNodeTexts();
    for (int Index = 0; Index < MUTATIONS_PER_BATCH; Index++) {
      const bool FromKeywords = Rendered.empty() || Random.Chance(50);
      const std::u16string &Source = FromKeywords
                                         ? Keywords[Random.Below((unsigned)Keywords.size())]
                                         : Rendered[Random.Below((unsigned)Rendered.size())];
      // One text in ten goes in unchanged, which keeps well-formed input in the mix.
      const std::u16string Text = Random.Chance(10) ? Source : Mutate(Random, Source);
      TEXT_TO_PATH_RESULT Result = {};
      EFI_DEVICE_PATH_PROTOCOL *Path = TextToDevicePath(Text.c_str(), &Result);
      DigestParsedPath(Digest, Path);
      Digest.Add(Result.Status);
      Digest.Add(Result.Error);
      Digest.Add(Result.NodeIndex);
      Digest.Add(Result.Position);
      if (Path != nullptr) FreeBootPool(Path);

      // Cleared so that values from the whole-path call can't leak into the single-node results.
      Result = {};
      EFI_DEVICE_PATH_PROTOCOL *Node = TextToDeviceNode(Text.c_str(), &Result);
      if (Node != nullptr) {
        const std::vector<UINT8> Bytes = NodeBytes(Node);
        Digest.Bytes(Bytes.data(), Bytes.size());
        FreeBootPool(Node);
      } else {
        Digest.Add(~0ull);
      }
      Digest.Add(Result.Status);
      Digest.Add(Result.Error);
      Digest.Add(Result.Position);
    }
  }
};

// Recorded from the converters before their fast paths; one rendering and one parsing digest
// per batch.
constexpr uint64_t RecordedRenderDigests[BATCH_COUNT] = {
    0x36C6CBA9A6CF4C3Dull, 0x22F96990DBDA9E49ull, 0xD3AC7D22D3804949ull, 0xB81B2B6C6E540D85ull,
    0x6855D7C578EBB271ull, 0xC4AD7FC27995EAB9ull, 0x03C26FF9BD0B335Dull, 0x3C16351E392BBDD9ull,
    0xC2AD27A7C2A886E5ull, 0xD106D27AB83E6795ull, 0x0DB96DC2B65E4329ull, 0xFD137EA707FEDC25ull,
    0x881BD17FD7758451ull, 0xF1422C20A5BE2FADull, 0x225806530B0C6D71ull, 0x64593806094C9425ull};
constexpr uint64_t RecordedParseDigests[BATCH_COUNT] = {
    0xE5489A07E446D8C2ull, 0x8ED6D794A0EE1339ull, 0x11C607BF1A472D95ull, 0x9E20A7B5B45A9539ull,
    0xB30A0F17DC1DAFADull, 0xEF6F55B5AF8D13EBull, 0xE02A4AF4460D81F7ull, 0x396E66AF316C488Dull,
    0x75C24A0667B9CC70ull, 0x07899A63C95CDA2Eull, 0x7D9DD98B46497318ull, 0x52C1E8C0817BE842ull,
    0xA51F89F1824DB540ull, 0x2500D8A1D060A002ull, 0xAB40310004BD5C8Cull, 0xA9981111FF462173ull};

TEST_F(PathDifferential, EveryBatchGivesItsRecordedDigests) {
  // Setting the variable to any value, even an empty one, prints the digests and skips the
  // comparisons, so such a run says nothing about correctness.
  const bool Print = std::getenv("PATH_DIFFERENTIAL_PRINT") != nullptr;
  std::string RenderLine, ParseLine;
  for (int Batch = 0; Batch < BATCH_COUNT; Batch++) {
    DIGEST Render, Parse;
    std::vector<std::u16string> Texts;
    RenderBatch(Batch, Render, Texts);
    ParseBatch(Batch, Parse, Texts);
    if (Print) {
      char Line[64];
      std::snprintf(Line, sizeof(Line), "0x%016llXull,", (unsigned long long)Render.Value);
      RenderLine += Line;
      std::snprintf(Line, sizeof(Line), "0x%016llXull,", (unsigned long long)Parse.Value);
      ParseLine += Line;
      continue;
    }
    EXPECT_EQ(Render.Value, RecordedRenderDigests[Batch]) << "rendering, batch " << Batch;
    // The parser's sources include rendered texts, so a rendering change can fail this check as
    // well. When both fail for a batch, look at the rendering first.
    EXPECT_EQ(Parse.Value, RecordedParseDigests[Batch]) << "parsing, batch " << Batch;
  }
  if (Print) std::printf("render: %s\nparse: %s\n", RenderLine.c_str(), ParseLine.c_str());
}

}  // namespace
