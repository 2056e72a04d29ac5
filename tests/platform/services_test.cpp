/*
 * Checks the process-wide service table. Before anything is installed, every slot already holds a
 * service. InstallServices swaps in only the members set in its argument and returns the whole
 * previous table, so the caller can put it back.
 */
#include <gtest/gtest.h>

#include "platform/doubles/scripted_questions.h"
#include "platform/services.h"

using platform::InstallServices;
using platform::Services;

TEST(Services, EveryServiceIsThereBeforeMainInstallsAny) {
    const platform::TServices& s = Services();
    EXPECT_NE(s.questions, nullptr);
    EXPECT_NE(s.clipboard, nullptr);
    EXPECT_NE(s.shell, nullptr);
    EXPECT_NE(s.clock, nullptr);
    EXPECT_NE(s.sound, nullptr);
    EXPECT_NE(s.dialup, nullptr);
    EXPECT_NE(s.help, nullptr);
}

TEST(Services, InstallingReplacesOnlyTheGivenMembersAndAnswersThePreviousSet) {
    platform::TScriptedQuestions questions;
    platform::TManualClock clock;
    const platform::TServices before = Services();
    const platform::TServices previous = InstallServices({.questions = &questions, .clock = &clock});
    EXPECT_EQ(previous.questions, before.questions);
    EXPECT_EQ(Services().questions, &questions);
    EXPECT_EQ(Services().clock, &clock);
    EXPECT_EQ(Services().shell, before.shell);
    // Handing back the returned table restores the replaced members, so later tests in this
    // process see the earlier services.
    InstallServices(previous);
    EXPECT_EQ(Services().questions, before.questions);
    EXPECT_EQ(Services().clock, before.clock);
}
