// Device path text conversion against plain C baselines, on one corpus: a node for every
// keyword (so every rendering row) and a few longer paths.
//   - Rendering: DevicePathToText against snprintf writing the same texts into a preallocated
//     buffer, one call per number with the literal text before it.
//   - Parsing: TextToDevicePath on those texts against splitting them at the same separators
//     and converting every field with strtoull.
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
      const UINT8 *Bytes = reinterpret_cast<const UINT8 *>(Path);
      size_t Size = 0;
      for (;;) {
        const size_t Length = Bytes[Size + 2] | Bytes[Size + 3] << 8;
        const bool End = Bytes[Size] == 0x7F && Bytes[Size + 1] == 0xFF;
        Size += Length;
        if (End) break;
      }
      Corpus.Paths.emplace_back(Bytes, Bytes + Size);
      Corpus.Bytes += Size;
      FreeBootPool(Path);
      CHAR16 *Text = nullptr;
      DevicePathToText(Corpus.Paths.back().data(), Size, FALSE, FALSE, &Text, nullptr, nullptr,
                       nullptr);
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

// Splits at the node, parameter and instance separators and converts every field with
// strtoull into a preallocated array; returns the fields converted.
size_t ParseBaseline(const std::string &Text, char *Scratch, unsigned long long *Fields) {
  std::memcpy(Scratch, Text.c_str(), Text.size() + 1);
  size_t Count = 0;
  char *Cursor = Scratch;
  while (*Cursor != 0) {
    char *Field = Cursor;
    while (*Cursor != 0 && !std::strchr("/,()", *Cursor)) Cursor++;
    if (*Cursor != 0) *Cursor++ = 0;
    if (*Field != 0) Fields[Count++] = std::strtoull(Field, nullptr, 0);
  }
  return Count;
}

void BM_TextToPathStrtoull(benchmark::State &State) {
  const CORPUS &Paths = Corpus();
  std::vector<char> Scratch(4096);
  std::vector<unsigned long long> Fields(1024);
  for (auto _ : State) {
    for (const std::string &Text : Paths.NarrowTexts) {
      benchmark::DoNotOptimize(ParseBaseline(Text, Scratch.data(), Fields.data()));
    }
  }
}

BENCHMARK(BM_PathToText);
BENCHMARK(BM_PathToTextSnprintf);
BENCHMARK(BM_TextToPath);
BENCHMARK(BM_TextToPathStrtoull);

}  // namespace

int main(int argc, char **argv) {
  return RunWithRatios(
      argc, argv,
      {{"BM_PathToText", "BM_PathToTextSnprintf"}, {"BM_TextToPath", "BM_TextToPathStrtoull"}});
}
