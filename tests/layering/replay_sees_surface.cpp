// Must not build: the candidates' replays know no drawing surface.
#include "turtle/RobotUnit.h"
