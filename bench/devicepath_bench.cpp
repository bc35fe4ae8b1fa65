// SPDX-License-Identifier: MIT
// Device path text conversion against plain C baselines, on one corpus: a node for every
// keyword (so every rendering row) and a few longer paths.
//   - Rendering: DevicePathToText against snprintf writing the same texts into a preallocated
//     buffer, one call per number with the literal text before it.
//   - Parsing: TextToDevicePath on those texts against a C-library parse of the same texts:
//     split into nodes and parameters, every field converted by its real form (strtoull with
//     the field's base, sscanf for GUIDs, inet_pton for IP addresses, byte pairs for byte
//     strings, copies for names) into the bytes of a preallocated node buffer. Before timing,
//     the bytes of every converted field are checked against the same field of the node
//     TextToDevicePath builds.
//   - Three typical boot paths (SATA, NVMe and USB disks) rendered and parsed against a
//     minimal hand-written writer and strict parser for just their node kinds: each checks
//     every node's length and every number's range, and allocates its result once. Their
//     outputs are checked equal to the project's before timing.
#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_pool.h"
#include "bench/bench_ratios.h"
#include "devicepath/path_to_text.h"
#include "devicepath/text_to_path.h"
#include "include/efi_device_path.h"
#include "tests/common/device_path_bytes.h"
#include "tests/common/device_path_texts.h"

