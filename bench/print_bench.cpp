// SPDX-License-Identifier: MIT
// PrintCore against the C library on the same formats and arguments, in the three ways the
// engine runs: 8-bit format and output against snprintf, UTF-16 format and output against
// swprintf, and count-only with a UTF-16 format (how the text pool measures an append) against
// snprintf(NULL, 0, ...). Where the directive languages differ the pair is written with each
// side's spelling of the same directive ("%lx" is "%llX", "%a" is "%s", a UTF-16 "%s" is
// "%ls"). Every baseline is checked once to produce the same text (or count) as the engine.
// Beside the C library, {fmt} on the same 8-bit rows: format strings compiled in
// (FMT_COMPILE), parsed at run time (fmt::runtime, also by kind of directive) and
// fmt::formatted_size for the count; {fmt} has no UTF-16 output, so the UTF-16 rows keep
// swprintf alone.
#include <fmt/compile.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "bench/bench_ratios.h"
#include "print/print.h"

namespace {

struct FORMAT_ROW {
  const char *Engine;
  const char *Libc;
  const char *Fmt;
  const char16_t *EngineWide;
  const wchar_t *LibcWide;
};

constexpr FORMAT_ROW Formats[] = {
    {"Pci(0x%x,0x%x)", "Pci(0x%X,0x%X)", "Pci(0x{:X},0x{:X})", u"Pci(0x%x,0x%x)",
     L"Pci(0x%X,0x%X)"},
    {"%d items, %5d left, %-6d done", "%d items, %5d left, %-6d done",
     "{} items, {:5} left, {:<6} done", u"%d items, %5d left, %-6d done",
     L"%d items, %5d left, %-6d done"},
    {"0x%lx-0x%lx", "0x%llX-0x%llX", "0x{:X}-0x{:X}", u"0x%lx-0x%lx", L"0x%llX-0x%llX"},
    {"%08X:%04X:%02X", "%08X:%04X:%02X", "{:08X}:{:04X}:{:02X}", u"%08X:%04X:%02X",
     L"%08X:%04X:%02X"},
    {"name=%a value=%u", "name=%s value=%u", "name={} value={}", u"name=%s value=%u",
     L"name=%ls value=%u"},
    {"plain text without any directive at all", "plain text without any directive at all",
     "plain text without any directive at all", u"plain text without any directive at all",
     L"plain text without any directive at all"},
    // Only in the by-kind rows: texts alone.
    {"file %a on %-8a|", "file %s on %-8s|", "file {} on {:<8}|", u"file %s on %-8a|",
     L"file %ls on %-8s|"},
};
constexpr long long Small = 31, Large = 0x123456789ABCDEFll;
constexpr char Name[] = "BOOTX64.EFI";
constexpr char16_t WideName[] = u"BOOTX64.EFI";
constexpr wchar_t LibcWideName[] = L"BOOTX64.EFI";

constexpr char Volume[] = "FS0";

// The six rows every overall benchmark runs; the by-kind ones pick rows from the whole table.
constexpr unsigned ROWS = 6;

struct KIND {
  const char *Name;
  unsigned Rows[3];
  unsigned Count;
};
constexpr KIND Kinds[] = {
    {"Integer", {1}, 1}, {"Hex", {0, 2, 3}, 3}, {"String", {6, 5}, 2}, {"Mixed", {4}, 1}};
constexpr size_t BUFFER_SIZE = 128;

// Row's arguments through the engine; Text is the row-4 string in the format's own width.
UINTN Engine(VOID *Buffer, size_t Size, UINTN Flags, const VOID *Format, const VOID *Text,
             unsigned Row) {
  switch (Row) {
    case 0:
      return PrintToBuffer(Buffer, Size, Flags, Format, Small, 2ll);
    case 1:
      return PrintToBuffer(Buffer, Size, Flags, Format, 1234ll, 56ll, 7ll);
    case 2:
      return PrintToBuffer(Buffer, Size, Flags, Format, Large, Large + 1);
    case 3:
      return PrintToBuffer(Buffer, Size, Flags, Format, 0xBEEFll, 0x15ll, 0x3ll);
    case 4:
      return PrintToBuffer(Buffer, Size, Flags, Format, Text, 42ll);
    case 6:
      return PrintToBuffer(Buffer, Size, Flags, Format, Text, Volume);
    default:
      return PrintToBuffer(Buffer, Size, Flags, Format);
  }
}

UINTN EngineNarrow(char *Buffer, size_t Size, unsigned Row) {
  return Engine(Buffer, Size, 0, Formats[Row].Engine, Name, Row);
}
UINTN EngineWide(char16_t *Buffer, size_t Size, unsigned Row) {
  return Engine(Buffer, Size, PRINT_WIDE_FORMAT | PRINT_WIDE_OUTPUT, Formats[Row].EngineWide,
                WideName, Row);
}
UINTN EngineCount(unsigned Row) {
  return Engine(nullptr, 0, PRINT_COUNT_ONLY | PRINT_WIDE_FORMAT | PRINT_WIDE_OUTPUT,
                Formats[Row].EngineWide, WideName, Row);
}
// The count of the same text from the 8-bit format, as the pool's 8-bit-format appends run it.
UINTN EngineCountAscii(unsigned Row) {
  return Engine(nullptr, 0, PRINT_COUNT_ONLY | PRINT_WIDE_OUTPUT, Formats[Row].Engine, Name, Row);
}

// snprintf into Buffer, or with a null Buffer only the length.
int Libc(char *Buffer, size_t Size, unsigned Row) {
  const char *F = Formats[Row].Libc;
  switch (Row) {
    case 0:
      return std::snprintf(Buffer, Size, F, unsigned(Small), 2u);
    case 1:
      return std::snprintf(Buffer, Size, F, 1234, 56, 7);
    case 2:
      return std::snprintf(Buffer, Size, F, Large, Large + 1);
    case 3:
      return std::snprintf(Buffer, Size, F, 0xBEEFu, 0x15u, 0x3u);
    case 4:
      return std::snprintf(Buffer, Size, F, Name, 42u);
    case 6:
      return std::snprintf(Buffer, Size, F, Name, Volume);
    default:
      return std::snprintf(Buffer, Size, F, 0);
  }
}

int LibcWide(wchar_t *Buffer, size_t Size, unsigned Row) {
  const wchar_t *F = Formats[Row].LibcWide;
  switch (Row) {
    case 0:
      return std::swprintf(Buffer, Size, F, unsigned(Small), 2u);
    case 1:
      return std::swprintf(Buffer, Size, F, 1234, 56, 7);
    case 2:
      return std::swprintf(Buffer, Size, F, Large, Large + 1);
    case 3:
      return std::swprintf(Buffer, Size, F, 0xBEEFu, 0x15u, 0x3u);
    case 4:
      return std::swprintf(Buffer, Size, F, LibcWideName, 42u);
    case 6:
      return std::swprintf(Buffer, Size, F, LibcWideName, Volume);
    default:
      return std::swprintf(Buffer, Size, F, 0);
  }
}

// {fmt} with the format compiled in: writes the text and its terminator, returns the length.
size_t FmtCompile(char *Buffer, unsigned Row) {
  char *End = Buffer;
  switch (Row) {
    case 0:
      End = fmt::format_to(Buffer, FMT_COMPILE("Pci(0x{:X},0x{:X})"), unsigned(Small), 2u);
      break;
    case 1:
      End = fmt::format_to(Buffer, FMT_COMPILE("{} items, {:5} left, {:<6} done"), 1234, 56, 7);
      break;
    case 2:
      End = fmt::format_to(Buffer, FMT_COMPILE("0x{:X}-0x{:X}"), Large, Large + 1);
      break;
    case 3:
      End = fmt::format_to(Buffer, FMT_COMPILE("{:08X}:{:04X}:{:02X}"), 0xBEEFu, 0x15u, 0x3u);
      break;
    case 4:
      End = fmt::format_to(Buffer, FMT_COMPILE("name={} value={}"), Name, 42u);
      break;
    case 6:
      End = fmt::format_to(Buffer, FMT_COMPILE("file {} on {:<8}|"), Name, Volume);
      break;
    default:
      End = fmt::format_to(Buffer, FMT_COMPILE("plain text without any directive at all"));
      break;
  }
  *End = 0;
  return size_t(End - Buffer);
}

// {fmt} parsing the row's format at run time.
size_t FmtRuntime(char *Buffer, unsigned Row) {
  const auto Format = fmt::runtime(Formats[Row].Fmt);
  char *End = Buffer;
  switch (Row) {
    case 0:
      End = fmt::format_to(Buffer, Format, unsigned(Small), 2u);
      break;
    case 1:
      End = fmt::format_to(Buffer, Format, 1234, 56, 7);
      break;
    case 2:
      End = fmt::format_to(Buffer, Format, Large, Large + 1);
      break;
    case 3:
      End = fmt::format_to(Buffer, Format, 0xBEEFu, 0x15u, 0x3u);
      break;
    case 4:
      End = fmt::format_to(Buffer, Format, Name, 42u);
      break;
    case 6:
      End = fmt::format_to(Buffer, Format, Name, Volume);
      break;
    default:
      End = fmt::format_to(Buffer, Format);
      break;
  }
  *End = 0;
  return size_t(End - Buffer);
}

// {fmt}'s length of the row's text, the format compiled in.
size_t FmtSize(unsigned Row) {
  switch (Row) {
    case 0:
      return fmt::formatted_size(FMT_COMPILE("Pci(0x{:X},0x{:X})"), unsigned(Small), 2u);
    case 1:
      return fmt::formatted_size(FMT_COMPILE("{} items, {:5} left, {:<6} done"), 1234, 56, 7);
    case 2:
      return fmt::formatted_size(FMT_COMPILE("0x{:X}-0x{:X}"), Large, Large + 1);
    case 3:
      return fmt::formatted_size(FMT_COMPILE("{:08X}:{:04X}:{:02X}"), 0xBEEFu, 0x15u, 0x3u);
    case 4:
      return fmt::formatted_size(FMT_COMPILE("name={} value={}"), Name, 42u);
    case 6:
      return fmt::formatted_size(FMT_COMPILE("file {} on {:<8}|"), Name, Volume);
    default:
      return fmt::formatted_size(FMT_COMPILE("plain text without any directive at all"));
  }
}

// Whether Write gives the engine's text, byte for byte, on every row of Rows.
template <typename WRITER>
bool SameTexts(benchmark::State &State, const unsigned *Rows, unsigned Count, WRITER Write) {
  char Buffer[BUFFER_SIZE], Expected[BUFFER_SIZE];
  for (unsigned Index = 0; Index < Count; Index++) {
    const unsigned Row = Rows[Index];
    const UINTN Length = EngineNarrow(Expected, BUFFER_SIZE, Row);
    std::memset(Buffer, 0x55, sizeof(Buffer));
    const size_t Written = Write(Buffer, Row);
    if (Written != Length || std::memcmp(Buffer, Expected, Length + 1) != 0) {
      State.SkipWithError((std::string("texts differ: ") + Expected + " / " + Buffer).c_str());
      return false;
    }
  }
  return true;
}

// Whether Count gives the engine's count of a UTF-16 format's text on every one of the six rows.
template <typename COUNTER>
bool SameCounts(benchmark::State &State, COUNTER Count) {
  for (unsigned Row = 0; Row < ROWS; Row++) {
    if (UINTN(Count(Row)) != EngineCount(Row)) {
      State.SkipWithError(("counts differ in row " + std::to_string(Row)).c_str());
      return false;
    }
  }
  return true;
}

constexpr unsigned AllRows[ROWS] = {0, 1, 2, 3, 4, 5};

void BM_PrintCore(benchmark::State &State) {
  char Buffer[BUFFER_SIZE];
  for (auto _ : State) {
    for (unsigned Row = 0; Row < ROWS; Row++)
      benchmark::DoNotOptimize(EngineNarrow(Buffer, BUFFER_SIZE, Row));
  }
}

void BM_Snprintf(benchmark::State &State) {
  char Buffer[BUFFER_SIZE], Expected[BUFFER_SIZE];
  for (unsigned Row = 0; Row < ROWS; Row++) {
    EngineNarrow(Expected, BUFFER_SIZE, Row);
    Libc(Buffer, BUFFER_SIZE, Row);
    if (std::strcmp(Buffer, Expected) != 0) {
      State.SkipWithError((std::string("texts differ: ") + Expected + " / " + Buffer).c_str());
      return;
    }
  }
  for (auto _ : State) {
    for (unsigned Row = 0; Row < ROWS; Row++)
      benchmark::DoNotOptimize(Libc(Buffer, BUFFER_SIZE, Row));
  }
}

void BM_PrintCoreWide(benchmark::State &State) {
  char16_t Buffer[BUFFER_SIZE];
  for (auto _ : State) {
    for (unsigned Row = 0; Row < ROWS; Row++)
      benchmark::DoNotOptimize(EngineWide(Buffer, BUFFER_SIZE, Row));
  }
}

void BM_Swprintf(benchmark::State &State) {
  wchar_t Buffer[BUFFER_SIZE];
  char16_t Expected[BUFFER_SIZE];
  for (unsigned Row = 0; Row < ROWS; Row++) {
    const UINTN Length = EngineWide(Expected, BUFFER_SIZE, Row);
    const int Written = LibcWide(Buffer, BUFFER_SIZE, Row);
    if (Written < 0 || UINTN(Written) != Length ||
        std::u16string(Expected) != std::u16string(Buffer, Buffer + Written)) {
      State.SkipWithError(("texts differ in row " + std::to_string(Row)).c_str());
      return;
    }
  }
  for (auto _ : State) {
    for (unsigned Row = 0; Row < ROWS; Row++)
      benchmark::DoNotOptimize(LibcWide(Buffer, BUFFER_SIZE, Row));
  }
}

void BM_PrintCoreCount(benchmark::State &State) {
  for (auto _ : State) {
    for (unsigned Row = 0; Row < ROWS; Row++) benchmark::DoNotOptimize(EngineCount(Row));
  }
}

void BM_PrintCoreCountAscii(benchmark::State &State) {
  if (!SameCounts(State, EngineCountAscii)) return;
  for (auto _ : State) {
    for (unsigned Row = 0; Row < ROWS; Row++) benchmark::DoNotOptimize(EngineCountAscii(Row));
  }
}

void BM_SnprintfCount(benchmark::State &State) {
  if (!SameCounts(State, [](unsigned Row) { return Libc(nullptr, 0, Row); })) return;
  for (auto _ : State) {
    for (unsigned Row = 0; Row < ROWS; Row++) benchmark::DoNotOptimize(Libc(nullptr, 0, Row));
  }
}

void BM_FmtCompile(benchmark::State &State) {
  if (!SameTexts(State, AllRows, ROWS, FmtCompile)) return;
  char Buffer[BUFFER_SIZE];
  for (auto _ : State) {
    for (unsigned Row = 0; Row < ROWS; Row++) benchmark::DoNotOptimize(FmtCompile(Buffer, Row));
  }
}

void BM_FmtRuntime(benchmark::State &State) {
  if (!SameTexts(State, AllRows, ROWS, FmtRuntime)) return;
  char Buffer[BUFFER_SIZE];
  for (auto _ : State) {
    for (unsigned Row = 0; Row < ROWS; Row++) benchmark::DoNotOptimize(FmtRuntime(Buffer, Row));
  }
}

void BM_FmtFormattedSize(benchmark::State &State) {
  if (!SameCounts(State, FmtSize)) return;
  for (auto _ : State) {
    for (unsigned Row = 0; Row < ROWS; Row++) benchmark::DoNotOptimize(FmtSize(Row));
  }
}

// One kind's rows through the engine and through {fmt} parsing at run time.
void BM_PrintCoreKind(benchmark::State &State, const KIND &Kind) {
  char Buffer[BUFFER_SIZE];
  for (auto _ : State) {
    for (unsigned Index = 0; Index < Kind.Count; Index++)
      benchmark::DoNotOptimize(EngineNarrow(Buffer, BUFFER_SIZE, Kind.Rows[Index]));
  }
}

void BM_FmtRuntimeKind(benchmark::State &State, const KIND &Kind) {
  if (!SameTexts(State, Kind.Rows, Kind.Count, FmtRuntime)) return;
  char Buffer[BUFFER_SIZE];
  for (auto _ : State) {
    for (unsigned Index = 0; Index < Kind.Count; Index++)
      benchmark::DoNotOptimize(FmtRuntime(Buffer, Kind.Rows[Index]));
  }
}

BENCH(BM_PrintCore);
BENCH(BM_Snprintf);
BENCH(BM_FmtCompile);
BENCH(BM_FmtRuntime);
BENCH(BM_FmtFormattedSize);
BENCH(BM_PrintCoreWide);
BENCH(BM_Swprintf);
BENCH(BM_PrintCoreCount);
BENCH(BM_PrintCoreCountAscii);
BENCH(BM_SnprintfCount);

}  // namespace

int main(int argc, char **argv) {
  std::vector<std::pair<std::string, std::string>> Pairs = {
      {"BM_PrintCore", "BM_Snprintf"},
      {"BM_PrintCore", "BM_FmtCompile"},
      {"BM_PrintCore", "BM_FmtRuntime"},
      {"BM_PrintCoreWide", "BM_Swprintf"},
      {"BM_PrintCoreCount", "BM_SnprintfCount"},
      {"BM_PrintCoreCount", "BM_FmtFormattedSize"},
      {"BM_PrintCoreCountAscii", "BM_FmtFormattedSize"}};
  for (const KIND &Kind : Kinds) {
    const std::string Engine = std::string("BM_PrintCore") + Kind.Name;
    const std::string Fmt = std::string("BM_FmtRuntime") + Kind.Name;
    benchmark::RegisterBenchmark(Engine.c_str(), BM_PrintCoreKind, Kind)->Apply(FixedIterations);
    benchmark::RegisterBenchmark(Fmt.c_str(), BM_FmtRuntimeKind, Kind)->Apply(FixedIterations);
    Pairs.emplace_back(Engine, Fmt);
  }
  return RunWithRatios(argc, argv, Pairs);
}
