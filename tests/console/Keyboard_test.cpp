// Key codes from the BIOS keyboard, and the flush that empties the type-ahead ring.
#include "console/Keyboard.h"

#include <gtest/gtest.h>

#include "platform/testing/TestPlatform.h"

namespace {

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override { TestReset(); }
};

TEST_F(Keyboard, CodesOfKeysWithAndWithoutACharacter)
{
    struct Case {
        uint8_t Character, Scan, Code;
    };
    const Case cases[] = {
        {'+', 0x0D, '+'},   {'-', 0x4A, '-'},  {27, 0x01, KeyEsc}, {13, 0x1C, KeyEnter},
        {0, 0x48, KeyUp},   {0, 0x53, KeyDel}, {0, 0x3B, KeyF1},   {0, 0x44, KeyF10},
        {0x82, 0x12, 0x82}, {0, 0x95, 0x95},  // a scan code with bit 7 already set comes back as it is
        {200, 0, KeyUp},                      // a character of code 200 cannot be told from the Up key
    };
    for (const Case& c : cases) TestTypeKey(c.Character, c.Scan);
    for (const Case& c : cases) {
        ASSERT_TRUE(KeyPressed());
        EXPECT_EQ(ReadKey(), c.Code) << "character " << int(c.Character) << " scan " << int(c.Scan);
    }
}

TEST_F(Keyboard, KeyPressedDoesNotTakeTheKey)
{
    TestTypeKey('a');
    EXPECT_TRUE(KeyPressed());
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_FALSE(KeyPressed());
}

TEST_F(Keyboard, FlushDiscardsEveryWaitingKey)
{
    FlushKeyboard();
    EXPECT_FALSE(KeyPressed());
    TestTypeText(Cp850("abc"));
    ASSERT_TRUE(KeyPressed());
    FlushKeyboard();
    EXPECT_FALSE(KeyPressed());
    TestTypeKey('d');
    EXPECT_EQ(ReadKey(), 'd');
}

}  // namespace