namespace {

const char16_t *const LongPaths[] = {
    u"PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)/HD(1,GPT,8C8CE578-8A3D-4F1C-9935-"
    u"896185C32DD3,0x800,0x100000)/\\EFI\\BOOT\\BOOTX64.EFI",
    u"PciRoot(0x0)/Pci(0x1C,0x0)/MAC(001122334455,0x1)/IPv4(192.168.0.1),PciRoot(0x0)/"
    u"Pci(0x1C,0x0)/MAC(001122334455,0x1)/Uri(http://a/b)",
};

// One snprintf call: the literal text before a number, then the number in hexadecimal with
// its digit count (a decimal number's digits read as hexadecimal print the same digits).
struct PIECE {
  std::string Literal;
  int Width;  // 0: no number follows
  unsigned long long Value;
};

struct CORPUS {
  std::vector<std::vector<UINT8>> Paths;
  std::vector<std::u16string> Texts;
  std::vector<std::string> NarrowTexts;
  std::vector<std::vector<PIECE>> Pieces;
  size_t Bytes = 0;
};

// The renderers write hexadecimal digits in upper case, as the baseline's "%X" does.
bool IsDigit(char Character) {
  return (Character >= '0' && Character <= '9') || (Character >= 'A' && Character <= 'F');
}

std::vector<PIECE> Split(const std::string &Text) {
  std::vector<PIECE> Pieces;
  std::string Literal;
  for (size_t Index = 0; Index < Text.size();) {
    const bool Boundary = Index == 0 || !std::isalnum((unsigned char)Text[Index - 1]) ||
                          (Index >= 2 && Text.compare(Index - 2, 2, "0x") == 0);
    size_t End = Index;
    while (End < Text.size() && IsDigit(Text[End]) && End - Index < 16) End++;
    const bool Number =
        Boundary && End > Index &&
        (End == Text.size() || !std::isalnum((unsigned char)Text[End]) || End - Index == 16);
    if (!Number) {
      Literal += Text[Index++];
      continue;
    }
    Pieces.push_back(
        {Literal, int(End - Index), std::stoull(Text.substr(Index, End - Index), nullptr, 16)});
    Literal.clear();
    Index = End;
  }
  Pieces.push_back({Literal, 0, 0});
  return Pieces;
}

const CORPUS &Corpus() {
  static const CORPUS Built = [] {
    BenchPool Pool;
    CORPUS Corpus;
    std::vector<std::u16string> Sources = KeywordNodeTexts();
    for (const char16_t *Text : LongPaths) Sources.push_back(Text);
    for (const std::u16string &Source : Sources) {
      EFI_DEVICE_PATH_PROTOCOL *Path = TextToDevicePath(Source.c_str(), nullptr);
      Corpus.Paths.push_back(PathBytes(Path));
      Corpus.Bytes += Corpus.Paths.back().size();
      FreeBootPool(Path);
      CHAR16 *Text = nullptr;
      DevicePathToText(Corpus.Paths.back().data(), Corpus.Paths.back().size(), FALSE, FALSE, &Text,
                       nullptr, nullptr, nullptr);
      Corpus.Texts.emplace_back(Text);
      FreeBootPool(Text);
      Corpus.NarrowTexts.emplace_back(Corpus.Texts.back().begin(), Corpus.Texts.back().end());
      Corpus.Pieces.push_back(Split(Corpus.NarrowTexts.back()));
    }
    return Corpus;
  }();
  return Built;
}

size_t RenderBaseline(const std::vector<PIECE> &Pieces, char *Buffer, size_t Size) {
  size_t Position = 0;
  for (const PIECE &Piece : Pieces) {
    const int Written = Piece.Width
                            ? std::snprintf(Buffer + Position, Size - Position, "%.*s%0*llX",
                                            int(Piece.Literal.size()), Piece.Literal.data(),
                                            Piece.Width, Piece.Value)
                            : std::snprintf(Buffer + Position, Size - Position, "%.*s",
                                            int(Piece.Literal.size()), Piece.Literal.data());
    Position += size_t(Written);
  }
  return Position;
}

void BM_PathToText(benchmark::State &State) {
  const CORPUS &Paths = Corpus();
  BenchPool Pool;
  for (auto _ : State) {
    for (const std::vector<UINT8> &Path : Paths.Paths) {
      CHAR16 *Text = nullptr;
      DevicePathToText(Path.data(), Path.size(), FALSE, FALSE, &Text, nullptr, nullptr, nullptr);
      benchmark::DoNotOptimize(Text);
      FreeBootPool(Text);
    }
  }
  State.counters["paths"] = double(Paths.Paths.size());
}

void BM_PathToTextSnprintf(benchmark::State &State) {
  const CORPUS &Paths = Corpus();
  std::vector<char> Buffer(4096);
  // The baseline produces the same texts.
  for (size_t Index = 0; Index < Paths.Pieces.size(); Index++) {
    RenderBaseline(Paths.Pieces[Index], Buffer.data(), Buffer.size());
    if (Paths.NarrowTexts[Index] != Buffer.data()) {
      State.SkipWithError(
          ("baseline differs: " + Paths.NarrowTexts[Index] + " / " + Buffer.data()).c_str());
      return;
    }
  }
  for (auto _ : State) {
    for (const std::vector<PIECE> &Pieces : Paths.Pieces) {
      benchmark::DoNotOptimize(RenderBaseline(Pieces, Buffer.data(), Buffer.size()));
    }
  }
}

void BM_TextToPath(benchmark::State &State) {
  const CORPUS &Paths = Corpus();
  BenchPool Pool;
  for (auto _ : State) {
    for (const std::u16string &Text : Paths.Texts) {
      EFI_DEVICE_PATH_PROTOCOL *Path = TextToDevicePath(Text.c_str(), nullptr);
      benchmark::DoNotOptimize(Path);
      FreeBootPool(Path);
    }
  }
}

// How the baseline converts one parameter of a node text, and where its bytes lie in the node.
enum FIELD_FORM : char {
  NUMBER = 'n',      // "0x..." or decimal, strtoull base 0 (no leading zeros in the corpus)
  DECIMAL = 'd',     // strtoull base 10
  HEX_DIGITS = 'h',  // hexadecimal digits without "0x", strtoull base 16
  MSB_FIRST = 'b',   // "0x..." number stored most significant byte first
  BYTES = 'y',       // hexadecimal byte pairs, in text order
  REVERSED = 'r',    // dash-separated byte pairs, stored last pair first
  GUID = 'g',        // sscanf in registry form, stored as EFI_GUID
  IPV4 = '4',        // inet_pton(AF_INET)
  IPV6 = '6',        // inet_pton(AF_INET6)
  NAME = 's',        // 8-bit characters copied
  WIDE_NAME = 'w',   // copied as UTF-16, quotes dropped
  WORD = '-',        // a keyword value (TCP, GPT, Primary...): not converted
  PACKED = 'p',      // a number packed into bits with others: converted, not compared
};

struct FIELD {
  FIELD_FORM Form;
  unsigned Offset = 0;  // in the node, header included
  unsigned Size = 0;    // bytes (numbers); ignored by the forms that know their length
};

struct NODE_FORM {
  const char *Keyword;
  std::vector<FIELD> Fields;  // one per parameter, in text order
};

// Offsets and sizes are those of the UEFI node layouts; the keyword is the rendered one.
const std::vector<NODE_FORM> &NodeForms() {
  static const std::vector<NODE_FORM> Forms = [] {
    const FIELD RootUid = {NUMBER, 8, 4};
    const std::vector<FIELD> UsbClass = {
        {NUMBER, 4, 2}, {NUMBER, 6, 2}, {NUMBER, 9, 1}, {NUMBER, 10, 1}};
    const std::vector<FIELD> UsbApplication = {{NUMBER, 4, 2}, {NUMBER, 6, 2}, {NUMBER, 10, 1}};
    const std::vector<FIELD> Generic = {{NUMBER, 1, 1}, {BYTES, 4, 0}};
    const std::vector<FIELD> VirtualDisk = {{NUMBER, 4, 8}, {NUMBER, 12, 8}, {DECIMAL, 36, 2}};
    std::vector<NODE_FORM> Table = {
        {"AcpiAdr", {{NUMBER, 4, 4}, {NUMBER, 8, 4}}},
        {"AcpiEx", {{WORD}, {WORD}, {NUMBER, 8, 4}, {NAME, 16}, {NAME, 32}, {NAME, 24}}},
        {"AcpiExp", {{WORD}, {WORD}, {NAME, 17}}},
        {"Ata", {{WORD}, {WORD}, {NUMBER, 6, 2}}},
        {"BBS", {{WORD}, {NAME, 8}, {NUMBER, 6, 2}}},
        {"BMC", {{NUMBER, 4, 1}, {NUMBER, 5, 8}}},
        {"BbsPath", Generic},
        {"Bluetooth", {{BYTES, 4}}},
        {"BluetoothLE", {{BYTES, 4}, {NUMBER, 10, 1}}},
        {"CDROM", {{NUMBER, 4, 4}, {NUMBER, 8, 8}, {NUMBER, 16, 8}}},
        {"Ctrl", {{NUMBER, 4, 4}}},
        {"DebugPort", {}},
        {"Dns", {{IPV4, 5}, {IPV4, 21}}},
        {"Fibre", {{NUMBER, 8, 8}, {NUMBER, 16, 8}}},
        {"FibreEx", {{MSB_FIRST, 8, 8}, {MSB_FIRST, 16, 8}}},
        {"Floppy", {RootUid}},
        {"Fv", {{GUID, 4}}},
        {"FvFile", {{GUID, 4}}},
        {"HD", {{DECIMAL, 4, 4}, {WORD}, {GUID, 24}, {NUMBER, 8, 8}, {NUMBER, 16, 8}}},
        {"HardwarePath", Generic},
        {"I1394", {{HEX_DIGITS, 8, 8}}},
        {"I2O", {{NUMBER, 4, 4}}},
        {"IPv4", {{IPV4, 8}, {WORD}, {WORD}, {IPV4, 4}, {IPV4, 19}, {IPV4, 23}}},
        {"IPv6", {{IPV6, 20}, {WORD}, {WORD}, {IPV6, 4}, {NUMBER, 43, 1}, {IPV6, 44}}},
        {"Infiniband",
         {{NUMBER, 4, 4}, {GUID, 8}, {NUMBER, 24, 8}, {NUMBER, 32, 8}, {NUMBER, 40, 8}}},
        {"Keyboard", {RootUid}},
        {"MAC", {{BYTES, 4}, {NUMBER, 36, 1}}},
        {"Media", {{GUID, 4}}},
        {"MediaPath", Generic},
        {"MemoryMapped", {{NUMBER, 4, 4}, {NUMBER, 8, 8}, {NUMBER, 16, 8}}},
        {"Msg", Generic},
        {"NVMe", {{NUMBER, 4, 4}, {REVERSED, 8}}},
        {"Offset", {{NUMBER, 8, 8}, {NUMBER, 16, 8}}},
        {"ParallelPort", {RootUid}},
        {"PcCard", {{NUMBER, 4, 1}}},
        {"Pci", {{NUMBER, 5, 1}, {NUMBER, 4, 1}}},
        {"PciRoot", {RootUid}},
        {"PcieRoot", {RootUid}},
        {"PersistentVirtualCD", VirtualDisk},
        {"PersistentVirtualDisk", VirtualDisk},
        {"SAS",
         {{NUMBER, 24, 8},
          {NUMBER, 32, 8},
          {NUMBER, 42, 2},
          {WORD},
          {WORD},
          {WORD},
          {PACKED},
          {NUMBER, 20, 4}}},
        {"SD", {{NUMBER, 4, 1}}},
        {"Sata", {{NUMBER, 4, 2}, {NUMBER, 6, 2}, {NUMBER, 8, 2}}},
        {"SasEx",
         {{MSB_FIRST, 4, 8},
          {MSB_FIRST, 12, 8},
          {NUMBER, 22, 2},
          {WORD},
          {WORD},
          {WORD},
          {PACKED}}},
        {"Scsi", {{NUMBER, 4, 2}, {NUMBER, 6, 2}}},
        {"Serial", {RootUid}},
        {"UFS", {{NUMBER, 4, 1}, {NUMBER, 5, 1}}},
        {"USB", {{NUMBER, 4, 1}, {NUMBER, 5, 1}}},
        {"Uart", {{DECIMAL, 8, 8}, {DECIMAL, 16, 1}, {WORD}, {DECIMAL, 18, 1}}},
        {"UartFlowCtrl", {{WORD}}},
        {"Unit", {{NUMBER, 4, 1}}},
        {"Uri", {{NAME, 4}}},
        {"UsbWwid", {{NUMBER, 6, 2}, {NUMBER, 8, 2}, {NUMBER, 4, 2}, {WIDE_NAME, 10}}},
        {"VenHw", {{GUID, 4}, {BYTES, 20}}},
        {"VenMedia", {{GUID, 4}, {BYTES, 20}}},
        {"VenMsg", {{GUID, 4}, {BYTES, 20}}},
        {"VenPcAnsi", {}},
        {"VenUtf8", {}},
        {"VenVt100", {}},
        {"VenVt100Plus", {}},
        {"VirtualCD", VirtualDisk},
        {"VirtualDisk", VirtualDisk},
        {"Vlan", {{DECIMAL, 4, 2}}},
        {"Wi-Fi", {{NAME, 4}}},
        {"eMMC", {{NUMBER, 4, 1}}},
        {"iSCSI", {{NAME, 18}, {NUMBER, 16, 2}, {MSB_FIRST, 8, 8}, {WORD}, {WORD}, {WORD}, {WORD}}},
        // A file path node has no keyword: its whole text is the UTF-16 name.
        {"", {{WIDE_NAME, 4}}},
    };
    for (const char *Keyword :
         {"UsbAudio", "UsbCDCControl", "UsbHID", "UsbImage", "UsbPrinter", "UsbMassStorage",
          "UsbHub", "UsbCDCData", "UsbSmartCard", "UsbVideo", "UsbDiagnostic", "UsbWireless"}) {
      Table.push_back({Keyword, UsbClass});
    }
    for (const char *Keyword :
         {"UsbDeviceFirmwareUpdate", "UsbIrdaBridge", "UsbTestAndMeasurement"}) {
      Table.push_back({Keyword, UsbApplication});
    }
    std::sort(Table.begin(), Table.end(), [](const NODE_FORM &A, const NODE_FORM &B) {
      return std::strcmp(A.Keyword, B.Keyword) < 0;
    });
    return Table;
  }();
  return Forms;
}

const NODE_FORM *FindNodeForm(const char *Keyword) {
  const std::vector<NODE_FORM> &Forms = NodeForms();
  const auto Row = std::lower_bound(
      Forms.begin(), Forms.end(), Keyword,
      [](const NODE_FORM &Form, const char *Key) { return std::strcmp(Form.Keyword, Key) < 0; });
  return Row != Forms.end() && std::strcmp(Row->Keyword, Keyword) == 0 ? &*Row : nullptr;
}

void StoreLittleEndian(UINT8 *Node, const FIELD &Field, unsigned long long Value) {
  for (unsigned Index = 0; Index < Field.Size; Index++)
    Node[Field.Offset + Index] = UINT8(Value >> (8 * Index));
}

// Converts one parameter into Node at its field; returns the bytes written (0 for a word).
unsigned ConvertField(const FIELD &Field, char *Text, UINT8 *Node) {
  UINT8 *Out = Node + Field.Offset;
  switch (Field.Form) {
    case NUMBER:
      StoreLittleEndian(Node, Field, std::strtoull(Text, nullptr, 0));
      return Field.Size;
    case DECIMAL:
      StoreLittleEndian(Node, Field, std::strtoull(Text, nullptr, 10));
      return Field.Size;
    case HEX_DIGITS:
      StoreLittleEndian(Node, Field, std::strtoull(Text, nullptr, 16));
      return Field.Size;
    case MSB_FIRST: {
      const unsigned long long Value = std::strtoull(Text, nullptr, 16);
      for (unsigned Index = 0; Index < Field.Size; Index++)
        Out[Index] = UINT8(Value >> (8 * (Field.Size - 1 - Index)));
      return Field.Size;
    }
    case BYTES:
    case REVERSED: {
      char Pair[3] = {};
      unsigned Count = 0;
      for (const char *Cursor = Text; Cursor[0] != 0 && Cursor[1] != 0;) {
        Pair[0] = Cursor[0];
        Pair[1] = Cursor[1];
        Out[Count++] = UINT8(std::strtoul(Pair, nullptr, 16));
        Cursor += Cursor[2] == '-' ? 3 : 2;
      }
      if (Field.Form == REVERSED) std::reverse(Out, Out + Count);
      return Count;
    }
    case GUID: {
      unsigned Data1 = 0;
      unsigned short Data2 = 0, Data3 = 0;
      unsigned char Data4[8] = {};
      std::sscanf(Text, "%8x-%4hx-%4hx-%2hhx%2hhx-%2hhx%2hhx%2hhx%2hhx%2hhx%2hhx", &Data1, &Data2,
                  &Data3, &Data4[0], &Data4[1], &Data4[2], &Data4[3], &Data4[4], &Data4[5],
                  &Data4[6], &Data4[7]);
      for (unsigned Index = 0; Index < 4; Index++) Out[Index] = UINT8(Data1 >> (8 * Index));
      Out[4] = UINT8(Data2);
      Out[5] = UINT8(Data2 >> 8);
      Out[6] = UINT8(Data3);
      Out[7] = UINT8(Data3 >> 8);
      std::memcpy(Out + 8, Data4, 8);
      return 16;
    }
    case IPV4:
      inet_pton(AF_INET, Text, Out);
      return 4;
    case IPV6:
      inet_pton(AF_INET6, Text, Out);
      return 16;
    case NAME: {
      const size_t Length = std::strlen(Text);
      std::memcpy(Out, Text, Length);
      return unsigned(Length);
    }
    case WIDE_NAME: {
      const bool Quoted = Text[0] == '"';
      unsigned Count = 0;
      for (const char *Cursor = Text + Quoted; *Cursor != 0 && *Cursor != '"'; Cursor++) {
        Out[Count++] = UINT8(*Cursor);
        Out[Count++] = 0;
      }
      return Count;
    }
    case PACKED:
      benchmark::DoNotOptimize(std::strtoull(Text, nullptr, 0));
      return 0;
    case WORD:
      return 0;
  }
  return 0;
}

// Where one converted field's bytes went, for the check against the project's node.
struct CONVERTED {
  size_t Node;  // index among the path's nodes, end-of-instance nodes included
  unsigned Offset;
  unsigned Size;
};

// Splits Text (an 8-bit copy in Scratch) into nodes at top-level "/" and instances at
// top-level ",", each node into keyword and parameters, and converts every parameter into
// the node's bytes in Nodes (NODE_STRIDE bytes per node). Returns the fields converted; with
// Record, also where each went. Null when a keyword or parameter count is not in the table.
constexpr size_t NODE_STRIDE = 128;

long ParseBaseline(const std::string &Text, char *Scratch, UINT8 *Nodes,
                   std::vector<CONVERTED> *Record) {
  std::memcpy(Scratch, Text.c_str(), Text.size() + 1);
  long Converted = 0;
  size_t NodeIndex = 0;
  char *Cursor = Scratch;
  while (*Cursor != 0) {
    // One node: up to the "/" or "," outside its parentheses.
    char *Start = Cursor;
    char *Open = nullptr;
    int Depth = 0;
    while (*Cursor != 0 && (Depth > 0 || (*Cursor != '/' && *Cursor != ','))) {
      if (*Cursor == '(' && Depth++ == 0 && Open == nullptr) Open = Cursor;
      if (*Cursor == ')') Depth--;
      Cursor++;
    }
    const char Separator = *Cursor;
    if (*Cursor != 0) *Cursor++ = 0;
    // A file path node ("\EFI\...") starts after a "/" that belongs to it.
    if (Open == nullptr && Separator == '/' && *Start == 0) continue;
    const NODE_FORM *Form = FindNodeForm(Open != nullptr ? (*Open = 0, Start) : "");
    if (Form == nullptr) return -1;
    UINT8 *Node = Nodes + NodeIndex * NODE_STRIDE;
    char *Parameter = Open != nullptr ? Open + 1 : Start;
    if (Open != nullptr) Parameter[std::strlen(Parameter) - 1] = 0;  // the ")"
    size_t FieldIndex = 0;
    while (Open == nullptr || *Parameter != 0) {
      char *Next = Open != nullptr ? std::strchr(Parameter, ',') : nullptr;
      if (Next != nullptr) *Next++ = 0;
      if (FieldIndex >= Form->Fields.size()) return -1;
      const FIELD &Field = Form->Fields[FieldIndex++];
      const unsigned Size = ConvertField(Field, Parameter, Node);
      if (Size != 0) {
        Converted++;
        if (Record != nullptr) Record->push_back({NodeIndex, Field.Offset, Size});
      }
      if (Next == nullptr) break;
      Parameter = Next;
    }
    NodeIndex++;
    if (Separator == ',') NodeIndex++;  // the end-of-instance node
  }
  return Converted;
}

// The path's nodes in order, end-of-instance nodes included, the final end node not.
std::vector<const UINT8 *> PathNodes(const std::vector<UINT8> &Path) {
  std::vector<const UINT8 *> Nodes;
  for (size_t Offset = 0; Offset + 4 <= Path.size();) {
    const UINT8 *Node = Path.data() + Offset;
    if (Node[0] == END_DEVICE_PATH_TYPE && Node[1] == END_ENTIRE_DEVICE_PATH_SUBTYPE) break;
    Nodes.push_back(Node);
    Offset += size_t(Node[2] | Node[3] << 8);
  }
  return Nodes;
}

void BM_TextToPathLibc(benchmark::State &State) {
  const CORPUS &Paths = Corpus();
  std::vector<char> Scratch(4096);
  std::vector<UINT8> Nodes(64 * NODE_STRIDE);
  // Every converted field holds the bytes of the same field of the project's node.
  size_t Checked = 0;
  for (size_t Index = 0; Index < Paths.NarrowTexts.size(); Index++) {
    std::vector<CONVERTED> Fields;
    std::fill(Nodes.begin(), Nodes.end(), 0);
    const std::string &Text = Paths.NarrowTexts[Index];
    if (ParseBaseline(Text, Scratch.data(), Nodes.data(), &Fields) < 0) {
      State.SkipWithError(("baseline cannot parse " + Text).c_str());
      return;
    }
    const std::vector<const UINT8 *> Expected = PathNodes(Paths.Paths[Index]);
    for (const CONVERTED &Field : Fields) {
      const UINT8 *Node = Field.Node < Expected.size() ? Expected[Field.Node] : nullptr;
      if (Node == nullptr || Field.Offset + Field.Size > size_t(Node[2] | Node[3] << 8) ||
          std::memcmp(Node + Field.Offset, &Nodes[Field.Node * NODE_STRIDE + Field.Offset],
                      Field.Size) != 0) {
        State.SkipWithError(("baseline field at offset " + std::to_string(Field.Offset) +
                             " of node " + std::to_string(Field.Node) + " differs: " + Text)
                                .c_str());
        return;
      }
    }
    Checked += Fields.size();
  }
  for (auto _ : State) {
    for (const std::string &Text : Paths.NarrowTexts) {
      benchmark::DoNotOptimize(ParseBaseline(Text, Scratch.data(), Nodes.data(), nullptr));
    }
  }
  State.counters["fields"] = double(Checked);
}

// The boot corpus: what firmware typically holds in its boot entries.
const char16_t *const BootPaths[] = {
    u"PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)/HD(1,GPT,8C8CE578-8A3D-4F1C-9935-"
    u"896185C32DD3,0x800,0x100000)/\\EFI\\BOOT\\BOOTX64.EFI",
    u"PciRoot(0x0)/Pci(0x1D,0x0)/NVMe(0x1,00-25-38-5C-71-B0-12-34)/HD(2,GPT,0F6B3D1A-44E2-"
    u"4C7B-A1D9-3E5F60718293,0x100800,0x3A000000)/\\EFI\\debian\\shimx64.efi",
    u"PciRoot(0x0)/Pci(0x14,0x0)/USB(0x3,0x0)/HD(1,MBR,0x1234ABCD,0x800,0x1DCB000)/"
    u"\\EFI\\BOOT\\BOOTX64.EFI",
};

struct BOOT_CORPUS {
  std::vector<std::vector<UINT8>> Paths;
  std::vector<std::u16string> Texts;
};

const BOOT_CORPUS &BootCorpus() {
  static const BOOT_CORPUS Built = [] {
    BenchPool Pool;
    BOOT_CORPUS Corpus;
    for (const char16_t *Source : BootPaths) {
      EFI_DEVICE_PATH_PROTOCOL *Path = TextToDevicePath(Source, nullptr);
      Corpus.Paths.push_back(PathBytes(Path));
      FreeBootPool(Path);
      CHAR16 *Text = nullptr;
      DevicePathToText(Corpus.Paths.back().data(), Corpus.Paths.back().size(), FALSE, FALSE, &Text,
                       nullptr, nullptr, nullptr);
      Corpus.Texts.emplace_back(Text);
      FreeBootPool(Text);
    }
    return Corpus;
  }();
  return Built;
}

UINT64 ReadLittleEndian(const UINT8 *Bytes, unsigned Size) {
  UINT64 Value = 0;
  for (unsigned Index = Size; Index-- > 0;) Value = Value << 8 | Bytes[Index];
  return Value;
}

constexpr char16_t HexDigits[] = u"0123456789ABCDEF";

// Writes the boot corpus's node kinds as text, nothing else.
struct HAND_WRITER {
  char16_t *Out;

