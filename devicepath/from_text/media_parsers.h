// The keyword parsers of the media device path nodes (type 4) and the BIOS Boot Specification
// nodes (type 5).
#pragma once

#include "include/uefi.h"

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseMediaPath(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseHD(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseCDROM(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseVenMedia(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseMedia(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseFv(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseFvFile(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseOffset(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseRamDisk(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseVirtualDisk(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseVirtualCD(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParsePersistentVirtualDisk(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParsePersistentVirtualCD(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseBbsPath(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParseBBS(CHAR16 *ParameterText);
