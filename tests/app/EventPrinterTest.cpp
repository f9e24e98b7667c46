#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "app/gm_demo/EventPrinter.h"
#include "backend/client/BrixGm.h"
#include "backend/controller/BrixGmControllerBase.h"
#include "backend/livetune/BrixGmLiveTune.h"
#include "support/EngineFixture.h"

namespace {

using BrixelGM::BrixGm;
using BrixelGM::Models::InitializationStatus;

class EventPrinterTest : public TestSupport::EngineFixture {};

TEST_F(EventPrinterTest, WritesOneFlushedJsonLinePerEventWithNamesForEnumerationMembers) {
    BrixGm client(BrixelGM::Models::BrixGmGameSettings{});
    std::ostringstream out;
    double now = 10.4;
    {
        GmDemo::EventPrinter printer(out, [&now] { return now; });
        printer.AttachToClient();
        printer.AttachToUpdateRequired();
        BrixGm::StatusChanged.Invoke(InitializationStatus::RetryingToSolveConnectionProblems);
        // With the client's reason for the attempt: empty here, as none was made. The
        // remote settings go offline on it.
        BrixGm::StatusChanged.Invoke(InitializationStatus::Failed);
        now = 11.23456;
        BrixGm::LiveTune->QualitySettingsApplied.Invoke(8);
        BrixelGM::BrixGmControllerBase::UpdateRequired.Invoke();
        printer.Print("ProgressStopped", {{"step", 3}, {"status", 1}});
    }
    // Gone with the printer: nothing more is written.
    BrixGm::StatusChanged.Invoke(InitializationStatus::Failed);
    EXPECT_EQ(out.str(),
              "{\"t\":10.4,\"event\":\"StatusChanged\",\"status\":"
              "\"RetryingToSolveConnectionProblems\"}\n"
              "{\"t\":10.4,\"event\":\"StatusChanged\",\"status\":\"Failed\",\"reason\":\"\"}\n"
              "{\"t\":10.4,\"event\":\"RemoteSettingsReceived\",\"isSuccess\":false}\n"
              "{\"t\":11.235,\"event\":\"QualitySettingsApplied\",\"qualitySetting\":8}\n"
              "{\"t\":11.235,\"event\":\"UpdateRequired\"}\n"
              "{\"t\":11.235,\"event\":\"ProgressStopped\",\"step\":3,\"status\":1}\n");
}

}  // namespace
