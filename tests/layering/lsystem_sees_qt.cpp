// Must not build: the L-system engine is plain C++.
#include <QString>
