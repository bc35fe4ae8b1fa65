// SPDX-License-Identifier: MIT
// Rendering a node with the one-node converter and reading its text back with the one-node
// parser, on the simulated firmware, with the pool checked after every case.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "devicepath/path_to_text.h"
#include "tests/common/sim_firmware_test.h"
#include "tests/round_trip/node_image.h"
#include "tests/round_trip/read_back_cases.h"

std::string Narrow(const std::u16string &Text);

class RoundTripTest : public SimFirmwareTest {
 protected:
  // The full (DisplayOnly FALSE) text of Node and the converter's verdict; nullopt when the
  // converter fails.
  std::optional<std::u16string> Render(const NODE_IMAGE &Node, bool AllowShortcuts,
                                       NODE_VERDICT *Verdict);
  // The text the node's row renderer gives it (DisplayOnly FALSE), whatever the converter
  // would show; nullopt when the node has no row or the text cannot be had.
  std::optional<std::u16string> RenderByRow(const NODE_IMAGE &Node, bool AllowShortcuts);
  // The one node Text reads back as; nullopt when it does not.
  std::optional<NODE_IMAGE> Parse(const std::u16string &Text);
  // The node of a keyword's text, or nullopt.
  std::optional<NODE_IMAGE> ParseKeyword(const std::u16string &Keyword,
                                         const std::u16string &Parameters);

  // Renders Node and reads its text back: the result must be what ExpectedReadBack says, and
  // the generic form must be chosen exactly where it says so. When RowRendered, the node must
  // fit its row's renderer. No pool block may be left.
  void ExpectReadBack(const NODE_IMAGE &Node, bool AllowShortcuts, bool RowRendered,
                      const std::string &Origin);
};
