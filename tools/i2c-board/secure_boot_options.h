// SPDX-License-Identifier: MIT
// Secure Boot and measured boot for a run of i2c-board: the db and dbx entries the command
// line names, read into the firmware's signature lists, and the event log written afterwards.
#pragma once

#include <optional>
#include <string>

#include "sim/board/board_description.h"
#include "sim/image/image_security.h"
#include "tools/i2c-board/board_options.h"

// Secure Boot's databases from the board file's [secure-boot] table and from --db and --dbx,
// or nullopt when there are none (Secure Boot off). False with Error when a file cannot be read
// or holds no entry, or Secure Boot is asked for without --image.
bool ReadSecureBootDatabases(const BOARD_OPTIONS &Options, const BOARD_DESCRIPTION &Board,
                             std::optional<SECURE_BOOT_DATABASES> &Databases, std::string &Error);

// Writes the log to Path and prints "pcr N BANK HEX" for every PCR it extends. False with
// Error when the file cannot be written.
bool WriteEventLog(const TCG_EVENT_LOG &Log, const std::string &Path, std::ostream &Out,
                   std::string &Error);
