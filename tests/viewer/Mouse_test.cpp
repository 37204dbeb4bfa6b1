// The mouse as the viewer reads it: a movement is reported once, for the poll that finds it.
#include <gtest/gtest.h>
#include <vector>

#include "platform/testing/TestPlatform.h"
#include "viewer/Viewer.h"

namespace {

TEST(MousePolls, MovedOnlyForThePollThatFindsANewPlace)
{
    struct Poll {
        const char* What;
        MouseStep Step;
        int X, Y, Buttons;
        bool Moved;
    };
    const Poll polls[] = {
        {"still at the start place", {false, 0, 0, 0}, 120, 60, 0, false},
        {"moved", {true, 130, 60, 0}, 130, 60, 0, true},
        {"the next frame finds it still", {false, 0, 0, 0}, 130, 60, 0, false},
        {"one row down", {true, 130, 61, 0}, 130, 61, 0, true},
        {"a button without a move", {false, 0, 0, 1}, 130, 61, 1, false},
        {"a move to the same place", {true, 130, 61, 2}, 130, 61, 2, false},
        {"only the low byte of the buttons", {false, 0, 0, 0x104}, 130, 61, 4, false},
        {"one column left", {true, 129, 61, 0}, 129, 61, 0, true},
        {"and still again", {false, 0, 0, 0}, 129, 61, 0, false},
    };
    TestReset();
    std::vector<MouseStep> steps;
    for (const Poll& p : polls) steps.push_back(p.Step);
    TestMouseScript(steps);
    MouseInit();
    EXPECT_TRUE(MouseMoved);
    for (const Poll& p : polls) {
        MousePoll();
        EXPECT_EQ(MouseX, p.X) << p.What;
        EXPECT_EQ(MouseY, p.Y) << p.What;
        EXPECT_EQ(MouseButtons, p.Buttons) << p.What;
        EXPECT_EQ(MouseMoved, p.Moved) << p.What;
    }
    // Placing the pointer is not a movement until a poll finds it, and only that poll.
    MouseSetPos(10, 20);
    EXPECT_EQ(MouseX, 129);
    MousePoll();
    EXPECT_TRUE(MouseMoved);
    EXPECT_EQ(MouseX, 10);
    EXPECT_EQ(MouseY, 20);
    MousePoll();
    EXPECT_FALSE(MouseMoved);
}

}  // namespace
