#pragma once
#include <string>
#include <vector>

// The gamepad's buttons in a level, named as they are printed on the pad
// the player holds (Xbox names until one is connected), for the help window.
class GamepadHelp {
public:
    struct Line {
        std::string buttons;  // "LB / RB"
        std::string action;   // "run left / right"
    };
    static std::vector<Line> Lines();
    // "LB / RB: run left / right\nA: jump\nStart: pause and resume"
    static std::string Text();
};
