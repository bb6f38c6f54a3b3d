/*
 * Tests that ToastQueue holds at most four toasts and drops the oldest first. Each toast expires
 * 4500 ms after the time it was pushed with, and later pushes do not change that. Dismiss removes
 * only the id it is given and ignores ids it does not know. Ids take the form "toast-<whole
 * ms>-<four characters from 0-9 and a-z>", and two queues with the same seed give the same
 * sequence. The messages helper reduces a queue to its texts in order, so each check compares a
 * single vector.
 */
#include "ui/workspace/core/toastqueue.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

using namespace veilcast::workspace;

namespace {

std::vector<std::string> messages(const ToastQueue &queue)
{
    std::vector<std::string> texts;
    for (const Toast &toast : queue.toasts())
        texts.push_back(toast.message);
    return texts;
}

TEST(ToastQueue, AFifthPushesOutTheOldest)
{
    ToastQueue queue(7);
    for (int i = 1; i <= 5; ++i)
        queue.push("t" + std::to_string(i), "info", std::nullopt, 1000 + i);
    // Five pushes at 1001 to 1005 leave t2 to t5, so the cap is four and the first one in is the
    // first one out.
    EXPECT_EQ(messages(queue), (std::vector<std::string>{"t2", "t3", "t4", "t5"}));
}

TEST(ToastQueue, EachGoesFourAndAHalfSecondsAfterItWasShown)
{
    ToastQueue queue(7);
    queue.push("a", "info", std::nullopt, 0);
    queue.push("b", "success", std::nullopt, 3000);
    // a was pushed at 0 and expires at 0 + 4500, which is earlier than b's 3000 + 4500 = 7500, so
    // the earliest expiry is the one reported.
    EXPECT_EQ(queue.nextExpiryMs(), 4500);
    // A later arrival does not extend the earlier toast's time.
    queue.push("c", "warning", std::nullopt, 4400);
    // expire reports whether it removed anything, and 4499.9 is just short of a's 4500.
    EXPECT_FALSE(queue.expire(4499.9));
    EXPECT_TRUE(queue.expire(4500));
    EXPECT_EQ(messages(queue), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(queue.nextExpiryMs(), 7500);
    // 8900 is c's own expiry (4400 + 4500), and b's 7500 is already past, so one call removes
    // both.
    EXPECT_TRUE(queue.expire(8900));
    EXPECT_EQ(messages(queue), (std::vector<std::string>{}));
    EXPECT_EQ(queue.nextExpiryMs(), std::nullopt);
    // On an empty queue expire removes nothing and reports false.
    EXPECT_FALSE(queue.expire(20000));
}

TEST(ToastQueue, DismissRemovesThatOneOnly)
{
    ToastQueue queue(7);
    const std::string undo = queue.push("Deleted cue \"x\"", "info", "Undo", 100);
    queue.push("other", "error", std::nullopt, 100);
    queue.push("third", "info", std::nullopt, 100);
    queue.dismiss(undo);
    EXPECT_EQ(messages(queue), (std::vector<std::string>{"other", "third"}));
    // An id that no push returned is ignored and the count stays at two.
    queue.dismiss("toast-0-none");
    EXPECT_EQ(queue.toasts().size(), 2u);
}

TEST(ToastQueue, RecordsWhatTheViewShows)
{
    ToastQueue queue(7);
    queue.push("Saved", "success", std::nullopt, 1234.9);
    queue.push("Restored auto-saved draft", "info", "Undo", 1240);
    const Toast &saved = queue.toasts()[0];
    EXPECT_EQ(saved.type, "success");
    EXPECT_FALSE(saved.actionLabel);
    EXPECT_EQ(saved.durationMs, 4500);
    EXPECT_EQ(queue.toasts()[1].actionLabel, "Undo");
    // A push time of 1234.9 ms appears as 1234 in the id, so the fraction is dropped.
    EXPECT_TRUE(std::regex_match(saved.id, std::regex("toast-1234-[0-9a-z]{4}"))) << saved.id;
}

TEST(ToastQueue, IdsInOneMillisecondDifferAndFollowTheSeed)
{
    ToastQueue queue(42);
    ToastQueue twin(42);
    std::set<std::string> ids;
    for (int i = 0; i < 4; ++i) {
        const std::string id = queue.push("same time", "info", std::nullopt, 5);
        EXPECT_EQ(twin.push("same time", "info", std::nullopt, 5), id);
        ids.insert(id);
    }
    // Four pushes in the same millisecond still give four distinct ids, and the twin with the same
    // seed repeats each one.
    EXPECT_EQ(ids.size(), 4u);
}

} // namespace
