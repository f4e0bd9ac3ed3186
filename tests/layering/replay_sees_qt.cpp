// Must not build: the candidates' replays are plain C++.
#include <QString>
