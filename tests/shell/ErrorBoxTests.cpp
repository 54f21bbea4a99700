/*
 * Checks the error box without a window or device: the string chosen for an error code, and the
 * box's position and speed as plain numbers. PlaceErrorBox sets the box up for an area, then
 * MoveErrorBoxWithin advances it by a time in seconds and turns it round at the sides. Both change
 * the box passed to them.
 */
#include "shell/ErrorBox.h"

#include <windows.h>

#include <gtest/gtest.h>

TEST(ErrorBox, CodesMapToTheirTexts)
{
    const struct { uint32_t code; UINT stringId; } cases[] = {
        {0x80004005u, 2100}, {0x82000001u, 2101}, {0x82000007u, 2102}, {0x8200000eu, 2103},
        {0x82000003u, 2104}, {0x82000005u, 2105}, {0x82000006u, 2106}, {0x82000009u, 2107},
        {0x8200000bu, 2108}, {0x8200000cu, 2109}, {0x8007000eu, 2110}, {0x8876017cu, 2111},
        {0x8200000fu, 2112},
        {0x00000000u, 2100}, // no code at all
        {0x8200000du, 2100}, // a device hook's failure has the generic text
        {0x82000002u, 2100}, // an own code without a text of its own
        {0x80070057u, 2100}, // a system code the saver has no text for
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorStringId(static_cast<HRESULT>(c.code)), c.stringId) << std::hex << c.code;
}

TEST(ErrorBox, StartsCentredAndCrossesTheMonitorAtItsSpeed)
{
    const RECT monitor = {0, 0, 1920, 1080};
    ErrorBox box;
    ASSERT_FALSE(box.IsPlaced());
    // Centred means (1920 - 300) / 2 = 810 and (1080 - 150) / 2 = 465. The speeds are a tenth of
    // the width and a twentieth of the height per second.
    PlaceErrorBox(box, monitor, false);
    EXPECT_FLOAT_EQ(box.x, 810);
    EXPECT_FLOAT_EQ(box.y, 465);
    EXPECT_FLOAT_EQ(box.width, 300);
    EXPECT_FLOAT_EQ(box.height, 150);
    EXPECT_FLOAT_EQ(box.speedX, 192);
    EXPECT_FLOAT_EQ(box.speedY, 54);

    // Half a second adds 192 / 2 = 96 to x and 54 / 2 = 27 to y.
    MoveErrorBoxWithin(box, monitor, 0.5f);
    EXPECT_FLOAT_EQ(box.x, 906);
    EXPECT_FLOAT_EQ(box.y, 492);
}

TEST(ErrorBox, BouncesAtEachSideOfTheArea)
{
    // The area starts away from the origin, so mixing up its right edge with its width would show.
    const RECT area = {100, 50, 700, 450};
    const struct
    {
        const char* side;
        // Position, size, then speed. In 0.25 seconds a speed of 60 moves the box 15: "right"
        // would end at 390 + 15 + 300 = 705, past 700, and "left" at 90, short of 100.
        ErrorBox box;
        float speedX, speedY;
    } cases[] = {
        {"right", {390, 100, 300, 150, 60, 0}, -60, 0},
        {"left", {105, 100, 300, 150, -60, 0}, 60, 0},
        {"bottom", {200, 295, 300, 150, 0, 60}, 0, -60},
        {"top", {200, 52, 300, 150, 0, -60}, 0, 60},
        {"inside", {200, 100, 300, 150, 60, 60}, 60, 60},
    };
    // Copied by value because the move changes the box and the table is const.
    for (auto c : cases)
    {
        MoveErrorBoxWithin(c.box, area, 0.25f);
        EXPECT_FLOAT_EQ(c.box.speedX, c.speedX) << c.side;
        EXPECT_FLOAT_EQ(c.box.speedY, c.speedY) << c.side;
        // Turning the speed round is not enough: the box must also be back inside the area after
        // the same step.
        EXPECT_GE(c.box.x, area.left) << c.side;
        EXPECT_LE(c.box.x + c.box.width, area.right) << c.side;
        EXPECT_GE(c.box.y, area.top) << c.side;
        EXPECT_LE(c.box.y + c.box.height, area.bottom) << c.side;
    }
}

TEST(ErrorBox, PreviewFillsTheWindowAndStandsStill)
{
    const RECT preview = {0, 0, 152, 112};
    ErrorBox box;
    // The preview is smaller than the usual 300 x 150 box, so the box takes the window's size and
    // has no room to move.
    PlaceErrorBox(box, preview, true);
    const RECT bounds = box.Bounds();
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.right, 152);
    EXPECT_EQ(bounds.bottom, 112);
    EXPECT_EQ(box.speedX, 0);
    EXPECT_EQ(box.speedY, 0);
}
