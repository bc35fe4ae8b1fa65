// PrintCore against the C library on the same formats and arguments, in the three ways the
// engine runs: 8-bit format and output against snprintf, UTF-16 format and output against
// swprintf, and count-only with a UTF-16 format (how the text pool measures an append) against
// snprintf(NULL, 0, ...). Where the directive languages differ the pair is written with each
// side's spelling of the same directive ("%lx" is "%llX", "%a" is "%s", a UTF-16 "%s" is
// "%ls"). Every baseline is checked once to produce the same text (or count) as the engine.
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
  const char16_t *EngineWide;
  const wchar_t *LibcWide;
};

constexpr FORMAT_ROW Formats[] = {
    {"Pci(0x%x,0x%x)", "Pci(0x%X,0x%X)", u"Pci(0x%x,0x%x)", L"Pci(0x%X,0x%X)"},
    {"%d items, %5d left, %-6d done", "%d items, %5d left, %-6d done",
     u"%d items, %5d left, %-6d done", L"%d items, %5d left, %-6d done"},
    {"0x%lx-0x%lx", "0x%llX-0x%llX", u"0x%lx-0x%lx", L"0x%llX-0x%llX"},
    {"%08X:%04X:%02X", "%08X:%04X:%02X", u"%08X:%04X:%02X", L"%08X:%04X:%02X"},
    {"name=%a value=%u", "name=%s value=%u", u"name=%s value=%u", L"name=%ls value=%u"},
    {"plain text without any directive at all", "plain text without any directive at all",
     u"plain text without any directive at all", L"plain text without any directive at all"},
};
constexpr long long Small = 31, Large = 0x123456789ABCDEFll;
constexpr char Name[] = "BOOTX64.EFI";
constexpr char16_t WideName[] = u"BOOTX64.EFI";
constexpr wchar_t LibcWideName[] = L"BOOTX64.EFI";

constexpr unsigned ROWS = sizeof(Formats) / sizeof(Formats[0]);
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
    default:
      return std::swprintf(Buffer, Size, F, 0);
  }
}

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

void BM_SnprintfCount(benchmark::State &State) {
  for (unsigned Row = 0; Row < ROWS; Row++) {
    if (UINTN(Libc(nullptr, 0, Row)) != EngineCount(Row)) {
      State.SkipWithError(("counts differ in row " + std::to_string(Row)).c_str());
      return;
    }
  }
  for (auto _ : State) {
    for (unsigned Row = 0; Row < ROWS; Row++) benchmark::DoNotOptimize(Libc(nullptr, 0, Row));
  }
}

BENCHMARK(BM_PrintCore);
BENCHMARK(BM_Snprintf);
BENCHMARK(BM_PrintCoreWide);
BENCHMARK(BM_Swprintf);
BENCHMARK(BM_PrintCoreCount);
BENCHMARK(BM_SnprintfCount);

}  // namespace

int main(int argc, char **argv) {
  return RunWithRatios(argc, argv,
                       {{"BM_PrintCore", "BM_Snprintf"},
                        {"BM_PrintCoreWide", "BM_Swprintf"},
                        {"BM_PrintCoreCount", "BM_SnprintfCount"}});
}
