// The keyword parsers of the ACPI device path nodes (type 2).
#pragma once

#include "include/uefi.h"

// Product numbers of the fixed PNP hardware IDs, stored as (number << 16) | 0x41D0 ("PNP").
#define PNP_PRODUCT_PCI_ROOT 0x0A03u
#define PNP_PRODUCT_PCIE_ROOT 0x0A08u
#define PNP_PRODUCT_FLOPPY 0x0604u
#define PNP_PRODUCT_KEYBOARD 0x0301u
#define PNP_PRODUCT_SERIAL 0x0501u
#define PNP_PRODUCT_PARALLEL_PORT 0x0401u

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseAcpiPath(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseAcpi(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParsePciRoot(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParsePcieRoot(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseFloppy(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseKeyboard(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseSerial(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseParallelPort(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseAcpiEx(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseAcpiExp(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseAcpiAdr(CHAR16 *ParameterText);
