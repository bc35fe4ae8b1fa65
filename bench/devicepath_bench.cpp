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

BENCHMARK(BM_PathToText);
BENCHMARK(BM_PathToTextSnprintf);
BENCHMARK(BM_TextToPath);
BENCHMARK(BM_TextToPathLibc);

}  // namespace

int main(int argc, char **argv) {
  return RunWithRatios(
      argc, argv,
      {{"BM_PathToText", "BM_PathToTextSnprintf"}, {"BM_TextToPath", "BM_TextToPathLibc"}});
}
