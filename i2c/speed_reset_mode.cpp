// The base-address, bus-speed, reset and mode operations of I2C_HOST_PROTOCOL.
#include "i2c/controller_instance.h"
#include "i2c/dw_i2c_registers.h"
#include "i2c/i2c_operations.h"
#include "platform/platform.h"

namespace {

// One speed band of SetBusFrequency: it covers LowestHertz up to the next band's LowestHertz.
struct BUS_SPEED_BAND {
  UINTN LowestHertz;
  UINT32 SdaHold;
  UINT32 HighCountRegister;
  UINT32 HighCount;
  UINT32 LowCountRegister;
  UINT32 LowCount;
  UINT32 Control;
};

#define SPEED_CONTROL(Speed) \
  (IC_CON_MASTER_MODE | ((Speed) << IC_CON_SPEED_SHIFT) | IC_CON_RESTART_EN | IC_CON_SLAVE_DISABLE)

// Fastest first; below the last band nothing is written. The 1 MHz band runs in fast mode.
constexpr BUS_SPEED_BAND BusSpeedBands[] = {
    {1000000, 0x00280028u, IC_FS_SCL_HCNT, 30, IC_FS_SCL_LCNT, 80,
     SPEED_CONTROL(IC_CON_SPEED_FAST)},
    {400000, 0x001C001Cu, IC_FS_SCL_HCNT, 128, IC_FS_SCL_LCNT, 160,
     SPEED_CONTROL(IC_CON_SPEED_FAST)},
    {100000, 0x001C001Cu, IC_SS_SCL_HCNT, 528, IC_SS_SCL_LCNT, 640,
     SPEED_CONTROL(IC_CON_SPEED_STANDARD)},
};
static_assert(SPEED_CONTROL(IC_CON_SPEED_STANDARD) == 0x63 &&
              SPEED_CONTROL(IC_CON_SPEED_FAST) == 0x65);

// Nominal rate of each SPEED field value; 0 means no speed mode is selected.
constexpr UINTN SpeedFieldHertz[] = {0, 100000, 400000, 3400000};

// SetMode 0 keeps only these bits; SetMode 1 clears these.
#define MODE_MASTER_KEEP_MASK (IC_CON_MASTER_MODE | IC_CON_RESTART_EN | IC_CON_SLAVE_DISABLE)
#define MODE_SLAVE_CLEAR_MASK (IC_CON_MASTER_MODE | IC_CON_SLAVE_DISABLE)

UINT64 RegistersOf(I2C_HOST_PROTOCOL *This) {
  return InstanceRegisterBase(InstanceFromProtocol(This));
}

}  // namespace

EFI_STATUS EFIAPI GetBaseAddress(I2C_HOST_PROTOCOL *This, UINT64 *Address) {
  if (Address == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Address = InstanceFromProtocol(This)->BaseAddress;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetBusFrequency(I2C_HOST_PROTOCOL *This, UINTN *BusClockHertz) {
  if (BusClockHertz == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  UINT8 Control = PlatformMmioRead8(RegistersOf(This) + IC_CON);
  UINTN Hertz = SpeedFieldHertz[(Control & IC_CON_SPEED_MASK) >> IC_CON_SPEED_SHIFT];
  if (Hertz != 0) {
    *BusClockHertz = Hertz;
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetBusFrequency(I2C_HOST_PROTOCOL *This, UINTN BusClockHertz) {
  UINT64 Registers = RegistersOf(This);
  for (const BUS_SPEED_BAND &Band : BusSpeedBands) {
    if (BusClockHertz >= Band.LowestHertz) {
      PlatformMmioWrite32(Registers + IC_SDA_HOLD, Band.SdaHold);
      PlatformMmioWrite32(Registers + Band.HighCountRegister, Band.HighCount);
      PlatformMmioWrite32(Registers + Band.LowCountRegister, Band.LowCount);
      PlatformMmioWrite32(Registers + IC_CON, Band.Control);
      break;
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Reset(I2C_HOST_PROTOCOL *This) {
  UINT64 ResetRegister = RegistersOf(This) + I2C_PRIVATE_RESETS;
  // Into reset and out again; each read-back lets the write take effect before the next step.
  PlatformMmioWrite32(ResetRegister, PlatformMmioRead32(ResetRegister) & ~I2C_PRIVATE_RESETS_MASK);
  PlatformMmioRead32(ResetRegister);
  PlatformMmioWrite32(ResetRegister, PlatformMmioRead32(ResetRegister) | I2C_PRIVATE_RESETS_MASK);
  PlatformMmioRead32(ResetRegister);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetMode(I2C_HOST_PROTOCOL *This, UINT32 Mode) {
  UINT64 Control = RegistersOf(This) + IC_CON;
  if (Mode == 0) {
    PlatformMmioWrite32(Control, PlatformMmioRead32(Control) & MODE_MASTER_KEEP_MASK);
  } else if (Mode == 1) {
    PlatformMmioWrite32(Control, PlatformMmioRead32(Control) & ~MODE_SLAVE_CLEAR_MASK);
  }
  return EFI_SUCCESS;
}
