// SPDX-License-Identifier: MIT
// How rendering and parsing grow with the input: time and peak pool memory at 1 KiB, 64 KiB
// and 1 MiB of input (rendering also 16 MiB), bytes of a binary path or characters of a text
// (a text at most TEXT_LENGTH_LIMIT characters, the parser's limit).
//   - Render/Corpus: a node of every keyword, repeated, through DevicePathToText.
//   - Render/Vendor: VenHw nodes of up to 65,535 bytes, their data one "%02x" append a byte.
//   - Parse/Corpus: the texts of a node of every keyword, repeated, through TextToDevicePath.
//   - Parse/AcpiAdr: AcpiAdr nodes of up to 16,382 addresses.
//   - Parse/OverLimit: a text one character over the limit, refused: the time of finding its
//     length, and no allocation.
// The pool counts its live bytes; "peak/in" is the most it held at once per input byte, and
// for rendering "peak/text" the same against the final text's bytes. The program ends with
// the growth from 64 KiB to 1 MiB (rendering also 1 MiB to 16 MiB) per input byte, in CPU time
// (the machine may be shared), in real time and in peak memory: 1.00 is linear.
// The pool's memory is mapped before the first measured iteration, as firmware pool memory is
// (see UseMappedMemory); "faults" counts the minor page faults per iteration that remain.
// --fresh-pages keeps the C library's default instead: every block above its mmap threshold
// (at most 32 MiB) mapped afresh, each page faulted in and zero-filled by the kernel.
// The renderings' growth from 1 MiB to 16 MiB is measured a second way after the benchmarks,
// in rounds (--paired-rounds=N, 15 by default, 0 for none): each round times 16 conversions of
// the 1 MiB path (after one untimed) and one of the 16 MiB path, in turn, so that the load of a
// shared machine, which moves from second to second, falls on both alike; the line gives the
// median of the rounds' ratios and their spread. In the same rounds the final texts are stored
// alone into one buffer each, the floor of any writer's growth. Then the pool's peak against
// the final text at 32 sizes over one octave (the ratio depends on where a text ends between
// two growths). --paired-rounds=0 leaves out both.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "devicepath/path_to_text.h"
#include "devicepath/text_to_path.h"
#include "include/efi_device_path.h"
#include "support/support.h"
#include "tests/common/device_path_bytes.h"
#include "tests/common/device_path_texts.h"

