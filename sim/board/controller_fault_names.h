// SPDX-License-Identifier: MIT
// The controller model's faults by name, for the tool's --fault option and for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/board/dw_i2c_controller_model.h"

// Switches on the fault NAME (or NAME=N for a byte number) in Faults; false if unknown.
bool ApplyControllerFault(std::string_view Name, ControllerFaults &Faults);
// Every name ApplyControllerFault accepts, as shown in usage texts.
std::vector<std::string> ControllerFaultNames();
