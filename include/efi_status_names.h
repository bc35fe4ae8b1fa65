// SPDX-License-Identifier: MIT
// The one list of EFI_STATUS names, in both forms: the UEFI name ("EFI_DEVICE_ERROR") and the
// text the format engine's %r prints ("Device Error"). Each user expands the list into the
// table it needs, so the image keeps only the texts.
//
//   X(Kind, Code, UefiName, Text): Kind is WARNING or ERROR, Code the status value without
//   bit 63. Warnings run from 0 to 5 and errors from 1 to 33, each in order without a gap;
//   errors 29 and 30 have no UEFI name (null).
#pragma once

#define EFI_STATUS_NAMES(X)                                              \
  X(WARNING, 0, "EFI_SUCCESS", "Success")                                \
  X(WARNING, 1, "EFI_WARN_UNKNOWN_GLYPH", "Warning Unknown Glyph")       \
  X(WARNING, 2, "EFI_WARN_DELETE_FAILURE", "Warning Delete Failure")     \
  X(WARNING, 3, "EFI_WARN_WRITE_FAILURE", "Warning Write Failure")       \
  X(WARNING, 4, "EFI_WARN_BUFFER_TOO_SMALL", "Warning Buffer Too Small") \
  X(WARNING, 5, "EFI_WARN_STALE_DATA", "Warning Stale Data")             \
  X(ERROR, 1, "EFI_LOAD_ERROR", "Load Error")                            \
  X(ERROR, 2, "EFI_INVALID_PARAMETER", "Invalid Parameter")              \
  X(ERROR, 3, "EFI_UNSUPPORTED", "Unsupported")                          \
  X(ERROR, 4, "EFI_BAD_BUFFER_SIZE", "Bad Buffer Size")                  \
  X(ERROR, 5, "EFI_BUFFER_TOO_SMALL", "Buffer Too Small")                \
  X(ERROR, 6, "EFI_NOT_READY", "Not Ready")                              \
  X(ERROR, 7, "EFI_DEVICE_ERROR", "Device Error")                        \
  X(ERROR, 8, "EFI_WRITE_PROTECTED", "Write Protected")                  \
  X(ERROR, 9, "EFI_OUT_OF_RESOURCES", "Out of Resources")                \
  X(ERROR, 10, "EFI_VOLUME_CORRUPTED", "Volume Corrupt")                 \
  X(ERROR, 11, "EFI_VOLUME_FULL", "Volume Full")                         \
  X(ERROR, 12, "EFI_NO_MEDIA", "No Media")                               \
  X(ERROR, 13, "EFI_MEDIA_CHANGED", "Media changed")                     \
  X(ERROR, 14, "EFI_NOT_FOUND", "Not Found")                             \
  X(ERROR, 15, "EFI_ACCESS_DENIED", "Access Denied")                     \
  X(ERROR, 16, "EFI_NO_RESPONSE", "No Response")                         \
  X(ERROR, 17, "EFI_NO_MAPPING", "No mapping")                           \
  X(ERROR, 18, "EFI_TIMEOUT", "Time out")                                \
  X(ERROR, 19, "EFI_NOT_STARTED", "Not started")                         \
  X(ERROR, 20, "EFI_ALREADY_STARTED", "Already started")                 \
  X(ERROR, 21, "EFI_ABORTED", "Aborted")                                 \
  X(ERROR, 22, "EFI_ICMP_ERROR", "ICMP Error")                           \
  X(ERROR, 23, "EFI_TFTP_ERROR", "TFTP Error")                           \
  X(ERROR, 24, "EFI_PROTOCOL_ERROR", "Protocol Error")                   \
  X(ERROR, 25, "EFI_INCOMPATIBLE_VERSION", "Incompatible Version")       \
  X(ERROR, 26, "EFI_SECURITY_VIOLATION", "Security Violation")           \
  X(ERROR, 27, "EFI_CRC_ERROR", "CRC Error")                             \
  X(ERROR, 28, "EFI_END_OF_MEDIA", "End of Media")                       \
  X(ERROR, 29, nullptr, "Reserved (29)")                                 \
  X(ERROR, 30, nullptr, "Reserved (30)")                                 \
  X(ERROR, 31, "EFI_END_OF_FILE", "End of File")                         \
  X(ERROR, 32, "EFI_INVALID_LANGUAGE", "Invalid Language")               \
  X(ERROR, 33, "EFI_COMPROMISED_DATA", "Compromised Data")
