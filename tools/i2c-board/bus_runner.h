// SPDX-License-Identifier: MIT
// What the bus commands share: finding bus N's published I2C_HOST_PROTOCOL instance, and
// running one command on it with its faults switched on and its register accesses printed.
#pragma once

#include <functional>

#include "i2c/i2c_host_protocol.h"
#include "tools/i2c-board/board_options.h"
#include "tools/i2c-board/board_session.h"
#include "tools/i2c-board/bus_commands.h"

// The published instance that serves controller Bus, null when there is none: the one whose
// GetBaseAddress reports the address at which the board decodes that controller's registers.
I2C_HOST_PROTOCOL *PublishedBus(BOARD_SESSION &Session, unsigned Bus);

// i2cdetect -l: one line per published bus, in i2cdetect's columns.
int ListBuses(BOARD_SESSION &Session, std::ostream &Out);

// Runs Body on bus Bus under Options; the exit status of the command.
int RunOnBus(BOARD_SESSION &Session, unsigned Bus, const BUS_OPTIONS &Options,
             const std::function<int(I2C_HOST_PROTOCOL *Protocol)> &Body);

// What the board's record of bus Bus's wire shows of each probe: the phases of the transactions
// that began after BeforeProbe.
WIRE_WATCH WatchWire(BOARD_SESSION &Session, unsigned Bus);
