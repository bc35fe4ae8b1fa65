// Options that shape the firmware the driver starts on.
#include <map>

#include "tools/i2c-board/command_registry.h"

namespace {

const std::map<std::string, PCI_ENUMERATION> EnumerationWords = {
    {"before", PCI_ENUMERATION::Before},
    {"after", PCI_ENUMERATION::After},
    {"never", PCI_ENUMERATION::Never},
};

// The firmware has no single setting for this choice, so the hook below turns it into calls; Low
// needs none.
enum class PAGES { Low, High, None };
const std::map<std::string, PAGES> PageWords = {
    {"low", PAGES::Low}, {"high", PAGES::High}, {"none", PAGES::None}};

const bool Registered = RegisterBoardOption([](CLI::App &App, BOARD_SESSION &Session) {
  // CheckedTransformer replaces the word with its enum value and rejects words outside the map.
  // Without the option, Session.Enumeration keeps its initial value.
  App.add_option("--pci-enumeration", Session.Enumeration,
                 "when PCI enumeration completes: before the driver starts, after it, or never")
      ->transform(CLI::CheckedTransformer(EnumerationWords))
      ->option_text("before|after|never (default after)");
  // Static because CLI11 writes to it after this lambda has returned, and the hook, which captures
  // nothing, reads it later.
  static PAGES Pages = PAGES::Low;
  App.add_option("--pages", Pages,
                 "pages the firmware hands out: low (below 4 GiB), high (above 4 GiB first), none")
      ->transform(CLI::CheckedTransformer(PageWords))
      ->option_text("low|high|none (default low)");
  // The choice is known only after parsing, so it is applied in a hook and not here.
  Session.BeforeStart.push_back([](BOARD_SESSION &S) {
    if (Pages == PAGES::High) S.Firmware.SetAnyPagePlacement(SimFirmware::PAGE_PLACEMENT::Above4Gb);
    if (Pages == PAGES::None) S.Firmware.SetNoPages();
  });
});

}  // namespace