  void Text(const char *Literal) {
    while (*Literal != 0) *Out++ = char16_t(*Literal++);
  }
  void Hex(UINT64 Value) {
    *Out++ = u'0';
    *Out++ = u'x';
    unsigned Shift = 0;
    while (Shift < 60 && (Value >> (Shift + 4)) != 0) Shift += 4;
    for (int At = int(Shift); At >= 0; At -= 4) *Out++ = HexDigits[(Value >> At) & 0xF];
  }
  void Decimal(UINT64 Value) {
    char16_t Digits[20];
    unsigned Count = 0;
    do {
      Digits[Count++] = char16_t(u'0' + Value % 10);
      Value /= 10;
    } while (Value != 0);
    while (Count != 0) *Out++ = Digits[--Count];
  }
  void Byte(UINT8 Value) {
    *Out++ = HexDigits[Value >> 4];
    *Out++ = HexDigits[Value & 0xF];
  }
  void Guid(const UINT8 *Bytes) {
    static constexpr signed char Order[] = {3,  2, 1, 0,  -1, 5,  4,  -1, 7,  6,
                                            -1, 8, 9, -1, 10, 11, 12, 13, 14, 15};
    for (const signed char Index : Order) {
      if (Index < 0) {
        *Out++ = u'-';
      } else {
        Byte(Bytes[Index]);
      }
    }
  }
  // One node; false when it is not one of the boot kinds or its length is not the kind's.
  bool Node(const UINT8 *Node, unsigned Length) {
    const unsigned Kind = unsigned(Node[0]) << 8 | Node[1];
    switch (Kind) {
      case 0x0201:  // ACPI, PNP0A03
        if (Length != 12 || ReadLittleEndian(Node + 4, 4) != 0x0A0341D0) return false;
        Text("PciRoot(");
        Hex(ReadLittleEndian(Node + 8, 4));
        break;
      case 0x0101:
        if (Length != 6) return false;
        Text("Pci(");
        Hex(Node[5]);
        *Out++ = u',';
        Hex(Node[4]);
        break;
      case 0x0312:
        if (Length != 10) return false;
        Text("Sata(");
        Hex(ReadLittleEndian(Node + 4, 2));
        *Out++ = u',';
        Hex(ReadLittleEndian(Node + 6, 2));
        *Out++ = u',';
        Hex(ReadLittleEndian(Node + 8, 2));
        break;
      case 0x0317:
        if (Length != 16) return false;
        Text("NVMe(");
        Hex(ReadLittleEndian(Node + 4, 4));
        for (int Index = 7; Index >= 0; Index--) {
          *Out++ = Index == 7 ? u',' : u'-';
          Byte(Node[8 + Index]);
        }
        break;
      case 0x0305:
        if (Length != 6) return false;
        Text("USB(");
        Hex(Node[4]);
        *Out++ = u',';
        Hex(Node[5]);
        break;
      case 0x0401:
        if (Length != 42) return false;
        Text("HD(");
        Decimal(ReadLittleEndian(Node + 4, 4));
        if (Node[40] == 2 && Node[41] == 2) {
          Text(",GPT,");
          Guid(Node + 24);
        } else if (Node[40] == 1 && Node[41] == 1) {
          Text(",MBR,");
          Hex(ReadLittleEndian(Node + 24, 4));
        } else {
          return false;
        }
        *Out++ = u',';
        Hex(ReadLittleEndian(Node + 8, 8));
        *Out++ = u',';
        Hex(ReadLittleEndian(Node + 16, 8));
        break;
      case 0x0404: {
        // The name, NUL-terminated within the node.
        if (Length < 6 || Length % 2 != 0) return false;
        unsigned Index = 4;
        for (; Index + 1 < Length && (Node[Index] | Node[Index + 1]) != 0; Index += 2)
          *Out++ = char16_t(Node[Index] | Node[Index + 1] << 8);
        if (Index + 2 != Length) return false;
        return true;
      }
      default:
        return false;
    }
    *Out++ = u')';
    return true;
  }
};

// The text of a boot path in one allocation (at most 3 characters a byte for these kinds),
// or null.
char16_t *HandWrite(const UINT8 *Path, size_t Size) {
  auto *Text = static_cast<char16_t *>(std::malloc((3 * Size + 1) * sizeof(char16_t)));
  if (Text == nullptr) return nullptr;
  HAND_WRITER Writer = {Text};
  for (size_t Offset = 0;;) {
    if (Size - Offset < 4) break;
    const UINT8 *Node = Path + Offset;
    const unsigned Length = Node[2] | Node[3] << 8;
    if (Length < 4 || Length > Size - Offset) break;
    if (Node[0] == END_DEVICE_PATH_TYPE && Node[1] == END_ENTIRE_DEVICE_PATH_SUBTYPE) {
      if (Length != 4 || Offset + 4 != Size) break;
      *Writer.Out = 0;
      return Text;
    }
    if (Offset != 0) *Writer.Out++ = u'/';
    if (!Writer.Node(Node, Length)) break;
    Offset += Length;
  }
  std::free(Text);
  return nullptr;
}

// Reads the boot corpus's node kinds from text, strictly: "0x" numbers in range, decimal
// partition numbers, registry-form GUIDs, byte pairs.
struct HAND_READER {
  const char16_t *At;
  UINT8 *Out;

