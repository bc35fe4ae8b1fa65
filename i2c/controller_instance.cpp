#include "i2c/controller_instance.h"

#include "i2c/bus_speed.h"
#include "i2c/i2c_operations.h"
#include "support/support.h"

I2C_CONTROLLER_INSTANCE *ControllerInstances = nullptr;

// The interface every record starts with: revision 1 and the six operations in interface
// order. A constant record, so the image carries it with relocations and no constructor.
static const I2C_HOST_PROTOCOL I2cHostProtocolTemplate = {
    I2C_HOST_PROTOCOL_REVISION,
    GetBaseAddress,
    GetBusFrequency,
    SetBusFrequency,
    Transfer,
    Reset,
    SetMode,
};

static const UINT8 I2cControllerSignature[4] = {'p', 'i', '2', 'c'};

VOID InitializeControllerRecord(I2C_CONTROLLER_INSTANCE *Record, UINT8 Index) {
  CopyBytes(Record->Signature, I2cControllerSignature, sizeof I2cControllerSignature);
  Record->RecordVersion = I2C_CONTROLLER_RECORD_VERSION;
  Record->ControllerIndex = Index;
  Record->Handle = nullptr;
  Record->BusSpeed = BUS_SPEED_TRANSFER_DEFAULT;
  CopyBytes(&Record->Protocol, &I2cHostProtocolTemplate, sizeof I2cHostProtocolTemplate);
}
