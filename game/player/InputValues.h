#pragma once

// The five logical inputs of one frame.
class InputValues {
public:
    bool leftInput = false;
    bool rightInput = false;
    bool jumpInput = false;
    bool verticalUpInput = false;
    bool verticalDownInput = false;

    bool operator==(const InputValues&) const = default;
};
