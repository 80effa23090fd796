// Shared test support: a fresh program and in-memory platform for each test, and sequence comparison
// in the manner of ok_sequence: compare the recorded calls with the expected ones, print both on a mismatch.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "app/startup.h"
#include "platform/memory/memory_platform.h"
#include "settings/writer.h"

namespace qvtest {

// The program's state record of the test that runs now (a fresh one at every SetUp).
qv::ProgramState& State();
// Gives the test a fresh record; SetUp does.
void FreshState();

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        memplat::Reset();
        FreshState();
    }
    void TearDown() override {
        // Also the steps of scripts that a later Script or SetUp (a table test's next row) replaced.
        EXPECT_EQ(memplat::ScriptStepsLeft() + memplat::TakeAbandonedScriptSteps(), 0u)
            << "the program ended before every step of a script ran";
        memplat::DropScript();  // counted once, here
    }
};

::testing::AssertionResult SameSequence(const std::vector<std::string>& expected,
                                        const std::vector<std::string>& actual);

// The log lines starting with one of the prefixes must be exactly `expected`.
#define EXPECT_SEQUENCE(prefixes, ...) \
    EXPECT_TRUE(::qvtest::SameSequence(std::vector<std::string> __VA_ARGS__, ::memplat::LogLines(prefixes)))

}  // namespace qvtest

namespace qvtest {

// Steps a test script runs, one per idle poll of the program.
using Step = std::function<void()>;

// Clicks a control of the panel.
Step ClickPanel(std::uint16_t id);
// Clicks button `n` (from 1) of the choice box that is open.
Step AnswerChoice(int n);
// The launchers, on the test's record, for tables of them.
void LaunchTestSaver();
void LaunchPlay();
void LaunchTestStream();
void LaunchStreamPrefs();
void LaunchPartner();
// Runs the whole program for the command line with the steps; returns the exit code.
int RunWith(const std::string& commandLine, std::vector<Step> steps);

// A panel as start-up leaves it, without running the program: titles for version XXXXX, the
// settings' defaults (and `saverPath` when given), the panel built and placed at 101,10 437x66.
void StandPanel(const std::string& saverPath = "");

// The record as start-up leaves it before it reads the settings file: version and titles XXXXX, the
// settings' defaults, the panel's place 101,10 (no panel yet).
void ReadyToRead();

// The settings file's bytes as a save would write them now (the settings, the minutes box, the version).
std::string SavedBytes();
// Writes the settings as a save does now, to the settings file or the test settings file.
qv::WriteResult WriteNow(qv::WriteTarget target);
// The event of a command from one of the panel's controls.
plat::EventRecord PanelCommand(std::uint16_t id);

// The head of a settings file as the writer writes it, down to its SAVER PATH line with `saverPath`.
std::string MinimalSettingsFile(const std::string& saverPath = "C:\\NETZEMO\\");

}  // namespace qvtest

namespace qvtest {

// The open choice box's lines and button captions, in creation order.
std::vector<std::string> BoxLines();
std::vector<std::string> BoxButtons();
// The caption of the open box's default button.
std::string BoxDefault();

}  // namespace qvtest
