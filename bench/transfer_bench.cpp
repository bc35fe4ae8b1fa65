// SPDX-License-Identifier: MIT
// A 256-byte EEPROM read (word address 0, then 256 bytes) through Transfer on the controller
// model. Besides the host time it reports register accesses per byte read and the simulated
// bus time against the ideal: 9 clock periods per byte at the programmed clock counts
// (IC_FS_SCL_HCNT + IC_FS_SCL_LCNT).
#include <memory>

#include "bench/bench_ratios.h"
#include "i2c/driver_entry.h"
#include "i2c/i2c_operations.h"
#include "include/efi_guids.h"
#include "include/efi_i2c.h"
#include "sim/board/board_controllers.h"
#include "sim/board/sim_board.h"
#include "sim/firmware/sim_firmware.h"
#include "support/support.h"

namespace {

constexpr unsigned READ_LENGTH = 256;
constexpr uint64_t HCNT = 193, LCNT = 313;  // what every transfer programs

struct BENCH_BOARD {
  SimFirmware Firmware;
  std::unique_ptr<SimBoard> Board = DefaultBoard();
  I2C_HOST_PROTOCOL *Protocol = nullptr;

  BENCH_BOARD() {
    PlugDefaultControllers(*Board);
    Board->Attach();
    ImageEntryPoint(reinterpret_cast<EFI_HANDLE>(1), Firmware.SystemTable());
    Protocol = static_cast<I2C_HOST_PROTOCOL *>(
        Firmware.Instances(I2C_HOST_PROTOCOL_GUID).at(0).Interface);
  }
  ~BENCH_BOARD() { Board->Detach(); }

  EFI_STATUS Read(UINT8 *Data) {
    UINT8 WordAddress = 0;
    EFI_I2C_REQUEST_PACKET_2 Packet = {2,
                                       {{0, 1, &WordAddress}, {I2C_FLAG_READ, READ_LENGTH, Data}}};
    return Protocol->Transfer(Protocol, DEFAULT_EEPROM_ADDRESS,
                              reinterpret_cast<EFI_I2C_REQUEST_PACKET *>(&Packet));
  }
};

void BM_EepromRead256(benchmark::State &State) {
  BENCH_BOARD Bench;
  UINT8 Data[READ_LENGTH];

  // One traced read for the counts.
  Bench.Board->ClearTrace();
  const uint64_t Start = Bench.Board->Clock().Now();
  if (Bench.Read(Data) != EFI_SUCCESS) {
    State.SkipWithError("the read failed");
    return;
  }
  const double Ticks = double(Bench.Board->Clock().Now() - Start);
  const double Accesses = double(Bench.Board->Trace().size());
  const double Ideal = double(READ_LENGTH) * 9 * (HCNT + LCNT) *
                       double(DwI2cControllerModel::DefaultTicksPerClockCount);

  Bench.Board->SetTracing(false);
  ControllerModel(*Bench.Board, 0)->Wire().SetRecording(false);
  for (auto _ : State) benchmark::DoNotOptimize(Bench.Read(Data));

  State.counters["accesses_per_byte"] = Accesses / READ_LENGTH;
  State.counters["bus_ticks"] = Ticks;
  State.counters["ideal_ticks"] = Ideal;
  State.counters["bus_vs_ideal"] = Ticks / Ideal;
  static bool Printed = false;
  if (!Printed)
    std::printf("register accesses per byte: %.2f; bus time / ideal: %.3f (%.0f / %.0f ticks)\n",
                Accesses / READ_LENGTH, Ticks / Ideal, Ticks, Ideal);
  Printed = true;
}

BENCHMARK(BM_EepromRead256);

}  // namespace

int main(int argc, char **argv) { return RunWithRatios(argc, argv, {}); }
