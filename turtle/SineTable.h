#pragma once

// sin(k/128) and cos(k/128) for k = 0 .. sineTableRows - 1, four doubles a
// row: the sine, the double nearest to what the sine leaves, the cosine and
// the same for it. The vector sine looks its grid point up here, loading a
// row of 32 bytes whole: the table is aligned to 64.
constexpr int sineTableRows = 110;
extern const double sineTable[sineTableRows * 4];
