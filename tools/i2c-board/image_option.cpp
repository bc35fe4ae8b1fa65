// --image FILE: every command runs on the given driver image, loaded and started on the same
// simulated firmware and board, instead of on the host build.
#include <cstdlib>
#include <iostream>

#include "tools/i2c-board/command_registry.h"

namespace {

constexpr int EXIT_IMAGE_REFUSED = 1;

const bool Registered = RegisterBoardOption([](CLI::App &App, BOARD_SESSION &Session) {
  static std::string ImageFile;
  App.add_option("--image", ImageFile,
                 "run the commands on this driver image instead of the host build")
      ->option_text("FILE");
  Session.BeforeStart.push_back([](BOARD_SESSION &S) {
    if (ImageFile.empty()) return;
    std::string Error;
    auto Image = LoadImageDriverBackEnd(ImageFile, Error);
    if (!Image) {
      std::cerr << "i2c-board: cannot run the driver image " << ImageFile << ": " << Error << "\n";
      std::exit(EXIT_IMAGE_REFUSED);
    }
    S.Driver = std::move(Image);
  });
});

}  // namespace
