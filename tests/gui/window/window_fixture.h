#pragma once

// A main window built and shown as window mode does, on a scratch settings
// folder and themes folder; skipped without a display.

#include <gtest/gtest.h>

#include <functional>

#include "display.h"
#include "gui/face/session.h"
#include "gui/main_window/main_window.h"
#include "support/run_pictavo.h"
#include "support/scoped_env.h"

namespace pictavo::gui {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DisplayReady()) GTEST_SKIP() << "no display and no Xvfb";
  }
  void TearDown() override {
    if (window_ != nullptr) {
      window_->Destroy();
      Pump(50);
    }
  }

  // Builds and shows the window as window mode does, on the settings file
  // and themes folder of the scratch folder.
  MainWindow& Open(const std::function<void(Settings&)>& adjust = {}) {
    PrepareSession(session_, true);
    if (adjust) adjust(session_.context.settings);
    LoadImagesAndThemes(session_);
    window_ = new MainWindow(session_);
    window_->ShowAfterBuild();
    window_->Raise();
    Pump(400);
    return *window_;
  }

  std::string ThemesFolder() const { return scratch_.MakeFolder("data/pictavo/gfx"); }

  ScratchDir scratch_;
  ScopedEnv config_{"XDG_CONFIG_HOME", scratch_.ConfigDir()};
  ScopedEnv data_{"XDG_DATA_HOME", scratch_.Path("data")};
  Session session_;
  MainWindow* window_ = nullptr;
};

}  // namespace pictavo::gui