namespace {

// ---- A malloc pool that counts what it holds ----------------------------------------------

struct POOL_COUNTS {
  size_t Live = 0;
  size_t Peak = 0;
};
POOL_COUNTS Counts;

constexpr size_t HEADER = 16;  // the block's size, keeping the caller's memory 16-byte aligned

EFI_STATUS EFIAPI CountingAllocatePool(EFI_MEMORY_TYPE, UINTN Size, VOID **Buffer) {
  auto *Block = static_cast<unsigned char *>(std::malloc(HEADER + Size));
  if (Block == nullptr) return EFI_OUT_OF_RESOURCES;
  *reinterpret_cast<size_t *>(Block) = Size;
  Counts.Live += Size;
  if (Counts.Live > Counts.Peak) Counts.Peak = Counts.Live;
  *Buffer = Block + HEADER;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI CountingFreePool(VOID *Buffer) {
  unsigned char *Block = static_cast<unsigned char *>(Buffer) - HEADER;
  Counts.Live -= *reinterpret_cast<size_t *>(Block);
  std::free(Block);
  return EFI_SUCCESS;
}

class CountingPool {
 public:
  CountingPool() {
    Boot.AllocatePool = CountingAllocatePool;
    Boot.FreePool = CountingFreePool;
    System.BootServices = &Boot;
    SystemTablePointer = &System;
    BootServicesTable = &Boot;
  }
  ~CountingPool() {
    SystemTablePointer = nullptr;
    BootServicesTable = nullptr;
  }

 private:
  EFI_BOOT_SERVICES Boot{};
  EFI_SYSTEM_TABLE System{};
};

// ---- Inputs -------------------------------------------------------------------------------

constexpr size_t SIZES[] = {1 << 10, 64 << 10, 1 << 20};
constexpr size_t RENDER_SIZES[] = {1 << 10, 64 << 10, 1 << 20, 16 << 20};
constexpr UINT8 END_PATH[] = {END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, 4, 0};

// One node of every keyword, as bytes (without End nodes) and as texts.
struct KEYWORD_NODES {
  std::vector<std::vector<UINT8>> Nodes;
  std::vector<std::u16string> Texts;
};

const KEYWORD_NODES &KeywordNodes() {
  static const KEYWORD_NODES Built = [] {
    CountingPool Pool;
    KEYWORD_NODES All;
    for (const std::u16string &Text : KeywordNodeTexts()) {
      EFI_DEVICE_PATH_PROTOCOL *Path = TextToDevicePath(Text.c_str(), nullptr);
      if (Path == nullptr) continue;
      std::vector<UINT8> Bytes = PathBytes(Path);
      Bytes.resize(Bytes.size() - sizeof(END_PATH));
      All.Nodes.push_back(std::move(Bytes));
      All.Texts.push_back(Text);
      FreeBootPool(Path);
    }
    return All;
  }();
  return Built;
}

// Nodes from Next() until the path (with its End node) would pass Size bytes.
template <typename NEXT>
std::vector<UINT8> FillPath(size_t Size, NEXT Next) {
  std::vector<UINT8> Path;
  for (;;) {
    const std::vector<UINT8> Node = Next(Size - sizeof(END_PATH) - Path.size());
    if (Node.empty() || Path.size() + Node.size() + sizeof(END_PATH) > Size) break;
    Path.insert(Path.end(), Node.begin(), Node.end());
  }
  Path.insert(Path.end(), END_PATH, END_PATH + sizeof(END_PATH));
  return Path;
}

std::vector<UINT8> CorpusPath(size_t Size) {
  size_t Index = 0;
  return FillPath(Size, [&](size_t) {
    const KEYWORD_NODES &All = KeywordNodes();
    return All.Nodes[Index++ % All.Nodes.size()];
  });
}

std::vector<UINT8> VendorPath(size_t Size) {
  return FillPath(Size, [](size_t Room) {
    const size_t Length = Room < 65535 ? Room : 65535;
    if (Length < 20) return std::vector<UINT8>();
    std::vector<UINT8> Node(Length);
    Node[0] = 1;  // hardware vendor
    Node[1] = 4;
    Node[2] = UINT8(Length);
    Node[3] = UINT8(Length >> 8);
    for (size_t Index = 4; Index < Length; Index++) Node[Index] = UINT8(Index * 7);
    return Node;
  });
}

// Texts of at most Size characters (and never above TEXT_LENGTH_LIMIT), nodes joined by "/".
template <typename NEXT>
std::u16string FillText(size_t Size, NEXT Next) {
  if (Size > TEXT_LENGTH_LIMIT) Size = TEXT_LENGTH_LIMIT;
  std::u16string Text;
  for (;;) {
    const std::u16string Node = Next(Size - Text.size());
    if (Node.empty() || Text.size() + Node.size() + 1 > Size) break;
    if (!Text.empty()) Text += u'/';
    Text += Node;
  }
  return Text;
}

std::u16string CorpusText(size_t Size) {
  size_t Index = 0;
  return FillText(Size, [&](size_t) {
    const KEYWORD_NODES &All = KeywordNodes();
    return All.Texts[Index++ % All.Texts.size()];
  });
}

std::u16string AcpiAdrText(size_t Size) {
  return FillText(Size, [](size_t Room) {
    std::u16string Node = u"AcpiAdr(";
    for (unsigned Count = 0; Count < 16382 && Node.size() + 12 + 2 <= Room; Count++) {
      char Address[16];
      std::snprintf(Address, sizeof Address, "%s0x%X", Count ? "," : "", 0x80000000u + Count);
      for (const char *Character = Address; *Character != 0; Character++) Node += *Character;
    }
    return Node.size() > 8 ? Node + u")" : std::u16string();
  });
}

// ---- Benchmarks ---------------------------------------------------------------------------

void ReportPeak(benchmark::State &State, size_t InputBytes, size_t Peak) {
  State.SetBytesProcessed(int64_t(State.iterations() * InputBytes));
  State.counters["in"] = double(InputBytes);
  State.counters["peak"] = double(Peak);
  State.counters["peak/in"] = double(Peak) / double(InputBytes);
}

// Minor page faults of the process so far.
long MinorFaults() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_minflt;
}

void Render(benchmark::State &State, const std::vector<UINT8> &Path) {
  CountingPool Pool;
  // The text's size, from one conversion before timing: measuring it in the loop would add a
  // pass over the whole text that the conversion does not make.
  size_t TextBytes = 0;
  CHAR16 *First = nullptr;
  DevicePathToText(Path.data(), Path.size(), FALSE, FALSE, &First, nullptr, nullptr, nullptr);
  if (First == nullptr) {
    State.SkipWithError("the path did not render");
    return;
  }
  TextBytes = 2 * (StrLenBounded(First, ~0ull) + 1);
  FreeBootPool(First);
  size_t Peak = 0;
  const long FaultsBefore = MinorFaults();
  for (auto _ : State) {
    Counts = {};
    CHAR16 *Text = nullptr;
    DevicePathToText(Path.data(), Path.size(), FALSE, FALSE, &Text, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(Text);
    Peak = Counts.Peak;
    FreeBootPool(Text);
  }
  ReportPeak(State, Path.size(), Peak);
  State.counters["peak/text"] = double(Peak) / double(TextBytes);
  State.counters["faults"] = double(MinorFaults() - FaultsBefore) / double(State.iterations());
}

void RefuseOverLimit(benchmark::State &State) {
  const std::u16string Text(TEXT_LENGTH_LIMIT + 1, u'a');
  CountingPool Pool;
  for (auto _ : State) {
    Counts = {};
    EFI_DEVICE_PATH_PROTOCOL *Path = TextToDevicePath(Text.c_str(), nullptr);
    if (Path != nullptr || Counts.Peak != 0) {
      State.SkipWithError("a text over the limit was converted");
      return;
    }
  }
  ReportPeak(State, Text.size(), 0);
}

void Parse(benchmark::State &State, const std::u16string &Text) {
  CountingPool Pool;
  size_t Peak = 0;
  for (auto _ : State) {
    Counts = {};
    EFI_DEVICE_PATH_PROTOCOL *Path = TextToDevicePath(Text.c_str(), nullptr);
    benchmark::DoNotOptimize(Path);
    Peak = Counts.Peak;
    if (Path == nullptr) {
      State.SkipWithError("the text did not parse");
      return;
    }
    FreeBootPool(Path);
  }
  ReportPeak(State, Text.size(), Peak);
}

std::string SizeName(size_t Size) {
  return Size >= (1 << 20) ? std::to_string(Size >> 20) + "MiB"
                           : std::to_string(Size >> 10) + "KiB";
}

void RegisterAll() {
  for (size_t Size : RENDER_SIZES) {
    benchmark::RegisterBenchmark(
        ("Render/Corpus/" + SizeName(Size)).c_str(),
        [Path = CorpusPath(Size)](benchmark::State &State) { Render(State, Path); });
  }
  for (size_t Size : RENDER_SIZES) {
    benchmark::RegisterBenchmark(
        ("Render/Vendor/" + SizeName(Size)).c_str(),
        [Path = VendorPath(Size)](benchmark::State &State) { Render(State, Path); });
  }
  for (size_t Size : SIZES) {
    benchmark::RegisterBenchmark(
        ("Parse/Corpus/" + SizeName(Size)).c_str(),
        [Text = CorpusText(Size)](benchmark::State &State) { Parse(State, Text); });
  }
  for (size_t Size : SIZES) {
    benchmark::RegisterBenchmark(
        ("Parse/AcpiAdr/" + SizeName(Size)).c_str(),
        [Text = AcpiAdrText(Size)](benchmark::State &State) { Parse(State, Text); });
  }
  benchmark::RegisterBenchmark("Parse/OverLimit", RefuseOverLimit);
}

// ---- Growth from 64 KiB to 1 MiB ----------------------------------------------------------

struct FIGURES {
  double Time = 0;      // CPU time per iteration, nanoseconds
  double RealTime = 0;  // real time per iteration, nanoseconds
  double In = 0;
  double Peak = 0;
  double PeakPerText = 0;
};

class ScalingReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so output read by scripts is plain.
  ScalingReporter() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run> &Reports) override {
    for (const Run &Report : Reports) {
      if (Report.error_occurred) continue;
      const bool Median = Report.run_type == Run::RT_Aggregate && Report.aggregate_name == "median";
      if (!Median && Report.run_type != Run::RT_Iteration) continue;
      const std::string Name = Report.run_name.str();
      if (!Median && Medians[Name]) continue;
      Medians[Name] = Median;
      FIGURES &Figures = Results[Name];
      Figures.Time = Report.GetAdjustedCPUTime();
      Figures.RealTime = Report.GetAdjustedRealTime();
      Figures.In = Report.counters.at("in");
      Figures.Peak = Report.counters.at("peak");
      if (Report.counters.count("peak/text")) Figures.PeakPerText = Report.counters.at("peak/text");
    }
    ConsoleReporter::ReportRuns(Reports);
  }
  std::map<std::string, FIGURES> Results;
  std::map<std::string, bool> Medians;
};

