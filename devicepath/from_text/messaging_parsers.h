// The keyword parsers of the messaging device path nodes (type 3): buses, storage, vendor and
// serial nodes, USB classes, network addressing and wireless nodes.
#pragma once

#include "devicepath/from_text/node_builder.h"

// How one USB class keyword fills the class and subclass bytes of the USB class node.
struct USB_CLASS_PRESET {
  UINT8 ClassInText;     // nonzero: the class is read from the text
  UINT8 Class;           // used when ClassInText is zero
  UINT8 SubClassInText;  // nonzero: the subclass is read from the text
  UINT8 SubClass;        // used when SubClassInText is zero
};
static_assert(sizeof(USB_CLASS_PRESET) == 4);

// Builds the USB class node (type 3, subtype 15, length 11) for every USB class keyword.
EFI_DEVICE_PATH_PROTOCOL *ParseUsbClassNode(NODE_BUILDER *Builder, CHAR16 *ParameterText,
                                            USB_CLASS_PRESET Preset);

// The transport protocol of the IP nodes: "UDP" 17, "TCP" 6, otherwise the number.
UINTN TextToNetworkProtocol(const CHAR16 *Parameter);

// Buses and storage.
DECLARE_NODE_PARSER(ParseMsg);
DECLARE_NODE_PARSER(ParseAta);
DECLARE_NODE_PARSER(ParseScsi);
DECLARE_NODE_PARSER(ParseFibre);
DECLARE_NODE_PARSER(ParseFibreEx);
DECLARE_NODE_PARSER(ParseI1394);
DECLARE_NODE_PARSER(ParseUSB);
DECLARE_NODE_PARSER(ParseI2O);
DECLARE_NODE_PARSER(ParseInfiniband);
DECLARE_NODE_PARSER(ParseUnit);
DECLARE_NODE_PARSER(ParseSata);
DECLARE_NODE_PARSER(ParseSAS);
DECLARE_NODE_PARSER(ParseSasEx);
DECLARE_NODE_PARSER(ParseNVMe);
DECLARE_NODE_PARSER(ParseUFS);
DECLARE_NODE_PARSER(ParseSD);
DECLARE_NODE_PARSER(ParseeMMC);

// Vendor-defined messaging nodes.
DECLARE_NODE_PARSER(ParseVenMsg);
DECLARE_NODE_PARSER(ParseVenPcAnsi);
DECLARE_NODE_PARSER(ParseVenVt100);
DECLARE_NODE_PARSER(ParseVenVt100Plus);
DECLARE_NODE_PARSER(ParseVenUtf8);
DECLARE_NODE_PARSER(ParseDebugPort);

// Serial lines.
DECLARE_NODE_PARSER(ParseUart);
DECLARE_NODE_PARSER(ParseUartFlowCtrl);

// USB classes and world-wide IDs.
DECLARE_NODE_PARSER(ParseUsbClass);
DECLARE_NODE_PARSER(ParseUsbAudio);
DECLARE_NODE_PARSER(ParseUsbCDCControl);
DECLARE_NODE_PARSER(ParseUsbHID);
DECLARE_NODE_PARSER(ParseUsbImage);
DECLARE_NODE_PARSER(ParseUsbPrinter);
DECLARE_NODE_PARSER(ParseUsbMassStorage);
DECLARE_NODE_PARSER(ParseUsbHub);
DECLARE_NODE_PARSER(ParseUsbCDCData);
DECLARE_NODE_PARSER(ParseUsbSmartCard);
DECLARE_NODE_PARSER(ParseUsbVideo);
DECLARE_NODE_PARSER(ParseUsbDiagnostic);
DECLARE_NODE_PARSER(ParseUsbWireless);
DECLARE_NODE_PARSER(ParseUsbDeviceFirmwareUpdate);
DECLARE_NODE_PARSER(ParseUsbIrdaBridge);
DECLARE_NODE_PARSER(ParseUsbTestAndMeasurement);
DECLARE_NODE_PARSER(ParseUsbWwid);

// Network addressing.
DECLARE_NODE_PARSER(ParseMAC);
DECLARE_NODE_PARSER(ParseIPv4);
DECLARE_NODE_PARSER(ParseIPv6);
DECLARE_NODE_PARSER(ParseiSCSI);
DECLARE_NODE_PARSER(ParseVlan);
DECLARE_NODE_PARSER(ParseDns);
DECLARE_NODE_PARSER(ParseUri);

// Wireless.
DECLARE_NODE_PARSER(ParseBluetooth);
DECLARE_NODE_PARSER(ParseWiFi);
DECLARE_NODE_PARSER(ParseBluetoothLE);
