// The engine links its sound manager to its resource manager: the sounds that animations play follow
// the effects volume, while a volume of zero leaves them as they were.
#include <gtest/gtest.h>

#include "engine/core/CFSound.h"
#include "tests/gui/GuiFixture.h"

namespace {

class EngineSoundTest : public GuiFixture {};

TEST_F(EngineSoundTest, EffectsVolumeReachesTheAnimationSounds) {
    Start("");
    CFSound* sound = Engine()->GetSound();
    ASSERT_NE(sound, nullptr);
    const struct {
        int volume;
        int expected;
    } cases[] = {{40, 40}, {0, 40}, {100, 100}, {1, 1}};
    for (const auto& c : cases) {
        sound->SetEffectsVolume(c.volume);
        EXPECT_EQ(sound->GetEffectsVolume(), c.volume);
        EXPECT_EQ(Resources()->GetSoundVolume(), c.expected) << "after effects volume " << c.volume;
    }
}

} // namespace