// Firmware pool memory is mapped before a driver runs, and a block freed is there for the next.
// The C library maps each block above its mmap threshold (at most 32 MiB) afresh and unmaps it
// when freed, so every page of every such block is faulted in and zero-filled by the kernel at
// each use: that charged the 16 MiB renderings (pool blocks of 40 to 80 MB) with a cost the
// 1 MiB ones (blocks served again from the heap) did not carry, and that firmware has not.
// Every block comes from the heap, which is never given back.
void UseMappedMemory() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT32_MAX);
}

// ---- Growth measured in rounds -------------------------------------------------------------

// CPU time of this thread and real time, nanoseconds.
struct CLOCKS {
  double Cpu = 0, Real = 0;
};

CLOCKS Now() {
  timespec Cpu{}, Real{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Cpu);
  clock_gettime(CLOCK_MONOTONIC, &Real);
  return {double(Cpu.tv_sec) * 1e9 + double(Cpu.tv_nsec),
          double(Real.tv_sec) * 1e9 + double(Real.tv_nsec)};
}

// Runs Work Count times; the clocks' advance and the minor faults taken.
template <typename WORK>
CLOCKS TimeRuns(WORK Work, int Count, long *Faults) {
  const long FaultsBefore = MinorFaults();
  const CLOCKS Start = Now();
  for (int Index = 0; Index < Count; Index++) Work();
  const CLOCKS End = Now();
  *Faults += MinorFaults() - FaultsBefore;
  return {End.Cpu - Start.Cpu, End.Real - Start.Real};
}

