/*
 * Checks ProjectHistory, which keeps snapshots of a model::Project for undo and redo, capped at a
 * count, and calls a callback with the label of each labelled change. setProject takes either a
 * whole project or an updater that may return nothing. beginGesture and endGesture fold a run of
 * changes into one step. The tests walk the snapshots, drop redo after a new change, enforce the
 * cap, ignore empty updates and gestures, and check that later edits to copies never reach stored
 * snapshots.
 */
#include "ui/workspace/core/projecthistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace veilcast;
using veilcast::workspace::ProjectHistory;

namespace {

// Builds projects that differ only by title, so the position in history can be read back through
// title().
model::Project titled(const std::string &title)
{
    model::Project project;
    project.setTitle(title);
    return project;
}

TEST(ProjectHistory, UndoAndRedoWalkTheSnapshots)
{
    std::vector<std::string> labels;
    // Allows 50 snapshots, and the lambda records each label passed to the callback.
    ProjectHistory history(titled("a"), 50, [&](const std::string &label) { labels.push_back(label); });
    EXPECT_EQ(history.project().title(), "a");
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.undo());
    EXPECT_FALSE(history.redo());

    history.setProject(titled("b"), std::string("Added skip cue"));
    // A change without a label is recorded but never reaches the callback.
    history.setProject(titled("c")); // unlabelled: no toast
    EXPECT_EQ(labels, std::vector<std::string>{"Added skip cue"});

    ASSERT_TRUE(history.undo());
    EXPECT_EQ(history.project().title(), "b");
    EXPECT_TRUE(history.canRedo());
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(history.project().title(), "a");
    EXPECT_FALSE(history.undo());
    ASSERT_TRUE(history.redo());
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(history.project().title(), "c");
    EXPECT_FALSE(history.redo());
    // Two undos and two redos later, only the single labelled change has been reported.
    EXPECT_EQ(labels.size(), 1u); // undo and redo never raise the toast
}

TEST(ProjectHistory, ANewChangeForgetsWhatCouldBeRedone)
{
    ProjectHistory history(titled("a"));
    history.setProject(titled("b"));
    history.undo();
    history.setProject(titled("x"));
    EXPECT_FALSE(history.canRedo());
    history.undo();
    EXPECT_EQ(history.project().title(), "a");
}

TEST(ProjectHistory, KeepsOnlyTheNewestSnapshots)
{
    // With a cap of 3, five changes from "0" leave only three undos, and they stop at "2".
    ProjectHistory history(titled("0"), 3);
    for (int i = 1; i <= 5; ++i)
        history.setProject(titled(std::to_string(i)));
    int undone = 0;
    while (history.undo())
        ++undone;
    EXPECT_EQ(undone, 3);
    EXPECT_EQ(history.project().title(), "2"); // "0" and "1" fell off the oldest end
    while (history.redo())
        ;
    EXPECT_EQ(history.project().title(), "5");
}

TEST(ProjectHistory, AnUpdaterThatLeavesTheDocumentRecordsNothing)
{
    int toasts = 0;
    ProjectHistory history(titled("a"), 50, [&](const std::string &) { ++toasts; });
    history.setProject(titled("b"));
    history.undo();

    // An updater returning nullopt records nothing and keeps the redo stack. It does not call the
    // callback, even with the label "x".
    history.setProject([](const model::Project &) { return std::optional<model::Project>(); },
                       std::string("x"));
    EXPECT_TRUE(history.canRedo()); // the redo stack stays
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(toasts, 0);

    // A new document equal in content is still a change.
    history.setProject([](const model::Project &current) { return std::optional<model::Project>(current); });
    EXPECT_TRUE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
}

TEST(ProjectHistory, ADragIsOneStepAndItsSnapshotsStayIndependent)
{
    model::Project start;
    start.setCues({model::Cue::make("a", "video", "blur", 1000, 2000, "nudity", "high").setBox({})});
    ProjectHistory history(start);
    // Moves the first cue's start and sets its blurRadius to the same value on a copy of the
    // project, so each snapshot's parameters can be checked separately.
    auto movedTo = [](const model::Project &from, double startMs) {
        std::vector<model::Cue> cues = from.cues();
        cues[0].setStartMs(startMs).setParam("blurRadius", startMs);
        model::Project next = from;
        next.setCues(std::move(cues));
        return next;
    };

    // Three changes between begin and end form one step. One undo from 1300 returns straight to
    // start.
    history.beginGesture();
    for (double at : {1100.0, 1200.0, 1300.0})
        history.setProject(movedTo(history.project(), at));
    history.endGesture();
    history.setProject(movedTo(history.project(), 5000)); // after the release: a step of its own
    EXPECT_EQ(history.project().cues()[0].startMs(), 5000);

    ASSERT_TRUE(history.undo());
    EXPECT_EQ(history.project().cues()[0].startMs(), 1300);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(history.project(), start) << "one undo puts the cue back where the drag began";
    EXPECT_FALSE(history.canUndo());
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(history.project().cues()[0].params().blurRadius, 1300);

    // Editing a copy of the current document (cues share their members until changed) leaves
    // the stored states alone.
    model::Project copy = history.project();
    std::vector<model::Cue> cues = copy.cues();
    cues[0].setStartMs(9999);
    copy.setCues(cues);
    EXPECT_EQ(history.project().cues()[0].startMs(), 1300);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(history.project().cues()[0].startMs(), 1000);
}

// An empty gesture adds no step, and the changes after it are still recorded one by one: undo from
// "c" gives "b".
TEST(ProjectHistory, AGestureWithoutChangesRecordsNothing)
{
    ProjectHistory history(titled("a"));
    history.beginGesture();
    history.endGesture();
    EXPECT_FALSE(history.canUndo());
    history.setProject(titled("b"));
    history.setProject(titled("c"));
    EXPECT_TRUE(history.undo());
    EXPECT_EQ(history.project().title(), "b");
}

} // namespace