  bool Literal(const char *Expected) {
    const char16_t *Cursor = At;
    for (; *Expected != 0; Expected++, Cursor++) {
      if (*Cursor != char16_t(*Expected)) return false;
    }
    At = Cursor;
    return true;
  }
  static int HexValue(char16_t Character) {
    if (Character >= u'0' && Character <= u'9') return Character - u'0';
    if (Character >= u'A' && Character <= u'F') return Character - u'A' + 10;
    if (Character >= u'a' && Character <= u'f') return Character - u'a' + 10;
    return -1;
  }
  // A "0x" number at most Max.
  bool Number(UINT64 Max, UINT64 &Value) {
    if (At[0] != u'0' || (At[1] != u'x' && At[1] != u'X') || HexValue(At[2]) < 0) return false;
    At += 2;
    Value = 0;
    for (int Digit; (Digit = HexValue(*At)) >= 0; At++) {
      if (Value >> 60 != 0) return false;
      Value = Value << 4 | unsigned(Digit);
    }
    return Value <= Max;
  }
  void Store(UINT64 Value, unsigned Bytes) {
    for (unsigned Index = 0; Index < Bytes; Index++) *Out++ = UINT8(Value >> (8 * Index));
  }
  // A "0x" number of at most Bytes bytes, stored little-endian.
  bool Hex(unsigned Bytes) {
    UINT64 Value = 0;
    if (!Number(Bytes < 8 ? (1ull << (8 * Bytes)) - 1 : ~0ull, Value)) return false;
    Store(Value, Bytes);
    return true;
  }
  bool Decimal32() {
    if (*At < u'0' || *At > u'9') return false;
    UINT64 Value = 0;
    for (; *At >= u'0' && *At <= u'9'; At++) {
      Value = Value * 10 + unsigned(*At - u'0');
      if (Value > 0xFFFFFFFFu) return false;
    }
    Store(Value, 4);
    return true;
  }
  bool Byte(UINT8 *Into) {
    const int High = HexValue(At[0]);
    const int Low = High < 0 ? -1 : HexValue(At[1]);
    if (Low < 0) return false;
    *Into = UINT8(High << 4 | Low);
    At += 2;
    return true;
  }
  bool Guid(UINT8 *Into) {
    static constexpr signed char Order[] = {3,  2, 1, 0,  -1, 5,  4,  -1, 7,  6,
                                            -1, 8, 9, -1, 10, 11, 12, 13, 14, 15};
    for (const signed char Index : Order) {
      if (Index < 0 ? *At++ != u'-' : !Byte(Into + Index)) return false;
    }
    return true;
  }
  void Header(UINT8 Type, UINT8 SubType, unsigned Length) {
    Out[0] = Type;
    Out[1] = SubType;
    Out[2] = UINT8(Length);
    Out[3] = UINT8(Length >> 8);
    Out += 4;
  }
  // One node up to its end; false on anything but the boot kinds' exact forms.
  bool Node() {
    if (Literal("PciRoot(")) {
      Header(2, 1, 12);
      const UINT8 Hid[] = {0xD0, 0x41, 0x03, 0x0A};
      std::memcpy(Out, Hid, 4);
      Out += 4;
      return Hex(4) && Literal(")");
    }
    if (Literal("Pci(")) {
      Header(1, 1, 6);
      UINT64 Device = 0, Function = 0;
      if (!Number(0x1F, Device) || !Literal(",") || !Number(7, Function)) return false;
      Store(Function, 1);
      Store(Device, 1);
      return Literal(")");
    }
    if (Literal("Sata(")) {
      Header(3, 0x12, 10);
      return Hex(2) && Literal(",") && Hex(2) && Literal(",") && Hex(2) && Literal(")");
    }
    if (Literal("NVMe(")) {
      Header(3, 0x17, 16);
      if (!Hex(4) || !Literal(",")) return false;
      for (int Index = 7; Index >= 0; Index--) {
        if (Index != 7 && *At++ != u'-') return false;
        if (!Byte(Out + Index)) return false;
      }
      Out += 8;
      return Literal(")");
    }
    if (Literal("USB(")) {
      Header(3, 5, 6);
      return Hex(1) && Literal(",") && Hex(1) && Literal(")");
    }
    if (Literal("HD(")) {
      UINT8 *Node = Out;
      Header(4, 1, 42);
      if (!Decimal32() || !Literal(",")) return false;
      UINT8 *Signature = Node + 24;
      std::memset(Signature, 0, 16);
      if (Literal("GPT,")) {
        if (!Guid(Signature)) return false;
        Node[40] = Node[41] = 2;
      } else if (Literal("MBR,")) {
        Out = Signature;
        if (!Hex(4)) return false;
        Node[40] = Node[41] = 1;
      } else {
        return false;
      }
      Out = Node + 8;
      if (!Literal(",") || !Hex(8) || !Literal(",") || !Hex(8) || !Literal(")")) return false;
      Out = Node + 42;
      return true;
    }
    if (*At == u'\\') {
      // A file path node: the name up to the next node.
      UINT8 *Node = Out;
      Out += 4;
      for (; *At != 0 && *At != u'/'; At++) {
        *Out++ = UINT8(*At);
        *Out++ = UINT8(*At >> 8);
      }
      *Out++ = 0;
      *Out++ = 0;
      const unsigned Length = unsigned(Out - Node);
      if (Length > 0xFFFF) return false;
      Out = Node;
      Header(4, 4, Length);
      Out = Node + Length;
      return true;
    }
    return false;
  }
};

// The path of a boot path text in one allocation (at most 4 bytes a character for these
// kinds, plus the end node), or null.
UINT8 *HandParse(const char16_t *Text) {
  size_t Length = 0;
  while (Text[Length] != 0) Length++;
  auto *Path = static_cast<UINT8 *>(std::malloc(4 * Length + 4));
  if (Path == nullptr) return nullptr;
  HAND_READER Reader = {Text, Path};
  for (bool First = true; *Reader.At != 0; First = false) {
    if (!First && *Reader.At++ != u'/') break;
    if (!Reader.Node()) break;
  }
  if (*Reader.At == 0 && Reader.Out != Path) {
    Reader.Header(END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, 4);
    return Path;
  }
  std::free(Path);
  return nullptr;
}

void BM_PathToTextBoot(benchmark::State &State) {
  const BOOT_CORPUS &Paths = BootCorpus();
  BenchPool Pool;
  for (auto _ : State) {
    for (const std::vector<UINT8> &Path : Paths.Paths) {
      CHAR16 *Text = nullptr;
      DevicePathToText(Path.data(), Path.size(), FALSE, FALSE, &Text, nullptr, nullptr, nullptr);
      benchmark::DoNotOptimize(Text);
      FreeBootPool(Text);
    }
  }
}

void BM_PathToTextHandWriter(benchmark::State &State) {
  const BOOT_CORPUS &Paths = BootCorpus();
  for (size_t Index = 0; Index < Paths.Paths.size(); Index++) {
    char16_t *Text = HandWrite(Paths.Paths[Index].data(), Paths.Paths[Index].size());
    const bool Same = Text != nullptr && Paths.Texts[Index] == Text;
    std::free(Text);
    if (!Same) {
      State.SkipWithError(("hand writer differs on path " + std::to_string(Index)).c_str());
      return;
    }
  }
  for (auto _ : State) {
    for (const std::vector<UINT8> &Path : Paths.Paths) {
      char16_t *Text = HandWrite(Path.data(), Path.size());
      benchmark::DoNotOptimize(Text);
      std::free(Text);
    }
  }
}

void BM_TextToPathBoot(benchmark::State &State) {
  const BOOT_CORPUS &Paths = BootCorpus();
  BenchPool Pool;
  for (auto _ : State) {
    for (const std::u16string &Text : Paths.Texts) {
      EFI_DEVICE_PATH_PROTOCOL *Path = TextToDevicePath(Text.c_str(), nullptr);
      benchmark::DoNotOptimize(Path);
      FreeBootPool(Path);
    }
  }
}

void BM_TextToPathHandParser(benchmark::State &State) {
  const BOOT_CORPUS &Paths = BootCorpus();
  for (size_t Index = 0; Index < Paths.Texts.size(); Index++) {
    UINT8 *Path = HandParse(Paths.Texts[Index].c_str());
    const std::vector<UINT8> &Expected = Paths.Paths[Index];
    const bool Same = Path != nullptr && std::memcmp(Path, Expected.data(), Expected.size()) == 0;
    std::free(Path);
    if (!Same) {
      State.SkipWithError(("hand parser differs on path " + std::to_string(Index)).c_str());
      return;
    }
  }
  for (auto _ : State) {
    for (const std::u16string &Text : Paths.Texts) {
      UINT8 *Path = HandParse(Text.c_str());
      benchmark::DoNotOptimize(Path);
      std::free(Path);
    }
  }
}

BENCH(BM_PathToText);
BENCH(BM_PathToTextSnprintf);
BENCH(BM_TextToPath);
BENCH(BM_TextToPathLibc);
BENCH(BM_PathToTextBoot);
BENCH(BM_PathToTextHandWriter);
BENCH(BM_TextToPathBoot);
BENCH(BM_TextToPathHandParser);

}  // namespace

int main(int argc, char **argv) {
  return RunWithRatios(argc, argv,
                       {{"BM_PathToText", "BM_PathToTextSnprintf"},
                        {"BM_TextToPath", "BM_TextToPathLibc"},
                        {"BM_PathToTextBoot", "BM_PathToTextHandWriter"},
                        {"BM_TextToPathBoot", "BM_TextToPathHandParser"}});
}