void Convert(const std::vector<UINT8> &Path) {
  CHAR16 *Text = nullptr;
  DevicePathToText(Path.data(), Path.size(), FALSE, FALSE, &Text, nullptr, nullptr, nullptr);
  benchmark::DoNotOptimize(Text);
  FreeBootPool(Text);
}

// Stores Bytes of characters, one after the other, into one pool buffer of that size: the
// least any writer of a text that long does (a hand-written one included), the floor of how
// storing alone grows once the text outgrows the caches.
void StoreText(size_t Bytes) {
  auto *Text = static_cast<CHAR16 *>(AllocateBootPool(Bytes));
  for (size_t Index = 0; Index < Bytes / 2; Index++) Text[Index] = CHAR16(u'0' + (Index & 15));
  benchmark::DoNotOptimize(Text);
  benchmark::ClobberMemory();
  FreeBootPool(Text);
}

double Quantile(std::vector<double> Values, double Where) {
  std::sort(Values.begin(), Values.end());
  return Values[size_t(Where * double(Values.size() - 1) + 0.5)];
}

// One round's times of Repeat runs at the small size (after one untimed) and one at the large.
struct ROUNDS {
  std::vector<double> Cpu, Real, SmallCpu, LargeCpu;
  long Faults[2] = {0, 0};
  template <typename SMALL, typename LARGE>
  void Run(SMALL Small, LARGE Large, int Repeat, double Bytes, bool SmallFirst) {
    CLOCKS SmallTime, LargeTime;
    long Unused = 0;
    for (int Turn = 0; Turn < 2; Turn++) {
      if ((Turn == 0) == SmallFirst) {
        TimeRuns(Small, 1, &Unused);
        SmallTime = TimeRuns(Small, Repeat, &Faults[0]);
      } else {
        LargeTime = TimeRuns(Large, 1, &Faults[1]);
      }
    }
    Cpu.push_back(LargeTime.Cpu / SmallTime.Cpu * Bytes);
    Real.push_back(LargeTime.Real / SmallTime.Real * Bytes);
    SmallCpu.push_back(SmallTime.Cpu / Repeat / 1e6);
    LargeCpu.push_back(LargeTime.Cpu / 1e6);
  }
  void Print(const char *What, int Repeat) const {
    const double Runs = double(Cpu.size());
    std::printf(
        "%s in %zu rounds of %d + 1: time per input byte %.2f (middle half %.2f to %.2f, all "
        "%.2f to %.2f; real time %.2f); CPU time per run %.3f and %.2f ms, faults %.1f and "
        "%.1f\n",
        What, Cpu.size(), Repeat, Quantile(Cpu, 0.5), Quantile(Cpu, 0.25), Quantile(Cpu, 0.75),
        Quantile(Cpu, 0), Quantile(Cpu, 1), Quantile(Real, 0.5), Quantile(SmallCpu, 0.5),
        Quantile(LargeCpu, 0.5), double(Faults[0]) / (Runs * Repeat), double(Faults[1]) / Runs);
  }
};

