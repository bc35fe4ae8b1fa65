// PrintCore against snprintf on the same formats: 8-bit format and output, a buffer of the
// same size, the same arguments. Where the directive languages differ the pair is written
// with each side's spelling of the same directive ("%lx" is "%llX", "%a" is "%s").
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/bench_ratios.h"
#include "print/print.h"

namespace {

struct FORMAT_PAIR {
  const char *Engine;
  const char *Libc;
};

constexpr FORMAT_PAIR Formats[] = {
    {"Pci(0x%x,0x%x)", "Pci(0x%X,0x%X)"},
    {"%d items, %5d left, %-6d done", "%d items, %5d left, %-6d done"},
    {"0x%lx-0x%lx", "0x%llX-0x%llX"},
    {"%08X:%04X:%02X", "%08X:%04X:%02X"},
    {"name=%a value=%u", "name=%s value=%u"},
    {"plain text without any directive at all", "plain text without any directive at all"},
};
constexpr long long Small = 31, Large = 0x123456789ABCDEFll;
constexpr char Name[] = "BOOTX64.EFI";

UINTN Engine(char *Buffer, size_t Size, unsigned Row) {
  const char *F = Formats[Row].Engine;
  switch (Row) {
    case 0:
      return PrintToBuffer(Buffer, Size, 0, F, Small, 2ll);
    case 1:
      return PrintToBuffer(Buffer, Size, 0, F, 1234ll, 56ll, 7ll);
    case 2:
      return PrintToBuffer(Buffer, Size, 0, F, Large, Large + 1);
    case 3:
      return PrintToBuffer(Buffer, Size, 0, F, 0xBEEFll, 0x15ll, 0x3ll);
    case 4:
      return PrintToBuffer(Buffer, Size, 0, F, Name, 42ll);
    default:
      return PrintToBuffer(Buffer, Size, 0, F);
  }
}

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

constexpr unsigned ROWS = sizeof(Formats) / sizeof(Formats[0]);
constexpr size_t BUFFER_SIZE = 128;

void BM_PrintCore(benchmark::State &State) {
  char Buffer[BUFFER_SIZE];
  for (auto _ : State) {
    for (unsigned Row = 0; Row < ROWS; Row++)
      benchmark::DoNotOptimize(Engine(Buffer, BUFFER_SIZE, Row));
  }
}

void BM_Snprintf(benchmark::State &State) {
  char Buffer[BUFFER_SIZE], Expected[BUFFER_SIZE];
  for (unsigned Row = 0; Row < ROWS; Row++) {
    Engine(Expected, BUFFER_SIZE, Row);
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

BENCHMARK(BM_PrintCore);
BENCHMARK(BM_Snprintf);

}  // namespace

int main(int argc, char **argv) {
  return RunWithRatios(argc, argv, {{"BM_PrintCore", "BM_Snprintf"}});
}
