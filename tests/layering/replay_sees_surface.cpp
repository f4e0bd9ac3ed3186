// Must not build: the candidates' replays know no drawing surface.
#include "robot/RobotUnit.h"
