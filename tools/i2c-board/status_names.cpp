/*
 * Turns a status code into its UEFI constant name by searching a fixed table from the top. A code
 * without an entry still yields text, its value in hexadecimal, so the caller needs no error path.
 */
#include "tools/i2c-board/status_names.h"

#include <cstdio>

namespace {
struct STATUS_NAME {
  EFI_STATUS Status;
  const char *Name;
};

const STATUS_NAME StatusNames[] = {
    {EFI_SUCCESS, "EFI_SUCCESS"},
    {EFI_INVALID_PARAMETER, "EFI_INVALID_PARAMETER"},
    {EFI_UNSUPPORTED, "EFI_UNSUPPORTED"},
    {EFI_BAD_BUFFER_SIZE, "EFI_BAD_BUFFER_SIZE"},
    {EFI_BUFFER_TOO_SMALL, "EFI_BUFFER_TOO_SMALL"},
    {EFI_NOT_READY, "EFI_NOT_READY"},
    {EFI_DEVICE_ERROR, "EFI_DEVICE_ERROR"},
    {EFI_OUT_OF_RESOURCES, "EFI_OUT_OF_RESOURCES"},
    {EFI_NOT_FOUND, "EFI_NOT_FOUND"},
    {EFI_NO_RESPONSE, "EFI_NO_RESPONSE"},
    {EFI_TIMEOUT, "EFI_TIMEOUT"},
    {EFI_NOT_STARTED, "EFI_NOT_STARTED"},
    {EFI_ALREADY_STARTED, "EFI_ALREADY_STARTED"},
    {EFI_ABORTED, "EFI_ABORTED"},
};
}  // namespace

std::string StatusName(EFI_STATUS Status) {
  for (const STATUS_NAME &Entry : StatusNames) {
    if (Entry.Status == Status) return Entry.Name;
  }
  // Room for "0x", 16 digits and the terminating NUL, 19 characters in all. Zero padding keeps the
  // width constant: 0x1234 becomes 0x0000000000001234.
  char Text[24];
  std::snprintf(Text, sizeof Text, "0x%016llX", (unsigned long long)Status);
  return Text;
}
