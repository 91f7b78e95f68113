// A program's host link attached to a RecordingHost on a FakePlatform.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "host/commands.h"
#include "host/host_link.h"
#include "host/testing/recording_host.h"
#include "platform/fake/fake_platform.h"

namespace host {

class FakeLanguage : public LanguageSelector {
 public:
  void InitStrings() override { ++init_calls; }
  bool SetLanguage(std::int32_t& locale_id) override {
    if (fail) throw std::runtime_error("settings key cannot be opened");
    last_locale = locale_id;
    return true;
  }
  int init_calls = 0;
  std::int32_t last_locale = -1;
  bool fail = false;
};

class HostFixture : public ::testing::Test {
 protected:
  HostFixture() { host->RegisterWith(objects); }

  // Starts by hand and waits for the host's Initialize.
  void Attach() {
    link.ConnectToHost();
    ASSERT_TRUE(link.gAgent);
  }

  Agent& agent() { return *link.gAgent; }

  // A file name in the temporary folder of this test process alone (CTest
  // runs tests in parallel processes).
  static std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "quillon_" + std::to_string(::getpid()) + "_" + name;
  }

  // Runs `action`, expecting the program to end with `status`.
  template <typename Action>
  void ExpectProgramEnd(Action action, int status) {
    try {
      action();
      ADD_FAILURE() << "the program did not end";
    } catch (const platform::ProgramEnd& end) {
      EXPECT_EQ(end.exit_status, status);
    }
  }

  platform::FakePlatform platform;
  ObjectRegistry objects;
  FakeLanguage language;
  HostLink link{platform, objects, language};
  Commands commands{link};
  std::shared_ptr<testing::RecordingHost> host = std::make_shared<testing::RecordingHost>(platform);
};

}  // namespace host
