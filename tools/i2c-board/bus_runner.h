// What the bus commands share: the --trace and --fault options (for the whole run or for one
// shell line), the lookup of bus N's published I2C_HOST_PROTOCOL, and the run of one command
// with its faults switched on and its register accesses printed.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <vector>

#include "i2c/i2c_host_protocol.h"
#include "tools/i2c-board/board_session.h"

constexpr int EXIT_FAILED = 1;
constexpr int EXIT_WRONG_USAGE = 2;

struct BUS_OPTIONS {
  bool Trace = false;
  std::vector<std::string> Faults;
};

// The options given on the command line; a shell line adds its own for its duration.
BUS_OPTIONS &ActiveBusOptions();
void AddBusOptions(CLI::App &App, BUS_OPTIONS &Options);

// The instance published for controller Bus, null when there is none.
I2C_HOST_PROTOCOL *PublishedBus(BOARD_SESSION &Session, unsigned Bus);

// Runs Body on bus Bus under the active options; the exit status of the command.
int RunOnBus(BOARD_SESSION &Session, unsigned Bus,
             const std::function<int(I2C_HOST_PROTOCOL *Protocol)> &Body);
