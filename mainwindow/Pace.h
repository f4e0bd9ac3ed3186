#pragma once

// How fast a drawing is drawn, as the area's menu offers it: at once, or at
// so many pixels of path a second.
enum class Pace { instant, fast, medium, slow };

constexpr double pixelsPerSecond(Pace pace) {
    switch (pace) {
    case Pace::fast:
        return 5000;
    case Pace::medium:
        return 500;
    case Pace::slow:
        return 50;
    case Pace::instant:
        break;
    }
    return 0;
}
