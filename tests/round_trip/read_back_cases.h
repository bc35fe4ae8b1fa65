// SPDX-License-Identifier: MIT
// The nodes whose keyword text cannot hold all of their bytes, which the converter shows in the
// generic form instead, and the nodes whose text reads back as a different node, by design of
// the text forms: what each one reads back as, and why. Every other node must read back byte
// for byte.
#pragma once

#include <string>
#include <vector>

#include "tests/round_trip/node_image.h"

enum READ_BACK_OUTCOME {
  READS_BACK,         // reads back as a node, compared byte for byte with the expectation
  NOT_BUILT,          // the text does not read back as one node
  NOT_COMPARED,       // the text reads back, but as nodes chosen by its characters
  SHOWN_GENERICALLY,  // the keyword text cannot hold the node: the converter shows it in the
                      // generic form, which reads back byte for byte
};

struct READ_BACK_CASE {
  const char *Name;
  const char *Reason;
  // Whether the case applies to Node (rendered with AllowShortcuts as given).
  bool (*Applies)(const NODE_IMAGE &Node, bool AllowShortcuts);
  READ_BACK_OUTCOME Outcome;
  // For READS_BACK: turns the node into the node its text reads back as.
  void (*ReadsBackAs)(NODE_IMAGE &Node);
  // A node this case applies to and changes; it is rendered with AllowShortcuts TRUE.
  NODE_IMAGE (*Sample)();
};

extern const std::vector<READ_BACK_CASE> ReadBackCases;

struct READ_BACK_EXPECTATION {
  READ_BACK_OUTCOME Outcome;
  NODE_IMAGE Node;                 // for READS_BACK
  std::vector<std::string> Cases;  // the names of the cases that applied
  bool Generic;                    // a SHOWN_GENERICALLY case applied
};

// Applies every case of ReadBackCases, in order, to Node, which fits its row's renderer when
// RenderedByRow: when a SHOWN_GENERICALLY case applies, none of the others does.
READ_BACK_EXPECTATION ExpectedReadBack(const NODE_IMAGE &Node, bool AllowShortcuts,
                                       bool RenderedByRow);

// Stored layout of a GUID given in registry form without braces.
NODE_IMAGE GuidImage(const char *Text);
