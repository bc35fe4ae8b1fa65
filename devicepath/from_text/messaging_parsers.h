// The keyword parsers of the messaging device path nodes (type 3): buses, storage, vendor and
// serial nodes, USB classes, network addressing and wireless nodes.
#pragma once

#include "include/uefi.h"

// How one USB class keyword fills the class and subclass bytes of the USB class node.
struct USB_CLASS_PRESET {
  UINT8 ClassInText;     // nonzero: the class is read from the text
  UINT8 Class;           // used when ClassInText is zero
  UINT8 SubClassInText;  // nonzero: the subclass is read from the text
  UINT8 SubClass;        // used when SubClassInText is zero
};
static_assert(sizeof(USB_CLASS_PRESET) == 4);

// Builds the USB class node (type 3, subtype 15, length 11) for every USB class keyword.
EFI_DEVICE_PATH_PROTOCOL *ParseUsbClassNode(CHAR16 *ParameterText, USB_CLASS_PRESET Preset);

// The transport protocol of the IP nodes: "UDP" 17, "TCP" 6, otherwise the number.
UINTN TextToNetworkProtocol(const CHAR16 *Parameter);

// Buses and storage.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseMsg(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseAta(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseScsi(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseFibre(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseFibreEx(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseI1394(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUSB(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseI2O(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseInfiniband(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUnit(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseSata(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseSAS(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseSasEx(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseNVMe(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUFS(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseSD(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseeMMC(CHAR16 *ParameterText);

// Vendor-defined messaging nodes.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseVenMsg(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseVenPcAnsi(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseVenVt100(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseVenVt100Plus(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseVenUtf8(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseDebugPort(CHAR16 *ParameterText);

// Serial lines.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUart(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUartFlowCtrl(CHAR16 *ParameterText);

// USB classes and world-wide IDs.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbClass(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbAudio(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbCDCControl(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbHID(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbImage(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbPrinter(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbMassStorage(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbHub(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbCDCData(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbSmartCard(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbVideo(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbDiagnostic(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbWireless(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbDeviceFirmwareUpdate(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbIrdaBridge(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbTestAndMeasurement(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUsbWwid(CHAR16 *ParameterText);

// Network addressing.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseMAC(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseIPv4(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseIPv6(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseiSCSI(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseVlan(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseDns(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseUri(CHAR16 *ParameterText);

// Wireless.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseBluetooth(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseWiFi(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseBluetoothLE(CHAR16 *ParameterText);
