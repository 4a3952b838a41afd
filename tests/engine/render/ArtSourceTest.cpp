#include <gtest/gtest.h>

#include "engine/render/Art.h"

using namespace engine;

namespace {

// Art made by code joins the library like a file's; one that fails adds nothing.
TEST(ArtSource, ComposedArtIsFoundByNameAndAFailedSourceAddsNothing) {
    ArtLibrary::EnsureLoaded();  // a source added after loading runs at once
    int calls = 0;
    ArtLibrary::AddSource("made.art", "made", [&](std::string& text, std::string&) {
        ++calls;
        text = "palette\na #ff0000\nend\nanim Blink 4\nsprite Blink_0\naa\n\nsprite Blink_1\n..\n";
        return true;
    });
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(SpriteLibrary::Get("made/Blink_0"));
    auto set = AnimationLibrary::Get("made");
    ASSERT_TRUE(set && set->Find("Blink"));
    EXPECT_EQ(set->Find("Blink")->frames.size(), 2u);

    ArtLibrary::AddSource("broken.art", "broken", [](std::string& text, std::string& error) {
        text = "palette\na #ff0000\nend\nsprite s\naa\n";
        error = "cannot read its parts";
        return false;
    });
    EXPECT_FALSE(SpriteLibrary::Get("broken/s"));
}

}  // namespace