// Rounds of Repeat conversions of Small and one of Large, the order alternating, both of the
// same input bytes in all, each round's ratio the growth of the time per input byte; in the
// same rounds, the same for storing each one's text alone.
void PairedGrowth(const char *Family, const std::vector<UINT8> &Small,
                  const std::vector<UINT8> &Large, int Rounds) {
  CountingPool Pool;
  const int Repeat = int(Large.size() / Small.size());
  const double Bytes = double(Repeat) * double(Small.size()) / double(Large.size());
  size_t TextBytes[2] = {0, 0};
  for (int Which = 0; Which < 2; Which++) {
    CHAR16 *Text = nullptr;
    const std::vector<UINT8> &Path = Which == 0 ? Small : Large;
    DevicePathToText(Path.data(), Path.size(), FALSE, FALSE, &Text, nullptr, nullptr, nullptr);
    TextBytes[Which] = 2 * (StrLenBounded(Text, ~0ull) + 1);
    FreeBootPool(Text);
  }
  ROUNDS Conversions, Stores;
  for (int Round = 0; Round < Rounds; Round++) {
    const bool SmallFirst = Round % 2 == 0;
    Conversions.Run([&] { Convert(Small); }, [&] { Convert(Large); }, Repeat, Bytes, SmallFirst);
    Stores.Run([&] { StoreText(TextBytes[0]); }, [&] { StoreText(TextBytes[1]); }, Repeat, Bytes,
               !SmallFirst);
  }
  const std::string Name = std::string("growth ") + Family + " " + std::to_string(Small.size()) +
                           " -> " + std::to_string(Large.size()) + " bytes";
  Conversions.Print(Name.c_str(), Repeat);
  Stores.Print((Name + ", the text stored alone").c_str(), Repeat);
}

