// The save road of every chooser: a save dialog, the name completed by the caller's rule, and a
// question before an existing file is replaced.
#include <gtest/gtest.h>

#include "classlib/base/FileChooser.h"
#include "tests/support/TestSupport.h"

namespace {

// The completion rule handed to SelectSaveFile adds ".bvf" unless the name already ends in it, so
// "fresh" becomes "fresh.bvf" and "taken.bvf" stays as it is.
std::string WithBvf(const std::string& name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".bvf") == 0 ? name : name + ".bvf";
}

TEST(SelectSaveFile, AsksBeforeReplacingTheCompletedName) {
    TempDir dir;
    const std::string taken = dir.File("taken.bvf");
    const std::string fresh = dir.File("fresh.bvf");
    // The file exists beforehand, so choosing "taken" completes to an existing name and prompts
    // the replace question.
    WriteFileText(taken, "keep");
    const struct {
        const char* What;
        std::vector<std::string> Chosen;  // "" cancels
        std::vector<Answer> Answers;
        int Result;
        std::string Path;
        // Questions and Dialogs count the replace prompts and chooser openings expected for the
        // case.
        std::size_t Questions, Dialogs;
    } cases[] = {
        {"a new name is taken at once", {dir.File("fresh")}, {}, 1, fresh, 0, 1},
        {"an existing name, replacing agreed", {dir.File("taken")}, {Answer::Yes}, 1, taken, 1, 1},
        {"declined: the dialog again, on that name",
         {dir.File("taken"), fresh},
         {Answer::No},
         1,
         fresh,
         1,
         2},
        {"declined, then cancelled: nothing chosen", {taken, ""}, {Answer::No}, 0, "*.bvf", 1, 2},
        {"cancelled", {""}, {}, 0, "*.bvf", 0, 1},
    };
    // Each case gets a fresh chooser and message recorder, which hand out their scripted answers
    // in order and record every call.
    for (const auto& c : cases) {
        RecordingMessages messages;
        ScriptedChooser chooser;
        chooser.Answers.assign(c.Chosen.begin(), c.Chosen.end());
        messages.Answers.assign(c.Answers.begin(), c.Answers.end());
        // The path starts as the filter pattern and, as the cancelled cases show, stays that way
        // when nothing is chosen.
        std::string path = "*.bvf";
        EXPECT_EQ(SelectSaveFile("*.bvf", path, WithBvf), c.Result) << c.What;
        EXPECT_EQ(path, c.Path) << c.What;
        ASSERT_EQ(messages.Asked.size(), c.Questions) << c.What;
        if (c.Questions > 0) {
            // The question names the completed path, taken.bvf, even when the user typed only
            // "taken".
            EXPECT_EQ(messages.Asked[0].first, taken + REPLACE_QUESTION) << c.What;
            EXPECT_EQ(messages.Asked[0].second, REPLACE_CAPTION) << c.What;
        }
        ASSERT_EQ(chooser.Calls.size(), c.Dialogs) << c.What;
        EXPECT_EQ(chooser.Calls[0].Option, SAVE_FILE) << c.What;
        if (c.Dialogs > 1) {
            // After a refusal the dialog opens again on the refused, completed name.
            EXPECT_EQ(chooser.Calls[1].InitialPath, taken) << c.What;
        }
    }
    EXPECT_EQ(ReadFileText(taken), "keep");  // choosing writes nothing
}

}  // namespace
