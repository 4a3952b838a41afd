/*
 * Checks how text is split into lines and words and trimmed at its ends. Inner empty lines are
 * kept, and only the empty piece after a final newline is dropped.
 */
#include "engine/core/TextLines.h"

#include <gtest/gtest.h>

using engine::Lines;
using Rows = std::vector<std::string>;

TEST(TextLines, LinesDropCarriageReturnsAndOnlyAnEmptyLastLine) {
    const std::pair<std::string, Rows> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\n", {"a", ""}},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(Lines(text), want) << '"' << text << '"';
}

TEST(TextLines, TrimAndWords) {
    EXPECT_EQ(engine::Trim(" \t x y \r"), "x y");
    EXPECT_EQ(engine::Trim(" \t\r"), "");
    // Runs of spaces, tabs and carriage returns count as one separator and give no empty words.
    EXPECT_EQ(engine::Words("  end\tsprite  Idle \r"), (Rows{"end", "sprite", "Idle"}));
}
