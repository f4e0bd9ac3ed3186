#pragma once

#include <string>
#include <utility>
#include <vector>

// The lattice points a walk visits, one segment of `segment` letters F and
// one quarter of a turn of `quarter` letters at a time.
inline std::vector<std::pair<int, int>> gridPath(const std::string& letters, int segment,
                                                 int quarter) {
    std::vector<std::pair<int, int>> points{{0, 0}};
    int x = 0, y = 0, turns = 0, fs = 0;
    for (char c : letters) {
        if (c == 'F' && ++fs == segment) {
            fs = 0;
            const int d = ((turns / quarter) % 4 + 4) % 4; // 0 up, 1 right, ...
            x += d == 1 ? 1 : d == 3 ? -1 : 0;
            y += d == 0 ? -1 : d == 2 ? 1 : 0;
            points.push_back({x, y});
        }
        if (c == 'R') ++turns;
        if (c == 'L') --turns;
    }
    return points;
}