// The pool's peak against the final text at 32 input sizes from 1 MiB up to 2 MiB: a pool
// that doubles holds its old and new buffers at once when it grows, so the ratio depends on
// where the text ends between two growths, and one octave of sizes meets every such place
// (the benchmarks' sizes, powers of two, all meet the same one).
template <typename MAKE_PATH>
void PeakSweep(const char *Family, MAKE_PATH MakePath) {
  CountingPool Pool;
  double Least = 1e9, Most = 0;
  size_t MostAt = 0;
  for (size_t Step = 0; Step < 32; Step++) {
    const std::vector<UINT8> Path = MakePath((size_t(1) << 20) + Step * (size_t(1) << 15));
    Counts = {};
    CHAR16 *Text = nullptr;
    DevicePathToText(Path.data(), Path.size(), FALSE, FALSE, &Text, nullptr, nullptr, nullptr);
    if (Text == nullptr) continue;
    const double Ratio = double(Counts.Peak) / double(2 * (StrLenBounded(Text, ~0ull) + 1));
    FreeBootPool(Text);
    Least = std::min(Least, Ratio);
    if (Ratio > Most) {
      Most = Ratio;
      MostAt = Path.size();
    }
  }
  std::printf(
      "peak %s at 32 sizes from 1 MiB to 2 MiB: %.2f to %.2f x the final text (the most "
      "at %zu bytes)\n",
      Family, Least, Most, MostAt);
}

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  bool FreshPages = false;
  int Rounds = 15;
  for (int Index = 1; Index < argc; Index++) {
    char *End = nullptr;
    if (std::strcmp(argv[Index], "--fresh-pages") == 0) {
      FreshPages = true;
    } else if (std::strncmp(argv[Index], "--paired-rounds=", 16) == 0 &&
               (Rounds = int(std::strtol(argv[Index] + 16, &End, 10))) >= 0 &&
               End != argv[Index] + 16 && *End == 0) {
    } else {
      std::fprintf(stderr, "usage: %s [benchmark options] [--fresh-pages] [--paired-rounds=N]\n",
                   argv[0]);
      return 2;
    }
  }
  if (!FreshPages) UseMappedMemory();
  RegisterAll();
  ScalingReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  const struct {
    const char *Family, *Small, *Large;
  } Growths[] = {{"Render/Corpus", "64KiB", "1MiB"}, {"Render/Vendor", "64KiB", "1MiB"},
                 {"Parse/Corpus", "64KiB", "1MiB"},  {"Parse/AcpiAdr", "64KiB", "1MiB"},
                 {"Render/Corpus", "1MiB", "16MiB"}, {"Render/Vendor", "1MiB", "16MiB"}};
  for (const auto &Growth : Growths) {
    const std::string Family = Growth.Family;
    const std::string Small = Family + "/" + Growth.Small, Large = Family + "/" + Growth.Large;
    if (!Reporter.Results.count(Small) || !Reporter.Results.count(Large)) continue;
    const FIGURES &A = Reporter.Results[Small], &B = Reporter.Results[Large];
    const double InputGrowth = B.In / A.In;
    std::printf(
        "growth %s %s -> %s: input x%.2f, time x%.2f (per input byte %.2f; real time %.2f), "
        "peak memory x%.2f (per input byte %.2f)",
        Family.c_str(), Growth.Small, Growth.Large, InputGrowth, B.Time / A.Time,
        B.Time / A.Time / InputGrowth, B.RealTime / A.RealTime / InputGrowth, B.Peak / A.Peak,
        B.Peak / A.Peak / InputGrowth);
    if (B.PeakPerText != 0) std::printf(", peak %.2f x the final text", B.PeakPerText);
    std::printf("\n");
  }
  if (Rounds > 0) {
    PairedGrowth("Render/Corpus", CorpusPath(1 << 20), CorpusPath(16 << 20), Rounds);
    PairedGrowth("Render/Vendor", VendorPath(1 << 20), VendorPath(16 << 20), Rounds);
    PeakSweep("Render/Corpus", CorpusPath);
    PeakSweep("Render/Vendor", VendorPath);
  }
  benchmark::Shutdown();
  return 0;
}
